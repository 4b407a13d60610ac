#pragma once
/**
 * The common controls with the MFC-style interfaces the dialogs call, over Qt
 * widgets: combo box, list box, list control (report mode), header, tree with
 * item data, tab, slider, spin, progress, date-time and IP-address fields,
 * tool tips, image lists and the skinned scroll bar attach call.
 * Notifications reach the parent as WM_COMMAND or WM_NOTIFY like on Windows.
 * GUI thread only.
 */
#include <ctime>
#include <vector>

#include <QImage>

#include "CListCtrl.h"
#include "CSliderCtrl.h"
#include "CTabCtrl.h"
#include "CWnd.h"

class QTreeWidgetItem;

namespace platform::ui {

constexpr int CB_ERR = -1, LB_ERR = -1;
constexpr UINT CB_GETCURSEL = 0x0147, CB_SETCURSEL = 0x014E;

class CComboBox : public CWnd {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;
    int FindStringExact(int start, const char* text) const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /** Height of the closed box; a template's height is that of the open list. */
    static constexpr int kClosedHeight = 21;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    void CreateChildParts() override;
    bool DrawsItself() const override { return false; }
    std::vector<uintptr_t> m_data;
    int m_openHeight = 0;
};

class CListBox : public CWnd {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetText(int index, CString& text) const;
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    std::vector<uintptr_t> m_data;
};

using HTREEITEM = QTreeWidgetItem*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
constexpr UINT TVGN_ROOT = 0, TVGN_NEXT = 1, TVGN_PREVIOUS = 2, TVGN_PARENT = 3, TVGN_CHILD = 4,
               TVGN_CARET = 9, TVE_COLLAPSE = 1, TVE_EXPAND = 2;
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402), TVN_KEYDOWN = static_cast<UINT>(-412);
constexpr UINT TVIS_SELECTED = 0x2, TVIS_EXPANDED = 0x20, TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4,
               TVHT_ONITEMINDENT = 0x8, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40,
               TVHT_ONITEM = 0x46;
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    return i << 12;
}
struct TVHITTESTINFO {
    CPoint pt;
    UINT flags = 0;
    QTreeWidgetItem* hItem = nullptr;
};

class CImageList;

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
    /** The item under a client point; flags get TVHT_* (TVHT_ONITEMSTATEICON on a state image). */
    HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    BOOL GetItemRect(HTREEITEM item, CRect* rect, BOOL textOnly) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL EnsureVisible(HTREEITEM item);

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    void ApplyIcon(HTREEITEM item) const;
    QPoint ToViewport(CPoint p) const;
    CImageList* m_images = nullptr;
    CImageList* m_stateImages = nullptr;
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const { lower = m_lower, upper = m_upper; }
    int SetPos32(int pos);
    int GetPos32(BOOL* error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_buddy; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawSelf(CDC& dc);
    int m_lower = 0, m_upper = 100, m_pos = 0;
    CWnd* m_buddy = nullptr;
};

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    int SetPos(int pos);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    int m_step = 10;
};

constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

/** Date and time as the date-time control gives it (local calendar fields). */
struct SYSTEMTIME {
    WORD wYear = 1970, wMonth = 1, wDayOfWeek = 4, wDay = 1, wHour = 0, wMinute = 0, wSecond = 0,
         wMilliseconds = 0;
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL SetTime(const SYSTEMTIME* time);
    DWORD GetTime(SYSTEMTIME* time) const;
    BOOL SetFormat(const char* format);

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
};

constexpr UINT IPN_FIELDCHANGED = static_cast<UINT>(-860);

class CIPAddressCtrl : public CWnd {
public:
    void SetAddress(BYTE a, BYTE b, BYTE c, BYTE d);
    void SetAddress(DWORD hostOrder);
    /** Returns the number of non-blank fields. */
    int GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const;
    int GetAddress(DWORD& hostOrder) const;
    void ClearAddress();
    BOOL IsBlank() const;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
};

class CToolTipCtrl {
public:
    BOOL Create(CWnd* parent, DWORD = 0) {
        m_parent = parent;
        return parent != nullptr;
    }
    BOOL AddTool(CWnd* wnd, const char* text, const CRect* = nullptr, UINT_PTR = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR = 0) { AddTool(wnd, text); }
    void Activate(BOOL active) { m_active = active; }
    void RelayEvent(MSG*) {}
    void SetDelayTime(UINT) {}
    BOOL m_active = TRUE;
    CWnd* m_parent = nullptr;
};

constexpr UINT ILC_COLOR = 0, ILC_MASK = 0x1, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0, ILD_TRANSPARENT = 1;

/** A row of equal-size images cut from bitmaps; the mask colour becomes transparent. */
class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    /** Adds every cx-wide image of the bitmap; returns the index of the first or -1. */
    int Add(const CBitmap* bitmap, COLORREF mask);
    int Add(const QImage& image, COLORREF mask);
    int Add(const QImage& image, const std::nullptr_t) { return Add(image, 0xFFFFFFFFu); }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    BOOL Remove(int index);
    BOOL DeleteImageList() {
        m_images.clear();
        return TRUE;
    }
    BOOL Draw(CDC* dc, int index, CPoint pt, UINT style) const;
    CSize GetImageSize() const { return {m_cx, m_cy}; }
    const QImage& Image(int index) const { return m_images.at(static_cast<size_t>(index)); }
    // Drag images: the layer only records the state; the drop target draws feedback itself.
    BOOL BeginDrag(int index, CPoint hotspot);
    static BOOL DragEnter(CWnd* lock, CPoint pt);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag();
    static bool IsDragging();

private:
    int m_cx = 0, m_cy = 0;
    std::vector<QImage> m_images; // ARGB, mask colour made transparent
};

/**
 * The skinned scroll bar: attaches a skin bitmap to a window whose scroll bars
 * it draws; the window keeps receiving ordinary WM_HSCROLL / WM_VSCROLL.
 * Over Qt the window's own scroll bars take the skin's colours.
 */
BOOL SkinWndScroll(CWnd* wnd, const CBitmap* skin);
BOOL UnskinWndScroll(CWnd* wnd);

void RegisterStandardControls();

} // namespace platform::ui

using platform::ui::CComboBox;
using platform::ui::CDateTimeCtrl;
using platform::ui::CHeaderCtrl;
using platform::ui::CImageList;
using platform::ui::CIPAddressCtrl;
using platform::ui::CListBox;
using platform::ui::CListCtrl;
using platform::ui::CProgressCtrl;
using platform::ui::CSliderCtrl;
using platform::ui::CSpinButtonCtrl;
using platform::ui::CTabCtrl;
using platform::ui::CToolTipCtrl;
using platform::ui::CTreeCtrl;
using platform::ui::HTREEITEM;
