#pragma once
// On-screen texts: the stored item and the drawing of one text with its white
// halo into a colour-keyed text surface, with a built-in 24 x 48 bitmap font
// (printable ASCII; any other character is drawn as '?').
#include "Image.h"

#include <cstdint>
#include <string_view>

namespace castrel {

constexpr int32_t kOsdGlyphWidth = 24;
constexpr int32_t kOsdGlyphHeight = 48;
constexpr size_t kOsdTextMax = 255; // bytes kept of a text

struct OsdTextItem {
    int32_t x = 0; // percent of the text surface's width
    int32_t y = 0; // percent of its height
    char text[kOsdTextMax + 1] = {};
};

/** Keeps at most kOsdTextMax bytes of text, cut at a UTF-8 character boundary. */
void SetItemText(OsdTextItem& item, const char* text);

/**
 * Draws text at (px, py): white at the nine points (px + 2 + i, py + 2 + j), i, j in
 * -1..1, then in the colour key at (px + 2, py + 2), so only the halo covers the picture.
 */
void DrawOsdText(Image& surface, int32_t px, int32_t py, std::string_view text);

/** Where an item is drawn on a surface of w x h. */
inline int32_t OsdPosition(int64_t size, int32_t percent) {
    return static_cast<int32_t>(size * percent / 100);
}

} // namespace castrel
