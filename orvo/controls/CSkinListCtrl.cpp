/*
 * Paints a list control through an off-screen picture and turns thumb drags into content
 * scrolling. OnPaint fills the ground, lets the control run its own paint, whose custom draw
 * notices lead to DrawCell, adds the grid and copies the result to the window in one step.
 * WindowProc catches the thumb messages and answers them with LVM_SCROLL. The header is bound on
 * subclassing or after creation, while skinning the scroll bars is left to the owner's call of
 * InitSkinScroll.
 */
#include "CSkinListCtrl.h"

#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CPen.h"
#include "platform/ui/SkinScroll.h"

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCCALCSIZE()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CSkinListCtrl::OnCustomDraw)
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl() = default;
CSkinListCtrl::~CSkinListCtrl() = default;

// Can run twice for one list, from PreSubclassWindow and from OnCreate; the comparison with
// m_headerCtrl keeps an already bound header from being subclassed again. A list without a header
// is left alone.
void CSkinListCtrl::BindHeader() {
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header && header != &m_headerCtrl)
        m_headerCtrl.SubclassWindow(header->m_hWnd);
}

void CSkinListCtrl::PreSubclassWindow() {
    BindHeader();
    CListCtrl::PreSubclassWindow();
}

int CSkinListCtrl::OnCreate(void* cs) {
    // A list created in code (not from a dialog template) gets its header bound too.
    if (CListCtrl::OnCreate(cs) == -1)
        return -1;
    BindHeader();
    return 0;
}

BOOL CSkinListCtrl::InitSkinScroll() {
    if (!m_skin) {
        m_skin = std::make_unique<CBitmap>();
        m_skin->LoadBitmap(kBmpScrollSkin);
    }
    return SkinWndScroll(this, m_skin.get());
}

CSize CSkinListCtrl::ThumbScrollPixels(UINT message, int thumb, const SCROLLINFO& horz,
                                       const SCROLLINFO& vert, CSize client) {
    // The 64-bit factor keeps the product from overflowing int. With nMax 99, nPage 20 and a
    // client 400 high, the content is 100 * 400 / 20 = 2000 pixels.
    const long long width =
        horz.nPage ? (horz.nMax + 1LL) * client.cx / static_cast<long long>(horz.nPage) : client.cx;
    const long long height =
        vert.nPage ? (vert.nMax + 1LL) * client.cy / static_cast<long long>(vert.nPage) : client.cy;
    // Continuing that example, a thumb going from nPos 10 to 15 gives 5 * 2000 / 100 = 100 pixels;
    // going back gives a negative amount, which scrolls up.
    if (message == WM_VSCROLL)
        return CSize(0, static_cast<int>((thumb - vert.nPos) * height / (vert.nMax + 1LL)));
    return CSize(static_cast<int>((thumb - horz.nPos) * width / (horz.nMax + 1LL)), 0);
}

LRESULT CSkinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
        (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
        SCROLLINFO horz, vert;
        GetScrollInfo(SB_HORZ, &horz, SIF_ALL);
        GetScrollInfo(SB_VERT, &vert, SIF_ALL);
        CRect c;
        GetClientRect(&c);
        const CSize d = ThumbScrollPixels(message, HIWORD(wParam), horz, vert, c.Size());
        // LVM_SCROLL takes a relative distance, which is why the move is measured from nPos. The
        // message is not passed on afterwards, or the base class would handle the same drag a
        // second time.
        SendMessage(LVM_SCROLL, static_cast<WPARAM>(d.cx), static_cast<LPARAM>(d.cy));
        return 1;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC*) {
    return FALSE; // the paint covers everything from its memory DC
}

void CSkinListCtrl::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params) {
    CListCtrl::OnNcCalcSize(calcValid, params);
    UpdateWindow();
}

void CSkinListCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    // The header is a window of its own: keep the paint off it.
    if (CHeaderCtrl* h = GetHeaderCtrl(); h && h->IsWindowVisible()) {
        CRect hr;
        h->GetWindowRect(&hr);
        ScreenToClient(&hr);
        dc.IntersectClipRect(CRect(c.left, hr.bottom, c.right, c.bottom));
    }
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // One picture kept across paints: a repaint draws the page, not a new bitmap.
    if (m_picture.GetSize() != c.Size())
        m_picture.CreateCompatibleBitmap(&dc, c.Width(), c.Height());
    CBitmap* old = mem.SelectObject(&m_picture);
    mem.FillSolidRect(mem.GetClipBox(), kGround);
    // The rows and cells come through the custom draw below.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(&mem), 0);
    // Drawn after the rows, because the cell fills would otherwise cover the lines.
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        DrawGrid(mem, c);
    dc.BitBlt(0, 0, c.Width(), c.Height(), &mem, 0, 0, SRCCOPY);
    // m_picture outlives this memory DC, so it is deselected here; the next paint may have to
    // recreate it for a new client size.
    mem.SelectObject(old);
}

void CSkinListCtrl::DrawGrid(CDC& dc, const CRect& client) {
    CPen pen(PS_SOLID, 1, kGrid);
    CPen* old = dc.SelectObject(&pen);
    int headerHeight = 0;
    if (CHeaderCtrl* h = GetHeaderCtrl()) {
        CRect hc;
        h->GetClientRect(&hc);
        headerHeight = hc.bottom;
    }
    // Column edges are shifted left by the horizontal scroll: widths of 100 and 80 with m_scrollX
    // 30 put lines at 70 and 150.
    int x = -m_scrollX;
    CHeaderCtrl* h = GetHeaderCtrl();
    for (int i = 0; h && i < h->GetItemCount(); ++i) {
        x += h->GetItemWidth(i);
        if (x >= client.right)
            break;
        dc.MoveTo(x, headerHeight);
        dc.LineTo(x, client.bottom);
    }
    CRect first;
    // The row height is taken from item 0, so an empty list gets column lines only. The loop
    // includes GetCountPerPage() itself to draw the lower edge of the last full row: with a header
    // of 20 and rows of 18 the lines lie at 20, 38, 56 and so on.
    if (GetItemRect(0, &first, LVIR_BOUNDS)) {
        const int rowHeight = first.Height();
        for (int i = 0; i <= GetCountPerPage(); ++i) {
            dc.MoveTo(0, headerHeight + i * rowHeight);
            dc.LineTo(client.Width(), headerHeight + i * rowHeight);
        }
    }
    dc.SelectObjectAny(old);
}

void CSkinListCtrl::DrawCell(CDC& dc, int item, int sub) {
    CRect cell;
    GetSubItemRect(item, sub, LVIR_BOUNDS, cell);
    // The bounds of sub-item 0 are the whole row: cut them at the first column, or its
    // text would be centred on the row and painted over by the other columns.
    if (sub == 0)
        cell.right = cell.left + GetColumnWidth(0);
    // Selection is tested before parity, so a selected row loses its stripe colour.
    const COLORREF fill = (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) ? kSelectedRow
                          : (item % 2)                                        ? kOddRow
                                                                              : kEvenRow;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.FillSolidRect(cell, fill);
    // Returns before the text is drawn: with check boxes on, any text in column 1 stays invisible.
    if (sub == 1 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        cell.DeflateRect(0, 2);
        dc.DrawFrameControl(&cell, DFC_BUTTON,
                            DFCS_BUTTONCHECK | (GetCheck(item) ? DFCS_CHECKED : 0));
        return;
    }
    dc.SetBkColor(fill);
    dc.DrawText(GetItemText(item, sub), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Each stage's result requests the next one: the list asks for item notices, the item for sub-item
// notices. CDRF_SKIPDEFAULT then stops the control from drawing its own text over the finished
// cell.
void CSkinListCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    *result = 0;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *result = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        DrawCell(*cd->nmcd.hdc, static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem);
        *result = CDRF_SKIPDEFAULT;
        break;
    default:
        break;
    }
}
