/*
 * Keeps the columns of a list as a row of items and paints them as raised cells. Setters change
 * m_items and end in Invalidate, so the next WM_PAINT shows the result. No positions are stored:
 * GetItemRect adds up the widths before an item and subtracts the scroll offset, and painting uses
 * those same rectangles.
 */
#include "CHeaderCtrl.h"

#include <cstring>

// The index is clamped instead of refused: with three items, -5 inserts at 0 and 10 at 3. The
// return value is the place really used.
int CHeaderCtrl::InsertItem(int index, const CString& text, int width, int fmt) {
    const int at = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + at, Item{text, std::max(0, width), fmt, 0});
    Invalidate();
    return at;
}

BOOL CHeaderCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    Invalidate();
    return TRUE;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    if (!item || index < 0 || index >= GetItemCount())
        return FALSE;
    const Item& i = m_items[static_cast<size_t>(index)];
    if (item->mask & HDI_WIDTH)
        item->cxy = i.width;
    if (item->mask & HDI_FORMAT)
        item->fmt = i.fmt;
    if (item->mask & HDI_LPARAM)
        item->lParam = i.data;
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
        // One byte is kept for the terminator: a cchTextMax of 4 turns "Name" into "Nam" and a
        // zero byte.
        const size_t n = std::min(i.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, i.text.data(), n);
        item->pszText[n] = '\0';
    }
    return TRUE;
}

// Fields outside the mask keep their values, so a caller can change the width alone.
BOOL CHeaderCtrl::SetItem(int index, const HDITEM* item) {
    if (!item || index < 0 || index >= GetItemCount())
        return FALSE;
    Item& i = m_items[static_cast<size_t>(index)];
    if (item->mask & HDI_WIDTH)
        i.width = std::max(0, item->cxy);
    if (item->mask & HDI_FORMAT)
        i.fmt = item->fmt;
    if (item->mask & HDI_LPARAM)
        i.data = item->lParam;
    if ((item->mask & HDI_TEXT) && item->pszText)
        i.text = item->pszText;
    Invalidate();
    return TRUE;
}

CString CHeaderCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].text
                                                : CString();
}

int CHeaderCtrl::GetItemWidth(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].width : 0;
}

BOOL CHeaderCtrl::GetItemRect(int index, CRect* rect) const {
    if (!rect || index < 0 || index >= GetItemCount())
        return FALSE;
    // With an offset of 30 and widths 100 and 50, item 1 runs from x 70 to 120.
    int x = -m_offset;
    for (int i = 0; i < index; ++i)
        x += m_items[static_cast<size_t>(i)].width;
    CRect c;
    GetClientRect(&c);
    *rect = CRect(x, 0, x + m_items[static_cast<size_t>(index)].width, c.bottom);
    return TRUE;
}

void CHeaderCtrl::SetScrollOffset(int x) {
    // CListCtrl::SyncHeader passes the offset after each scroll or resize, so an unchanged value
    // must not cost a repaint.
    if (m_offset != x) {
        m_offset = x;
        Invalidate();
    }
}

LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Erasing is skipped because WM_PAINT fills the whole client area itself.
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect c;
        GetClientRect(&c);
        // This fill is what remains visible to the right of the last item.
        dc.FillSolidRect(c, GetSysColor(COLOR_BTNFACE));
        dc.SetBkMode(TRANSPARENT);
        for (int i = 0; i < GetItemCount(); ++i) {
            CRect r;
            GetItemRect(i, &r);
            dc.Draw3dRect(r, RGB(255, 255, 255), RGB(160, 160, 160));
            CRect t = r;
            t.DeflateRect(4, 0);
            const int f = m_items[static_cast<size_t>(i)].fmt;
            dc.DrawText(m_items[static_cast<size_t>(i)].text, &t,
                        (f == HDF_CENTER  ? DT_CENTER
                         : f == HDF_RIGHT ? DT_RIGHT
                                          : DT_LEFT) |
                            DT_VCENTER | DT_SINGLELINE);
        }
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
