/*
 * Paints a grid over a window's whole client area: the ground first, then the frame, then the
 * inner lines.
 */
#include "PickerGrid.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CPen.h"
#include "platform/ui/CWnd.h"

namespace picker {

void DrawGrid(CDC& dc, CWnd* wnd, COLORREF ground, double columns, double rows) {
    CRect c;
    wnd->GetClientRect(&c);
    dc.FillSolidRect(c, ground);
    CPen pen(PS_SOLID, 2, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(CBrush::Hollow());
    dc.Rectangle(c);
    if (columns > 0 && rows > 0) {
        // Cell sizes stay fractional and each line is placed from its index, so rounding does not
        // add up: 100 pixels in 3 columns put lines at 33 and 66.
        const double cellW = c.Width() / columns, cellH = c.Height() / rows;
        for (int i = 1; i < columns; ++i) {
            const int x = static_cast<int>(c.left + i * cellW);
            dc.MoveTo(x, c.top);
            dc.LineTo(x, c.bottom);
        }
        for (int j = 1; j < rows; ++j) {
            const int y = static_cast<int>(c.top + j * cellH);
            dc.MoveTo(c.left, y);
            dc.LineTo(c.right, y);
        }
    }
    // The pen is local, so it must leave the DC before it is destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace picker
