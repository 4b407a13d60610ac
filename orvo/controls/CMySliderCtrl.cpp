#include "CMySliderCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CListCtrl.h" // custom-draw structures

BEGIN_MESSAGE_MAP(CMySliderCtrl, CSliderCtrl)
ON_WM_LBUTTONDOWN()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CMySliderCtrl::OnCustomDraw)
END_MESSAGE_MAP()

int CMySliderCtrl::ClickTarget(int minValue, int maxValue, int x, int w) {
    // The last pixel a click can reach is w - 1: dividing by w could never give the
    // maximum, so the far right of a 0 to 100 slider would stop at 99.
    const int last = std::max(1, w - 1);
    const long long target =
        minValue + static_cast<long long>(maxValue - minValue) * std::clamp(x, 0, last) / last;
    return static_cast<int>(target);
}

void CMySliderCtrl::OnLButtonDown(UINT, CPoint point) {
    CRect w;
    GetWindowRect(&w);
    const int target = ClickTarget(GetRangeMin(), GetRangeMax(), point.x, w.Width());
    // The default processing pages toward the click: one page lands on the target.
    SetPageSize(std::abs(target - GetPos()));
    Default();
}

void CMySliderCtrl::LoadSkin() {
    if (m_channel.IsNull()) {
        m_channel.LoadBitmap(kBmpSliderChannel);
        m_thumb.LoadBitmap(kBmpSliderThumb);
        m_thumbHot.LoadBitmap(kBmpSliderThumbHot);
    }
}

void CMySliderCtrl::DrawChannel(CDC& dc) {
    CRect band;
    GetClientRect(&band);
    band.top += (band.Height() - 4) / 2;
    band.bottom = band.top + 4;
    band.DeflateRect(8, 0);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_channel);
    dc.BitBlt(band.left, band.top, 2, 4, &mem, 0, 0, SRCCOPY);
    dc.StretchBlt(band.left + 2, band.top, band.Width() - 4, 4, &mem, 2, 0, 2, 4, SRCCOPY);
    dc.BitBlt(band.right - 2, band.top, 2, 4, &mem, 4, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CMySliderCtrl::DrawThumb(CDC& dc, CRect rc, UINT state) {
    rc.top += (rc.Height() - 12) / 2;
    rc.bottom = rc.top + 12;
    // Only a plain pressed or plain hot state shows the lit thumb.
    CBitmap& look = state == CDIS_SELECTED || state == CDIS_HOT ? m_thumbHot : m_thumb;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&look);
    dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CMySliderCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
    *result = 0;
    if (cd->dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    LoadSkin();
    switch (cd->dwItemSpec) {
    case TBCD_CHANNEL:
        DrawChannel(*cd->hdc);
        *result = CDRF_SKIPDEFAULT;
        break;
    case TBCD_THUMB:
        DrawThumb(*cd->hdc, cd->rc, cd->uItemState);
        *result = CDRF_SKIPDEFAULT;
        break;
    case TBCD_TICS:
        *result = CDRF_SKIPDEFAULT;
        break;
    default:
        break;
    }
}
