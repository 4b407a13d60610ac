#pragma once
/**
 * GDI-style drawing objects over Qt: bitmaps (QImage), brushes, pens, fonts and
 * regions. Objects are value-like holders; a CDC selects them by pointer.
 * GUI thread only (QImage itself may be used on any thread).
 */
#include <memory>
#include <string>

#include <QFont>
#include <QImage>
#include <QRegion>

#include "WinTypes.h"

namespace platform::ui {

/** Font description in the LOGFONT manner; lfHeight in pixels (sign ignored). */
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfPitchAndFamily = 0;
    std::string lfFaceName;
};

/** The font family of Debian's packages that stands in for a Windows face name. */
QString MapFaceName(const std::string& face);
QFont MakeQFont(const LOGFONT& lf);

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
};

class CBitmap : public CGdiObject {
public:
    /** Loads a bitmap resource of the program by its id; false when it is missing. */
    BOOL LoadBitmap(UINT resourceId);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    void Attach(const QImage& image) { m_image = std::make_shared<QImage>(image); }
    void DeleteObject() { m_image.reset(); }
    bool IsNull() const { return !m_image || m_image->isNull(); }
    CSize GetSize() const {
        return IsNull() ? CSize() : CSize(m_image->width(), m_image->height());
    }
    QImage* Image() const { return m_image.get(); }

private:
    std::shared_ptr<QImage> m_image;
};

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

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        m_style = style, m_width = width, m_color = color, m_valid = true;
        return TRUE;
    }
    void DeleteObject() { m_valid = false; }
    int m_style = PS_SOLID, m_width = 1;
    COLORREF m_color = 0;
    bool m_valid = false;
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* lf) {
        if (!lf)
            return FALSE;
        m_log = *lf, m_valid = true;
        return TRUE;
    }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
    BOOL CreatePointFont(int pointTenths, const char* face);
    int GetLogFont(LOGFONT* lf) const {
        if (!lf || !m_valid)
            return 0;
        *lf = m_log;
        return 1;
    }
    void DeleteObject() { m_valid = false; }
    bool IsValid() const { return m_valid; }
    const LOGFONT& Log() const { return m_log; }
    QFont ToQFont() const { return MakeQFont(m_log); }

private:
    LOGFONT m_log;
    bool m_valid = false;
};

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
    /** RGN_AND 1, RGN_OR 2, RGN_XOR 3, RGN_DIFF 4, RGN_COPY 5. */
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(CPoint p) const { return m_region.contains(QPoint(p.x, p.y)); }
    void DeleteObject() { m_region = QRegion(); }
    QRegion m_region;
};
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace platform::ui
