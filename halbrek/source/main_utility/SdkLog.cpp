/*
 * Writes printf-style messages through the shared debug log, checking the level before touching
 * the arguments.
 */
#include "SdkLog.h"

#include "os/DebugLog.h"

#include <cstdarg>

void WriteSdkLog(const char* format, ...) {
    if (platform::os::ReadIsLog() < 10)
        return;
    va_list args;
    va_start(args, format);
    platform::os::AppendDebugLogV("Halbrek_SDK", format, args);
    va_end(args);
}
