#pragma once
/**
 * Warnings of the UI layer (a template that cannot be built, an unknown
 * cursor): written to standard error, or to the sink a test or the program
 * installs. Any thread.
 */
#include <functional>
#include <string>

namespace platform::ui {

using WarningSink = std::function<void(const std::string& text)>;
/** Installs the sink (empty: standard error); returns the previous one. */
WarningSink SetWarningSink(WarningSink sink);
void UiWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform::ui
