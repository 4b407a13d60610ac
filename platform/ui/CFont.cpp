/*
 * Turns LOGFONT descriptions into the QFonts that text is rendered with. The creation methods here
 * fill a LOGFONT and hand it to CreateFontIndirect, which stores it; no Qt font is kept. ToQFont
 * builds a new one from the stored description through MakeQFont, which in turn asks MapFaceName
 * for the family.
 */
#include "CFont.h"

#include <algorithm>
#include <cstdlib>

#include <QStringList>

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
    return QString::fromStdString(face);
}

QFont MakeQFont(const LOGFONT& lf) {
    QFont f(MapFaceName(lf.lfFaceName));
    // Fallbacks when a package is missing: DejaVu covers Latin and Cyrillic.
    f.setFamilies({MapFaceName(lf.lfFaceName), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    // The sign is dropped, so -11 and 11 both give 11 pixels.
    f.setPixelSize(std::max(1, lf.lfHeight == 0 ? 13 : std::abs(lf.lfHeight)));
    // A weight of 0 or less counts as normal, and the clamp holds the rest in 100..900, so 1000
    // becomes 900.
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

const LOGFONT& DefaultLogFont() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const LOGFONT lf = [] {
        LOGFONT f;
        f.lfHeight = -11; // "MS Shell Dlg" at 8 points on a 96-dpi screen
        f.lfFaceName = "MS Shell Dlg";
        return f;
    }();
    return lf;
}

} // namespace platform::ui

QFont CFont::ToQFont() const {
    return platform::ui::MakeQFont(m_log);
}

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE, BYTE, BYTE, BYTE pitchAndFamily,
                       const char* face) {
    LOGFONT lf;
    lf.lfHeight = height, lf.lfWidth = width, lf.lfWeight = weight;
    lf.lfItalic = italic, lf.lfUnderline = underline, lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet, lf.lfPitchAndFamily = pitchAndFamily;
    // A null face becomes an empty name, which MapFaceName turns into Liberation Sans.
    lf.lfFaceName = face ? face : "";
    return CreateFontIndirect(&lf);
}

// The height is stored negative, as LOGFONT does for a character height: 90 tenths give 90 * 96 /
// 720 = 12, stored as -12.
BOOL CFont::CreatePointFont(int pointTenths, const char* face) {
    LOGFONT lf;
    // 96 pixels per inch: points * 96 / 72.
    lf.lfHeight = -MulDiv(pointTenths, 96, 720);
    lf.lfFaceName = face ? face : "";
    return CreateFontIndirect(&lf);
}
