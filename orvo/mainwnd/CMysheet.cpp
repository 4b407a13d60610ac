/*
 * Runs a side panel of two tab buttons over two stacked pages. Both pages are created at start and
 * live as long as the panel; m_activePage says which one is shown and which one receives the calls
 * meant for the active page. A tab click first asks its questions, then changes the tab bitmaps
 * and m_activePage, swaps the visible page and closes the previews of the page it leaves. Full
 * screen, geometry and refresh calls go to both pages, so the hidden one stays current.
 */
#include "CMysheet.h"
#include "orvo/controls/Skins.h"

#include "CKelmUIDlg.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogRegistrar kCMysheetRegistration(
    Dialog(CMysheet::IDD, 152, 219, WS_CHILD, {}).WithFont("MS Shell Dlg", 8));
constexpr UINT kTabSelected = 645, kTabUnselected = 644;
// kTabHeight is shared by the tab buttons and by Relayout, which starts the pages just below them.
constexpr int kTabHeight = 20, kListTabWidth = 114;
} // namespace

BEGIN_MESSAGE_MAP(CMysheet, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_SHEET_TAB_LIST, &CMysheet::OnTabList)
ON_BN_CLICKED(IDC_SHEET_TAB_GROUP, &CMysheet::OnTabGroup)
END_MESSAGE_MAP()

CMysheet::CMysheet(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CMysheet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(CSidePage::kBackground);
    m_listPage.Create(CListPage::IDD, this);
    m_groupPage.Create(CGroupPage::IDD, this);
    // 2052 is the Windows language id of Simplified Chinese, which gets a font with Chinese
    // glyphs.
    if (CLangTable::Instance()->GetLangId() == 2052)
        m_tabFont.CreateFont(13, 0, 0, 0, 560, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
    else
        m_tabFont.CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    CRect r;
    GetWindowRect(&r);
    // Child windows are placed in client coordinates, while GetWindowRect answers in screen
    // coordinates.
    ScreenToClient(&r);
    const auto text = [](int id) { return CLangTable::Instance()->GetText(id); };
    m_listTab.Create(text(349).c_str(), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                     CRect(r.left, r.top, r.left + kListTabWidth, r.top + kTabHeight), this,
                     IDC_SHEET_TAB_LIST);
    m_groupTab.Create(text(350).c_str(), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                      CRect(r.left + kListTabWidth, r.top, r.right, r.top + kTabHeight), this,
                      IDC_SHEET_TAB_GROUP);
    for (CButtonST* tab : {&m_listTab, &m_groupTab}) {
        tab->SetBitmaps(kTabSelected, kNoKey, kTabUnselected, kNoKey);
        tab->SetFont(&m_tabFont);
        tab->DrawTransparent();
        tab->SetAlign(CButtonST::ST_ALIGN_OVERLAP);
        tab->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
        tab->SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
        tab->DrawBorder(FALSE);
        tab->ShowWindow(SW_SHOW);
    }
    // The device tree page shows, the group page waits hidden.
    m_listPage.ShowWindow(SW_SHOW);
    m_groupPage.ShowWindow(SW_HIDE);
    m_activePage = 0;
    return TRUE;
}

CBrush* CMysheet::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    // The base call may still set up the device context; its brush is dropped in favour of the
    // panel colour.
    CDialog::OnCtlColor(dc, wnd, kind);
    return &m_brush;
}

void CMysheet::ShowSelectedTab(bool group) {
    // The selected tab keeps its light bitmap with and without the cursor over it.
    m_groupTab.SetBitmaps(kTabSelected, kNoKey, group ? kTabSelected : kTabUnselected, kNoKey);
    m_listTab.SetBitmaps(kTabSelected, kNoKey, group ? kTabUnselected : kTabSelected, kNoKey);
    m_groupTab.Invalidate();
    m_listTab.Invalidate();
}

// True means the switch may go on, either because nothing records or because the user agreed. It
// must run before m_activePage changes, since the sheet's own IsAnyRecording is answered by the
// active page.
bool CMysheet::StopRecordingsFirst(const CSidePage& leaving) {
    if (!leaving.IsAnyRecording())
        return true;
    CMessageBoxDlg ask(CLangTable::Instance()->GetText(712), CLangTable::Instance()->GetText(940),
                       nullptr);
    if (ask.DoModal() != IDOK)
        return false;
    if (auto* main = dynamic_cast<CKelmUIDlg*>(GetParent()))
        main->ToggleRecordAll();
    return true;
}

void CMysheet::OnTabGroup() {
    if (m_activePage == 1)
        return;
    // The page's question comes first: a refused switch leaves the recordings running.
    if (!m_groupPage.ConfirmActivate() || !StopRecordingsFirst(m_listPage))
        return;
    ShowSelectedTab(true);
    m_activePage = 1;
    m_groupPage.ShowWindow(SW_SHOW);
    m_listPage.ShowWindow(SW_HIDE);
    m_listPage.CloseAllPreviews();
}

// The mirror of OnTabGroup: the list page is asked, the group page is checked for recordings and
// loses its previews.
void CMysheet::OnTabList() {
    if (m_activePage == 0)
        return;
    if (!m_listPage.ConfirmActivate() || !StopRecordingsFirst(m_groupPage))
        return;
    ShowSelectedTab(false);
    m_activePage = 0;
    m_listPage.ShowWindow(SW_SHOW);
    m_groupPage.ShowWindow(SW_HIDE);
    m_groupPage.CloseAllPreviews();
}

// The hidden page is told as well, because a tab switch does not pass these settings on.
void CMysheet::SetFullScreen(BOOL on) {
    m_listPage.SetFullScreen(on);
    m_groupPage.SetFullScreen(on);
}

void CMysheet::SetVideoAreaRect(int left, int top, int right, int bottom) {
    m_listPage.SetVideoAreaRect(left, top, right, bottom);
    m_groupPage.SetVideoAreaRect(left, top, right, bottom);
}

void CMysheet::RefreshTrees() {
    // Counts requests, also those that arrive before the pages have windows.
    ++m_refreshes;
    if (m_listPage.GetSafeHwnd())
        m_listPage.RefreshTree();
    if (m_groupPage.GetSafeHwnd())
        m_groupPage.RefreshTree();
}

void CMysheet::Relayout(int, int) {
    CRect c;
    GetClientRect(&c);
    for (CSidePage* page :
         {static_cast<CSidePage*>(&m_listPage), static_cast<CSidePage*>(&m_groupPage)})
        if (page->GetSafeHwnd()) {
            // The pages fill what the tab strip leaves: a client height of 400 puts them at y 20
            // with a height of 380. The hidden page is sized too, so a switch needs no new layout.
            page->MoveWindow(c.left, c.top + kTabHeight, c.Width(), c.Height() - kTabHeight);
            page->ResizeTree(0, 0);
        }
}
