/*
 * Cuts texts to fit their fixed buffer and draws strings glyph by glyph into a surface.
 * DrawOsdText makes ten passes of DrawString, which walks the bytes and hands each character to
 * DrawGlyph, where clipping is done per pixel. Later passes overwrite earlier ones, so their order
 * matters.
 */
#include "OsdTextPainter.h"

#include <cstring>

namespace castrel {
namespace {

const uint32_t kGlyphs[95][kOsdGlyphHeight] = {
#include "OsdFontData.inc"
};

void DrawGlyph(Image& s, int32_t x0, int32_t y0, unsigned char c, uint32_t pixel) {
    const uint32_t* glyph = kGlyphs[(c >= 0x20 && c <= 0x7E ? c : '?') - 0x20];
    for (int32_t gy = 0; gy < kOsdGlyphHeight; ++gy) {
        const int32_t y = y0 + gy;
        if (y < 0 || y >= s.height || glyph[gy] == 0)
            continue;
        uint32_t* row = s.Row(y);
        for (int32_t gx = 0; gx < kOsdGlyphWidth; ++gx) {
            const int32_t x = x0 + gx;
            // Bit 23 of a glyph row is its leftmost column and bit 0 its rightmost.
            if (x >= 0 && x < s.width && (glyph[gy] & (0x800000u >> gx)))
                row[x] = pixel;
        }
    }
}

void DrawString(Image& s, int32_t x, int32_t y, std::string_view text, uint32_t pixel) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue; // a UTF-8 continuation byte: the character was drawn as '?'
        if (x >= s.width)
            return;
        DrawGlyph(s, x, y, c, pixel);
        x += kOsdGlyphWidth;
    }
}

} // namespace

void SetItemText(OsdTextItem& item, const char* text) {
    // Looking one byte past the limit tells a text of exactly 255 bytes from a longer one. A null
    // text is stored as an empty one.
    size_t n = text ? strnlen(text, kOsdTextMax + 1) : 0;
    if (n > kOsdTextMax) {
        n = kOsdTextMax;
        // text[n] is the first byte dropped. If a two-byte character lies at 254 and 255, n steps
        // back to 254 and the whole character goes.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n; // do not split a character
    }
    if (n)
        std::memcpy(item.text, text, n);
    item.text[n] = 0;
}

void DrawOsdText(Image& surface, int32_t px, int32_t py, std::string_view text) {
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            DrawString(surface, px + 2 + i, py + 2 + j, text, kHaloPixel);
    // The key pass comes last, or the halo would cover the letters.
    DrawString(surface, px + 2, py + 2, text, kColourKey);
}

} // namespace castrel
