/*
 * Supplies placeholder pages with a single-label template and a layout without blocks, so the kit
 * has nothing to copy or save.
 */
#include "CDvrStandInPage.h"

#include "platform/ui/DialogBuilders.h"

CDvrStandInPage::CDvrStandInPage(UINT templateId, LeavePrompt leave, CWnd* parent)
    : CDvrConfigPage(templateId, PageLayout{{}, IDC_PAGE_APPLY, 0, leave}, parent) {}

platform::ui::DialogTemplate DvrStandInTemplate(UINT id, int nameTextId) {
    using namespace platform::ui::templates;
    return Dialog(id, 400, 300, WS_CHILD, {Static(1000, 10, 10, 200, 10, TextId(nameTextId))});
}
