#pragma once
/** A brush: solid colour, bitmap pattern or the stock hollow brush. GUI thread. */
#include <QImage>

#include "CGdiObject.h"

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) {
        m_kind = Kind::Solid, m_color = color;
        return TRUE;
    }
    BOOL CreatePatternBrush(const CBitmap* bitmap);
    /** The stock hollow brush: painting with it leaves the background as it is. */
    static CBrush* Hollow();
    void DeleteObject() { m_kind = Kind::None; }
    bool IsNull() const { return m_kind == Kind::None; }
    bool IsHollow() const { return m_kind == Kind::Hollow; }
    COLORREF Color() const { return m_color; }
    const QImage& Pattern() const { return m_pattern; }
    bool IsPattern() const { return m_kind == Kind::Pattern; }
    enum class Kind { None, Solid, Pattern, Hollow };

private:
    Kind m_kind = Kind::None;
    COLORREF m_color = 0;
    QImage m_pattern;
};
