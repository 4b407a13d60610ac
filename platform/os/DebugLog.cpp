/*
 * Appends time-stamped lines to one log file per prefix and day. The message is formatted before
 * the lock is taken; the stamp, open, write and close happen under it. The append does not read
 * the switch, so testing ReadIsLog is left to the caller.
 */
#include "DebugLog.h"

#include "Clock.h"
#include "IniFile.h"
#include "ProgramFolder.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform::os {
namespace {

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

struct LocalStamp {
    struct tm fields;
    int millis;
};

LocalStamp Now() {
    const int64_t us = UtcMicros();
    const time_t seconds = static_cast<time_t>(us / 1000000);
    LocalStamp stamp{};
    localtime_r(&seconds, &stamp.fields);
    stamp.millis = static_cast<int>((us / 1000) % 1000);
    return stamp;
}

std::filesystem::path PathFor(const char* prefix, const struct tm& fields) {
    char name[96];
    // tm_mon counts from 0, so 5 March (2 and 5) gives _0305; with no year in the name, a later
    // year's lines join the same file.
    std::snprintf(name, sizeof name, "%s_%02d%02d.log", prefix, fields.tm_mon + 1, fields.tm_mday);
    return ProgramFolder() / "varnel_log" / name;
}

} // namespace

int ReadIsLog() {
    return ReadIniInt(ProgramFolder() / "Config.ini", "WRITELOG", "ISLOG", 1);
}

std::filesystem::path DebugLogPath(const char* prefix) {
    return PathFor(prefix, Now().fields);
}

void AppendDebugLogV(const char* prefix, const char* format, va_list args) {
    static thread_local char message[10240];
    std::vsnprintf(message, sizeof message, format, args);

    std::lock_guard<std::mutex> lock(LogLock());
    std::error_code ec;
    std::filesystem::create_directories(ProgramFolder() / "varnel_log", ec);
    // One stamp serves both the file name and the line, so a line written around midnight cannot
    // land in another day's file.
    const LocalStamp stamp = Now();
    FILE* f = std::fopen(PathFor(prefix, stamp.fields).c_str(), "a");
    if (!f)
        return;
    std::fprintf(f, "%d-%d-%d %02d:%02d:%02d:%03d\t%s\n", stamp.fields.tm_year + 1900,
                 stamp.fields.tm_mon + 1, stamp.fields.tm_mday, stamp.fields.tm_hour,
                 stamp.fields.tm_min, stamp.fields.tm_sec, stamp.millis, message);
    std::fclose(f);
}

} // namespace platform::os
