/*
 * Keeps a row of tabs with one current index, draws them or has the owner draw them, and lets the
 * user choose one. GetItemRect is the one source of the layout: drawing and HitTest both start
 * from it. Clicks and arrow keys go through ChooseTab, which asks the parent before the change and
 * tells it afterwards, while SetCurSel changes the tab without either notification. Insertion and
 * deletion keep m_cur inside the list, or at -1 once the list is empty.
 */
#include "CTabCtrl.h"

#include <cstring>

namespace {

// Copies the fields that the item's mask names into a tab.
template <typename Tab> void TakeFields(const TCITEM& item, Tab& tab) {
    // A field outside the mask, or a null text, leaves the tab's value alone, so SetItem can
    // change one field by itself.
    if ((item.mask & TCIF_TEXT) && item.pszText)
        tab.text = item.pszText;
    if (item.mask & TCIF_PARAM)
        tab.data = item.lParam;
    if (item.mask & TCIF_IMAGE)
        tab.image = item.iImage;
}

} // namespace

int CTabCtrl::InsertItem(int index, const char* text) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    // The cast is needed because pszText doubles as GetItem's output buffer; on this path it is
    // only read.
    item.pszText = const_cast<char*>(text ? text : "");
    return InsertItem(index, &item);
}

int CTabCtrl::InsertItem(int index, const TCITEM* item) {
    if (!item)
        return -1;
    // A negative index inserts first and one past the end appends: with 3 tabs, 99 becomes 3. The
    // caller gets the clamped index back.
    const int at = std::clamp(index, 0, GetItemCount());
    Item i;
    TakeFields(*item, i);
    m_items.insert(m_items.begin() + at, i);
    // The first tab becomes current. Otherwise a tab inserted at or before the current one pushes
    // it right, and m_cur follows it: current 1, insert at 0, current 2.
    if (m_cur < 0)
        m_cur = 0;
    else if (m_cur >= at && GetItemCount() > 1)
        ++m_cur;
    Invalidate();
    return at;
}

BOOL CTabCtrl::GetItem(int index, TCITEM* item) const {
    if (!item || index < 0 || index >= GetItemCount())
        return FALSE;
    const Item& i = m_items[static_cast<size_t>(index)];
    // The text goes into the caller's buffer of cchTextMax bytes, cut to leave room for the
    // terminator: a size of 4 holds 3 characters. A size of 0 must be kept out, as the subtraction
    // below would turn into a huge size_t.
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const size_t n = std::min(i.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, i.text.data(), n);
        item->pszText[n] = '\0';
    }
    if (item->mask & TCIF_PARAM)
        item->lParam = i.data;
    if (item->mask & TCIF_IMAGE)
        item->iImage = i.image;
    return TRUE;
}

BOOL CTabCtrl::SetItem(int index, const TCITEM* item) {
    if (!item || index < 0 || index >= GetItemCount())
        return FALSE;
    Item& i = m_items[static_cast<size_t>(index)];
    TakeFields(*item, i);
    Invalidate();
    return TRUE;
}

BOOL CTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    // Deleting the last tab while it is current selects the one before it; deleting the only tab
    // gives -1.
    if (m_cur >= GetItemCount())
        m_cur = GetItemCount() - 1;
    Invalidate();
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
    m_items.clear();
    m_cur = -1;
    Invalidate();
    return TRUE;
}

int CTabCtrl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount())
        return -1;
    const int old = m_cur;
    m_cur = index;
    Invalidate();
    return old;
}

BOOL CTabCtrl::GetItemRect(int index, CRect* rect) const {
    if (!rect || index < 0 || index >= GetItemCount())
        return FALSE;
    // Measuring text needs a device context, opened here on the control itself; the cast is there
    // because this method is const.
    CClientDC probe(const_cast<CTabCtrl*>(this));
    int x = 2;
    // No positions are stored, so the widths of the earlier tabs are added up each time. With a
    // fixed width of 60, tab 2 starts at 2 + 60 + 60 = 122; without one, each tab is its text
    // width plus 12.
    for (int i = 0; i <= index; ++i) {
        const int w = m_itemSize.cx > 0
                          ? m_itemSize.cx
                          : probe.GetTextExtent(m_items[static_cast<size_t>(i)].text).cx + 12;
        if (i == index) {
            *rect = CRect(x, kRowTop, x + w, kRowTop + RowHeight());
            return TRUE;
        }
        x += w;
    }
    return FALSE;
}

CSize CTabCtrl::SetItemSize(CSize size) {
    const CSize old = m_itemSize;
    m_itemSize = size;
    Invalidate();
    return old;
}

int CTabCtrl::HitTest(TCHITTESTINFO* info) const {
    if (!info)
        return -1;
    info->flags = TCHT_NOWHERE;
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        if (GetItemRect(i, &r) && r.PtInRect(info->pt)) {
            info->flags = TCHT_ONITEM;
            return i;
        }
    }
    return -1;
}

void CTabCtrl::AdjustRect(BOOL larger, CRect* rect) const {
    if (!rect)
        return;
    // Both branches use the same amounts, so one undoes the other. If kRowTop + RowHeight() is 24,
    // top is 26, and a window from 0 to 200 gives a page from 26 to 198.
    const int top = kRowTop + RowHeight() + 2;
    if (larger) {
        rect->top -= top, rect->left -= 2, rect->right += 2, rect->bottom += 2;
    } else {
        rect->top += top, rect->left += 2, rect->right -= 2, rect->bottom -= 2;
    }
}

void CTabCtrl::DrawTabs(CDC& dc) {
    const bool owner = (m_style & TCS_OWNERDRAWFIXED) != 0;
    CRect c;
    GetClientRect(&c);
    if (!owner) {
        const int top = kRowTop + RowHeight();
        dc.Draw3dRect(CRect(c.left, top, c.right, c.bottom), RGB(255, 255, 255),
                      RGB(128, 128, 128));
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (owner) {
            DRAWITEMSTRUCT di;
            di.CtlType = ODT_TAB;
            di.CtlID = m_id;
            di.itemID = static_cast<UINT>(i);
            di.itemAction = ODA_DRAWENTIRE;
            di.itemState = i == m_cur ? ODS_SELECTED : 0;
            di.hwndItem = m_hWnd;
            di.hDC = &dc;
            di.rcItem = r;
            di.itemData = static_cast<uintptr_t>(m_items[static_cast<size_t>(i)].data);
            // di lives on the stack, so it is valid only during this call. A control without a
            // parent draws through its own DrawItem.
            if (m_parent)
                m_parent->SendMessage(WM_DRAWITEM, m_id, reinterpret_cast<LPARAM>(&di));
            else
                DrawItem(&di);
            continue;
        }
        // The current tab grows by 2 pixels above and below, which lets it cover the frame's top
        // line drawn earlier.
        if (i == m_cur)
            r.InflateRect(0, 2);
        dc.FillSolidRect(r, i == m_cur ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(r, RGB(255, 255, 255), RGB(128, 128, 128));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(m_items[static_cast<size_t>(i)].text, &r,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CTabCtrl::ChooseTab(int index) {
    // Takes in a click beside the tabs (HitTest gives -1) and a key step past either end, so
    // callers need not check the index.
    if (index < 0 || index >= GetItemCount() || index == m_cur)
        return;
    // A nonzero answer from the parent keeps the old tab. TCN_SELCHANGE waits until m_cur is set,
    // so its handler sees the new one.
    if (NotifyParentNotify(TCN_SELCHANGING) != 0)
        return;
    m_cur = index;
    Invalidate();
    NotifyParentNotify(TCN_SELCHANGE);
}

LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawTabs(dc);
        return 0;
    }
    case TCM_SETITEMSIZE: {
        // Width travels in the low word and height in the high word, both ways.
        const CSize old = SetItemSize(CSize(LOWORD(lParam), HIWORD(lParam)));
        return MAKELPARAM(old.cx, old.cy);
    }
    case WM_LBUTTONDOWN: {
        TCHITTESTINFO info;
        info.pt = CPoint(lParam);
        ChooseTab(HitTest(&info));
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam != VK_LEFT && wParam != VK_RIGHT)
            return CWnd::DefWindowProc(message, wParam, lParam);
        // There is no wrapping: VK_LEFT on tab 0 asks for -1, which ChooseTab ignores.
        ChooseTab(m_cur + (wParam == VK_LEFT ? -1 : 1));
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
