#include "CStandInPanel.h"

#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CStandInPanel, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CStandInPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kBackground);
    return TRUE;
}

CBrush* CStandInPanel::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc)
        dc->SetBkMode(TRANSPARENT);
    return &m_brush;
}

platform::ui::DialogTemplate StandInTemplate(UINT id, int width, int height, int nameTextId) {
    using namespace platform::ui::templates;
    return Dialog(id, width, height, WS_CHILD,
                  {Static(1000, 6, 6, std::min(width - 12, 150), 10, TextId(nameTextId))});
}
