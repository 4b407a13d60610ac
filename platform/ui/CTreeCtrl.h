#pragma once
/**
 * Tree control over QTreeWidget: items with text, data, images and state
 * images; TVS_HASLINES dotted lines, TVS_HASBUTTONS plus/minus boxes and
 * TVS_LINESATROOT drawn as on Windows; background and text colours.
 *
 * Notifications to the parent (WM_NOTIFY): TVN_SELCHANGED (NMTREEVIEW) when the
 * selection moves, NM_CLICK and NM_DBLCLK, NM_RCLICK on a right click, which
 * leaves the selection where it is, TVN_BEGINDRAG (NMTREEVIEW: the item and the
 * press point) when the pointer moves more than SM_CXDRAG with the left button
 * held on an item, TVN_KEYDOWN (NMTVKEYDOWN) before a key moves the
 * selection, NM_SETFOCUS and NM_KILLFOCUS. Mouse messages reach the window
 * (and its subclass) before the tree acts on them. GUI thread only.
 */
#include "CWnd.h"

#include <memory>

class QTreeWidgetItem;
class CImageList;

using HTREEITEM = QTreeWidgetItem*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
constexpr UINT TVGN_ROOT = 0, TVGN_NEXT = 1, TVGN_PREVIOUS = 2, TVGN_PARENT = 3, TVGN_CHILD = 4,
               TVGN_CARET = 9, TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3;
constexpr UINT TVN_SELCHANGING = static_cast<UINT>(-401), TVN_SELCHANGED = static_cast<UINT>(-402),
               TVN_ITEMEXPANDED = static_cast<UINT>(-406), TVN_BEGINDRAG = static_cast<UINT>(-407),
               TVN_BEGINRDRAG = static_cast<UINT>(-408), TVN_KEYDOWN = static_cast<UINT>(-412);
constexpr UINT TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2;
constexpr UINT TVIS_SELECTED = 0x2, TVIS_EXPANDED = 0x20, TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8,
               TVIF_HANDLE = 0x10, TVIF_SELECTEDIMAGE = 0x20;
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4,
               TVHT_ONITEMINDENT = 0x8, TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20,
               TVHT_ONITEMSTATEICON = 0x40, TVHT_ONITEM = 0x46;
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    return i << 12;
}

struct TVHITTESTINFO {
    CPoint pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0, stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0, iSelectedImage = 0, cChildren = 0;
    LPARAM lParam = 0;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    CPoint ptDrag; // client coordinates
};
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL SetItemData(HTREEITEM item, uintptr_t data);
    uintptr_t GetItemData(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL SetItemImage(HTREEITEM item, int image, int selImage);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selImage) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const {
        return kind == TVSIL_STATE ? m_stateImages : m_images;
    }
    /** The item under a client point; flags get TVHT_* (TVHT_ONITEMSTATEICON on a state image). */
    HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    BOOL GetItemRect(HTREEITEM item, CRect* rect, BOOL textOnly) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL EnsureVisible(HTREEITEM item);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetLineColor(COLORREF color);
    /**
     * A picture of the item (its image and label) for a drag: a new image list of
     * one image that the caller deletes; null for no item.
     */
    CImageList* CreateDragImage(HTREEITEM item);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SyncWidget() override;

    // Colours of the drawn lines and buttons (the tree host widget reads them).
    COLORREF LineColor() const { return m_lineColor; }

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    void ApplyIcon(HTREEITEM item) const;
    void ApplyColours();
    QPoint ToViewport(CPoint p) const;
    void NotifySelChanged(HTREEITEM oldItem, HTREEITEM newItem);
    static void FillItem(TVITEM& out, HTREEITEM item);
    CImageList* m_images = nullptr;
    CImageList* m_stateImages = nullptr;
    // The composed icons by their images (keyed by the images' cache keys, so an
    // image that changes makes a new entry): items of the same images share one.
    struct IconCache;
    mutable std::shared_ptr<IconCache> m_iconCache;
    COLORREF m_bkColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_lineColor = RGB(128, 128, 128);
    // A left press that may become a drag: where and on which item.
    struct Press {
        bool down = false;
        bool dragSent = false;
        CPoint at;
        HTREEITEM item = nullptr;
    } m_press;
    UINT m_selAction = TVC_UNKNOWN;
};
