/*
 * Implements a report list: rows live in m_rows, columns in a child CHeaderCtrl, and the scroll
 * position in m_top (a row index) and m_scrollX (pixels). Code that scrolls may set these two out
 * of range, because SyncHeader then clamps them, updates the bars and shifts the header. Mouse and
 * key messages reach DefWindowProc, which finds the row with SubItemHitTest and alters it through
 * ChangeState, the place where the parent is told. PaintList draws the visible rows and lets the
 * parent step in at each stage through CustomDraw.
 */
#include "CListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include <QWidget>

#include "CommonControls.h"

void CListCtrl::CreateChildParts() {
    CRect c;
    GetClientRect(&c);
    // The header is created even with LVS_NOCOLUMNHEADER, just not visible, because it stores the
    // columns' widths and formats.
    const DWORD hs = WS_CHILD | ((m_style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
    m_header.CreateEx(0, "SysHeader32", "", hs, CRect(0, 0, c.Width(), CHeaderCtrl::kHeight), this,
                      0);
    SyncHeader();
}

// Searches the children instead of returning m_header, so any CHeaderCtrl in the child list is
// found, derived classes included. The result is null until one exists, which callers have to
// check.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    for (CWnd* c : m_children)
        if (auto* h = dynamic_cast<CHeaderCtrl*>(c))
            return h;
    return nullptr;
}

// Gives 0 when the header is hidden or the view is not a report, so that rows then start at y 0.
int CListCtrl::HeaderHeight() const {
    CHeaderCtrl* h = GetHeaderCtrl();
    return h && h->IsWindowVisible() && (m_style & LVS_TYPEMASK) == LVS_REPORT
               ? CHeaderCtrl::kHeight
               : 0;
}

int CListCtrl::ContentWidth() const {
    CHeaderCtrl* h = GetHeaderCtrl();
    int w = 0;
    for (int i = 0; h && i < h->GetItemCount(); ++i)
        w += h->GetItemWidth(i);
    return w;
}

int CListCtrl::GetCountPerPage() const {
    CRect c;
    GetClientRect(&c);
    // Counts whole rows: a client height of 200 less a header of 20, at 17 pixels a row, gives 10.
    // The minimum of 1 keeps paging moving in a tiny window.
    return std::max(1, (c.Height() - HeaderHeight()) / m_rowHeight);
}

// Brings the scroll position back into range and copies it to the bars. Anything that changes the
// number of rows, the column widths or the client size has to end up here.
void CListCtrl::ClampScroll() {
    CRect c;
    GetClientRect(&c);
    // The last page stays full: 50 rows with 10 to a page allow m_top up to 40. With fewer rows
    // than a page it is 0.
    m_top = std::clamp(m_top, 0, std::max(0, GetItemCount() - GetCountPerPage()));
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, ContentWidth() - c.Width()));
    // The bars are drawn again whenever what they show changes (a new row changes the range).
    auto set = [this](int bar, int maxValue, int page, int pos) {
        const SCROLLINFO& now = m_scroll[bar];
        const bool changed = now.nMin != 0 || now.nMax != maxValue ||
                             now.nPage != static_cast<UINT>(page) || now.nPos != pos;
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        // nMax is the last row or pixel, not the count: 50 rows give 0..49, and with a page of 10
        // the thumb stops at 40.
        si.nMin = 0, si.nMax = maxValue;
        si.nPage = static_cast<UINT>(page);
        si.nPos = pos;
        // The values are stored each time, but the bar is redrawn only on a change and not while
        // m_inPaint is set.
        CWnd::SetScrollInfo(bar, &si, changed && !m_inPaint);
    };
    set(SB_VERT, std::max(0, GetItemCount() - 1), GetCountPerPage(), m_top);
    set(SB_HORZ, std::max(0, ContentWidth() - 1), std::max(0, c.Width()), m_scrollX);
}

// The common last step after a change of columns, size or scroll position.
void CListCtrl::SyncHeader() {
    CHeaderCtrl* h = GetHeaderCtrl();
    if (!h)
        return;
    CRect c;
    GetClientRect(&c);
    h->MoveWindow(0, 0, c.Width(), CHeaderCtrl::kHeight, TRUE);
    ClampScroll();
    // Has to follow ClampScroll, or the header would be shifted by an offset that the rows do not
    // use.
    h->SetScrollOffset(m_scrollX);
    Invalidate();
}

BOOL CListCtrl::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    // Clamping first makes the answer fit the present rows and window size.
    ClampScroll();
    return CWnd::GetScrollInfo(bar, info, mask);
}

DWORD CListCtrl::SetExtendedStyle(DWORD ex) {
    const DWORD old = std::exchange(m_listEx, ex);
    Invalidate();
    return old;
}

int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int) {
    CHeaderCtrl* h = GetHeaderCtrl();
    if (!h)
        return -1;
    // A negative width stands for the default of 60 pixels. The header clamps the index, so the
    // place it returns is the one to use for the rows.
    const int at = h->InsertItem(col, heading ? heading : "", width < 0 ? 60 : width,
                                 format == LVCFMT_CENTER  ? HDF_CENTER
                                 : format == LVCFMT_RIGHT ? HDF_RIGHT
                                                          : HDF_LEFT);
    // Rows hold texts only as far as they were set, so a shorter row needs no change. A row {A, B}
    // with a column inserted at 1 becomes {A, empty, B}.
    for (Row& r : m_rows)
        if (static_cast<int>(r.texts.size()) > at)
            r.texts.insert(r.texts.begin() + at, CString());
    SyncHeader();
    return at;
}

BOOL CListCtrl::DeleteColumn(int col) {
    CHeaderCtrl* h = GetHeaderCtrl();
    if (!h || !h->DeleteItem(col))
        return FALSE;
    // Later texts move left with their columns; rows that end before this column stay as they are.
    for (Row& r : m_rows)
        if (static_cast<int>(r.texts.size()) > col)
            r.texts.erase(r.texts.begin() + col);
    SyncHeader();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
    CHeaderCtrl* h = GetHeaderCtrl();
    return h ? h->GetItemWidth(col) : 0;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
    CHeaderCtrl* h = GetHeaderCtrl();
    HDITEM item;
    // With this mask the header leaves the text, format and data of the column alone.
    item.mask = HDI_WIDTH;
    item.cxy = width;
    if (!h || !h->SetItem(col, &item))
        return FALSE;
    SyncHeader();
    return TRUE;
}

int CListCtrl::InsertItem(int index, const char* text, int image) {
    // A negative index or one past the end appends.
    const int at = index < 0 || index > GetItemCount() ? GetItemCount() : index;
    Row r;
    r.texts.push_back(text ? text : "");
    r.image = image;
    m_rows.insert(m_rows.begin() + at, std::move(r));
    // The mark follows its row, which has just moved down by one.
    if (m_selectionMark >= at)
        ++m_selectionMark;
    ClampScroll();
    Invalidate();
    return at;
}

BOOL CListCtrl::SetItemText(int item, int sub, const char* text) {
    // The limit on sub also bounds the resize below, to 256 texts in a row.
    if (item < 0 || item >= GetItemCount() || sub < 0 || sub > 255)
        return FALSE;
    auto& t = m_rows[static_cast<size_t>(item)].texts;
    if (static_cast<int>(t.size()) <= sub)
        t.resize(static_cast<size_t>(sub) + 1);
    t[static_cast<size_t>(sub)] = text ? text : "";
    Invalidate();
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int sub) const {
    if (item < 0 || item >= GetItemCount() || sub < 0)
        return {};
    const auto& t = m_rows[static_cast<size_t>(item)].texts;
    // A column whose text was never set reads as empty.
    return sub < static_cast<int>(t.size()) ? t[static_cast<size_t>(sub)] : CString();
}

BOOL CListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_rows.erase(m_rows.begin() + item);
    // A deleted row takes the mark with it; a mark further down moves up by one to stay on its
    // row.
    if (m_selectionMark == item)
        m_selectionMark = -1;
    else if (m_selectionMark > item)
        --m_selectionMark;
    ClampScroll();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    m_rows.clear();
    m_top = 0;
    m_selectionMark = -1;
    ClampScroll();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::SetItemData(int item, uintptr_t data) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

uintptr_t CListCtrl::GetItemData(int item) const {
    return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].data : 0;
}

// Replaces just the bits in mask and tells the parent if the state changed. The item must be a
// valid row, as it is not checked here. The new state is stored before the notification goes out,
// so a handler that queries the row sees it.
void CListCtrl::ChangeState(int item, UINT state, UINT mask) {
    Row& r = m_rows[static_cast<size_t>(item)];
    const UINT old = r.state;
    r.state = (r.state & ~mask) | (state & mask);
    // The state image number sits from bit 12 upwards: 2 (0x2000) means checked, 1 (0x1000)
    // unchecked.
    if (mask & LVIS_STATEIMAGEMASK)
        r.checked = ((r.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    if (old != r.state) {
        NMLISTVIEW nm;
        nm.iItem = item;
        nm.uNewState = r.state;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = static_cast<LPARAM>(r.data);
        NotifyParentNotify(LVN_ITEMCHANGED, &nm.hdr);
        Invalidate();
    }
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    if (item == -1) {
        // With -1 the change goes to each row as given; the single-selection and single-focus
        // steps below do not apply.
        for (int i = 0; i < GetItemCount(); ++i)
            ChangeState(i, state, mask);
        return TRUE;
    }
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    // The other rows are deselected first, so the parent hears of the old selection ending before
    // the new one begins.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (m_style & LVS_SINGLESEL))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item)
                ChangeState(i, 0, LVIS_SELECTED);
    // Focus belongs to one row, whatever the selection style.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item)
                ChangeState(i, 0, LVIS_FOCUSED);
    ChangeState(item, state, mask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount())
        return 0;
    const Row& r = m_rows[static_cast<size_t>(item)];
    // The state image is worked out from checked, not read from the stored bits. A row whose check
    // was never set therefore reports 1, unchecked.
    UINT s = r.state & ~LVIS_STATEIMAGEMASK;
    if (m_listEx & LVS_EX_CHECKBOXES)
        s |= (r.checked ? 2u : 1u) << 12;
    return s & mask;
}

// Looks for the next row after start that has all the requested flags. Start with -1 and pass each
// result back in to walk the selection; -1 marks the end, and flags of 0 accept any row.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    for (int i = std::max(-1, start) + 1; i < GetItemCount(); ++i) {
        const UINT s = m_rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED))
            continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
            continue;
        return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(std::count_if(m_rows.begin(), m_rows.end(),
                                           [](const Row& r) { return r.state & LVIS_SELECTED; }));
}

BOOL CListCtrl::GetCheck(int item) const {
    return item >= 0 && item < GetItemCount() && m_rows[static_cast<size_t>(item)].checked;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    // Goes through ChangeState, so the parent gets LVN_ITEMCHANGED for a new check mark as for any
    // other state.
    ChangeState(item, (check ? 2u : 1u) << 12, LVIS_STATEIMAGEMASK);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    // Scrolls as little as possible: with 10 rows to a page and m_top at 5, row 25 sets m_top to
    // 16 and becomes the last full row.
    if (item < m_top)
        m_top = item;
    else if (item >= m_top + GetCountPerPage())
        m_top = item - GetCountPerPage() + 1;
    SyncHeader();
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int item, CRect* rect, UINT code) const {
    if (!rect || item < 0 || item >= GetItemCount())
        return FALSE;
    // With a header of 20, rows of 17 and m_top at 5, row 7 starts at 20 + 2 * 17 = 54. Rows
    // outside the page still get a rectangle, above or below the client area.
    const int y = HeaderHeight() + (item - m_top) * m_rowHeight;
    *rect = CRect(-m_scrollX, y, ContentWidth() - m_scrollX, y + m_rowHeight);
    // Label and icon both give the cell of column 0.
    if (code == LVIR_LABEL || code == LVIR_ICON) {
        CRect first;
        GetSubItemRect(item, 0, static_cast<int>(code), first);
        *rect = first;
    }
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int item, int sub, int code, CRect& rect) const {
    CHeaderCtrl* h = GetHeaderCtrl();
    // Sub-item 0 is accepted even without columns; its cell then has no width.
    if (!h || item < 0 || item >= GetItemCount() || sub < 0 ||
        sub >= std::max(1, h->GetItemCount()))
        return FALSE;
    const int y = HeaderHeight() + (item - m_top) * m_rowHeight;
    if (sub == 0 && code == static_cast<int>(LVIR_BOUNDS)) {
        // As on Windows: the bounds of sub-item 0 are those of the whole row.
        rect = CRect(-m_scrollX, y, ContentWidth() - m_scrollX, y + m_rowHeight);
        return TRUE;
    }
    int x = -m_scrollX;
    for (int i = 0; i < sub; ++i)
        x += h->GetItemWidth(i);
    rect = CRect(x, y, x + h->GetItemWidth(sub), y + m_rowHeight);
    return TRUE;
}

// Finds the row and column under info->pt, in client coordinates, and returns the row or -1.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
    if (!info)
        return -1;
    // Set first, so that an early return leaves a clear "nowhere" in the record.
    info->iItem = -1, info->iSubItem = 0, info->flags = LVHT_NOWHERE;
    const CPoint p = info->pt;
    // Needed before the division: 5 pixels above the first row would give -5 / 17 = 0 and count as
    // a hit on it.
    if (p.y < HeaderHeight())
        return -1;
    const int item = m_top + (p.y - HeaderHeight()) / m_rowHeight;
    // The space to the right of the last column belongs to no row.
    if (item < 0 || item >= GetItemCount() || p.x + m_scrollX >= ContentWidth() || p.x < -m_scrollX)
        return -1;
    CHeaderCtrl* h = GetHeaderCtrl();
    int x = -m_scrollX;
    for (int i = 0; h && i < h->GetItemCount(); ++i) {
        if (p.x >= x && p.x < x + h->GetItemWidth(i)) {
            info->iSubItem = i;
            break;
        }
        x += h->GetItemWidth(i);
    }
    info->iItem = item;
    // The first 16 pixels of column 0 count as the check box. Adding m_scrollX makes the area move
    // with the row.
    info->flags = (m_listEx & LVS_EX_CHECKBOXES) && info->iSubItem == 0 && p.x + m_scrollX < 16
                      ? LVHT_ONITEMSTATEICON
                      : LVHT_ONITEMLABEL;
    return item;
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = pt;
    const int r = SubItemHitTest(&info);
    if (flags)
        *flags = info.flags;
    return r;
}

BOOL CListCtrl::Scroll(CSize size) {
    // Vertical amounts are pixels rounded to the nearest whole row, as the report view
    // does: a thumb drag that asks for a row and a bit moves one row, not two.
    const int rows = (std::abs(size.cy) + m_rowHeight / 2) / m_rowHeight;
    // The rounding used the absolute amount, so both directions behave alike: with rows of 17, 25
    // pixels move one row and 26 move two.
    m_top += size.cy < 0 ? -rows : rows;
    m_scrollX += size.cx;
    SyncHeader();
    return TRUE;
}

BOOL CListCtrl::SortItems(std::function<int(uintptr_t, uintptr_t, uintptr_t)> compare,
                          uintptr_t data) {
    if (!compare)
        return FALSE;
    // The callback gets the rows' data values, not their indexes or texts. Rows that compare equal
    // keep their order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a.data, b.data, data) < 0; });
    Invalidate();
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
    // Just the pointer is kept, so the image list has to outlive its use here.
    CImageList*& slot = kind == LVSIL_STATE ? m_stateImages : m_smallImages;
    CImageList* old = std::exchange(slot, list);
    // Small images set the row height, with one pixel to spare and 17 as the minimum: 16 high
    // gives 17, 32 gives 33. Removing the list leaves the height as it is.
    if (list && kind == LVSIL_SMALL)
        m_rowHeight = std::max(17, list->GetImageSize().cy + 1);
    Invalidate();
    return old;
}

// Asks the parent about one drawing stage and returns its CDRF_ answer. An item of -1 means the
// list as a whole. The parent may change the colours in the record, and out carries them back to
// the caller.
LRESULT CListCtrl::CustomDraw(CDC& dc, DWORD stage, int item, int sub, const CRect& rc,
                              NMLVCUSTOMDRAW* out) {
    NMLVCUSTOMDRAW cd;
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = &dc;
    cd.nmcd.rc = rc;
    cd.nmcd.dwItemSpec = static_cast<uintptr_t>(std::max(item, 0));
    if (item >= 0) {
        const UINT s = m_rows[static_cast<size_t>(item)].state;
        cd.nmcd.uItemState =
            ((s & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((s & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
        cd.nmcd.lItemlParam = static_cast<LPARAM>(m_rows[static_cast<size_t>(item)].data);
    }
    cd.clrText = m_textColor;
    cd.clrTextBk = m_textBkColor;
    cd.iSubItem = sub;
    const LRESULT r = NotifyParentNotify(NM_CUSTOMDRAW, &cd.nmcd.hdr);
    if (out)
        *out = cd;
    return r;
}

void CListCtrl::DrawCellDefault(CDC& dc, int item, int sub, const CRect& r, COLORREF text,
                                COLORREF back) {
    const Row& row = m_rows[static_cast<size_t>(item)];
    const bool selected = row.state & LVIS_SELECTED;
    // Selected rows use the highlight colours, so colours chosen by the parent show on unselected
    // rows.
    dc.FillSolidRect(r, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    CRect t = r;
    t.DeflateRect(4, 0);
    if (sub == 0 && (m_listEx & LVS_EX_CHECKBOXES)) {
        // The box is 13 pixels square and centred in height: in a row of 17 it starts 2 pixels
        // down.
        CRect box(r.left + 2, r.top + (r.Height() - 13) / 2, r.left + 15,
                  r.top + (r.Height() - 13) / 2 + 13);
        dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (row.checked ? DFCS_CHECKED : 0));
        // The check box and then the image each push the left edge on, so the text starts after
        // whatever was drawn.
        t.left = box.right + 3;
    }
    if (sub == 0 && m_smallImages && row.image >= 0 && row.image < m_smallImages->GetImageCount()) {
        m_smallImages->Draw(&dc, row.image, CPoint(t.left, r.top), ILD_TRANSPARENT);
        t.left += m_smallImages->GetImageSize().cx + 2;
    }
    CHeaderCtrl* h = GetHeaderCtrl();
    HDITEM hd;
    hd.mask = HDI_FORMAT;
    if (h)
        h->GetItem(sub, &hd);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    dc.DrawText(GetItemText(item, sub), &t,
                (hd.fmt == HDF_CENTER  ? DT_CENTER
                 : hd.fmt == HDF_RIGHT ? DT_RIGHT
                                       : DT_LEFT) |
                    DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// Draws the page in the order of custom draw: the list, then each row, then its cells. The answer
// at one stage decides whether the parent is asked at the next.
void CListCtrl::PaintList(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    NMLVCUSTOMDRAW cd;
    const LRESULT pre = CustomDraw(dc, CDDS_PREPAINT, -1, 0, c, &cd);
    CHeaderCtrl* h = GetHeaderCtrl();
    const int cols = std::max(1, h ? h->GetItemCount() : 1);
    // One row more than fits, to cover the partly visible one at the bottom: m_top 5 with 10 to a
    // page draws rows 5 to 15.
    const int last = std::min(GetItemCount(), m_top + GetCountPerPage() + 1);
    for (int item = m_top; item < last; ++item) {
        CRect row;
        GetItemRect(item, &row, LVIR_BOUNDS);
        LRESULT itemResult = CDRF_DODEFAULT;
        NMLVCUSTOMDRAW icd;
        // The list's own colours apply when the parent does not ask for the row stage.
        icd.clrText = m_textColor, icd.clrTextBk = m_textBkColor;
        if (pre & CDRF_NOTIFYITEMDRAW)
            itemResult = CustomDraw(dc, CDDS_ITEMPREPAINT, item, 0, row, &icd);
        // The parent has drawn this row itself; its post-paint stage is left out too.
        if (itemResult & CDRF_SKIPDEFAULT)
            continue;
        for (int sub = 0; sub < cols; ++sub) {
            CRect cell;
            if (!GetSubItemRect(item, sub, static_cast<int>(LVIR_LABEL), cell))
                continue;
            // Columns scrolled out of sight are neither drawn nor offered to the parent.
            if (cell.right <= c.left || cell.left >= c.right)
                continue;
            // Without a sub-item stage each cell takes the colours of the row's stage.
            NMLVCUSTOMDRAW scd = icd;
            if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
                const LRESULT r =
                    CustomDraw(dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, item, sub, cell, &scd);
                if (r & CDRF_SKIPDEFAULT)
                    continue;
            }
            DrawCellDefault(dc, item, sub, cell, scd.clrText, scd.clrTextBk);
        }
        if (itemResult & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(dc, CDDS_ITEMPOSTPAINT, item, 0, row, nullptr);
    }
    if (m_listEx & LVS_EX_GRIDLINES)
        DrawGridLines(dc);
    if (pre & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(dc, CDDS_POSTPAINT, -1, 0, c, nullptr);
}

void CListCtrl::DrawGridLines(CDC& dc) {
    // Over the rows, as the system draws them: a line under every row place of the page
    // and one at the right edge of every column.
    CRect c;
    GetClientRect(&c);
    const int top = HeaderHeight();
    // The line lies on the last pixel of a row: with a header of 20 and rows of 17, at y 36, 53
    // and so on. It continues below the last item.
    for (int y = top + m_rowHeight - 1; y < c.bottom; y += m_rowHeight)
        dc.FillSolidRect(c.left, y, c.Width(), 1, kGridColor);
    CHeaderCtrl* h = GetHeaderCtrl();
    int x = -m_scrollX;
    for (int i = 0; h && i < h->GetItemCount(); ++i) {
        x += h->GetItemWidth(i);
        // Lines outside the client area are skipped; x is the left edge of the next column, so x -
        // 1 is the last pixel of this one.
        if (x - 1 >= c.left && x - 1 < c.right)
            dc.FillSolidRect(x - 1, top, 1, c.bottom - top, kGridColor);
    }
}

void CListCtrl::NotifyActivate(UINT code, int item, int sub, CPoint pt) {
    NMITEMACTIVATE nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = pt;
    // A click beside the rows is reported with item -1, which has no data to look up.
    if (item >= 0)
        nm.lParam = static_cast<LPARAM>(m_rows[static_cast<size_t>(item)].data);
    NotifyParentNotify(code, &nm.hdr);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        if (auto* dc = reinterpret_cast<CDC*>(wParam)) {
            CRect c;
            GetClientRect(&c);
            dc->FillSolidRect(c, m_bkColor);
        }
        return TRUE;
    }
    case WM_PAINT: {
        // wParam may carry a DC to paint into (an owner's memory DC).
        if (auto* dc = reinterpret_cast<CDC*>(wParam)) {
            PaintList(*dc);
        } else {
            CPaintDC pdc(this);
            PaintList(pdc);
        }
        return 0;
    }
    case WM_SIZE:
        // A new size changes the rows per page, so the scroll limits and the header's width have
        // to follow.
        SyncHeader();
        return 0;
    case LVM_SCROLL:
        return Scroll(CSize(static_cast<int>(wParam), static_cast<int>(lParam)));
    case WM_VSCROLL: {
        const UINT code = LOWORD(wParam);
        const int page = GetCountPerPage();
        switch (code) {
        case SB_LINEUP:
            // The cases here may run past either end, since SyncHeader below clamps m_top.
            --m_top;
            break;
        case SB_LINEDOWN:
            ++m_top;
            break;
        case SB_PAGEUP:
            m_top -= page;
            break;
        case SB_PAGEDOWN:
            m_top += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            m_top = HIWORD(wParam);
            break;
        case SB_TOP:
            m_top = 0;
            break;
        case SB_BOTTOM:
            // Deliberately too far; clamping turns it into the start of the last full page.
            m_top = GetItemCount();
            break;
        default:
            // Other codes leave the position alone and need no repaint.
            return 0;
        }
        SyncHeader();
        return 0;
    }
    case WM_HSCROLL: {
        CRect c;
        GetClientRect(&c);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            m_scrollX -= 10;
            break;
        case SB_LINEDOWN:
            m_scrollX += 10;
            break;
        case SB_PAGEUP:
            m_scrollX -= c.Width();
            break;
        case SB_PAGEDOWN:
            m_scrollX += c.Width();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            m_scrollX = HIWORD(wParam);
            break;
        default:
            return 0;
        }
        SyncHeader();
        return 0;
    }
    case WM_MOUSEWHEEL:
        // A wheel notch is 120 and moves three rows. The cast keeps the sign: 120 lowers m_top by
        // 3, -120 raises it by 3.
        m_top -= 3 * static_cast<int16_t>(HIWORD(wParam)) / 120;
        SyncHeader();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // Takes the keyboard, so the arrow keys work on the list after a click.
        SetFocus();
        LVHITTESTINFO info;
        info.pt = CPoint(lParam);
        const int item = SubItemHitTest(&info);
        if (item >= 0) {
            // Only the left button flips the check mark; the click then goes on to select the row
            // as well.
            if ((info.flags & LVHT_ONITEMSTATEICON) && message == WM_LBUTTONDOWN) {
                SetCheck(item, !GetCheck(item));
            }
            // A plain click drops the rest of the selection. With Ctrl it is kept, unless the
            // style allows just one selected row.
            if (!(wParam & MK_CONTROL) || (m_style & LVS_SINGLESEL))
                for (int i = 0; i < GetItemCount(); ++i)
                    if (i != item)
                        ChangeState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
            const bool toggle = (wParam & MK_CONTROL) && !(m_style & LVS_SINGLESEL);
            const bool sel = toggle ? !(GetItemState(item, LVIS_SELECTED)) : true;
            // Ctrl on a selected row deselects it but still gives it the focus.
            ChangeState(item, (sel ? LVIS_SELECTED : 0) | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
            m_selectionMark = item;
        } else {
            // A press beside the rows clears the selection and leaves the focus where it was.
            for (int i = 0; i < GetItemCount(); ++i)
                ChangeState(i, 0, LVIS_SELECTED);
        }
        m_pressedItem = item;
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        LVHITTESTINFO info;
        info.pt = CPoint(lParam);
        const int item = SubItemHitTest(&info);
        // The click is reported on release, for the row under the cursor at that moment, after the
        // press has already changed the selection.
        NotifyActivate(message == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, item, info.iSubItem,
                       info.pt);
        m_pressedItem = -1;
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        LVHITTESTINFO info;
        info.pt = CPoint(lParam);
        const int item = SubItemHitTest(&info);
        NotifyActivate(NM_DBLCLK, item, info.iSubItem, info.pt);
        return 0;
    }
    case WM_KEYDOWN: {
        int cur = GetNextItem(-1, LVNI_FOCUSED);
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // With rows present but none focused, cur is -1, and either arrow lands on row 0. At
            // the ends the focus stays put.
            cur = std::clamp(cur + (wParam == VK_UP ? -1 : 1), 0, GetItemCount() - 1);
            if (cur >= 0) {
                for (int i = 0; i < GetItemCount(); ++i)
                    if (i != cur)
                        ChangeState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
                ChangeState(cur, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                // Comes last, to scroll the newly focused row into view.
                EnsureVisible(cur, FALSE);
            }
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
