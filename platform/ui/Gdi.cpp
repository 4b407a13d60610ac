/*
 * Builds the drawing objects on top of Qt. Font requests with separate arguments or a point size
 * are first turned into a LOGFONT and handed to CreateFontIndirect; MakeQFont turns a LOGFONT into
 * a QFont, with the Windows face replaced by MapFaceName. Bitmaps are QImages held by shared
 * pointer, and regions are QRegions. The bitmap and pattern brush creators return FALSE on
 * unusable input and leave the object as it was.
 */
#include "Gdi.h"

#include "CDC.h"
#include "Resources.h"

namespace platform::ui {

QString MapFaceName(const std::string& face) {
    // Windows faces and the Debian fonts that stand in for them.
    if (face == "宋体" || face == "SimSun" || face == "新宋体" || face == "微软雅黑")
        return QStringLiteral("WenQuanYi Micro Hei");
    if (face == "Arial" || face == "MS Shell Dlg" || face == "MS Shell Dlg 2" ||
        face == "MS Sans Serif" || face == "Tahoma" || face == "Microsoft Sans Serif" ||
        face.empty())
        return QStringLiteral("Liberation Sans");
    if (face == "Times New Roman")
        return QStringLiteral("Liberation Serif");
    if (face == "Courier New")
        return QStringLiteral("Liberation Mono");
    // An unlisted face goes to Qt under its own name, read as UTF-8.
    return QString::fromStdString(face);
}

QFont MakeQFont(const LOGFONT& lf) {
    QFont f(MapFaceName(lf.lfFaceName));
    // Fallbacks when a package is missing: DejaVu covers Latin and Cyrillic.
    f.setFamilies({MapFaceName(lf.lfFaceName), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    // The sign of lfHeight is dropped: -12 and 12 both give 12 pixels. Height 0 asks for a
    // default, here 13.
    f.setPixelSize(std::max(1, lf.lfHeight == 0 ? 13 : std::abs(lf.lfHeight)));
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE, BYTE, BYTE, BYTE pitchAndFamily,
                       const char* face) {
    LOGFONT lf;
    lf.lfHeight = height, lf.lfWidth = width, lf.lfWeight = weight;
    lf.lfItalic = italic, lf.lfUnderline = underline, lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet, lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = face ? face : "";
    return CreateFontIndirect(&lf);
}

// 90 tenths of a point give 90 * 96 / 720 = 12, stored as -12; 80 give 10.67, which MulDiv rounds
// to 11.
BOOL CFont::CreatePointFont(int pointTenths, const char* face) {
    LOGFONT lf;
    // 96 pixels per inch: points * 96 / 72.
    lf.lfHeight = -MulDiv(pointTenths, 96, 720);
    lf.lfFaceName = face ? face : "";
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    QImage img = LoadResourceBitmap(resourceId);
    if (img.isNull())
        return FALSE;
    m_image = std::make_shared<QImage>(img);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height) {
    if (width <= 0 || height <= 0)
        return FALSE;
    m_image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    m_image->fill(Qt::black);
    return TRUE;
}

// The device context plays no part, so it may be null: the format is RGB32 in either case.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    return CreateBitmap(width, height);
}

BOOL CBrush::CreatePatternBrush(const CBitmap* bitmap) {
    if (!bitmap || bitmap->IsNull())
        return FALSE;
    m_kind = Kind::Pattern;
    m_pattern = *bitmap->Image();
    return TRUE;
}

// One object serves all callers, who must neither delete nor change it.
CBrush* CBrush::Hollow() {
    static CBrush hollow = [] {
        CBrush b;
        b.m_kind = Kind::Hollow;
        return b;
    }();
    return &hollow;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!a)
        return 0;
    // A missing b counts as the empty region: AND then gives an empty result, while the other
    // modes give a.
    const QRegion rb = b ? b->m_region : QRegion();
    switch (mode) {
    case RGN_AND:
        m_region = a->m_region.intersected(rb);
        break;
    case RGN_OR:
        m_region = a->m_region.united(rb);
        break;
    case RGN_XOR:
        m_region = a->m_region.xored(rb);
        break;
    case RGN_DIFF:
        m_region = a->m_region.subtracted(rb);
        break;
    default:
        m_region = a->m_region;
        break;
    }
    // The result is 1 for empty, 2 for a single rectangle and 3 for a composite. A 10 x 10 square
    // less a 4 x 4 hole in its middle takes four rectangles, hence 3.
    return m_region.isEmpty() ? 1 : (m_region.rectCount() == 1 ? 2 : 3);
}

} // namespace platform::ui
