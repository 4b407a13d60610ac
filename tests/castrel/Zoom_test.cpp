#include "MemorySurface.h"

#include <ZoomController.h>

#include <gtest/gtest.h>

using castrel::Rect;
using castrel::ZoomController;

namespace {

// A 704 x 576 picture in a client area of 800 x 616 (600 rows below the strip).
struct Zoomed : ZoomController {
    Zoomed() {
        SetPictureSize(704, 576);
        SetClientSize(800, 616);
    }
};

} // namespace

TEST(Zoom, RectanglesFromWindowCoordinates) {
    Zoomed z;
    z.Zoom(0, 0, 0, 0);
    EXPECT_EQ(z.Snapshot().zoom, (Rect{0, 0, 704, 576}));
    z.Zoom(400, 316, 80, 116); // corners in any order; y less the 16-row strip
    EXPECT_EQ(z.Snapshot().zoom, (Rect{70, 96, 352, 288}));
    EXPECT_EQ(z.Snapshot().picturePanX, 0);
    z.Zoom(100, 10, 400, 10); // y of 10 counts as 0: back to the whole picture
    EXPECT_EQ(z.Snapshot().zoom, (Rect{0, 0, 704, 576}));
}

TEST(Zoom, MoveKeepsTheRectangleInsideThePicture) {
    Zoomed z;
    z.Zoom(80, 116, 400, 316); // (70, 96, 352, 288): 282 x 192
    z.Move(80, 60);            // inside: pans by 80 * 282 / 800 = 28, 60 * 192 / 600 = 19
    auto s = z.Snapshot();
    EXPECT_EQ(s.picturePanX, 28);
    EXPECT_EQ(s.picturePanY, 19);
    EXPECT_EQ(s.windowPanX, 80);
    z.SetFlag(true);
    EXPECT_EQ(z.SourceRect(), (Rect{42, 77, 324, 269}));
    // Past the picture's left edge: the pan snaps to the rectangle's left.
    z.Move(1000, 0);
    s = z.Snapshot();
    EXPECT_EQ(s.picturePanX, 70);
    EXPECT_EQ(s.windowPanX, 800 * 70 / 282);
    EXPECT_EQ(z.SourceRect().left, 0);
    // Past the right edge: snaps so the rectangle ends at the picture's right.
    z.Move(-5000, 0);
    EXPECT_EQ(z.Snapshot().picturePanX, 352 - 704);
    EXPECT_EQ(z.SourceRect().right, 704);
    z.SetFlag(false);
    EXPECT_TRUE(z.SourceRect().Empty());
}

TEST(Zoom, NothingToZoomIntoIsGuarded) {
    ZoomController none; // no highlighted picture, no client area
    none.Zoom(10, 30, 200, 300);
    none.Move(5, 5);
    EXPECT_EQ(none.Snapshot().zoom, Rect{});
    ZoomController flat;
    flat.SetPictureSize(704, 576);
    flat.SetClientSize(800, 16); // no rows below the strip
    flat.Zoom(10, 30, 200, 300);
    flat.Move(5, 5);
    EXPECT_EQ(flat.Snapshot().zoom, Rect{});
    Zoomed z; // an empty zoom rectangle: moves never divide by its size
    z.Move(10, 10);
    z.Move(-10000, -10000);
    EXPECT_EQ(z.Snapshot().picturePanX, 0);
    EXPECT_EQ(z.Snapshot().picturePanY, 0);
}

TEST(Zoom, ZoomedPicturesShowThePartChosenOnTheHighlightedPort) {
    castrel::DisplayManager display;
    castrel::test::MemorySurface surface(display, 706, 594);
    ASSERT_EQ(display.Init(surface.Window(), 1), 1);
    _display_port port{0, 0, 1, 1, 704, 592, 3, 1, 9};
    display.SetDisplayPort(&port, 1);
    display.Start(9, 3, 1);
    ASSERT_EQ(display.SetVideoInfo(9, 3, 1, castrel::test::Yuy2Format(704, 576)), 1);
    // No highlighted port: zoom calls change nothing.
    display.Zoom(353, 16, 706, 594);
    EXPECT_EQ(display.ZoomState().zoom, Rect{});
    display.HighLightWindow(0);
    display.Zoom(353, 16, 706, 594); // the right half: (352, 0, 704, 576)
    EXPECT_EQ(display.ZoomState().zoom, (Rect{352, 0, 704, 576}));
    display.SetZoomFlag(true);
    const auto pic = castrel::test::Yuy2Picture(704, 576, 235, 16, 352);
    display.VideoOut(9, 3, 1, pic.data(), static_cast<int32_t>(pic.size()));
    EXPECT_EQ(surface.At(1, 17), castrel::test::kBlack);
    EXPECT_EQ(surface.At(704, 592), castrel::test::kBlack);
    // The full redraw always shows whole pictures.
    display.Refresh();
    EXPECT_EQ(surface.At(1, 17), castrel::test::kWhite);
    EXPECT_EQ(surface.At(704, 592), castrel::test::kBlack);
    display.SetZoomFlag(false);
    display.VideoOut(9, 3, 1, pic.data(), static_cast<int32_t>(pic.size()));
    EXPECT_EQ(surface.At(1, 17), castrel::test::kWhite);
}
