#pragma once
/**
 * CMySliderCtrl: the program's trackbar. A 4-pixel channel and a 12 x 12 thumb
 * drawn from bitmaps 233, 232 (normal) and 234 (pressed or hot), no tick marks;
 * a click beside the thumb jumps it straight to the clicked place in one step
 * (the page size is set to the distance first). GUI thread only.
 */
#include "platform/ui/CBitmap.h"
#include "platform/ui/CSliderCtrl.h"

class CMySliderCtrl : public CSliderCtrl {
public:
    /**
     * The position a click at x stands for on a window w pixels wide: the
     * first pixel is the range's minimum, the last one its maximum.
     */
    static int ClickTarget(int minValue, int maxValue, int x, int w);

    DECLARE_MESSAGE_MAP()

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnCustomDraw(NMHDR* hdr, LRESULT* result);
    void DrawChannel(CDC& dc);
    void DrawThumb(CDC& dc, CRect rc, UINT state);
    void LoadSkin();

    CBitmap m_channel, m_thumb, m_thumbHot;
};
