#pragma once
/**
 * Fonts in the LOGFONT manner. Every window and DC of the layer renders text
 * the same way: the Debian face that stands in for the Windows face, the
 * height in pixels, full hinting and no antialiasing, so a text looks the same
 * in a drawn static and in a Qt-hosted edit of the same font.
 */
#include <string>

#include <QFont>

#include "CGdiObject.h"

/** Font description; lfHeight in pixels (sign ignored; 0 gives 13). */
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
    /** pointTenths: tenths of a point on the 96-dpi screen. */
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
    QFont ToQFont() const;

private:
    LOGFONT m_log;
    bool m_valid = false;
};

namespace platform::ui {

/** The font family of Debian's packages that stands in for a Windows face name. */
QString MapFaceName(const std::string& face);
QFont MakeQFont(const LOGFONT& lf);
/** "MS Shell Dlg" at 8 points: the font of dialogs and of windows without a font. */
const LOGFONT& DefaultLogFont();

} // namespace platform::ui
