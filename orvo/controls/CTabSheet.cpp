/*
 * Keeps a set of dialogs behind a tab strip and shows one of them at a time. AddPage fills three
 * parallel arrays, Show turns them into child windows and tabs, and SetRect places the windows.
 * After that a click swaps pages through m_currentPage, which SetRect also reads. Pages have to be
 * added before Show, the only place that creates windows and tabs.
 */
#include "CTabSheet.h"

#include "OwnerDrawnTab.h"

BEGIN_MESSAGE_MAP(CTabSheet, CTabCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTabSheet::CTabSheet() = default;

int CTabSheet::AddPage(LPCTSTR title, CDialog* page, UINT templateId) {
    if (m_numOfPages == kMaxPages)
        return 0;
    m_titles[m_numOfPages] = title;
    m_pages[m_numOfPages] = page;
    m_templateIds[m_numOfPages] = templateId;
    ++m_numOfPages;
    return 1;
}

void CTabSheet::Show() {
    if (m_numOfPages == 0)
        return; // nothing to show (there is no page 0)
    for (int i = 0; i < m_numOfPages; ++i) {
        m_pages[i]->Create(m_templateIds[i], this);
        InsertItem(i, m_titles[i]);
    }
    for (int i = 0; i < m_numOfPages; ++i)
        m_pages[i]->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
    // The tab size has to be set before SetRect, which takes the pages' top edge from the first
    // tab's rectangle.
    SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(90, 20));
    SetRect();
}

void CTabSheet::SetRect() {
    CRect c, first;
    GetClientRect(&c);
    if (m_numOfPages == 0 || !GetItemRect(0, &first))
        return;
    // With the first tab at left 2, bottom 22 and a client area of 300 x 200, pages start at (2,
    // 23) and measure 296 x 175.
    const int x = first.left;
    const int y = first.bottom + 1;
    const int w = c.right - x - 2;
    const int h = c.bottom - y - 2;
    // The page of the selected tab stays shown (a layout after a switch must not bring
    // page 0 back under another tab).
    for (int i = 0; i < m_numOfPages; ++i)
        m_pages[i]->SetWindowPos(nullptr, x, y, w, h,
                                 SWP_NOZORDER |
                                     (i == m_currentPage ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CTabSheet::PreSubclassWindow() {
    MakeOwnerDrawnTabs(*this);
    CTabCtrl::PreSubclassWindow();
}

void CTabSheet::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item)
        DrawOwnerTab(*this, *item, kTabColour, std::nullopt);
}

void CTabSheet::OnLButtonDown(UINT flags, CPoint point) {
    CTabCtrl::OnLButtonDown(flags, point); // selects the clicked tab
    // The base class has run, so this is the clicked tab. The range check keeps m_currentPage a
    // valid index into m_pages.
    const int focus = GetCurFocus();
    if (focus == m_currentPage || focus < 0 || focus >= m_numOfPages)
        return;
    m_pages[m_currentPage]->ShowWindow(SW_HIDE);
    m_currentPage = focus;
    m_pages[m_currentPage]->ShowWindow(SW_SHOW);
}

BOOL CTabSheet::OnEraseBkgnd(CDC* dc) {
    CRect c;
    GetClientRect(&c);
    dc->FillSolidRect(c, kGroundColour);
    return TRUE;
}
