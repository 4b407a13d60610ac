/*
 * Sets a window's Qt tool tip, or clears it while the control is inactive.
 */
#include "CToolTipCtrl.h"

#include <QWidget>

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const CRect*, UINT_PTR) {
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    wnd->GetQWidget()->setToolTip(m_active ? QString::fromUtf8(text ? text : "") : QString());
    return TRUE;
}
