#pragma once
/**
 * CMyHeaderCtrl: the column header of the program's report lists: each item
 * on 0x646464 with its caption in white at the bottom, centred and cut at the
 * column edges, a 0x1E1E1E line along its top and right edges. The font
 * follows the language (Chinese: "宋体" 13, else "Arial" 16). GUI thread only.
 */
#include "platform/ui/CHeaderCtrl.h"

class CMyHeaderCtrl : public CHeaderCtrl {
public:
    static constexpr COLORREF kItemBackground = RGB(0x64, 0x64, 0x64);
    static constexpr COLORREF kTextColor = RGB(0xFF, 0xFF, 0xFF);
    static constexpr COLORREF kEdgeColor = RGB(0x1E, 0x1E, 0x1E);

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
};
