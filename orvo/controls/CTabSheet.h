#pragma once
/**
 * CTabSheet: a tab control that owns the switching of up to 16 pages (child
 * dialogs): Show creates them under the strip and shows the first; a mouse
 * click on another tab shows its page. The keyboard moves the tab selection
 * only. Titles and page objects belong to the caller and must outlive the
 * control; the pages' windows are children of the sheet. GUI thread only.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/CTabCtrl.h"

class CTabSheet : public CTabCtrl {
public:
    static constexpr int kMaxPages = 16;
    static constexpr COLORREF kTabColour = RGB(0xB9, 0xB9, 0xB9);
    static constexpr COLORREF kGroundColour = RGB(0x21, 0x21, 0x29);

    CTabSheet();
    /** Registers the next page (before Show); 0 when 16 are registered already, else 1. */
    int AddPage(LPCTSTR title, CDialog* page, UINT templateId);
    /** Creates every page's window, inserts the tabs and shows page 0. */
    void Show();
    /** Lays the pages out below the tabs: the shown page visible, the others hidden. */
    void SetRect();
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    int GetPageCount() const { return m_numOfPages; }
    int GetCurrentPage() const { return m_currentPage; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);

    LPCTSTR m_titles[kMaxPages] = {};
    UINT m_templateIds[kMaxPages] = {};
    CDialog* m_pages[kMaxPages] = {};
    int m_numOfPages = 0;
    int m_currentPage = 0;
};
