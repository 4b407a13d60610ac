// The search panels against the program's device tree with the DVR
// simulator: the channel tree's ticks (one device, an NVR one channel, the
// double-click warning, All and Clear, the NVR menu, online icons within 2 s),
// the time panel's boxes and day, the time line's start picker and Play, the
// event list's texts and kept items, and the file list's operations through a
// scripted search mailbox (mixed lock states, batches of 4096, a refused
// answer, the refresh).
#include "PanelFixture.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/playback/CSearchEventDlg.h"
#include "orvo/playback/CSearchFileDlg.h"
#include "orvo/playback/CSearchItemDlg.h"
#include "orvo/playback/CSearchSelChannel.h"
#include "orvo/playback/CSearchTimeDlg.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"

#include <QTreeWidgetItem>

#include <atomic>

using namespace panel_tests;

namespace {

constexpr UINT kPanelHostId = 9802;
const platform::ui::DialogRegistrar
    kPanelHostReg(platform::ui::templates::Dialog(kPanelHostId, 500, 400, WS_POPUP, {}));

/** The main window's place for the child panels: keeps what they send and post. */
class PanelHost : public CDialog {
public:
    PanelHost() : CDialog(kPanelHostId, nullptr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER || message == WM_COMMAND || message == WM_NOTIFY) {
            const int from = LOWORD(wParam);
            if (message == WM_NOTIFY && HIWORD(wParam) == static_cast<WORD>(NM_DBLCLK) &&
                (from == IDC_EVENT_LIST || from == IDC_FILE_LIST)) // the lists' NMITEMACTIVATE
                activatedRow = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
            messages.push_back({message, message == WM_SEARCH_CHANNEL_SELECTED
                                             ? static_cast<WPARAM>(lParam)
                                             : wParam});
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<UINT, WPARAM>> Of(UINT message) const {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const auto& m : messages)
            if (m.first == message)
                out.push_back(m);
        return out;
    }
    std::vector<std::pair<UINT, WPARAM>> messages;
    int activatedRow = -1; ///< the row of the last double click passed on
};

class SearchPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        ASSERT_TRUE(host.Create(kPanelHostId, nullptr));
    }
    void TearDown() override {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        PanelTest::TearDown();
    }
    std::vector<uint32_t> ChannelIds(uint32_t device) {
        ChannelRecord channels[256] = {};
        const int n = CDeviceTreeManager::Instance()->GetDeviceChannels(device, channels);
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(channels[i].channelId);
        return ids;
    }
    PanelHost host;
};

} // namespace

TEST_F(SearchPanelTest, TreeTicksStayOnOneDevice) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const uint32_t nvr = tree->AddDevice(region, "nvr", "127.0.0.1", 1, "a", "b", 4, 2);
    ASSERT_NE(nvr, 0u);
    CSearchSelChannel panel(&host);
    ASSERT_TRUE(panel.Create(CSearchSelChannel::IDD, &host));
    CTreeCtrl& t = panel.Tree();
    const HTREEITEM dvrItem = panel.FindItem(dvr), nvrItem = panel.FindItem(nvr);
    ASSERT_TRUE(dvrItem && nvrItem);
    std::vector<HTREEITEM> dvrChannels, nvrChannels;
    for (HTREEITEM c = t.GetChildItem(dvrItem); c; c = t.GetNextSiblingItem(c))
        dvrChannels.push_back(c);
    for (HTREEITEM c = t.GetChildItem(nvrItem); c; c = t.GetNextSiblingItem(c))
        nvrChannels.push_back(c);
    ASSERT_EQ(dvrChannels.size(), 4u);
    // Areas and devices have no check box; channels have one.
    EXPECT_FALSE(dvrItem->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(t.GetParentItem(dvrItem)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(dvrChannels[0]->data(0, Qt::CheckStateRole).isValid());
    auto tickBox = [&](HTREEITEM item) { // the tree toggles, then reports the click
        t.SetCheck(item, !t.GetCheck(item));
        panel.ItemClicked(item, true);
    };
    for (int i : {3, 0, 2})
        tickBox(dvrChannels[i]);
    uint32_t out[128] = {};
    ASSERT_EQ(panel.GetCheckedChannels(out, 128), 3);
    const auto ids = ChannelIds(dvr);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 3), (std::vector<uint32_t>{ids[0], ids[2], ids[3]}));
    EXPECT_EQ(panel.Ticks().count, 3);
    EXPECT_EQ(panel.GetSelectedDevice(), dvr);
    // Another device's channel: the DVR's ticks go.
    tickBox(nvrChannels[1]);
    EXPECT_EQ(panel.GetCheckedChannels(out, 128), 1);
    EXPECT_EQ(panel.Ticks().device, nvr);
    // An NVR searches one channel.
    tickBox(nvrChannels[2]);
    EXPECT_EQ(panel.GetCheckedChannels(out, 128), 1);
    EXPECT_EQ(out[0], ChannelIds(nvr)[2]);
    Settle();
    std::vector<WPARAM> posted;
    for (const auto& m : host.Of(WM_SEARCH_CHANNEL_SELECTED))
        posted.push_back(m.second);
    EXPECT_EQ(posted, (std::vector<WPARAM>{dvr, dvr, dvr, nvr, nvr}));
    EXPECT_EQ(host.Of(WM_NOTIFY).size(), 5u); // every click is passed on
    // By double click another device's channel is refused with 829.
    panel.ItemDoubleClicked(dvrChannels[1]);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(829)});
    EXPECT_FALSE(t.GetCheck(dvrChannels[1]));
    // Clear on the NVR resets the count, so a double click on the DVR is taken.
    t.SelectItem(nvrItem);
    panel.SendMessage(WM_COMMAND, ID_SEARCH_TREE_CLEAR, 0);
    EXPECT_EQ(panel.Ticks().count, 0);
    EXPECT_EQ(panel.Ticks().device, 0u);
    panel.ItemDoubleClicked(dvrChannels[1]);
    EXPECT_TRUE(t.GetCheck(dvrChannels[1]));
    EXPECT_EQ(BoxTexts().size(), 1u);
    // All on the DVR ticks its four channels.
    t.SelectItem(dvrItem);
    panel.SendMessage(WM_COMMAND, ID_SEARCH_TREE_ALL, 0);
    EXPECT_EQ(panel.GetCheckedChannels(out, 128), 4);
    EXPECT_EQ(panel.Ticks().count, 4);
    // The NVR's menu has Clear only.
    std::vector<std::vector<UINT>> menus;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (r.kind != platform::ui::ModalRequest::Kind::PopupMenu)
            return Reply(r);
        std::vector<UINT> commands;
        for (int i = 0; i < r.menu->GetMenuItemCount(); ++i)
            commands.push_back(r.menu->GetMenuItemID(i));
        menus.push_back(commands);
        return 0;
    });
    panel.ItemRightClicked(nvrItem, CPoint(10, 10));
    panel.ItemRightClicked(dvrItem, CPoint(10, 10));
    EXPECT_EQ(menus, (std::vector<std::vector<UINT>>{{ID_SEARCH_TREE_CLEAR},
                                                     {ID_SEARCH_TREE_ALL, ID_SEARCH_TREE_CLEAR}}));
    panel.DestroyWindow();
}

TEST_F(SearchPanelTest, TreeIconsFollowTheDeviceWithinTwoSeconds) {
    CSearchSelChannel panel(&host);
    ASSERT_TRUE(panel.Create(CSearchSelChannel::IDD, &host));
    auto image = [&] {
        int i = -1, s = -1;
        panel.Tree().GetItemImage(panel.FindItem(dvr), i, s);
        return i;
    };
    EXPECT_EQ(image(), CSearchSelChannel::kDeviceOffline);
    BringOnline();
    platform::os::TestClock::Advance(2000);
    Settle();
    EXPECT_EQ(image(), CSearchSelChannel::kDeviceOnline);
    server.Stop(); // the device goes away
    ASSERT_TRUE(testing_support::Eventually([&] {
        Settle();
        return CDeviceTreeManager::Instance()->GetDeviceStatus(dvr) == 0;
    }));
    platform::os::TestClock::Advance(2000);
    Settle();
    EXPECT_EQ(image(), CSearchSelChannel::kDeviceOffline);
    panel.DestroyWindow();
}

TEST_F(SearchPanelTest, TimePanelBoxesAndDay) {
    CSearchTimeDlg panel(&host);
    ASSERT_TRUE(panel.Create(CSearchTimeDlg::IDD, &host));
    auto box = [&](int id) { return static_cast<CButton*>(panel.GetDlgItem(id)); };
    EXPECT_EQ(panel.GetRecordTypeMask(), 31u);
    panel.SetDevice(static_cast<int>(dvr), FALSE); // not the event view: nothing changes
    EXPECT_EQ(panel.DeviceId(), 0u);
    panel.SetDevice(static_cast<int>(dvr), TRUE);
    EXPECT_EQ(panel.DeviceId(), dvr);
    EXPECT_FALSE(panel.CameraMode());
    EXPECT_FALSE(box(IDC_TIME_PIR)->IsWindowVisible());
    for (int id : {IDC_TIME_MOTION, IDC_TIME_SENSOR}) {
        box(id)->SetCheck(BST_CHECKED);
        Click(panel, id);
    }
    EXPECT_EQ(box(IDC_TIME_ALL)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(panel.GetRecordTypeMask(), 0xCu);
    box(IDC_TIME_MOTION)->SetCheck(BST_UNCHECKED);
    box(IDC_TIME_SENSOR)->SetCheck(BST_UNCHECKED);
    EXPECT_EQ(panel.GetRecordTypeMask(), 0u);
    box(IDC_TIME_ALL)->SetCheck(BST_CHECKED);
    Click(panel, IDC_TIME_ALL);
    EXPECT_EQ(panel.GetRecordTypeMask(), 31u);
    // The day on the device's clock, whatever the PC's zone.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    uint32_t start = 0, end = 0;
    ASSERT_EQ(panel.GetSelectedDay(&start, &end), 1);
    EXPECT_EQ(start % 86400, 0u);
    EXPECT_EQ(end, start + 86399);
    Click(panel, IDC_TIME_SEARCH);
    EXPECT_EQ(host.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(host.Of(WM_COMMAND)[0].second, static_cast<WPARAM>(IDC_TIME_SEARCH));
    panel.DestroyWindow();
}

TEST_F(SearchPanelTest, TimeLineStartAndPlay) {
    CSearchItemDlg panel(&host);
    ASSERT_TRUE(panel.Create(CSearchItemDlg::IDD, &host));
    panel.SetTimeLineRows(4);
    Click(panel, IDC_TIMELINE_PLAY);
    panel.SetRecordSegments(nullptr, 0);
    Click(panel, IDC_TIMELINE_PLAY);
    EXPECT_TRUE(host.Of(WM_COMMAND).empty()); // nothing found, nothing played
    const RecordTimeItem spans[] = {{dvr, 0, 1304467200u + 3600, 1304467200u + 7200},
                                    {dvr, 2, 1304467200u + 600, 1304467200u + 900}};
    panel.SetRecordSegments(spans, 2);
    EXPECT_EQ(panel.GetFirstSegmentKey(), dvr);
    Click(panel, IDC_TIMELINE_PLAY);
    ASSERT_EQ(host.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(host.Of(WM_COMMAND)[0].second, static_cast<WPARAM>(IDC_TIMELINE_PLAY));
    // The ends of the line and a new day that keeps the time of day.
    panel.SetDate(1304467200u); // 2011-05-04
    panel.PlaceStart(-5, 0);
    EXPECT_EQ(panel.GetDate(), 1304467200);
    panel.PlaceStart(23, 59);
    EXPECT_EQ(panel.GetDate(), 1304467200 + 23 * 3600 + 59 * 60);
    panel.PlaceStart(14, 7);
    panel.SetDate(1304467200u + 86400 * 3 + 500);
    EXPECT_EQ(panel.GetDate(), 1304467200 + 86400 * 3 + 14 * 3600 + 7 * 60);
    panel.DestroyWindow();
}

TEST_F(SearchPanelTest, EventListTextsAndKeptItems) {
    CSearchEventDlg panel(&host);
    ASSERT_TRUE(panel.Create(CSearchEventDlg::IDD, &host));
    RecordEventItem events[] = {{dvr, 1, 1304496550u, 1304496650u, 0x4 | 0x8},
                                {dvr, 0, 1304496000u, 1304496100u, 0x1 | 0x2},
                                {dvr, 0, 1304490000u, 1304490100u, 0x200}};
    panel.FillList(events, 3);
    CMyLsitCtrl& list = panel.List();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 4), "Sensor Record");
    EXPECT_EQ(list.GetItemText(1, 4), "Manual Record");
    EXPECT_EQ(list.GetItemText(2, 4), "");
    EXPECT_EQ(list.GetItemText(0, 1), "2");
    EXPECT_EQ(list.GetItemText(0, 2), "2011-05-04 08:09:10"); // a DVR's order, device clock
    uint32_t start = 0, end = 0, channel = 0;
    EXPECT_EQ(panel.GetEventItem(0, &start, &end, &channel), dvr);
    EXPECT_EQ(end, 1304496650u);
    EXPECT_EQ(channel, 1u);
    EXPECT_EQ(panel.GetEventItem(3, &start, &end, &channel), 0u);
    panel.FillList(nullptr, 0);
    EXPECT_EQ(panel.DeviceId(), 0u);
    CString count;
    panel.GetDlgItemText(IDC_RESULT_COUNT, count);
    EXPECT_EQ(count, "total:0");
    panel.DestroyWindow();
}

// A double click on a row of the event or file list asks the main window to
// play it: WM_NOTIFY (list id, NM_DBLCLK) with the list's row; the row's
// kept item is what the main window then reads.
TEST_F(SearchPanelTest, ListDoubleClicksAskTheMainWindowToPlay) {
    auto doubleClickRow = [](CMyLsitCtrl& list, int row) {
        CRect r;
        ASSERT_TRUE(list.GetItemRect(row, &r, LVIR_BOUNDS));
        list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(r.left + 40, r.CenterPoint().y));
    };
    uint32_t start = 0, end = 0, channel = 0;
    CSearchEventDlg events(&host);
    ASSERT_TRUE(events.Create(CSearchEventDlg::IDD, &host));
    events.MoveWindow(0, 0, 600, 300);
    RecordEventItem e[] = {{dvr, 1, 1304496000u, 1304496100u, 0x4},
                           {dvr, 3, 1304497000u, 1304497200u, 0x8}};
    events.FillList(e, 2);
    doubleClickRow(events.List(), 1);
    ASSERT_EQ(host.Of(WM_NOTIFY), (std::vector<std::pair<UINT, WPARAM>>{
                                      {WM_NOTIFY, MAKEWPARAM(IDC_EVENT_LIST, NM_DBLCLK)}}));
    EXPECT_EQ(events.GetEventItem(host.activatedRow, &start, &end, &channel), dvr);
    EXPECT_EQ(std::vector<uint32_t>({start, end, channel}),
              (std::vector<uint32_t>{1304497000u, 1304497200u, 3}));

    CSearchFileDlg files(&host);
    ASSERT_TRUE(files.Create(CSearchFileDlg::IDD, &host));
    files.MoveWindow(0, 0, 600, 300);
    RecordFileItem f[] = {{dvr, 2, 0, 1304490000u, 1304490900u, 7, 0},
                          {dvr, 0, 1, 1304491000u, 1304491500u, 8, 0}};
    files.FillList(f, 2);
    doubleClickRow(files.List(), 0);
    ASSERT_EQ(host.Of(WM_NOTIFY).size(), 2u);
    EXPECT_EQ(host.Of(WM_NOTIFY)[1].second, MAKEWPARAM(IDC_FILE_LIST, NM_DBLCLK));
    EXPECT_EQ(files.GetFileItem(host.activatedRow, &start, &end, &channel), dvr);
    EXPECT_EQ(std::vector<uint32_t>({start, end, channel}),
              (std::vector<uint32_t>{1304490000u, 1304490900u, 2}));
    files.DestroyWindow();
    events.DestroyWindow();
}

TEST_F(SearchPanelTest, FileOperationsSendTheRightFilesAndRefresh) {
    std::vector<RecordFileItem> found;
    for (uint32_t i = 0; i < 6; ++i)
        found.push_back({dvr, i % 2, i % 3 == 0 ? 1u : 0u, 1304496000u + i * 100,
                         1304496000u + i * 100 + 50, 1000 + i, 0});
    uint32_t operationStatus = 1;
    std::atomic<bool> garbled{false};
    ScriptedMailbox search(
        BUS_BOX_SEARCH,
        {BUS_MSG_LOCK_FILE, BUS_MSG_UNLOCK_FILE, BUS_MSG_DELETE_FILE, BUS_MSG_FIND_FILE},
        [&](uint32_t id, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
            if (id == BUS_MSG_FIND_FILE) {
                std::vector<uint8_t> out;
                EncodeBusList(std::span<const RecordFileItem>(found), &out);
                return out;
            }
            if (garbled)
                return std::vector<uint8_t>{}; // an answer that says nothing
            return Word(operationStatus);
        });
    ASSERT_TRUE(search.Start());
    CSearchFileDlg panel(&host);
    ASSERT_TRUE(panel.Create(CSearchFileDlg::IDD, &host));
    panel.FillList(found.data(), static_cast<int>(found.size()));
    std::vector<uint8_t> request;
    RecordSearchRequest{1304496000u, 1304582399u, 0, {{dvr, 0}}}.Encode(&request);
    panel.SetSearchRequest(request.data(), static_cast<int>(request.size()));
    EXPECT_EQ(panel.List().GetItemText(0, 5), "Locked");
    auto words = [&](size_t at) {
        std::vector<uint32_t> out;
        for (const auto& f : DecodeBusList<RecordFileItem>(search.Requests()[at].second))
            out.push_back(f.fileWord7);
        return out;
    };
    // Delete of a locked and an unlocked file sends the unlocked one; unlock the locked ones.
    for (int row : {0, 1, 3})
        panel.List().SetCheck(row, TRUE);
    Click(panel, IDC_FILE_DELETE);
    ASSERT_EQ(search.Ids(), (std::vector<uint32_t>{BUS_MSG_DELETE_FILE, BUS_MSG_FIND_FILE}));
    EXPECT_EQ(words(0), std::vector<uint32_t>{1001});
    EXPECT_FALSE(panel.List().GetCheck(0)); // the refresh rebuilt the list
    for (int row : {0, 1, 3})
        panel.List().SetCheck(row, TRUE);
    Click(panel, IDC_FILE_UNLOCK);
    EXPECT_EQ(words(2), (std::vector<uint32_t>{1000, 1003}));
    // Only locked files ticked: delete refused with 825, nothing sent.
    panel.List().SetCheck(0, TRUE);
    panel.List().SetCheck(3, TRUE);
    Click(panel, IDC_FILE_DELETE);
    EXPECT_EQ(search.Requests().size(), 4u);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(826), T(823), T(825)}));
    // The device did nothing (status 0): 759 and no log row.
    boxes.clear();
    operationStatus = 0;
    panel.List().SetCheck(1, TRUE);
    Click(panel, IDC_FILE_LOCK);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(820), T(759)}));
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|3|Delete video files",
                                                   "admin|3|Unlock video files"}));
    // No usable answer: the same.
    boxes.clear();
    operationStatus = 1;
    garbled = true;
    panel.List().SetCheck(1, TRUE);
    Click(panel, IDC_FILE_LOCK);
    garbled = false;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(820), T(759)}));
    EXPECT_EQ(LogRows().size(), 2u);
    // 5000 ticked files go in two requests of 4096 and 904.
    operationStatus = 1;
    std::vector<RecordFileItem> many(5000, RecordFileItem{dvr, 0, 0, 1, 2, 3, 4});
    panel.FillList(many.data(), 5000);
    Click(panel, IDC_FILE_ALL);
    const size_t before = search.Requests().size();
    Click(panel, IDC_FILE_LOCK);
    const auto requests = search.Requests();
    ASSERT_EQ(requests.size(), before + 3);
    EXPECT_EQ(requests[before].second.size(), 4096u * RecordFileItem::kSize);
    EXPECT_EQ(requests[before + 1].second.size(), 904u * RecordFileItem::kSize);
    EXPECT_EQ(requests[before + 2].first, BUS_MSG_FIND_FILE);
    // Without the right nothing happens but 891.
    boxes.clear();
    BeUser("bob", ALL_USER_RIGHTS & ~RIGHT_REMOTE_REPLAY);
    Click(panel, IDC_FILE_DELETE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(891)});
    panel.DestroyWindow();
}
