/*
 * Tests the configured level first, then passes the variable arguments on as a va_list.
 */
#include "OrvoLog.h"

#include "os/DebugLog.h"

#include <cstdarg>

void WriteDebugLog(const char* format, ...) {
    if (platform::os::ReadIsLog() < 10)
        return;
    va_list args;
    va_start(args, format);
    platform::os::AppendDebugLogV("Orvo", format, args);
    va_end(args);
}
