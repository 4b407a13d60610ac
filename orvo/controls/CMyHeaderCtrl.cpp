/*
 * Repaints the whole header in one pass: first the full client area, then each item's ground,
 * caption and edge lines, with the font and pen selected once for the loop.
 */
#include "CMyHeaderCtrl.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPen.h"

namespace {
constexpr uint16_t kChineseLangId = 2052;
} // namespace

BEGIN_MESSAGE_MAP(CMyHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CMyHeaderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    // What the system's erase leaves right of the last column.
    dc.FillSolidRect(c, GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(kTextColor);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    if (CLangTable::Instance()->GetLangId() == kChineseLangId)
        font.CreateFont(13, 0, 0, 0, 560, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
    else
        font.CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    CPen edge(PS_SOLID, 1, kEdgeColor);
    CPen* oldPen = dc.SelectObject(&edge);
    for (int i = 0; i < GetItemCount(); ++i) {
        char text[256] = {};
        HDITEM item;
        item.mask = HDI_TEXT;
        item.pszText = text;
        // The size includes the terminator, so at most 255 bytes of a caption are drawn.
        item.cchTextMax = sizeof text;
        GetItem(i, &item);
        CRect r;
        GetItemRect(i, &r);
        // Keeps the previous column's right line visible: if column 0 spans 0 to 100, its line
        // stands at x = 100 and column 1 fills from 101.
        r.left += 1;
        dc.FillSolidRect(r, kItemBackground);
        // DrawText clips to the item, so a long caption ends at the column edge.
        dc.DrawText(text, -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.right, r.top);
        dc.MoveTo(r.right, r.top);
        dc.LineTo(r.right, r.bottom);
    }
    // font and edge are destroyed before dc, so both must be deselected first.
    dc.SelectObjectAny(oldPen);
    dc.SelectObjectAny(oldFont);
}
