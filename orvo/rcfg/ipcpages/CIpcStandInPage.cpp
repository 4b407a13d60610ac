#include "CIpcStandInPage.h"

#include "platform/ui/DialogBuilders.h"

platform::ui::DialogTemplate IpcStandInTemplate(UINT id, int nameTextId) {
    using namespace platform::ui::templates;
    return Dialog(id, 400, 300, WS_CHILD, {Static(1000, 10, 10, 200, 10, TextId(nameTextId))});
}
