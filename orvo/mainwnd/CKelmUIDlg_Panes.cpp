// The log and event panes' buttons of the main window: "Alarm" (1007) and
// "Event" (1013) choose the pane shown, the dock button (1010) places both
// at the bottom of the window and the tall button (1012) over its whole
// height below the tool bar; pressing the button of the placement shown
// again hides the pane. Showing a pane always puts both where the window is
// now, so a pane hidden while the window moved does not come back at the old
// place.
#include "CKelmUIDlg.h"

#include "VideoAreaRules.h"

void CKelmUIDlg::PlacePanes(int layout) {
    CRect window;
    GetWindowRect(&window);
    const CRect place = PanePlace(window, layout);
    for (CSystemPaneDlg* pane : {static_cast<CSystemPaneDlg*>(&SystemLogPane),
                                 static_cast<CSystemPaneDlg*>(&SystemEventPane)}) {
        pane->MoveWindow(place);
        pane->Relayout(WindowGrowth);
    }
    CurrentPane->ShowWindow(SW_SHOW);
    PaneLayout = layout;
}

bool CKelmUIDlg::IsPaneVisible() const {
    return SystemLogPane.IsWindowVisible() || SystemEventPane.IsWindowVisible();
}

void CKelmUIDlg::OnPaneLayoutButton(int layout) {
    if (!SystemLogPane.GetSafeHwnd() || !SystemEventPane.GetSafeHwnd())
        return;
    if (IsPaneVisible() && PaneLayout == layout) {
        SystemLogPane.ShowWindow(SW_HIDE);
        SystemEventPane.ShowWindow(SW_HIDE);
        return;
    }
    PlacePanes(layout);
}

void CKelmUIDlg::ShowPane(CSystemPaneDlg& pane) {
    if (!SystemLogPane.GetSafeHwnd() || !SystemEventPane.GetSafeHwnd())
        return;
    if (!CurrentPane->IsWindowVisible())
        OnPaneNormalButton();
    CSystemPaneDlg& other = &pane == &SystemLogPane ? static_cast<CSystemPaneDlg&>(SystemEventPane)
                                                    : static_cast<CSystemPaneDlg&>(SystemLogPane);
    pane.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_HIDE);
    CurrentPane = &pane;
}
