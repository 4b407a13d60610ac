#include "MemorySurface.h"

#include <Image.h>
#include <OsdTextPainter.h>

#include <gtest/gtest.h>

#include <string>

using castrel::DisplayManager;
using castrel::Image;
using castrel::test::MemorySurface;
using castrel::test::Yuy2Format;
using castrel::test::Yuy2Picture;

namespace {

struct Box {
    int32_t left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

Box InkBox(const Image& img) {
    Box b{img.width, img.height, 0, 0};
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (img.Row(y)[x] != castrel::kColourKey) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

} // namespace

TEST(OsdText, HaloAroundKeyedLetters) {
    Image img;
    img.Resize(100, 80);
    castrel::DrawOsdText(img, 10, 5, "H");
    const Box box = InkBox(img);
    // Glyph cells start at (px + 2, py + 2); the halo reaches one pixel further.
    EXPECT_GE(box.left, 10 + 1);
    EXPECT_GE(box.top, 5 + 1);
    EXPECT_LE(box.right, 10 + 2 + castrel::kOsdGlyphWidth + 1);
    EXPECT_LE(box.bottom, 5 + 2 + castrel::kOsdGlyphHeight + 1);
    // Only white is drawn; the letter's own strokes stay in the colour key, so in
    // the middle row of an "H" white and key alternate: halo, stroke, halo, gap, ...
    const int32_t mid = (box.top + box.bottom) / 2 + 6; // below the cross bar
    int changes = 0;
    for (int32_t x = box.left; x + 1 < box.right; ++x) {
        const uint32_t a = img.Row(mid)[x], b = img.Row(mid)[x + 1];
        EXPECT_TRUE(a == castrel::kHaloPixel || a == castrel::kColourKey);
        changes += a != b;
    }
    EXPECT_GE(changes, 6);
    // Drawing elsewhere moves the same pixels.
    Image shifted;
    shifted.Resize(100, 80);
    castrel::DrawOsdText(shifted, 30, 20, "H");
    const Box b2 = InkBox(shifted);
    EXPECT_EQ(b2, (Box{box.left + 20, box.top + 15, box.right + 20, box.bottom + 15}));
    // Clipped at every edge without writing outside.
    castrel::DrawOsdText(img, -20, -30, "WWWWWWWW");
    castrel::DrawOsdText(img, 90, 70, "W");
}

TEST(OsdText, ItemsKeepAtMost255BytesOnACharacterBoundary) {
    castrel::OsdTextItem item;
    const std::string longText(300, 'a');
    castrel::SetItemText(item, longText.c_str());
    EXPECT_EQ(std::string(item.text), std::string(255, 'a'));
    std::string utf8(254, 'b');
    utf8 += "\xC3\xA9"; // a two-byte character across the limit
    castrel::SetItemText(item, utf8.c_str());
    EXPECT_EQ(std::string(item.text), std::string(254, 'b'));
    castrel::SetItemText(item, nullptr);
    EXPECT_EQ(item.text[0], 0);
}

namespace {

// One window whose picture area is exactly 704 x 576: pictures of that size are drawn 1:1.
class TextFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_display.Init(m_surface.Window(), 1), 1);
        _display_port port{0, 0, 1, 1, 704, 576 + 16, 3, 1, 9};
        m_display.SetDisplayPort(&port, 1);
    }

    void ShowGrey(int32_t w, int32_t h) {
        const auto pic = Yuy2Picture(w, h, 128, 128, 0);
        m_display.VideoOut(9, 3, 1, pic.data(), static_cast<int32_t>(pic.size()));
    }

    DISPLAY_RECT Picture() const { return {1, 17, 705, 593}; }

    DisplayManager m_display;
    MemorySurface m_surface{m_display, 706, 594};
};

} // namespace

TEST_F(TextFixture, TextIsPlacedInPercentOfThePictureAndDrawnAgainOnANewFormat) {
    EXPECT_EQ(m_display.TextOut(9, 3, 1, 50, 10, "I"), 0); // not started: stores nothing
    m_display.Start(9, 3, 1);
    EXPECT_TRUE(m_display.TextsOf(9, 3, 1).empty());
    ASSERT_EQ(m_display.SetVideoInfo(9, 3, 1, Yuy2Format(704, 576)), 1);
    EXPECT_EQ(m_display.TextOut(9, 3, 1, 50, 10, "I"), 1);
    EXPECT_EQ(m_display.TextOut(1, 1, 1, 50, 10, "I"), 1); // no such port: 1
    ShowGrey(704, 576);

    Image ref;
    ref.Resize(704, 576);
    castrel::DrawOsdText(ref, 352, 57, "I"); // 704 * 50 / 100, 576 * 10 / 100
    const Box expected = InkBox(ref);
    const DISPLAY_RECT got = m_surface.BoxOf(castrel::kHaloPixel, Picture());
    EXPECT_EQ((Box{got.left - 1, got.top - 17, got.right - 1, got.bottom - 17}), expected);

    // A CIF format: the text is drawn again at (176 + 2, 28 + 2) and scaled 2x with the picture.
    ASSERT_EQ(m_display.SetVideoInfo(9, 3, 1, Yuy2Format(352, 288)), 1);
    ShowGrey(352, 288);
    Image cif;
    cif.Resize(352, 288);
    castrel::DrawOsdText(cif, 176, 28, "I");
    const Box small = InkBox(cif);
    const DISPLAY_RECT got2 = m_surface.BoxOf(castrel::kHaloPixel, Picture());
    EXPECT_EQ((Box{got2.left - 1, got2.top - 17, got2.right - 1, got2.bottom - 17}),
              (Box{small.left * 2, small.top * 2, small.right * 2, small.bottom * 2}));
    ASSERT_EQ(m_display.TextsOf(9, 3, 1).size(), 1u);
}

TEST_F(TextFixture, TextsStayBounded) {
    m_display.Start(9, 3, 1);
    ASSERT_EQ(m_display.SetVideoInfo(9, 3, 1, Yuy2Format(704, 576)), 1);
    const std::string longText(300, 'x');
    EXPECT_EQ(m_display.TextOut(9, 3, 1, 0, 0, longText.c_str()), 1);
    EXPECT_EQ(std::string(m_display.TextsOf(9, 3, 1)[0].text).size(), 255u);
    // The same place replaces the text (a clock that ticks does not pile up).
    EXPECT_EQ(m_display.TextOut(9, 3, 1, 0, 0, "12:00:01"), 1);
    ASSERT_EQ(m_display.TextsOf(9, 3, 1).size(), 1u);
    EXPECT_STREQ(m_display.TextsOf(9, 3, 1)[0].text, "12:00:01");
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(m_display.TextOut(9, 3, 1, static_cast<int16_t>(i), 50, "t"), 1);
    const auto texts = m_display.TextsOf(9, 3, 1);
    ASSERT_EQ(texts.size(), DisplayManager::kMaxTexts);
    EXPECT_EQ(texts.front().x, 40 - static_cast<int>(DisplayManager::kMaxTexts) + 1);
    EXPECT_EQ(texts.back().x, 40);
    // Replaced texts leave no trace: only the last clock text remains at (0, 0).
    m_display.Stop(9, 3, 1);
    m_display.Start(9, 3, 1);
    ASSERT_EQ(m_display.SetVideoInfo(9, 3, 1, Yuy2Format(704, 576)), 1);
    m_display.TextOut(9, 3, 1, 0, 0, "WWWWWWWW");
    m_display.TextOut(9, 3, 1, 0, 0, "I");
    ShowGrey(704, 576);
    const DISPLAY_RECT box = m_surface.BoxOf(castrel::kHaloPixel, Picture());
    EXPECT_LT(box.right - box.left, castrel::kOsdGlyphWidth + 3);
}
