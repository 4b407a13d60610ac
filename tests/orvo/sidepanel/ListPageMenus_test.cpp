// The device tree page's pop-up menus through the pop-up hook (texts, greying,
// the entries an NVR lacks, the radio mark of the shown stream, talk) and its
// drags: which items start one, the cursor over the page, the video area and
// elsewhere, and drops that open nothing.
#include "SidePanelFixture.h"

using namespace sidepanel_tests;

namespace {

class ListMenusTest : public SidePanelTest {};

const MenuEntry kSep{"", false, false};
MenuEntry E(const char* text, bool grey = false, bool checked = false) {
    return {text, grey, checked};
}

TEST_F(ListMenusTest, DeviceMenusFollowTheDeviceKindTheArmStateAndTheTalk) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        // An area, an offline device and empty space: no menu.
        RightClick(page, site);
        RightClick(page, dvr);
        RightClickEmpty(page);
        EXPECT_EQ(menus, 0);
        for (uint32_t d : {dvr, nvr, big})
            page.SetIcon(Item(page, d), TREE_ICON_DEVICE_ONLINE);
        RightClick(page, dvr);
        EXPECT_EQ(menu,
                  (std::vector<MenuEntry>{E("Open"), E("Close"), kSep, E("Alarm On"),
                                          E("Alarm Off", true), kSep, E("All to master stream"),
                                          E("All to sub stream"), kSep, E("Start Talkback")}));
        RightClick(page, nvr, ID_SIDE_ALARM_ON); // the NVR has no "All to" entries
        EXPECT_EQ(menu, (std::vector<MenuEntry>{E("Open"), E("Close"), kSep, E("Alarm On"),
                                                E("Alarm Off", true), kSep, E("Start Talkback")}));
        EXPECT_EQ(page.ArmedDevices(), std::vector<uint32_t>{nvr});
        // Armed: the menu offers Alarm Off (a device with no login leaves the list).
        RightClick(page, nvr);
        EXPECT_EQ(page.ArmedDevices(), std::vector<uint32_t>{});
        // While the DVR talks, another device's talk entry is "Stop Talkback", greyed.
        RightClick(page, dvr, ID_SIDE_TALK);
        ASSERT_TRUE(page.Talking());
        RightClick(page, big);
        EXPECT_EQ(menu.back(), E("Stop Talkback", true));
        RightClick(page, dvr);
        EXPECT_EQ(menu.back(), E("Stop Talkback"));
    });
}

TEST_F(ListMenusTest, ChannelMenusMarkTheShownStream) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        RightClick(page, ch[0]);
        EXPECT_EQ(menu, (std::vector<MenuEntry>{E("Open"), E("Start Record", true), kSep,
                                                E("Master Stream", true), E("Sub Stream", true)}));
        EXPECT_EQ(page.MenuRadioIndex(), -1);
        EXPECT_TRUE(spy->Ids().empty()); // an idle channel is not asked about
        page.BindWindow(0, ch[0]);
        spy->Push(BUS_MSG_LIVE_QUERY, {LiveSpy::Script({ch[0], 0})});
        RightClick(page, ch[0]);
        EXPECT_EQ(menu, (std::vector<MenuEntry>{E("Close"), E("Start Record"), kSep,
                                                E("Master Stream", false, true), E("Sub Stream")}));
        page.SetChannelState(ch[0], 1);
        RightClick(page, ch[0]);
        EXPECT_EQ(menu, (std::vector<MenuEntry>{E("Close", true), E("Stop Record"), kSep,
                                                E("Master Stream"), E("Sub Stream", false, true)}));
        // An NVR's channels have no stream entries.
        const auto nch = Channels(nvr);
        page.BindWindow(1, nch[0]);
        RightClick(page, nch[0]);
        EXPECT_EQ(menu, (std::vector<MenuEntry>{E("Close"), E("Start Record")}));
        // The menu's command reaches the page: Close from the menu.
        RightClick(page, nch[0], ID_SIDE_OPEN_CHANNEL);
        EXPECT_FALSE(page.IsWindowOpen(1));
    });
}

TEST_F(ListMenusTest, OnlyOnlineDevicesIdleChannelsAndTalkingDevicesAreDragged) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& page = main.SidePanel->ListPage();
        const auto ch = Channels(dvr);
        page.BindWindow(3, ch[1]);
        for (uint32_t data : {site, dvr, ch[1]}) { // area, offline device, shown channel
            BeginDrag(page, data);
            EXPECT_FALSE(page.IsDragging()) << data;
        }
        BeginDrag(page, ch[0]);
        ASSERT_TRUE(page.IsDragging());
        // The cursor: "no" over the page and outside the video area, the arrow over it.
        DragTo(page, ItemPoint(page, ch[2]), false);
        EXPECT_EQ(page.DragCursor(), IDC_NO);
        DragTo(page, WindowPoint(main, 1), false);
        EXPECT_EQ(page.DragCursor(), IDC_ARROW);
        CRect mainRect;
        main.GetWindowRect(&mainRect);
        const CPoint titleBar(mainRect.left + 600, mainRect.top + 10);
        DragTo(page, titleBar, false);
        EXPECT_EQ(page.DragCursor(), IDC_NO);
        // Dropped outside the video area: nothing.
        DragTo(page, titleBar, true);
        EXPECT_FALSE(page.IsDragging());
        EXPECT_TRUE(spy->Ids().empty());
        EXPECT_EQ(Icon(page, ch[0]), TREE_ICON_CHANNEL);
        // Dropped on the video area's edge, where no window is: nothing.
        {
            _display_port ports[kPortRecordCount] = {};
            LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
            CPoint edge = main.PortClientRect(ports[0]).TopLeft();
            main.ClientToScreen(&edge);
            ASSERT_LT(main.HitWindow(edge, nullptr), 0);
            BeginDrag(page, ch[0]);
            DragTo(page, edge, false);
            EXPECT_EQ(page.DragCursor(), IDC_ARROW); // over the video area
            DragTo(page, edge, true);
            EXPECT_FALSE(page.IsDragging());
            EXPECT_TRUE(spy->Ids().empty());
            EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 0);
        }
        // Dropped on window 2: selected there and opened on the sub stream.
        DropOnWindow(main, page, ch[0], 2);
        EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 2);
        EXPECT_EQ(spy->Opens(), (std::vector<LiveOpenRequest>{{ch[0], 1, 2}}));
        EXPECT_EQ(page.WindowItem(2), Item(page, ch[0]));
        // A device in talk is dragged but opens nothing.
        page.SetIcon(Item(page, big), TREE_ICON_DEVICE_TALK);
        spy->Clear();
        DropOnWindow(main, page, big, 0);
        EXPECT_TRUE(spy->Opens().empty());
    });
}

} // namespace
