// Playback in the main window end to end: the DVR simulator's recordings,
// searched and played through the real search and playback workers, decoded
// into the video area. The calendar marks, a time-line playback of four
// channels in four windows, the stop back to the search face, a file played in
// one window, the event and backup searches and the way back to live view.
// The PC's clock runs in a half-hour zone: bus times follow the device's clock.
#include "PlaybackMainFixture.h"
#include "common/ScopedTimeZone.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/VideoAreaRules.h"

#include <algorithm>
#include <cstdlib>

using namespace mainwnd_tests;

namespace {

bool Near(const QColor& c, QRgb want) {
    return std::abs(c.red() - qRed(want)) < 60 && std::abs(c.green() - qGreen(want)) < 60 &&
           std::abs(c.blue() - qBlue(want)) < 60;
}

struct ChannelColour {
    const char* name;
    QRgb rgb;
};
constexpr ChannelColour kColours[] = {
    {"red", qRgb(255, 0, 0)},
    {"lime", qRgb(0, 255, 0)},
    {"blue", qRgb(0, 0, 255)},
    {"yellow", qRgb(255, 255, 0)},
};
constexpr uint32_t kRecordStart = kPlaybackDay + 8 * 3600;

class PlaybackDvrTest : public PlaybackMainTest {
protected:
    void SetUp() override {
        PlaybackMainTest::SetUp();
        if (HasFatalFailure())
            return;
        for (uint32_t channel = 0; channel < 4; ++channel) {
            dvrsim::SimRecording r;
            r.channel = channel;
            r.start = kRecordStart + channel;
            r.end = kRecordStart + 600;
            r.flags = 1;
            r.width = 176;
            r.height = 144;
            r.frames = ColourClip(home.path(), kColours[channel].name);
            if (r.frames.empty())
                GTEST_SKIP() << "ffmpeg could not make the test clips";
            store->Add(std::move(r));
        }
        ASSERT_NO_FATAL_FAILURE(StartRealWorkers());
    }

    /** Until windows 0 to count - 1 show their channel's colour. */
    static bool WindowsShowTheirChannels(CKelmUIDlg& main, int count) {
        return Eventually([&] {
            Settle();
            for (int i = 0; i < count; ++i)
                if (!Near(WindowCentre(main, i), kColours[i].rgb))
                    return false;
            return true;
        });
    }

    testing_support::ScopedTimeZone zone{"Asia/Kolkata"};
};

TEST_F(PlaybackDvrTest, TheTimeLinePlaysFourChannelsInFourWindowsAndStopReturnsToTheSearch) {
    store->SetDates({dvrsim::DvrSimRecordStore::DateItem(30, 12, 2011),
                     dvrsim::DvrSimRecordStore::DateItem(31, 12, 2011),
                     dvrsim::DvrSimRecordStore::DateItem(1, 1, 2012),
                     dvrsim::DvrSimRecordStore::DateItem(2, 1, 2012)});
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        const auto ids = ChannelIds(dvr);
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, ids);

        // The days across the year end, marked from the device's date list (the ticks
        // already asked for them; a click on the device is served from the cache).
        ASSERT_TRUE(ClickDevice(main.SearchChannelTree, dvr));
        const std::vector<uint32_t> marked = {0, (1u << 29) | (1u << 30), 0x3u, 0};
        EXPECT_EQ(MarkedMonths(main.SearchTimePanel, 2011, 11, 4), marked);
        // A device without dates clears the marks.
        EXPECT_EQ(main.FindRecordDates(offline), 0);
        EXPECT_EQ(MarkedMonths(main.SearchTimePanel, 2011, 11, 4), std::vector<uint32_t>(4, 0u));

        ClickSearch(main);
        ASSERT_EQ(main.TimeLinePanel.Segments().size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(main.TimeLinePanel.Segments()[i].channelNumber, i);
            EXPECT_EQ(main.TimeLinePanel.Segments()[i].start, kRecordStart + i);
            EXPECT_EQ(main.TimeLinePanel.TimeLine().GetSpanCount(static_cast<int>(i)), 1u) << i;
        }
        EXPECT_EQ(main.TimeLinePanel.TimeLine().GetRowCount(), 4);

        TypeStartTime(main.TimeLinePanel, kRecordStart + 5);
        // The window stands elsewhere than where it opened: the bar follows it.
        CRect window;
        main.GetWindowRect(&window);
        window.OffsetRect(40, 30);
        main.MoveWindow(window);
        Settle();
        main.GetWindowRect(&window);
        ClickPlay(main);
        CRect bar;
        main.PlaybackBar.GetWindowRect(&bar);
        const CRect below = PlaybackBarPlace(window);
        EXPECT_EQ(std::vector<int>({bar.left, bar.top, bar.right, bar.bottom}),
                  std::vector<int>({below.left, below.top, below.right, below.bottom}));
        EXPECT_EQ(main.PlaybackActive, 1);
        EXPECT_EQ(main.LiveViewActive, 0);
        EXPECT_TRUE(main.PlaybackBar.IsWindowVisible());
        EXPECT_TRUE(main.VideoArea.IsWindowVisible());
        EXPECT_FALSE(main.TimeLinePanel.IsWindowVisible());
        EXPECT_FALSE(main.SearchChannelTree.IsWindowEnabled());
        EXPECT_FALSE(main.SearchTimePanel.IsWindowEnabled());
        EXPECT_EQ(main.PlaybackBar.GetSplitMode(), 0x20000u);
        EXPECT_TRUE(ChildShown(main.PlaybackBar, IDC_BAR_STEP));
        EXPECT_EQ(ShownWindows(), 4);
        EXPECT_TRUE(WindowsShowTheirChannels(main, 4));
        EXPECT_EQ(playback->PlaybackCount(), 1u);

        // Stop, as the playback bar does: back to the search face, the time line emptied.
        main.StopPlayback();
        main.SendMessage(WM_RETURN_TO_SEARCH_PANEL, 0, 0);
        Settle();
        EXPECT_EQ(playback->PlaybackCount(), 0u);
        EXPECT_FALSE(main.PlaybackBar.IsWindowVisible());
        EXPECT_FALSE(main.VideoArea.IsWindowVisible());
        EXPECT_TRUE(main.TimeLinePanel.IsWindowVisible());
        EXPECT_EQ(ShownSpans(main.TimeLinePanel), 0u);
        EXPECT_TRUE(main.SearchChannelTree.IsWindowEnabled());
        EXPECT_TRUE(main.SearchTimePanel.IsWindowEnabled());
    });
    const auto rows = LogRows();
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) {
                               return r.find(CLangTable::Instance()->GetText(774)) !=
                                      std::string::npos;
                           }),
              rows.end());
    EXPECT_TRUE(questions.empty());
}

TEST_F(PlaybackDvrTest, AFilePlaysInOneWindowAndTheOtherSearchesFillTheirLists) {
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        const auto ids = ChannelIds(dvr);
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {ids[0]});
        ClickSearch(main);
        ASSERT_EQ(main.FileListPanel.Items().size(), 1u);
        ASSERT_EQ(main.FileListPanel.List().GetItemCount(), 1);
        EXPECT_EQ(main.FoundFiles.size(), 1u);
        DoubleClick(main, 1087, 0);
        EXPECT_EQ(main.PlaybackActive, 1);
        EXPECT_EQ(main.PlaybackBar.PlaybackSource, 0);
        EXPECT_EQ(main.PlaybackBar.GetSplitMode(), 0x10000u);
        EXPECT_FALSE(main.FileListPanel.IsWindowVisible());
        EXPECT_EQ(ShownWindows(), 1);
        EXPECT_TRUE(WindowsShowTheirChannels(main, 1));

        // The event search by type and the backup search, each through its view
        // (which stops the playback first).
        PrepareSearch(main, MAIN_VIEW_EVENT_SEARCH, {ids[1], ids[2]});
        TickRecordTypes(main.SearchTimePanel, 0, true); // all kinds: the device filters on 0xF
        EXPECT_EQ(playback->PlaybackCount(), 0u);
        ClickSearch(main);
        ASSERT_EQ(main.EventListPanel.List().GetItemCount(), 2);
        uint32_t start = 0, end = 0, channel = 99;
        EXPECT_EQ(main.EventListPanel.GetEventItem(0, &start, &end, &channel), dvr);
        EXPECT_EQ(channel, 1u);
        EXPECT_EQ(main.EventListPanel.GetEventItem(2, &start, &end, &channel), 0u);
        PrepareSearch(main, MAIN_VIEW_REMOTE_BACKUP, {ids[3]});
        ClickSearch(main);
        ASSERT_EQ(main.BackupPanel.Segments().size(), 1u);
        ASSERT_EQ(main.BackupPanel.List().GetItemCount(), 1);
        EXPECT_EQ(main.BackupPanel.Segments()[0].channelNumber, 3u);

        // An event row plays too; the live view then takes the video area back.
        PrepareSearch(main, MAIN_VIEW_EVENT_SEARCH, {ids[1], ids[2]});
        ClickSearch(main);
        DoubleClick(main, 1081, 1);
        EXPECT_EQ(main.PlaybackBar.PlaybackSource, 1);
        EXPECT_EQ(playback->PlaybackCount(), 1u);
        Command(main, IDC_TOP_LIVE);
        EXPECT_EQ(playback->PlaybackCount(), 0u);
        EXPECT_EQ(main.PlaybackActive, 0);
        EXPECT_EQ(main.LiveViewActive, 1);
    });
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlaybackDvrTest, TheWorkersRefusalsEndThePlaybackBeforeItStarts) {
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {});
        RecFileEntry rows[] = {
            {offline, 0, 0, kRecordStart, kRecordStart + 60, 0, 0}, // no session: 9
            {dvr, 0, 0, kRecordStart, kRecordStart + 60, 0, 0},     // the device refuses: 31
        };
        store->Refuse(0x1502);
        for (int row : {0, 1}) {
            main.FileListPanel.FillList(&rows[row], 1);           // one device's search result each
            main.PlaybackBar.SetDlgItemText(IDC_BAR_SPEED, "2X"); // a reset shows ">1X"
            DoubleClick(main, 1087, 0);
            EXPECT_EQ(main.PlaybackActive, 0) << row;
            EXPECT_EQ(main.PlaybackBar.LabelText(IDC_BAR_SPEED), ">1X") << row;
        }
        EXPECT_EQ(playback->PlaybackCount(), 0u);
    });
    EXPECT_EQ(questions, (std::vector<std::string>{CLangTable::Instance()->GetText(765),
                                                   CLangTable::Instance()->GetText(766)}));
}

} // namespace
