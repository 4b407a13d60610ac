/*
 * Paints the shared login look straight onto the caller's device context. Bitmaps are loaded anew
 * on each call, selected into a memory DC and copied unscaled.
 */
#include "LoginSkin.h"

#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CBitmap.h"

namespace {
constexpr COLORREF kFrame = RGB(114, 116, 118);
constexpr int kFrameWidth = 2;
} // namespace

void DrawResourceBitmap(CDC& dc, UINT bitmapId, int x, int y) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return;
    CDC source;
    source.CreateCompatibleDC(&dc);
    source.SelectObject(&bitmap);
    const CSize size = bitmap.GetSize();
    dc.BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCCOPY);
}

void PaintLoginTitleBand(CDC& dc, int width) {
    CBitmap band;
    // A width of zero would give the loop below a step of zero, and it would never end.
    if (!band.LoadBitmap(kBmpLoginTitle) || band.GetSize().cx <= 0)
        return;
    CDC source;
    source.CreateCompatibleDC(&dc);
    source.SelectObject(&band);
    const CSize size = band.GetSize();
    // The leftmost tile may begin left of the window: width 500 with a 200-pixel tile draws at
    // 300, 100 and -100.
    for (int x = width - size.cx; x > -size.cx; x -= size.cx)
        dc.BitBlt(x, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
}

void PaintLoginFrame(CDC& dc, int width, int height) {
    dc.FillSolidRect(0, kLoginTitleBand, kFrameWidth, height - kLoginTitleBand, kFrame);
    dc.FillSolidRect(width - kFrameWidth, kLoginTitleBand, kFrameWidth, height - kLoginTitleBand,
                     kFrame);
    dc.FillSolidRect(0, height - kFrameWidth, width, kFrameWidth, kFrame);
}
