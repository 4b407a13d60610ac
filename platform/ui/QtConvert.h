#pragma once
/** Conversions between the layer's Windows-style values and Qt's. */
#include <QColor>
#include <QRect>

#include "WinTypes.h"

namespace platform::ui {

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
inline QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace platform::ui
