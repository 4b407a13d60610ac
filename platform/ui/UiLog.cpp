/*
 * Formats printf-style warnings into a fixed buffer and passes them to one process-wide sink,
 * guarded by a mutex.
 */
#include "UiLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {
std::mutex g_logMutex;
WarningSink g_sink;
} // namespace

WarningSink SetWarningSink(WarningSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return std::exchange(g_sink, std::move(sink));
}

void UiWarning(const char* format, ...) {
    char buffer[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    // Copied under the lock but called after its release, so a sink may itself warn or call
    // SetWindowSink-style setters without deadlock.
    WarningSink sink;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        sink = g_sink;
    }
    if (sink)
        sink(buffer);
    else
        std::fprintf(stderr, "ui: %s\n", buffer);
}

} // namespace platform::ui
