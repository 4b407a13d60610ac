#include "OrvoUi.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/DialogTemplate.h"

void InstallOrvoUi() {
    static bool done = false;
    if (done)
        return;
    done = true;
    InitOrvoResources();
    // A text id is in the table when it lies in its range; its text is that of the
    // language loaded when the window is made.
    platform::ui::SetTextProvider([](int textId) -> std::optional<CString> {
        if (textId < 0 || textId >= CLangTable::kTextCount)
            return std::nullopt;
        return CString(CLangTable::Instance()->GetText(textId));
    });
}

bool CheckDialogTemplates(std::string* report) {
    const auto problems = platform::ui::ValidateDialogTemplates();
    if (report) {
        report->clear();
        for (const auto& p : problems)
            *report += p.ToString() + "\n";
    }
    return problems.empty();
}
