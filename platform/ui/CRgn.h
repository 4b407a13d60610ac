#pragma once
/** A region of pixels (rectangles and ellipses combined). */
#include <QRegion>

#include "CGdiObject.h"

constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) {
        m_region = QRegion(l, t, r - l, b - t);
        return TRUE;
    }
    BOOL CreateRectRgnIndirect(const CRect& r) {
        return CreateRectRgn(r.left, r.top, r.right, r.bottom);
    }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) {
        m_region = QRegion(l, t, r - l, b - t, QRegion::Ellipse);
        return TRUE;
    }
    /** RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY; returns 1 empty, 2 one rectangle, 3 more. */
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(CPoint p) const { return m_region.contains(QPoint(p.x, p.y)); }
    void DeleteObject() { m_region = QRegion(); }
    QRegion m_region;
};
