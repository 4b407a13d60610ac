#pragma once
/**
 * CMyTabCtrl: the dark tab strip of the PTZ settings sheet: tabs and ground in
 * the strip colour (0x292121), white captions. The owner switches its pages
 * itself. GUI thread only.
 */
#include "platform/ui/CTabCtrl.h"

class CMyTabCtrl : public CTabCtrl {
public:
    static constexpr COLORREF kStripColour = RGB(0x21, 0x21, 0x29);
    static constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    COLORREF StripColour() const { return m_stripColour; }

    DECLARE_MESSAGE_MAP()

protected:
    BOOL OnEraseBkgnd(CDC* dc);

    COLORREF m_stripColour = kStripColour;
};
