/*
 * Keeps one process-wide reporter behind a mutex and falls back to standard error while it is
 * empty.
 */
#include "EngineReport.h"

#include <cstdio>
#include <mutex>

namespace orvo::engine {
namespace {

std::mutex g_reporterLock;
EngineErrorReporter g_reporter;

}  // namespace

void SetEngineErrorReporter(EngineErrorReporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporterLock);
    g_reporter = std::move(reporter);
}

void ReportEngineError(const std::string& caption, const std::string& message) {
    EngineErrorReporter reporter;
    {
        // Copied under the lock and called after it, so a reporter may itself report or install
        // another without deadlock.
        std::lock_guard<std::mutex> lock(g_reporterLock);
        reporter = g_reporter;
    }
    if (reporter) {
        reporter(caption, message);
        return;
    }
    std::fprintf(stderr, "orvo: %s: %s\n", caption.c_str(), message.c_str());
}

}  // namespace orvo::engine
