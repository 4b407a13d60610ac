#pragma once
/**
 * Reporting of engine errors to the operator.
 *
 * Engine code runs on the GUI thread, on worker threads and on library
 * callback threads (the alarm callback writes log rows), so it never opens a
 * message box itself. It calls ReportEngineError, which hands the message to
 * the reporter that the window layer installs at start-up; that reporter posts
 * it to the GUI thread and shows it there. Without a reporter (tests, tools)
 * the message goes to standard error.
 *
 * Messages never carry secrets (passwords are not part of any report).
 */
#include <functional>
#include <string>

namespace orvo::engine {

/** Receives (caption, message). Called on the thread that hit the error, so
 *  an installed reporter must only queue the message, never block. */
using EngineErrorReporter = std::function<void(const std::string&, const std::string&)>;

/** Installs the reporter (empty: back to standard error). Thread-safe. */
void SetEngineErrorReporter(EngineErrorReporter reporter);

/** Reports one error through the installed reporter. Thread-safe. */
void ReportEngineError(const std::string& caption, const std::string& message);

}  // namespace orvo::engine
