/*
 * Writes formatted messages to the debug log from level 20 up, tagged "Pemnet" through 50 and
 * "Orvo" above.
 */
#include "PemtrixLog.h"

#include "os/DebugLog.h"

#include <cstdarg>

void write_debug_log(const char* format, ...) {
    const int level = platform::os::ReadIsLog();
    if (level < 20)
        return;
    va_list args;
    va_start(args, format);
    platform::os::AppendDebugLogV(level <= 50 ? "Pemnet" : "Orvo", format, args);
    va_end(args);
}
