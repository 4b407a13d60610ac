// The video area of the main window in the live view, with the layout and
// display libraries and a fake live mailbox: selection, dragging a stream to
// another window (move, swap, cancel), the single-window round trip, full
// screen and back, maximize and restore, the playback guard, the status
// strips and network breaks of the overlay, closed previews, and the live
// bar's split, page, record-all commands.
#include "FakeLiveMailbox.h"
#include "MainWindowFixture.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/VideoWidget.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <QTest>

#include <algorithm>
#include <thread>

using namespace mainwnd_tests;

namespace {

// Runs a test's main window against a fake live mailbox on the message bus. Tests bind streams
// straight into the layout, drive the window with messages or button clicks, and then compare the
// layout, the window's fields and the requests the mailbox collected. The mailbox is started after
// the bus is initialised and stopped before the base class tears down.
class VideoAreaTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CMessageBus::Instance().Init();
        ASSERT_TRUE(mailbox.Start());
    }
    void TearDown() override {
        mailbox.Stop();
        MainWindowTest::TearDown();
    }

    // Queries the layout afresh on each call and returns a copy, so a port fetched before a drag
    // or a split change doesn't follow it. A width of 0 marks a window that is not on the shown
    // page, which the paging tests rely on.
    static _display_port Port(int i) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        return ports[i];
    }
    // Binds through the layout library instead of the bus, so no open request reaches the mailbox
    // and tests can still expect it to be empty. The assertion inside leaves this helper on
    // failure, not the calling test, which runs on.
    static void Bind(int port, uint32_t device, uint16_t channel, uint16_t source) {
        ASSERT_EQ(
            LAYOUT_BindPortVideoStream(static_cast<uint16_t>(port), static_cast<int32_t>(device),
                                       static_cast<int16_t>(channel), static_cast<int16_t>(source)),
            LAYOUT_BIND_OK);
        worker_video::RefreshDisplayPorts();
    }
    /** The centre of window i in the main window's client coordinates. */
    static CPoint Centre(CKelmUIDlg& main, int i) {
        // A port's rectangle is relative to the video widget; PortClientRect turns it into main
        // window coordinates, which is what Mouse() sends.
        return main.PortClientRect(Port(i)).CenterPoint();
    }
    // Sends the message synchronously and then lets pending work settle, so a test can check state
    // right after it. The position is packed into 16 bits per axis; negative points such as
    // (-1500, -1990) still fit as signed values.
    static void Mouse(CKelmUIDlg& main, UINT message, CPoint client) {
        main.SendMessage(message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                         MAKELPARAM(client.x, client.y));
        Settle();
    }
    // The button-down picks the source window, and the move and the release share the target
    // point, so the drop lands on the window under `to`.
    static void Drag(CKelmUIDlg& main, CPoint from, CPoint to) {
        Mouse(main, WM_LBUTTONDOWN, from);
        Mouse(main, WM_MOUSEMOVE, to);
        Mouse(main, WM_LBUTTONUP, to);
    }
    static std::string PageLabel(CKelmUIDlg& main) {
        CString text;
        main.LivePanel.GetDlgItem(IDC_LIVE_PAGE_LABEL)->GetWindowText(text);
        return text;
    }
    /** A click on a button of the live bar. */
    static void Bar(CKelmUIDlg& main, UINT id) {
        main.LivePanel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }
    void Live(CKelmUIDlg& main) {
        // Switching to the live view may itself put requests on the bus. They are cleared here so
        // that a test counts just its own. The mailbox outlives a single RunMain, so the refusals
        // of an earlier round are reset as well.
        Command(main, IDC_TOP_LIVE);
        mailbox.Clear();
        mailbox.RefuseChannels({});
    }
    /** The side panel's recording marks of the device's first four channels. */
    static std::vector<bool> Marks(CKelmUIDlg& main, const ChannelRecord* channels) {
        // A mark is the check box of the channel's tree item, looked up by channel id. The caller
        // must pass at least four filled channel records.
        CListPage& page = main.SidePanel->ListPage();
        std::vector<bool> marks;
        for (int i = 0; i < 4; ++i)
            marks.push_back(page.Tree().GetCheck(page.FindItemByData(
                                page.Tree().GetRootItem(), channels[i].channelId)) != FALSE);
        return marks;
    }

    FakeLiveMailbox mailbox;
};

// The key that identifies what a window shows. The source tells live (1) from playback (2), so the
// same channel can be shown in both ways at once; the defaulted comparison lets EXPECT_EQ compare
// all three fields.
struct Stream {
    uint32_t device;
    uint16_t channel, source;
    bool operator==(const Stream&) const = default;
};
/** A port's stream; a free port (source 0) keeps its last key, which is no stream. */
Stream StreamOf(const _display_port& p) {
    return p.source == 0 ? Stream{0, 0, 0} : Stream{p.deviceId, p.channel, p.source};
}

// Each case gets its own main window. A drop exchanges the two windows completely, whether or not
// one of them is empty: stream, status word, sound and side panel item all change places. A drop
// on the source window itself leaves everything as it was.
TEST_F(VideoAreaTest, DraggingAStreamMovesOrSwapsItAndItsIconsAndSoundFollow) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Stream>> bound;
        int from, to;
        Stream at0, at1; // afterwards
        bool changed;
    };
    const Stream a{7, 1, 1}, b{7, 2, 1}, none{0, 0, 0};
    // The side panel shows the channels of a device of the tree in the bound windows.
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    ASSERT_EQ(tree->LoadTree(), 1);
    const uint32_t dvr =
        tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1", 9, "admin", "x", 4, 0);
    ChannelRecord channels[256] = {};
    ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 4);
    // Columns: streams bound first, source and target window, the streams expected in windows 0
    // and 1 afterwards, and whether anything changed. In the third case the empty window 1 is
    // dropped on window 0, and the live stream still ends up in window 1.
    const std::vector<Case> cases = {
        {"live onto empty", {{0, a}}, 0, 1, none, a, true},
        {"live onto live", {{0, a}, {1, b}}, 0, 1, b, a, true},
        {"empty onto live", {{0, a}}, 1, 0, none, a, true},
        {"onto itself", {{0, a}, {1, b}}, 0, 0, a, b, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunMain([&](CKelmUIDlg& main) {
            Live(main);
            for (const auto& [port, s] : c.bound) {
                Bind(port, s.device, s.channel, s.source);
                // The streams name device 7, which is not the tree's device; just their channel
                // number is used here, as an index that picks a tree item for the panel.
                main.SidePanel->BindWindow(port, channels[s.channel].channelId);
            }
            // Taken before the drag, because the check afterwards is that the two items have
            // changed places.
            const HTREEITEM before[2] = {main.SidePanel->ListPage().WindowItem(0),
                                         main.SidePanel->ListPage().WindowItem(1)};
            main.WindowStatusWord[0] = 0x09; // motion, sound
            main.WindowStatusWord[1] = 0x80; // manual record
            main.LiveAudioWindow = 0;
            Drag(main, Centre(main, c.from), Centre(main, c.to));
            EXPECT_EQ(StreamOf(Port(0)), c.at0);
            EXPECT_EQ(StreamOf(Port(1)), c.at1);
            EXPECT_EQ(main.WindowDragPending, 0);
            // The button-down sets CurrentWindow, and the drop doesn't move it, while the shared
            // selection goes to the target. After a drag from 0 to 1 the two therefore differ: 0
            // here and 1 there.
            EXPECT_EQ(main.CurrentWindow, c.from);
            EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), c.to);
            if (c.changed) {
                // The target now has the source's former word: 0x09 when window 0 was dragged,
                // 0x80 when window 1 was.
                EXPECT_EQ(main.WindowStatusWord[c.to], c.from == 0 ? 0x09u : 0x80u);
                EXPECT_EQ(main.WindowStatusWord[c.from], c.from == 0 ? 0x80u : 0x09u);
                // Sound starts in window 0, so both directions end at window 1: a drag from 0 to 1
                // takes it along, and a drag from 1 to 0 pushes it out to the source.
                EXPECT_EQ(main.LiveAudioWindow, c.to == 0 ? 1 : c.to);
                EXPECT_EQ(main.SidePanel->ListPage().WindowItem(c.to), before[c.from]);
                EXPECT_EQ(main.SidePanel->ListPage().WindowItem(c.from), before[c.to]);
            } else {
                EXPECT_EQ(main.WindowStatusWord[0], 0x09u);
                EXPECT_EQ(main.LiveAudioWindow, 0);
                EXPECT_EQ(main.SidePanel->ListPage().WindowItem(0), before[0]);
                EXPECT_EQ(main.SidePanel->ListPage().WindowItem(1), before[1]);
            }
            EXPECT_TRUE(mailbox.Requests().empty()); // streams keep running, nothing on the bus
        });
    }
}

TEST_F(VideoAreaTest, LeavingTheAreaOrReleasingOutsideCancelsTheDrag) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Bind(0, 7, 1, 1);
        // Leaving the area before the release: cancelled, the release changes nothing.
        Mouse(main, WM_LBUTTONDOWN, Centre(main, 0));
        EXPECT_EQ(main.WindowDragPending, 1);
        Mouse(main, WM_MOUSEMOVE, CPoint(100, 300)); // over the side panel
        EXPECT_EQ(main.WindowDragPending, 0);
        // Window 1 is a valid target, so this release would have moved the stream there if the
        // drag were still pending.
        Mouse(main, WM_LBUTTONUP, Centre(main, 1));
        EXPECT_EQ(StreamOf(Port(0)), (Stream{7, 1, 1}));
        EXPECT_EQ(Port(1).source, 0);
        // A release outside every window (no move first) changes nothing either.
        Mouse(main, WM_LBUTTONDOWN, Centre(main, 0));
        // No move came before this, so the drag is still pending at the release, and it is the
        // release point outside the windows that has to cancel it.
        Mouse(main, WM_LBUTTONUP, CPoint(100, 300));
        EXPECT_EQ(StreamOf(Port(0)), (Stream{7, 1, 1}));
        EXPECT_EQ(main.WindowDragPending, 0);
        EXPECT_TRUE(mailbox.Requests().empty());
    });
}

TEST_F(VideoAreaTest, AClickOnTheVideoWidgetSelectsAndHighlightsTheWindow) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Bind(3, 7, 2, 1);
        const _display_port p = Port(3);
        QWidget* widget = main.VideoArea.GetQWidget();
        // The click goes to the Qt widget, not to the main window, so the point is in the widget's
        // own coordinates, without the area's offset. It proves that the widget hands its clicks
        // on to the main window.
        QTest::mouseClick(widget, Qt::LeftButton, {},
                          QPoint(p.x + p.width / 2, p.y + p.height / 2));
        Settle();
        EXPECT_EQ(main.CurrentWindow, 3);
        EXPECT_EQ(main.CurrentWindowDevice, 7u);
        EXPECT_EQ(main.CurrentWindowChannel, 2);
        EXPECT_EQ(main.CurrentWindowSource, 1);
        EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 3);
    });
}

TEST_F(VideoAreaTest, DoubleClickShowsOneWindowAndASecondReturnsToTheSamePage) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Bar(main, 1058); // 16 windows
        Bar(main, IDC_LIVE_PAGE_NEXT);
        EXPECT_EQ(PageLabel(main), "2/8");
        // Page 2 of 16 windows starts at window 16, and a positive width shows that the window is
        // laid out. Window 20, double-clicked below, is on this page.
        ASSERT_EQ(Port(16).width > 0, true);
        mailbox.Clear();
        main.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(Centre(main, 20).x, Centre(main, 20).y));
        Settle();
        EXPECT_EQ(ShownWindows(), 1);
        EXPECT_GT(Port(20).width, 0);
        // The first window of the page that was left is remembered for the way back, together with
        // its split mode; -1 means that no single-window view is active.
        EXPECT_EQ(main.SingleWindowFirst, 16);
        EXPECT_EQ(main.SavedLiveSplitMode, 0x100002u);
        EXPECT_EQ(PageLabel(main), "2/8"); // the bar's own layout
        // One window now fills the area, so any point inside it will do; 30 pixels in from the
        // corner keeps clear of the edge.
        const CPoint anywhere = main.PortClientRect(Port(20)).TopLeft() + CPoint(30, 30);
        main.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(anywhere.x, anywhere.y));
        Settle();
        EXPECT_EQ(ShownWindows(), 16);
        EXPECT_GT(Port(16).width, 0);
        EXPECT_EQ(Port(15).width, 0);
        EXPECT_EQ(main.SingleWindowFirst, -1);
        EXPECT_EQ(PageLabel(main), "2/8");
        std::vector<SplitModeRequest> splits;
        for (const auto& [id, payload] : mailbox.Requests())
            if (id == BUS_MSG_SPLIT_MODE) {
                SplitModeRequest r;
                ASSERT_TRUE(SplitModeRequest::Decode(payload, &r));
                splits.push_back(r);
            }
        // The last field is the first window to show. Entering single view asks for window 20;
        // returning asks for 16, the start of the old page, and not for 20, which would shift the
        // page.
        EXPECT_EQ(splits, (std::vector<SplitModeRequest>{{0x10000, 0, 20}, {0x100002, 0, 16}}));
    });
}

// Full screen hides the panels and spreads the video area over the 1280 x 1024 test screen.
// Leaving it must undo the maximizing too, and put the area back by the same margins as the normal
// layout.
TEST_F(VideoAreaTest, FullScreenAndBackPutsTheVideoAreaAt230By68) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        main.SendMessage(WM_COMMAND, ID_FULL_SCREEN, 0);
        Settle();
        EXPECT_TRUE(main.VideoFullScreen);
        EXPECT_TRUE(main.IsMaximized()); // 1024 x 768 is smaller than the screen
        CRect area;
        main.VideoArea.GetWindowRect(&area);
        EXPECT_EQ(area, CRect(0, 0, 1280, 1024));
        EXPECT_FALSE(main.LivePanel.IsWindowVisible());
        EXPECT_FALSE(main.SidePanel->IsWindowVisible());
        EXPECT_EQ(main.SidePanel->FullScreen(), 1);
        // Drag with the rubber band armed, then a double click leaves full screen.
        Mouse(main, WM_LBUTTONDOWN, CPoint(100, 100));
        Mouse(main, WM_MOUSEMOVE, CPoint(40, 300));
        ASSERT_TRUE(main.VideoArea.Video()->RubberBand().has_value());
        // The drag ran left and down, from (100, 100) to (40, 300). The band is normalised to its
        // upper left corner (40, 100) with a size of 60 x 200, so the direction of the drag
        // doesn't matter.
        EXPECT_EQ(*main.VideoArea.Video()->RubberBand(), QRect(40, 100, 60, 200));
        Mouse(main, WM_LBUTTONUP, CPoint(40, 300));
        EXPECT_FALSE(main.RubberBandArmed);
        Mouse(main, WM_LBUTTONDBLCLK, CPoint(40, 300));
        EXPECT_FALSE(main.VideoFullScreen);
        EXPECT_FALSE(main.IsMaximized());
        CRect client;
        main.GetClientRect(&client);
        main.VideoArea.GetWindowRect(&area);
        main.ScreenToClient(&area);
        // The area starts at (230, 68) and is 232 narrower and 130 lower than the client area. For
        // a 1024 x 768 client that gives 792 x 638, ending at (1022, 706).
        EXPECT_EQ(area, CRect(230, 68, 230 + client.Width() - 232, 68 + client.Height() - 130));
        EXPECT_EQ(main.VideoAreaRect, [&] {
            CRect r;
            main.VideoArea.GetWindowRect(&r);
            return r;
        }());
        EXPECT_TRUE(main.LivePanel.IsWindowVisible());
        EXPECT_TRUE(main.SidePanel->IsWindowVisible());
        EXPECT_EQ(main.SidePanel->FullScreen(), 0);
        // The release disarmed the band; leaving full screen arms it again for the next time and
        // removes the drawn one.
        EXPECT_TRUE(main.RubberBandArmed);
        EXPECT_FALSE(main.VideoArea.Video()->RubberBand().has_value());
    });
}

TEST_F(VideoAreaTest, MaximizeAndRestoreRePlaceEveryPanel) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        for (int step = 0; step < 2; ++step) {
            // The same button toggles: the first step maximizes the window, the second restores
            // it.
            Command(main, IDC_RESTORE);
            const bool maximized = step == 0;
            EXPECT_EQ(main.IsMaximized(), maximized);
            const CSize size = maximized ? CSize(1280, 1024) : CSize(1024, 768);
            EXPECT_EQ(main.WindowSize, size);
            // The growth is the new size minus the one before. From 1024 x 768 to 1280 x 1024 it
            // is 256 both ways, and on the way back it is negative.
            EXPECT_EQ(main.WindowGrowth, maximized ? CSize(256, 256) : CSize(-256, -256));
            // Integer division: (1280 - 200) / 160 gives 6 tabs, (1024 - 200) / 160 gives 5.
            EXPECT_EQ(main.MaxViewTabs, (size.cx - 200) / 160);
            CRect r;
            main.LivePanel.GetWindowRect(&r);
            main.ScreenToClient(&r);
            EXPECT_EQ(r, CRect(230, size.cy - 60, size.cx, size.cy - 24));
            main.VideoArea.GetWindowRect(&r);
            EXPECT_EQ(r.Width(), size.cx - 232);
            EXPECT_EQ(r.Height(), size.cy - 130);
            // `r` is still in screen coordinates here, unlike the other rectangles of this test,
            // because the side panel keeps the video area's place on the screen.
            EXPECT_EQ(main.SidePanel->VideoAreaRect(), r);
            main.SidePanel->GetWindowRect(&r);
            main.ScreenToClient(&r);
            EXPECT_EQ(r, CRect(0, 68, 228, 68 + size.cy - 412));
            main.CloseButton.GetWindowRect(&r);
            main.ScreenToClient(&r);
            EXPECT_EQ(r.left, size.cx - 32);
            // The display area follows the widget: the first window starts at its corner.
            EXPECT_LE(Port(0).x, 2);
            // Windows 0 and 1 form the top row of the four-window split, so the right edge of
            // window 1 has to come within 4 pixels of the area's width: beyond 1044 when
            // maximized, beyond 788 when restored.
            EXPECT_GT(Port(1).x + Port(1).width, size.cx - 232 - 4);
        }
    });
}

TEST_F(VideoAreaTest, CaptionDragKeepsTheWindowOnTheScreen) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CRect before;
        main.GetWindowRect(&before);
        Mouse(main, WM_LBUTTONDOWN, CPoint(500, 10)); // the top band
        EXPECT_EQ(main.CaptionDragActive, 1);
        // The pointer asks for 2000 pixels up and to the left. The clamp stops the window at the
        // screen's corner and keeps its size.
        Mouse(main, WM_MOUSEMOVE, CPoint(500 - 2000, 10 - 2000));
        CRect after;
        main.GetWindowRect(&after);
        EXPECT_EQ(after, CRect(0, 0, before.Width(), before.Height()));
        CRect area;
        main.VideoArea.GetWindowRect(&area);
        // Both stored copies are screen rectangles, so a mere move of the window makes them stale
        // unless the drag refreshes them.
        EXPECT_EQ(main.VideoAreaRect, area);
        EXPECT_EQ(main.SidePanel->VideoAreaRect(), area);
        Mouse(main, WM_LBUTTONUP, CPoint(500, 10));
        EXPECT_EQ(main.CaptionDragActive, 0);
    });
}

TEST_F(VideoAreaTest, DuringAPlaybackAClickOnTheLeftPanelIsRefused) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        main.PlaybackActive = 1;
        // The points lie on either side of the left panel's edge as measured on the screen, so
        // they are converted before Mouse() sends them as client points. The allowed click comes
        // first, to show that it raises no question.
        CPoint left(231, 300), right(233, 300); // screen x
        main.ScreenToClient(&left);
        main.ScreenToClient(&right);
        Mouse(main, WM_LBUTTONDOWN, right);
        Mouse(main, WM_LBUTTONUP, right);
        EXPECT_TRUE(questions.empty());
        Mouse(main, WM_LBUTTONDOWN, left);
        Mouse(main, WM_LBUTTONUP, left);
        // Press and release together raise exactly one message, not one for each.
        EXPECT_EQ(questions, std::vector<std::string>{CLangTable::Instance()->GetText(772)});
        main.PlaybackActive = 0;
    });
}

TEST_F(VideoAreaTest, StatusStripsComeFromTheOverlay) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Bind(0, 7, 1, 1);
        Bind(1, 7, 2, 2);
        main.WindowStatusWord[0] = 0x01 | 0x08 | 0x80;
        // All bits are set on purpose: window 1 shows a playback, whose strip ignores the word and
        // takes its sound icon from PlaybackAudioWindow.
        main.WindowStatusWord[1] = 0xFF;
        main.PlaybackAudioWindow = 1;
        main.SendMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
        auto strips = main.VideoArea.Video()->Strips();
        ASSERT_EQ(strips.size(), 4u); // every shown window has its strip
        const _display_port p0 = Port(0);
        // A strip is 16 pixels high, along the top edge of its window and in the widget's
        // coordinates.
        EXPECT_EQ(strips[0].rect, QRect(p0.x, p0.y, p0.width, 16));
        using Icons = std::vector<std::pair<unsigned, int>>;
        EXPECT_EQ(strips[0].icons, (Icons{{258, 5}, {471, 53}, {472, 117}}));
        EXPECT_EQ(strips[1].icons, (Icons{{471, 53}})); // a playback window
        EXPECT_TRUE(strips[2].icons.empty());
        // Nothing is drawn while the video area is hidden.
        Command(main, IDC_TOP_CONTROL_PANEL);
        // A changed word followed by a redraw request: the strip must keep the icons drawn
        // earlier, as the area is hidden.
        main.WindowStatusWord[0] = 0x02;
        main.SendMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
        strips = main.VideoArea.Video()->Strips();
        ASSERT_FALSE(strips.empty());
        EXPECT_EQ(strips[0].icons, (Icons{{258, 5}, {471, 53}, {472, 117}}));
        main.PlaybackAudioWindow = -1;
    });
}

// The live and the playback window of the offline channel get the text (in
// the small font from 36 windows on); another channel or device does not. A
// picture of the live stream covers its window's text; the playback's stays.
TEST_F(VideoAreaTest, NetworkBreakOnEveryWindowOfTheChannelUntilAPictureCoversIt) {
    for (const auto& [button, small] : {std::pair{1608, true}, std::pair{1609, true},
                                        std::pair{1611, true}, std::pair{1058, false}}) {
        SCOPED_TRACE(button);
        RunMain([&](CKelmUIDlg& main) {
            Live(main);
            Bar(main, static_cast<UINT>(button));
            // The playback goes into the last shown window, so the message has to reach windows
            // across the whole page. Windows 5 and 6 each differ from it in one part of the key.
            const int last = ShownWindows() - 1;
            Bind(0, 9, 2, 1);
            Bind(last, 9, 2, 2);
            Bind(5, 8, 2, 1); // another device
            Bind(6, 9, 3, 1); // another channel of the device
            // The message carries the channel first and the device second. The source isn't part
            // of it, so the live and the playback window both match.
            main.SendMessage(WM_SHOW_NETWORK_BREAK, 2, 9);
            auto breaks = main.VideoArea.Video()->NetworkBreaks();
            ASSERT_EQ(breaks.size(), 2u);
            for (const auto& b : breaks)
                EXPECT_EQ(b.smallFont, small);
            // The breaks come in window order, so the second is that of the last window; its text
            // area is the whole window, not just the strip.
            const _display_port pl = Port(last);
            EXPECT_EQ(breaks[1].rect, QRect(pl.x, pl.y, pl.width, pl.height));
            // The GUI's own refresh leaves them; a picture of the live stream covers its own.
            DISPLAY_Refresh();
            EXPECT_EQ(main.VideoArea.Video()->NetworkBreaks().size(), 2u);
            DISPLAY_Start(9, 2, 1);
            DISPLAY_VIDEO_FORMAT f{};
            f.biSize = kDisplayVideoFormatSize;
            f.biWidth = 16;
            f.biHeight = 16;
            f.biPlanes = 1;
            f.biBitCount = 16;
            f.biCompression = DISPLAY_FOURCC_YUY2;
            // YUY2 takes 2 bytes a pixel: 16 x 16 x 2 = 512, which is also the size of the picture
            // buffer below.
            f.biSizeImage = 512;
            ASSERT_EQ(DISPLAY_SetVideoInfo(9, 2, 1, f), 1);
            std::vector<uint8_t> picture(512, 128);
            // The picture is delivered from a second thread. The join keeps the buffer alive
            // during the call but also blocks this thread, so DISPLAY_VideoOut mustn't wait for
            // the window's thread. The text may go a little later, hence the polling afterwards.
            std::thread([&] { DISPLAY_VideoOut(9, 2, 1, picture.data(), 512); }).join();
            EXPECT_TRUE(Eventually([&] {
                Settle();
                return main.VideoArea.Video()->NetworkBreaks().size() == 1;
            }));
            breaks = main.VideoArea.Video()->NetworkBreaks();
            ASSERT_EQ(breaks.size(), 1u);
            EXPECT_EQ(breaks[0].rect, QRect(pl.x, pl.y, pl.width, pl.height));
            DISPLAY_Stop(9, 2, 1);
        });
    }
}

// The message numbers windows from 1, and 0 stands for all of them: 5 clears window 4, 10 clears
// window 9, and 129 would be window 128, past the last one, so it changes nothing.
TEST_F(VideoAreaTest, ClosedPreviewsClearTheirWordsAndTheSoundOfTheirWindow) {
    struct Case {
        WPARAM window;
        std::vector<int> cleared;
        bool soundOff;
    };
    const std::vector<Case> cases = {
        {0, {0, 4, 9, 127}, true}, {5, {4}, false}, {10, {9}, true}, {129, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        RunMain([&](CKelmUIDlg& main) {
            Live(main);
            for (int i : {0, 4, 9, 127})
                main.WindowStatusWord[i] = main.WindowStatusWordPrevious[i] = 0x81;
            // Window 9 has the sound, so closing it (10) or all windows (0) resets the field to
            // -1, while closing window 4 leaves it at 9.
            main.LiveAudioWindow = 9;
            main.SendMessage(WM_VIDEO_WINDOW_CLOSED, c.window, 0);
            Settle();
            for (int i : {0, 4, 9, 127}) {
                const bool cleared =
                    std::find(c.cleared.begin(), c.cleared.end(), i) != c.cleared.end();
                EXPECT_EQ(main.WindowStatusWord[i], cleared ? 0u : 0x81u) << i;
                EXPECT_EQ(main.WindowStatusWordPrevious[i], cleared ? 0u : 0x81u) << i;
            }
            EXPECT_EQ(main.LiveAudioWindow, c.soundOff ? -1 : 9);
            // Closing the sound's own window also posts a request on the bus; closing all of them
            // resets the field without one.
            const bool audioPosted = c.window == 10;
            ASSERT_TRUE(Eventually([&] { return !audioPosted || !mailbox.Requests().empty(); }));
            const auto requests = mailbox.Requests();
            if (audioPosted) {
                ASSERT_EQ(requests.size(), 1u);
                EXPECT_EQ(requests[0].first, static_cast<uint32_t>(BUS_MSG_LIVE_AUDIO));
                AudioControl audio;
                ASSERT_TRUE(AudioControl::Decode(requests[0].second, &audio));
                // A select request with its other fields at 0 switches the live sound off.
                EXPECT_EQ(audio, (AudioControl{AudioControl::kSelect, 0, 0, 0, 0}));
            } else {
                EXPECT_TRUE(requests.empty());
            }
        });
    }
}

TEST_F(VideoAreaTest, LiveBarSplitsAndPagesWithWrapAndItsLabel) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Bar(main, 1055); // the layout the bar holds: nothing sent
        EXPECT_TRUE(mailbox.Requests().empty());
        Bar(main, 1057); // 9 windows
        EXPECT_EQ(main.LivePanel.GetSplitMode(), 0x80001u);
        EXPECT_EQ(ShownWindows(), 9);
        // 128 windows in pages of 9 need 15 pages, the last one holding just windows 126 and 127.
        EXPECT_EQ(PageLabel(main), "1/15");
        Bar(main, IDC_LIVE_PAGE_PREV); // from the first page: the last
        // Page 15 starts at window 14 x 9 = 126.
        EXPECT_GT(Port(126).width, 0);
        EXPECT_EQ(PageLabel(main), "15/15");
        Bar(main, IDC_LIVE_PAGE_NEXT); // from the last page: window 0
        EXPECT_GT(Port(0).width, 0);
        EXPECT_EQ(PageLabel(main), "1/15");
        Bar(main, 1058); // 16 windows start at window 0
        Bar(main, IDC_LIVE_PAGE_PREV);
        // Page 8 of 16 windows starts at 7 x 16 = 112. Choosing another split then goes back to
        // window 0 instead of keeping the page.
        EXPECT_GT(Port(112).width, 0);
        EXPECT_EQ(PageLabel(main), "8/8");
        Bar(main, 1607);
        EXPECT_GT(Port(0).width, 0);
        EXPECT_EQ(PageLabel(main), "1/6");
        // Three split changes and three page steps make six requests; a page step is sent as a
        // split mode request too. The first click, on the current layout, adds none.
        EXPECT_EQ(mailbox.Ids(), std::vector<uint32_t>(6, BUS_MSG_SPLIT_MODE));
    });
}

// Record-all sends one request for the open windows and acts on the answer per channel, so marks,
// tooltip and log follow what the device accepted. The three rounds cover a partial start, a stop
// and a start refused as a whole.
TEST_F(VideoAreaTest, RecordAllMarksAndLogsOnlyTheChannelsThatReallyChanged) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    ASSERT_EQ(tree->LoadTree(), 1);
    const uint32_t dvr =
        tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1", 9, "admin", "x", 4, 0);
    ASSERT_NE(dvr, 0u);
    ChannelRecord channels[256] = {};
    ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 4);
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        // No open window: nothing, not even a log row.
        Bar(main, IDC_LIVE_RECORD_ALL);
        EXPECT_TRUE(mailbox.Requests().empty());
        EXPECT_TRUE(LogRows().empty());
        // Windows 0 to 2 show channels 0 to 2; channel 3 stays without a window and must never get
        // a mark.
        for (uint16_t c = 0; c < 3; ++c)
            Bind(c, dvr, c, 1);
        mailbox.RefuseChannels({1});
        Bar(main, IDC_LIVE_RECORD_ALL);
        ASSERT_EQ(mailbox.Ids(), std::vector<uint32_t>{BUS_MSG_START_RECORD});
        const auto payload = mailbox.Requests()[0].second;
        // The records of the three channels lie back to back in a single payload, the refused one
        // included, since the refusal is known only from the answer. The third starts at twice the
        // record size.
        ASSERT_EQ(payload.size(), 3 * LiveRecordRequest::kSize);
        LiveRecordRequest r;
        ASSERT_TRUE(LiveRecordRequest::Decode(
            std::span(payload).subspan(2 * LiveRecordRequest::kSize), &r));
        EXPECT_EQ(r.folder, app.RecordFolder);
        // The setting is in minutes, the request in seconds.
        EXPECT_EQ(r.packingTime, app.RecordFileMinutes * 60);
        EXPECT_EQ(r.deviceNodeId, dvr);
        EXPECT_EQ(r.channelNumber, 2u);
        EXPECT_EQ(r.channelId, channels[2].channelId);
        EXPECT_EQ(r.name, "dvr");
        using Marked = std::vector<bool>;
        // Channel 1 was refused and channel 3 wasn't asked for, so two marks remain. One accepted
        // channel is enough to turn the tooltip to stopping and to write the one log row.
        EXPECT_EQ(Marks(main, channels), (Marked{true, false, true, false}));
        EXPECT_EQ(main.SidePanel->ListPage().RecordingCount(), 2);
        EXPECT_EQ(main.LivePanel.RecordTooltip(), "Stop Record");
        EXPECT_EQ(LogRows(),
                  std::vector<std::string>{"admin|9|All preview channel to start recording"});
        // Again: it stops every open window; the refused one stays as it was.
        Bar(main, IDC_LIVE_RECORD_ALL);
        EXPECT_EQ(mailbox.Ids(),
                  (std::vector<uint32_t>{BUS_MSG_START_RECORD, BUS_MSG_STOP_RECORD}));
        EXPECT_EQ(Marks(main, channels), (Marked{false, false, false, false}));
        EXPECT_EQ(main.SidePanel->ListPage().RecordingCount(), 0);
        EXPECT_EQ(main.LivePanel.RecordTooltip(), "Start Record");
        // The stop wrote the second row. The refused start below must leave the count at 2.
        EXPECT_EQ(LogRows().size(), 2u);
        // Every channel refused: nothing marked, no row, the tooltip unchanged.
        mailbox.RefuseChannels({0, 1, 2});
        Bar(main, IDC_LIVE_RECORD_ALL);
        EXPECT_EQ(Marks(main, channels), (Marked{false, false, false, false}));
        EXPECT_EQ(main.LivePanel.RecordTooltip(), "Start Record");
        EXPECT_EQ(LogRows().size(), 2u);
    });
    // The reconnect thread is stopped before the tree is unloaded, so that it can't work on
    // devices that are being removed.
    tree->StopReconnectThread();
    tree->UnloadTree();
}

} // namespace
