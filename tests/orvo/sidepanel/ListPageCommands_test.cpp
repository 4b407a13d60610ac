// The device tree page's commands against a scripted live mailbox: which
// requests go out in which order, what the tree, the window items and the
// recording marks show afterwards, the texts shown and the log rows.
#include "SidePanelFixture.h"

using namespace sidepanel_tests;

namespace {

class ListCommandsTest : public SidePanelTest {};

TEST_F(ListCommandsTest, OpeningOverAShownChannelClosesItAndACancelAt940SendsNothing) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, ch[0], ID_SIDE_OPEN_CHANNEL);
        EXPECT_EQ(Icon(page, ch[0]), TREE_ICON_CHANNEL_SHOWN);
        EXPECT_EQ(page.WindowItem(0), Item(page, ch[0]));
        // A second channel into the same window: the first is closed first.
        main.WindowStatusWord[0] = 0x09;
        spy->Clear();
        Do(page, ch[1], ID_SIDE_OPEN_CHANNEL);
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN}));
        ASSERT_EQ(spy->Opens().size(), 1u);
        EXPECT_EQ(spy->Opens()[0], (LiveOpenRequest{ch[1], 1, 0})); // always the sub stream
        EXPECT_EQ(Icon(page, ch[0]), TREE_ICON_CHANNEL);
        EXPECT_EQ(Icon(page, ch[1]), TREE_ICON_CHANNEL_SHOWN);
        EXPECT_EQ(page.WindowItem(0), Item(page, ch[1]));
        EXPECT_EQ(main.WindowStatusWord[0], 0u); // the main window heard of the close
        const std::string channelName = std::string(page.Tree().GetItemText(Item(page, ch[1])));
        EXPECT_EQ(LogRows().back(), "admin|1|Device[dvr] Channel[" + channelName + "]: Live");
        // The window records now: Cancel at the question sends nothing at all.
        page.SetChannelState(ch[1], 1);
        spy->Clear();
        answers = {IDCANCEL};
        Do(page, ch[2], ID_SIDE_OPEN_CHANNEL);
        EXPECT_EQ(questions.back(), Text(940));
        EXPECT_TRUE(spy->Ids().empty());
        EXPECT_EQ(page.WindowItem(0), Item(page, ch[1]));
        // OK stops the recording, clears the mark, then closes and opens.
        Do(page, ch[2], ID_SIDE_OPEN_CHANNEL);
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE,
                                                     BUS_MSG_LIVE_OPEN}));
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, ch[1])));
        EXPECT_EQ(page.RecordingCount(), 0);
        EXPECT_EQ(page.WindowItem(0), Item(page, ch[2]));
    });
}

TEST_F(ListCommandsTest, OpenStatusesRefusedRequestsAndMissingReplies) {
    struct Case {
        const char* name;
        LiveSpy::Script answer;
        bool opened;
        int textId; // 0: nothing shown
    };
    const std::vector<Case> cases = {
        {"opened", LiveSpy::Word(LIVE_OPEN_OK), true, 0},
        {"device failed", LiveSpy::Word(LIVE_OPEN_DEVICE_FAILED), false, 759},
        {"no such channel", LiveSpy::Word(LIVE_OPEN_UNKNOWN_CHANNEL), false, 760},
        {"live already", LiveSpy::Word(LIVE_OPEN_ALREADY_LIVE), false, 0},
        {"no reply", std::nullopt, false, 759},
    };
    CMessageBus::Instance().SetWaitTimeout(300);
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(big);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            boxes.clear();
            const int w = static_cast<int>(i);
            CSelectedWindow::Instance().SetIndex(w);
            spy->Push(BUS_MSG_LIVE_OPEN, {c.answer});
            Do(page, ch[i], ID_SIDE_OPEN_CHANNEL);
            EXPECT_EQ(page.WindowItem(w) != nullptr, c.opened);
            EXPECT_EQ(Icon(page, ch[i]), c.opened ? TREE_ICON_CHANNEL_SHOWN : TREE_ICON_CHANNEL);
            EXPECT_EQ(BoxTexts(), c.textId ? std::vector<std::string>{Text(c.textId)}
                                           : std::vector<std::string>{});
        }
        // A live worker that is not running refuses at once.
        spy->Stop();
        boxes.clear();
        CSelectedWindow::Instance().SetIndex(9);
        Do(page, ch[9], ID_SIDE_OPEN_CHANNEL);
        EXPECT_EQ(page.WindowItem(9), nullptr);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(759)});
    });
    CMessageBus::Instance().SetWaitTimeout(kBusWaitTimeoutMs);
}

// Without a selected window the top-left window of the page shown is used,
// never window -1 (0xFFFF on the bus).
TEST_F(ListCommandsTest, WithoutASelectedWindowTheTopLeftWindowIsUsed) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 16);
        CSelectedWindow::Instance().SetIndex(-1);
        Do(page, Channels(dvr)[0], ID_SIDE_OPEN_CHANNEL);
        ASSERT_EQ(spy->Opens().size(), 1u);
        EXPECT_EQ(spy->Opens()[0].windowIndex, 16u);
        EXPECT_EQ(page.WindowItem(16), Item(page, Channels(dvr)[0]));
    });
}

TEST_F(ListCommandsTest, ADeviceDroppedOnWindow120WrapsAndFreesEveryWindowItUses) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 112);
        const auto ch = Channels(big), other = Channels(dvr);
        page.SetIcon(Item(page, big), TREE_ICON_DEVICE_ONLINE);
        // Window 5 (reached after the wrap) shows another device's channel, recording;
        // window 40 shows one of this device's channels; window 60 is not touched.
        page.BindWindow(5, other[0]);
        page.SetChannelState(other[0], 1);
        page.BindWindow(40, ch[3]);
        page.BindWindow(60, other[1]);
        DropOnWindow(main, page, big, 120);
        EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 120);
        EXPECT_EQ(questions, std::vector<std::string>{Text(940)}); // one question
        const auto ids = spy->Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_STOP_RECORD), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_LIVE_CLOSE), 2);
        const auto opens = spy->Opens();
        ASSERT_EQ(opens.size(), 16u);
        for (size_t i = 0; i < 16; ++i) {
            const uint32_t w = (120 + static_cast<uint32_t>(i)) % 128;
            EXPECT_EQ(opens[i], (LiveOpenRequest{ch[i], 1, w})) << i;
            EXPECT_EQ(page.WindowItem(static_cast<int>(w)), Item(page, ch[i])) << i;
        }
        // The replaced channel is idle, unmarked and counted no more.
        EXPECT_EQ(Icon(page, other[0]), TREE_ICON_CHANNEL);
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, other[0])));
        EXPECT_EQ(page.RecordingCount(), 0);
        EXPECT_EQ(page.WindowItem(40), nullptr);
        EXPECT_EQ(page.WindowItem(60), Item(page, other[1]));
        EXPECT_EQ(LogRows().back(), "admin|1|Device[big]: Live");
    });
}

TEST_F(ListCommandsTest, DeviceOpenStopsAtTheFirstRefusedChannel) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        CSelectedWindow::Instance().SetIndex(2);
        spy->Push(BUS_MSG_LIVE_OPEN,
                  {LiveSpy::Word(0), LiveSpy::Word(0), LiveSpy::Word(LIVE_OPEN_DEVICE_FAILED)});
        Do(page, dvr, ID_SIDE_OPEN);
        EXPECT_EQ(spy->Opens().size(), 3u);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(759)});
        EXPECT_EQ(page.WindowItem(2), Item(page, ch[0]));
        EXPECT_EQ(page.WindowItem(3), Item(page, ch[1]));
        EXPECT_EQ(page.WindowItem(4), nullptr);
        EXPECT_EQ(Icon(page, ch[2]), TREE_ICON_CHANNEL);
        // Device Close closes what is shown and logs even so.
        spy->Clear();
        Do(page, dvr, ID_SIDE_CLOSE);
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_CLOSE}));
        EXPECT_FALSE(page.IsWindowOpen(2));
        EXPECT_EQ(LogRows().back(), "admin|1|Device[dvr]: Close Preview");
    });
}

TEST_F(ListCommandsTest, StreamSwitchesKeepTheRecordingAndAllToOneStreamQueriesFirst) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, dvr, ID_SIDE_OPEN); // channels 0 to 3 in windows 0 to 3
        ASSERT_EQ(page.WindowItem(3), Item(page, ch[3]));
        // All on the sub stream already (the spy's default answer): only queries.
        spy->Clear();
        const size_t rows = LogRows().size();
        Do(page, dvr, ID_SIDE_ALL_SUB);
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>(4, BUS_MSG_LIVE_QUERY));
        EXPECT_EQ(LogRows().size(), rows);
        // To the main stream: a recording channel records again on the new stream.
        page.SetChannelState(ch[1], 1);
        spy->Clear();
        Do(page, dvr, ID_SIDE_ALL_MASTER);
        const auto ids = spy->Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_LIVE_OPEN), 4);
        // Its recording is stopped before the close and started again on the new stream.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_STOP_RECORD), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_START_RECORD), 1);
        EXPECT_TRUE(page.Tree().GetCheck(Item(page, ch[1])));
        EXPECT_EQ(LogRows().back(), "admin|1|Device[dvr]: All to master stream");
        // A single switch whose reopen fails: the mark, icon and count go.
        spy->Push(BUS_MSG_LIVE_OPEN, {LiveSpy::Word(LIVE_OPEN_DEVICE_FAILED)});
        spy->Clear();
        RightClick(page, ch[1]); // learns the stream (sub, the spy's answer)
        Do(page, ch[1], ID_SIDE_MASTER_STREAM);
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_LIVE_QUERY, BUS_MSG_STOP_RECORD,
                                                     BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN}));
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, ch[1])));
        EXPECT_EQ(Icon(page, ch[1]), TREE_ICON_CHANNEL_SHOWN);
        EXPECT_EQ(page.RecordingCount(), 0);
        EXPECT_EQ(page.WindowItem(1), Item(page, ch[1])); // the binding stays
        // The sub-stream switch of a window on the sub stream does nothing.
        RightClick(page, ch[2]);
        spy->Clear();
        Do(page, ch[2], ID_SIDE_SUB_STREAM);
        EXPECT_TRUE(spy->Ids().empty());
    });
}

TEST_F(ListCommandsTest, RecordReadsTheItemStatusAndTheDiskSpace) {
    struct Case {
        const char* name;
        uint64_t freeMB;
        uint32_t status;
        bool sent, marked;
        int textId;
    };
    const std::vector<Case> cases = {
        {"1023 MB free", 1023, 0, false, false, 990},
        {"1024 MB free", 1024, 0, true, true, 0},
        {"refused item", 1024, 1, true, false, 866},
    };
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            page.BindWindow(static_cast<int>(i), ch[i]);
            recordFreeMB = c.freeMB;
            ClearShown();
            spy->Clear();
            if (c.sent)
                spy->PushRecord(BUS_MSG_START_RECORD, c.status);
            const size_t rows = LogRows().size();
            Do(page, ch[i], ID_SIDE_RECORD);
            EXPECT_EQ(!spy->Ids().empty(), c.sent);
            EXPECT_EQ(page.Tree().GetCheck(Item(page, ch[i])) != FALSE, c.marked);
            EXPECT_EQ(Shown(), c.textId ? std::vector<std::string>{Text(c.textId)}
                                        : std::vector<std::string>{});
            EXPECT_EQ(LogRows().size(), rows + (c.marked ? 1 : 0));
        }
        // Stopping the recording: a refusal keeps the mark and shows 867.
        spy->PushRecord(BUS_MSG_STOP_RECORD, 1);
        ClearShown();
        Do(page, ch[1], ID_SIDE_RECORD);
        EXPECT_TRUE(page.Tree().GetCheck(Item(page, ch[1])));
        EXPECT_EQ(Shown(), std::vector<std::string>{Text(867)});
        Do(page, ch[1], ID_SIDE_RECORD);
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, ch[1])));
        EXPECT_EQ(page.RecordingCount(), 0);
    });
}

TEST_F(ListCommandsTest, AlarmOnTwiceArmsOnceAndAfterAlarmOffNoOpenArmsAgain) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        page.SetIcon(Item(page, dvr), TREE_ICON_DEVICE_ONLINE);
        RightClick(page, dvr); // the menu device
        const size_t rows = LogRows().size();
        Do(page, dvr, ID_SIDE_ALARM_ON);
        Do(page, dvr, ID_SIDE_ALARM_ON);
        EXPECT_EQ(page.ArmedDevices(), std::vector<uint32_t>{dvr});
        EXPECT_EQ(LogRows().size(), rows + 1);
        EXPECT_EQ(LogRows().back(), "admin|1|Device[dvr]: Alarm On");
        Do(page, dvr, ID_SIDE_ALARM_OFF);
        EXPECT_TRUE(page.ArmedDevices().empty());
        EXPECT_EQ(page.DisarmedDevices(), std::vector<uint32_t>{dvr});
        // Alarm Off again: never armed any more, nothing.
        Do(page, dvr, ID_SIDE_ALARM_OFF);
        EXPECT_EQ(LogRows().back(), "admin|1|Device[dvr]: Alarm Off");
        EXPECT_EQ(LogRows().size(), rows + 2);
        // Opening a channel of the disarmed device arms nothing; of another device it does.
        RightClick(page, ch[0]);
        Do(page, ch[0], ID_SIDE_OPEN_CHANNEL);
        EXPECT_TRUE(page.ArmedDevices().empty());
        CSelectedWindow::Instance().SetIndex(1);
        DoubleClick(page, Channels(big)[0]);
        EXPECT_EQ(page.ArmedDevices(), std::vector<uint32_t>{big});
    });
}

TEST_F(ListCommandsTest, TalkStartsAndStopsAndItsRefusalShowsItsText) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        page.SetIcon(Item(page, dvr), TREE_ICON_DEVICE_ONLINE);
        spy->Push(BUS_MSG_START_TALK, {LiveSpy::Word(TALK_STATUS_FAILED)});
        Do(page, dvr, ID_SIDE_TALK);
        EXPECT_FALSE(page.Talking());
        EXPECT_EQ(Shown(), std::vector<std::string>{Text(945)});
        Do(page, dvr, ID_SIDE_TALK);
        EXPECT_TRUE(page.Talking());
        EXPECT_EQ(page.TalkDevice(), dvr);
        EXPECT_EQ(Icon(page, dvr), TREE_ICON_DEVICE_TALK);
        // The sheet's stop (before a playback starts).
        main.SidePanel->StopTalk();
        EXPECT_FALSE(page.Talking());
        EXPECT_EQ(Icon(page, dvr), TREE_ICON_DEVICE_ONLINE);
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_START_TALK, BUS_MSG_START_TALK,
                                                     BUS_MSG_STOP_TALK}));
    });
}

} // namespace
