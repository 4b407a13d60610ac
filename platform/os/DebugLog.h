#pragma once
/**
 * The switchable daily debug logs. Each deliverable has its own printf-style
 * routine (the program's WriteDebugLog, the DVR library's WriteSdkLog, the
 * IP-camera library's write_debug_log) built on these helpers.
 *
 * The switch is the integer key "ISLOG" of section "WRITELOG" in Config.ini
 * of the program folder, read for every line, default 1 (nothing logged).
 * Lines go to "varnel_log/<prefix>_MMDD.log" in the program folder, appended
 * one line at a time under one process-wide lock, so lines never interleave.
 * Secrets are never passed to these routines.
 */
#include <cstdarg>
#include <filesystem>
#include <string>

namespace platform::os {

/** The current ISLOG value (default 1). */
int ReadIsLog();

/** Formats the message (cut to 10239 characters) and appends one line with the
 *  local time stamp "Y-M-D hh:mm:ss:mmm\t" to varnel_log/<prefix>_MMDD.log. */
void AppendDebugLogV(const char* prefix, const char* format, va_list args);

/** The path of today's file for a prefix (for tests). */
std::filesystem::path DebugLogPath(const char* prefix);

} // namespace platform::os
