// The side panel against the simulators through the real live worker: opening
// by double click, menu and drop on the sub stream with pictures in the
// window, device open into consecutive windows, stream switches that keep the
// sound, local recording into AVI files, talk with the simulator's echo,
// arming, the group page's open, close and drop of a group of two devices, and
// the 2-s status poll when a simulator drops its link and returns.
#include "LiveSimFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace sidepanel_tests;
using testing_support::AdvanceUntil;
using testing_support::Eventually;

namespace {

class SidePanelLiveTest : public LiveSimTest {};

TEST_F(SidePanelLiveTest, OpensShowPicturesOnTheSubStreamAndDeviceOpenFillsWindows) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        const auto chA = Channels(dvrA), chB = Channels(dvrB);
        // Double click: window 0, the sub stream, red pictures.
        CSelectedWindow::Instance().SetIndex(0);
        DoubleClick(page, chA[0]);
        EXPECT_EQ(spy->Opens(), (std::vector<LiveOpenRequest>{{chA[0], 1, 0}}));
        ASSERT_EQ(page.WindowItem(0), Item(page, chA[0]));
        EXPECT_TRUE(Eventually([&] { return (a.Subscriptions().second & 1u) != 0; }));
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return ShowsRed(main, 0);
        }));
        // Device Open from window 1 fills windows 1 to 4 with dvr b's channels.
        CSelectedWindow::Instance().SetIndex(1);
        Do(page, dvrB, ID_SIDE_OPEN);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(page.WindowItem(1 + n), Item(page, chB[static_cast<size_t>(n)])) << n;
        EXPECT_TRUE(Eventually([&] { return b.Subscriptions().second == 0xFu; }));
        // A drop of a channel on window 0 replaces what it showed.
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_9, false, 0);
        DropOnWindow(main, page, chA[2], 5);
        EXPECT_EQ(page.WindowItem(5), Item(page, chA[2]));
        EXPECT_TRUE(Eventually([&] { return (a.Subscriptions().second & 4u) != 0; }));
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return ShowsRed(main, 5);
        }));
    });
}

TEST_F(SidePanelLiveTest, StreamSwitchesKeepTheSoundAndTheRecording) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        const auto chA = Channels(dvrA);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, chA[1], ID_SIDE_OPEN_CHANNEL);
        ASSERT_EQ(page.WindowItem(0), Item(page, chA[1]));
        Do(page, chA[1], ID_SIDE_RECORD);
        ASSERT_TRUE(page.IsWindowRecording(0));
        main.LiveAudioWindow = 0;
        RightClick(page, chA[1]);
        EXPECT_EQ(page.MenuRadioIndex(), kRadioSub);
        spy->Clear();
        Do(page, chA[1], ID_SIDE_MASTER_STREAM);
        EXPECT_TRUE(Eventually([&] {
            return spy->Ids() == std::vector<uint32_t>{BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE,
                                                       BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD,
                                                       BUS_MSG_LIVE_AUDIO};
        })) << ::testing::PrintToString(spy->Ids());
        EXPECT_EQ(page.MenuRadioIndex(), kRadioMain);
        EXPECT_TRUE(Eventually([&] { return (a.Subscriptions().first & 2u) != 0; }));
        EXPECT_TRUE(page.IsWindowRecording(0));
        RightClick(page, chA[1]);
        EXPECT_EQ(page.MenuRadioIndex(), kRadioMain); // the worker says: main stream
        EXPECT_EQ(menu[3], (MenuEntry{"Master Stream", false, true}));
        // The video area's own menu switches back to the sub stream, and the
        // recording goes on there too (the device library refuses a start on a
        // channel that still records: it is stopped first).
        spy->Clear();
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        const CPoint inWindow = main.PortClientRect(ports[0]).CenterPoint();
        pick = ID_SUB_STREAM;
        main.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(inWindow.x, inWindow.y));
        Settle();
        EXPECT_TRUE(Eventually([&] {
            const auto ids = spy->Ids();
            const std::vector<uint32_t> expected{BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE,
                                                 BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD,
                                                 BUS_MSG_LIVE_AUDIO};
            std::vector<uint32_t> seen;
            for (uint32_t id : ids)
                if (id != BUS_MSG_LIVE_QUERY && id != BUS_MSG_QUERY_AUDIO)
                    seen.push_back(id);
            return seen == expected;
        })) << ::testing::PrintToString(spy->Ids());
        EXPECT_TRUE(page.IsWindowRecording(0));
        EXPECT_TRUE(Eventually([&] { return (a.Subscriptions().second & 2u) != 0; }));
        Do(page, chA[1], ID_SIDE_RECORD);
        EXPECT_FALSE(page.IsAnyRecording());
    });
}

TEST_F(SidePanelLiveTest, LocalRecordingWritesAviFilesThatFfprobeReads) {
    const std::filesystem::path folder = home.path() / "records";
    std::filesystem::create_directories(folder);
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        main.App().RecordFolder = folder.string() + "/";
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        const auto chA = Channels(dvrA);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, chA[0], ID_SIDE_OPEN_CHANNEL);
        Do(page, chA[0], ID_SIDE_RECORD);
        ASSERT_TRUE(page.IsWindowRecording(0));
        EXPECT_EQ(Icon(page, chA[0]), TREE_ICON_CHANNEL_RECORDING);
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return mainwnd_tests::FolderBytes(folder) > 20000;
        }));
        Do(page, chA[0], ID_SIDE_RECORD);
        EXPECT_FALSE(page.IsWindowRecording(0));
        EXPECT_EQ(Icon(page, chA[0]), TREE_ICON_CHANNEL_SHOWN);
    });
    int avis = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.path().extension() != ".avi")
            continue;
        ++avis;
        const std::string command =
            "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + e.path().string() +
            "' | grep -q h264";
        EXPECT_EQ(std::system(command.c_str()), 0) << e.path();
    }
    EXPECT_GE(avis, 1);
    const auto rows = LogRows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.rfind("admin|9|", 0) == 0; }),
              2);
}

TEST_F(SidePanelLiveTest, TalkWithTheEchoAndAlarmsThroughTheMainWindow) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        RightClick(page, dvrA, ID_SIDE_TALK);
        ASSERT_TRUE(page.Talking());
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_TALK);
        EXPECT_EQ(a.device.Talk().Starts(), 1u);
        EXPECT_TRUE(worker->TalkActive());
        RightClick(page, dvrB);
        EXPECT_EQ(menu.back(), (MenuEntry{"Stop Talkback", true, false}));
        RightClick(page, dvrA, ID_SIDE_TALK);
        EXPECT_FALSE(page.Talking());
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_ONLINE);
        EXPECT_TRUE(Eventually([&] { return a.device.Talk().Stops() == 1u; }));
        // Alarm On and Off open and close the device's alarm channel in the main window.
        RightClick(page, dvrB, ID_SIDE_ALARM_ON);
        EXPECT_EQ(main.AlarmHandles.count(static_cast<int32_t>(dvrB)), 1u);
        RightClick(page, dvrB);
        EXPECT_EQ(menu[3], (MenuEntry{"Alarm On", true, false}));
        RightClick(page, dvrB, ID_SIDE_ALARM_OFF);
        EXPECT_EQ(main.AlarmHandles.count(static_cast<int32_t>(dvrB)), 0u);
    });
}

// A simulator drops its link while two of its channels show, one recording; then
// it returns. Every tick runs on the replaceable clock.
TEST_F(SidePanelLiveTest, ThePollStopsAndRestartsRecordingsAndShowsNetworkBreaks) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        const auto chA = Channels(dvrA), chB = Channels(dvrB);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, chA[0], ID_SIDE_OPEN_CHANNEL);
        CSelectedWindow::Instance().SetIndex(1);
        Do(page, chA[1], ID_SIDE_OPEN_CHANNEL);
        Do(page, chA[1], ID_SIDE_RECORD);
        CSelectedWindow::Instance().SetIndex(2);
        Do(page, chB[0], ID_SIDE_OPEN_CHANNEL);
        ASSERT_TRUE(page.IsWindowRecording(1));
        orvo::mainwnd::VideoWidget* video = main.VideoArea.Video();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();

        a.device.Media().Stop();
        a.server.Stop();
        ASSERT_TRUE(AdvanceUntil([&] { return tree->GetDeviceStatus(dvrA) == 0; }, 100));
        spy->Clear();
        Tick();
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_OFFLINE);
        EXPECT_TRUE(page.Tree().GetCheck(Item(page, dvrA)));
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>{BUS_MSG_STOP_RECORD});
        EXPECT_EQ(Icon(page, chA[1]), TREE_ICON_CHANNEL_RECORDING); // kept for the return
        // While the device stays offline "Network Break" is requested on both of
        // its windows at every tick. It stays until the video area is drawn over
        // it, and a picture still on its way from before the drop may be: the
        // ticks go on until a tick shows both again after they were taken away.
        bool bothShown = false;
        for (int tick = 0; tick < 20 && !bothShown; ++tick) {
            video->RetainNetworkBreaks({});
            Tick();
            bothShown = video->NetworkBreaks().size() == 2u;
        }
        EXPECT_TRUE(bothShown);

        ASSERT_TRUE(a.server.Start(a.port));
        a.device.Media().Start(a.server);
        ASSERT_TRUE(AdvanceUntil([&] { return tree->GetDeviceStatus(dvrA) == 1; }, 100));
        video->RetainNetworkBreaks({});
        spy->Clear();
        Tick();
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_ONLINE);
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, dvrA)));
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>{BUS_MSG_START_RECORD});
        EXPECT_TRUE(video->NetworkBreaks().empty());
        // A rebuild keeps the online icon: the next tick starts nothing again.
        main.SidePanel->RefreshTrees();
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_ONLINE);
        EXPECT_TRUE(page.IsWindowRecording(1));
        spy->Clear();
        Tick();
        EXPECT_TRUE(spy->Ids().empty());
    });
}

TEST_F(SidePanelLiveTest, TheGroupPageOpensClosesAndDropsAGroupOfTwoDevices) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const uint32_t group = tree->AddGroup("gate");
    const auto chA = Channels(dvrA), chB = Channels(dvrB);
    tree->AddChannelToGroup(chA[0], group);
    tree->AddChannelToGroup(chB[1], group);
    tree->AddChannelToGroup(chB[2], group);
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        WaitOnline(main.SidePanel->ListPage());
        QCursor::setPos(1200, 5);
        main.SidePanel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SHEET_TAB_GROUP, BN_CLICKED), 0);
        Settle();
        CGroupPage& page = main.SidePanel->GroupPage();
        ASSERT_EQ(main.SidePanel->IsGroupPageActive(), 1u);
        // The group opened from window 0 fills windows 0 to 2 on the sub stream.
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_4, false, 0);
        CSelectedWindow::Instance().SetIndex(0);
        spy->Clear();
        Do(page, group, ID_SIDE_OPEN);
        EXPECT_EQ(spy->Opens(),
                  (std::vector<LiveOpenRequest>{{chA[0], 1, 0}, {chB[1], 1, 1}, {chB[2], 1, 2}}));
        EXPECT_TRUE(Eventually([&] {
            return (a.Subscriptions().second & 1u) != 0 && (b.Subscriptions().second & 6u) == 6u;
        }));
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return ShowsRed(main, 0) && ShowsRed(main, 1) && ShowsRed(main, 2);
        }));
        // Closing the group closes its three shown channels.
        spy->Clear();
        Do(page, group, ID_SIDE_CLOSE);
        std::vector<uint32_t> closes;
        for (uint32_t id : spy->Ids())
            if (id == BUS_MSG_LIVE_CLOSE)
                closes.push_back(id);
        EXPECT_EQ(closes.size(), 3u) << ::testing::PrintToString(spy->Ids());
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(page.WindowItem(w), nullptr) << w;
        // A channel of the group dropped on window 3 shows there.
        DropOnWindow(main, page, chB[2], 3);
        EXPECT_EQ(page.WindowItem(3), Item(page, chB[2]));
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return ShowsRed(main, 3);
        }));
        EXPECT_TRUE(page.IsGroupPreviewed(group));
        Do(page, group, ID_SIDE_CLOSE);
        EXPECT_FALSE(page.IsGroupPreviewed(group));
    });
}

TEST_F(SidePanelLiveTest, WhileTheGroupPageShowsTicksDoNothing) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        QCursor::setPos(1200, 5);
        main.SidePanel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SHEET_TAB_GROUP, BN_CLICKED), 0);
        Settle();
        ASSERT_EQ(main.SidePanel->IsGroupPageActive(), 1u);
        b.device.Media().Stop();
        b.server.Stop();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(AdvanceUntil([&] { return tree->GetDeviceStatus(dvrB) == 0; }, 100));
        Tick();
        EXPECT_EQ(Icon(page, dvrB), TREE_ICON_DEVICE_ONLINE);
    });
}

TEST_F(SidePanelLiveTest, ADeviceInTalkThatDropsEndsTheTalkWithoutMarks) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        WaitOnline(page);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, Channels(dvrA)[0], ID_SIDE_OPEN_CHANNEL);
        RightClick(page, dvrA, ID_SIDE_TALK);
        ASSERT_TRUE(page.Talking());
        a.device.Media().Stop();
        a.server.Stop();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(AdvanceUntil([&] { return tree->GetDeviceStatus(dvrA) == 0; }, 100));
        main.VideoArea.Video()->RetainNetworkBreaks({});
        spy->Clear();
        Tick();
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>{BUS_MSG_STOP_TALK});
        EXPECT_FALSE(page.Talking());
        EXPECT_EQ(Icon(page, dvrA), TREE_ICON_DEVICE_OFFLINE);
        EXPECT_FALSE(page.Tree().GetCheck(Item(page, dvrA)));
        Tick();
        EXPECT_TRUE(main.VideoArea.Video()->NetworkBreaks().empty());
    });
}

} // namespace
