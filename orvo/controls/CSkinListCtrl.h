#pragma once
/**
 * CSkinListCtrl: the look and scrolling that the program's two report lists
 * share (CMyLsitCtrl and its twin CMyListCtrl): a 0xE1E0DD ground, rows in
 * 0x969696 and 0xC8C8C8, the selected row in orange 0x0091FF, black centred
 * cell text, a check box in column 1 with LVS_EX_CHECKBOXES, a 0x1E1E1E grid
 * over the report view, a CMyHeaderCtrl, and scroll bars skinned from bitmap
 * 535 whose thumb positions are turned into pixel scrolling. All painting goes
 * through one memory DC, so nothing flickers. GUI thread only.
 */
#include <memory>

#include "CMyHeaderCtrl.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CListCtrl.h"

class CSkinListCtrl : public CListCtrl {
public:
    static constexpr COLORREF kGround = RGB(0xDD, 0xE0, 0xE1);
    static constexpr COLORREF kEvenRow = RGB(0x96, 0x96, 0x96);
    static constexpr COLORREF kOddRow = RGB(0xC8, 0xC8, 0xC8);
    static constexpr COLORREF kSelectedRow = RGB(0xFF, 0x91, 0x00);
    static constexpr COLORREF kGrid = RGB(0x1E, 0x1E, 0x1E);

    CSkinListCtrl();
    ~CSkinListCtrl() override;

    /**
     * Skins the list's scroll bars with bitmap 535 (loaded on the first call and
     * kept). Owners call it once the list exists and again after moving or
     * resizing it, which only repaints the bars. Returns the kit's result.
     */
    BOOL InitSkinScroll();
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CMyHeaderCtrl& Header() { return m_headerCtrl; }

    /**
     * The pixels a thumb drag to position thumb scrolls (WM_VSCROLL moves only
     * vertically, WM_HSCROLL only horizontally): the content is taken as
     * (nMax + 1) x client / nPage pixels (the client size when nPage is 0) and
     * the thumb's move is that share of it, in signed integer division.
     */
    static CSize ThumbScrollPixels(UINT message, int thumb, const SCROLLINFO& horz,
                                   const SCROLLINFO& vert, CSize client);

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(void* cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    void OnCustomDraw(NMHDR* hdr, LRESULT* result);
    void BindHeader();
    void DrawGrid(CDC& dc, const CRect& client);
    void DrawCell(CDC& dc, int item, int sub);

    CMyHeaderCtrl m_headerCtrl;
    std::unique_ptr<CBitmap> m_skin;
    CBitmap m_picture; // the memory DC's bitmap, the client's size
};
