#pragma once
/**
 * The list control in report mode, drawn by the layer with the custom-draw
 * protocol: NM_CUSTOMDRAW goes to the parent (the control's own reflected
 * handler first) at the pre-paint, item and sub-item stages, so owner classes
 * paint rows and cells themselves. A CHeaderCtrl child shows the columns; rows
 * scroll vertically by whole rows and horizontally by pixels (WS_VSCROLL /
 * WS_HSCROLL bars, the wheel, LVM_SCROLL). Clicks select rows and send
 * LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK and NM_RCLICK (NMITEMACTIVATE).
 * LVS_EX_GRIDLINES draws grid lines over the rows, LVS_EX_CHECKBOXES a check box
 * in each row's first cell. GUI thread only.
 */
#include <deque>
#include <functional>
#include <vector>

#include "CHeaderCtrl.h"
#include "CWnd.h"

class CImageList;

constexpr UINT LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
constexpr DWORD LVS_ICON = 0x0, LVS_LIST = 0x3, LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_CHECKBOXES = 0x4, LVS_EX_FULLROWSELECT = 0x20;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVNI_ALL = 0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr UINT LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2;
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4,
               LVHT_ONITEMSTATEICON = 0x8, LVHT_ONITEM = 0xE;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVM_SCROLL = 0x1014;
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101), LVN_COLUMNCLICK = static_cast<UINT>(-108),
               LVN_BEGINDRAG = static_cast<UINT>(-109);
constexpr DWORD CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_ITEM = 0x10000,
                CDDS_ITEMPREPAINT = 0x10001, CDDS_ITEMPOSTPAINT = 0x10002, CDDS_SUBITEM = 0x20000;
constexpr LRESULT CDRF_DODEFAULT = 0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4,
                  CDRF_NOTIFYPOSTPAINT = 0x10, CDRF_NOTIFYITEMDRAW = 0x20,
                  CDRF_NOTIFYSUBITEMDRAW = 0x20;
constexpr UINT CDIS_SELECTED = 0x1, CDIS_FOCUS = 0x10;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    class CDC* hdc = nullptr; // the DC being painted (the layer's CDC)
    CRect rc;
    uintptr_t dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0, uOldState = 0, uChanged = 0;
    CPoint ptAction;
    LPARAM lParam = 0;
};
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0, uOldState = 0, uChanged = 0;
    CPoint ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
struct LVHITTESTINFO {
    CPoint pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

class CListCtrl : public CWnd {
public:
    DWORD SetExtendedStyle(DWORD ex);
    DWORD GetExtendedStyle() const { return m_listEx; }
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int sub = -1);
    BOOL DeleteColumn(int col);
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    int InsertItem(int index, const char* text, int image = -1);
    BOOL SetItemText(int item, int sub, const char* text);
    CString GetItemText(int item, int sub) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemData(int item, uintptr_t data);
    uintptr_t GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int item) { return std::exchange(m_selectionMark, item); }
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    BOOL EnsureVisible(int item, BOOL partialOk);
    int GetTopIndex() const { return m_top; }
    int GetCountPerPage() const;
    BOOL GetItemRect(int item, CRect* rect, UINT code) const;
    BOOL GetSubItemRect(int item, int sub, int code, CRect& rect) const;
    int HitTest(CPoint pt, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    BOOL Scroll(CSize size);
    BOOL SortItems(std::function<int(uintptr_t, uintptr_t, uintptr_t)> compare, uintptr_t data);
    COLORREF SetBkColor(COLORREF c) { return std::exchange(m_bkColor, c); }
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL SetTextColor(COLORREF c) {
        m_textColor = c;
        return TRUE;
    }
    BOOL SetTextBkColor(COLORREF c) {
        m_textBkColor = c;
        return TRUE;
    }
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const {
        return kind == LVSIL_STATE ? m_stateImages : m_smallImages;
    }
    /** The header child (the object that subclassed it, if one did). */
    CHeaderCtrl* GetHeaderCtrl() const;
    int RowHeight() const { return m_rowHeight; }
    /** The colour of the LVS_EX_GRIDLINES lines. */
    static constexpr COLORREF kGridColor = RGB(0xC0, 0xC0, 0xC0);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    struct Row {
        std::vector<CString> texts;
        uintptr_t data = 0;
        UINT state = 0;
        int image = -1;
        bool checked = false;
    };
    void CreateChildParts() override;
    void PaintList(CDC& dc);
    void DrawGridLines(CDC& dc);
    void DrawCellDefault(CDC& dc, int item, int sub, const CRect& r, COLORREF text, COLORREF back);
    LRESULT CustomDraw(CDC& dc, DWORD stage, int item, int sub, const CRect& rc,
                       NMLVCUSTOMDRAW* out);
    void ChangeState(int item, UINT state, UINT mask);
    void ClampScroll();
    void SyncHeader();
    int ContentWidth() const;
    int HeaderHeight() const;
    void NotifyActivate(UINT code, int item, int sub, CPoint pt);

    // A deque: lists that take new rows at the top (the program's log panes) insert in
    // constant time however many rows they hold.
    std::deque<Row> m_rows;
    DWORD m_listEx = 0;
    int m_top = 0;     // first visible row
    int m_scrollX = 0; // pixels
    int m_rowHeight = 17;
    int m_selectionMark = -1;
    COLORREF m_bkColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_textBkColor = RGB(255, 255, 255);
    CImageList* m_smallImages = nullptr;
    CImageList* m_stateImages = nullptr;
    CHeaderCtrl m_header;
    int m_pressedItem = -1;
};
