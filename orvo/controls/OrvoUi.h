#pragma once
/**
 * What the program's windows need before the first one opens: the embedded
 * resources, and the language table as the text provider of dialog templates
 * and menu tables. The program calls InstallOrvoUi once at start-up, then
 * CheckDialogTemplates; tests/ui/UiTestSupport.h does the same.
 */
#include <string>

/** Idempotent; GUI thread. */
void InstallOrvoUi();
/**
 * Checks every registered dialog template (platform::ui::ValidateDialogTemplates);
 * false, with one line per problem in report, when one cannot be built: the
 * program then stops starting up.
 */
bool CheckDialogTemplates(std::string* report);
