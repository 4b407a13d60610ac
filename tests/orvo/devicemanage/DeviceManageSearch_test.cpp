// The add-device dialog's LAN search inside a network namespace with
// simulated devices answering (the list, the picked row, the select column,
// the multichannel add, the list area's one opening, a taken port, a dialog
// closed mid-search), and a DVR simulator added through the dialog that comes
// online in the view.
#include "CIpcSimulator.h"
#include "CLanCamera.h"
#include "DeviceManageFixture.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"
#include "common/NetworkNamespace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace devmanage_tests;

namespace {

/** Runs a search in the dialog and waits until it has ended. */
void SearchIn(CAddDeviceDlg* dlg, const std::function<bool()>& answered) {
    // The result is read by polling, as SendMessage returns while the search is still running.
    // Both ASSERT checks leave just this helper when they fail, so a calling callback carries on
    // with its next line.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_SEARCH, BN_CLICKED), 0);
    ASSERT_TRUE(testing_support::Eventually(answered));
    // Answers sent by the simulators are not yet rows in the list. This second wait runs until the
    // dialog itself reports the end of the search, with Settle in each step so that the dialog can
    // work through what has come in.
    ASSERT_TRUE(testing_support::AdvanceUntil(
        [&] {
            DeviceManageTest::Settle();
            return !dlg->IsSearching();
        },
        100, 600, 2));
}

/** A click on the select cell of a result row. */
void ClickSelect(CAddDeviceDlg* dlg, int row) {
    // The notification goes straight to the dialog, with the list's own window and id in the
    // header, so no mouse position or row rectangle is needed. The handler can get from the header
    // pointer back to the whole structure because hdr is its first member.
    NMITEMACTIVATE nm;
    nm.hdr = {dlg->ResultList().GetSafeHwnd(), IDC_ADDDEV_RESULTS, NM_CLICK};
    nm.iItem = row;
    nm.iSubItem = kColSelect;
    dlg->SendMessage(WM_NOTIFY, IDC_ADDDEV_RESULTS, reinterpret_cast<LPARAM>(&nm.hdr));
}

// The three devices are built here but started by the tests, since a test first sets ports, types
// or silence and may return before it needs them. What a test sets on one device does not reach
// the next test, as gtest builds a new fixture object for each.
class SearchDialogTest : public ViewTest {
protected:
    // Outer height of the window, frame included. The tests compare differences between two such
    // heights, so the frame cancels out.
    static int Height(CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r.Height();
    }

    // gappy's address and port: the tree has this device already.
    ipcsim::CLanCamera known{"known", "00:11:22:33:44:02", "10.0.0.2", 0x58590001};
    // Unlike the one above, this device and the next are new to the tree, so their rows can be
    // checked and added.
    ipcsim::CLanCamera cam{"cam", "00:11:22:33:44:09", "10.0.0.9", 0x58590001};
    ipcsim::CLanCamera dvr{"dvr", "00:11:22:33:44:10", "10.0.0.10", 0x58590002};
};

TEST_F(SearchDialogTest, FoundDevicesAreListedPickedCheckedAndAddedTogether) {
    // When this returns true the body ends at once, so no simulator is started and no dialog
    // opened in that case.
    if (testing_support::RunInNetworkNamespace())
        return;
    // Must match gappy's port as well as its address for the row to count as known. The same
    // number is expected in the form's port box later, because this row is the one picked.
    known.SetPort(5051);
    dvr.SetSubType(105);
    for (auto* c : {&known, &cam, &dvr})
        ASSERT_TRUE(c->Start());
    // Builds the condition for a wait. The counts run on across searches: 3 for each device after
    // the first search, 6 after the second. The inner lambda copies the parameter because it is
    // called after this function has returned.
    const auto answered = [&](int each) {
        return [&, each] {
            return known.Answered() == each && cam.Answered() == each && dvr.Answered() == each;
        };
    };
    // Filled while the dialog is open and checked after RightClick has returned, when its controls
    // can no longer be asked.
    int closedHeight = 0, openHeight = 0, afterSecond = 0;
    bool disabledWhileSearching = false, stayedOpen = false;
    std::vector<std::string> rows, form;
    std::vector<bool> checks;
    // This just sets the callback for the next dialog; it runs inside the RightClick call further
    // down, which opens that dialog.
    NextDialog([&](CWnd* w) {
        auto* dlg = dynamic_cast<CAddDeviceDlg*>(w);
        closedHeight = Height(dlg);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_SEARCH, BN_CLICKED), 0);
        // Read with no wait in between: SendMessage returns after the click has been handled, so
        // the buttons must already be disabled by then.
        disabledWhileSearching = !dlg->GetDlgItem(IDC_ADDDEV_OK)->IsWindowEnabled() &&
                                 !dlg->GetDlgItem(IDC_ADDDEV_CANCEL)->IsWindowEnabled() &&
                                 !dlg->GetDlgItem(IDC_ADDDEV_SEARCH)->IsWindowEnabled();
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0); // Cancel, Esc and the close button
        stayedOpen = dlg->IsSearching() && dlg->GetSafeHwnd();
        EXPECT_TRUE(testing_support::Eventually(answered(3)));
        // The end of the search alone is not enough, as the height is read right after this. The
        // wait also asks for the full growth of the window; the exact size is compared later.
        EXPECT_TRUE(testing_support::AdvanceUntil(
            [&] {
                Settle();
                return !dlg->IsSearching() &&
                       Height(dlg) >= closedHeight + CAddDeviceDlg::kListAreaHeight;
            },
            30, 600, 2));
        openHeight = Height(dlg);
        for (int r = 0; r < dlg->ResultList().GetItemCount(); ++r)
            rows.push_back(dlg->ResultList().GetItemText(r, kColAddress) + " " +
                           dlg->ResultList().GetItemText(r, kColType) + " " +
                           dlg->ResultList().GetItemText(r, kColChannels));
        // No row has been clicked yet, so these values come from the pick that the search made by
        // itself.
        form = {TextOf(dlg, IDC_ADDDEV_NAME), TextOf(dlg, IDC_ADDDEV_ADDRESS),
                TextOf(dlg, IDC_ADDDEV_PORT), Selected(dlg, IDC_ADDDEV_KIND),
                Selected(dlg, IDC_ADDDEV_CHANNELS)};
        // The known device cannot be checked; a second click unchecks a row.
        for (int row : {0, 1, 2, 2, 2})
            ClickSelect(dlg, row);
        // Traced for the clicks above: row 0 refuses its one click and stays false, row 1 is true
        // after one, and row 2 goes on, off and on again, which ends as true.
        for (int r = 0; r < dlg->ResultList().GetItemCount(); ++r)
            checks.push_back(dlg->ResultList().GetCheck(r));
        // With the user box empty, the stored record is still expected to hold the user admin,
        // which is checked at the end.
        dlg->SetDlgItemText(IDC_ADDDEV_USER, "");
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_MULTI_ADD, BN_CLICKED), 0);
        // Again: the devices exist now, nothing more is added.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_MULTI_ADD, BN_CLICKED), 0);
        // A second search refills the list; the list area opens only once.
        SearchIn(dlg, answered(6));
        // Lets a second opening of the list area, if there were one, show in the height before it
        // is measured.
        Settle();
        afterSecond = Height(dlg);
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_DEVICE);
    EXPECT_TRUE(disabledWhileSearching);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(openHeight, closedHeight + CAddDeviceDlg::kListAreaHeight);
    EXPECT_EQ(afterSecond, openHeight);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"10.0.0.2 IPC 1", "10.0.0.9 IPC 1", "10.0.0.10 DVR 8"}));
    // Row 0 is picked: named by its address.
    EXPECT_EQ(form, (std::vector<std::string>{"10.0.0.2", "10.0.0.2", "5051", "IPC", "1"}));
    EXPECT_EQ(checks, (std::vector<bool>{false, true, true}));
    // One box in total for the two multichannel adds and both searches.
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(811)});

    // Both stay added although the dialog was cancelled.
    EXPECT_EQ(Labels(Devices(), Item(kSouth)),
              (std::vector<std::string>{"none", "10.0.0.9", "10.0.0.10"}));
    HTREEITEM added = Child(Devices(), Item(kSouth), "10.0.0.10");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Labels(Devices(), added).size(), 8u);
    EXPECT_TRUE(Expanded(added));
    // Six channels from the fixture's tree, one of the camera and eight of the DVR make 15. A
    // second add that got through would raise the sum.
    EXPECT_EQ(view->ChannelTotal(), 6 + 1 + 8);
    DeviceRecord r;
    // The item data of a device item is its node id, which is how the test gets from the view to
    // the stored record.
    ASSERT_EQ(Tree().GetDeviceInfo(static_cast<uint32_t>(Devices().GetItemData(added)), &r), 1);
    EXPECT_STREQ(r.user, "admin");
    EXPECT_STREQ(r.address, "10.0.0.10");
    EXPECT_EQ(r.deviceKind, 0u);
    EXPECT_EQ(r.port, 5000);
    // One line for each device, not for each channel, and none from the repeated add.
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|11|Device[10.0.0.9]: " + T(787),
                                                   "admin|11|Device[10.0.0.10]: " + T(787)}));
}

TEST_F(SearchDialogTest, ATakenPortListsNothingAndADialogClosedMidSearchEndsItsSearch) {
    if (testing_support::RunInNetworkNamespace())
        return;
    // Holds the search's local UDP port on all interfaces, as the zeroed address means any. The
    // socket must stay open until the dialog is gone, otherwise the search could bind the port
    // after all.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(LanDeviceSearch::kLocalPort);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    // Starts at -1 so that a callback that did not run cannot pass for an empty list.
    int rowsWithPortTaken = -1;
    bool okBack = false;
    NextDialog([&](CWnd* w) {
        auto* dlg = dynamic_cast<CAddDeviceDlg*>(w);
        // No device has been started, so there are no answers to count and the helper goes
        // straight on to waiting for the end.
        SearchIn(dlg, [] { return true; });
        rowsWithPortTaken = dlg->RowCount();
        okBack = dlg->GetDlgItem(IDC_ADDDEV_OK)->IsWindowEnabled();
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_DEVICE);
    ::close(fd);
    EXPECT_EQ(rowsWithPortTaken, 0);
    EXPECT_TRUE(okBack);
    EXPECT_TRUE(TakeBoxes().empty());

    // Gone while its thread waits for answers: the thread is ended and joined first.
    cam.SetSilent(true);
    // A silent device still records what it receives. That keeps the search waiting while the test
    // can see that its requests went out.
    ASSERT_TRUE(cam.Start());
    NextDialog([&](CWnd* w) {
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_SEARCH, BN_CLICKED), 0);
        // Three requests received prove that the search is under way before the window is
        // destroyed.
        EXPECT_TRUE(testing_support::Eventually([&] { return cam.Received().size() == 3; }));
        // Destroys the window directly, because the dialog ignores IDCANCEL while a search runs,
        // as the first test shows.
        w->DestroyWindow();
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_DEVICE);
    Settle();
    EXPECT_EQ(Labels(Devices(), Item(kSouth)), std::vector<std::string>{"none"});
    EXPECT_TRUE(LogRows().empty());
}

// --- A DVR simulator --------------------------------------------------------------------------

// A tree of one area: no unreachable device holds up the reconnect passes.
class SimulatorViewTest : public DeviceManageTest {
protected:
    // The order matters: the SDK is initialised before the server and the tree, the tree exists
    // after the base SetUp, and the area is added before Open so that the view's fill finds it. If
    // the server does not start, gtest skips the test body but still runs TearDown.
    void SetUp() override {
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());
        DeviceManageTest::SetUp();
        site = Tree().AddRegion(0, "site");
        Open();
        view->realStatus = true;
    }
    // Goes backwards: first the view and tree side, then the server, and the SDK last, since the
    // others may still use it while they close.
    void TearDown() override {
        DeviceManageTest::TearDown();
        server.Stop();
        SORVANE::SORVANE_Cleanup();
    }
    dvrsim::DvrSimDevice device;
    // Keeps a pointer to device, so device has to be declared first: it is then built before the
    // server and destroyed after it.
    dvrsim::DvrSimServer server{&device};
    uint32_t site = 0;
};

TEST_F(SimulatorViewTest, ADvrAddedInTheViewComesOnlineAndGoesWithItsSession) {
    // The thread already runs when the device is added, so it has to pick up a device that comes
    // later.
    ASSERT_EQ(Tree().StartReconnectThread(), 1);
    NextDevice({.name = "DVR",
                .address = "127.0.0.1",
                .port = std::to_string(server.Port()),
                .user = "admin",
                .password = "secret",
                .channelIndex = 1,
                .kind = 0});
    CTreeCtrl& devices = view->DeviceTree();
    RightClick(devices, Item(site), ID_DEVMANAGE_ADD_DEVICE);
    HTREEITEM item = Child(devices, Item(site), "DVR");
    ASSERT_NE(item, nullptr);
    // Taken now, because the item is gone after the delete while the id is still needed to ask the
    // tree.
    const auto id = static_cast<uint32_t>(devices.GetItemData(item));
    EXPECT_EQ(Labels(devices, item).size(), 4u);
    EXPECT_TRUE(testing_support::AdvanceUntil(
        [&] {
            Settle();
            return Image(devices, item) == TREE_IMG_DEVICE_ONLINE;
        },
        100, 3000, 2));
    EXPECT_TRUE(Tree().HasSession(id));

    // Online: deleting it asks the main window, then ends its session.
    questionAnswer = IDOK;
    // Drops earlier questions, so that the front entry below belongs to the delete.
    main->asked.clear();
    RightClick(devices, item, ID_DEVMANAGE_DELETE_DEVICE);
    EXPECT_EQ(main->asked.front(), "node " + std::to_string(id));
    EXPECT_FALSE(Tree().HasSession(id));
    EXPECT_EQ(Tree().GetNodeType(id), 2u);
}

TEST_F(SimulatorViewTest, SimulatorsFoundOnTheLanAreAddedAndLogIn) {
    if (testing_support::RunInNetworkNamespace())
        return;
    ipcsim::CIpcSimulator camera;
    ASSERT_TRUE(camera.Start());
    device.SetCredentials("admin", ""); // the found devices get the user and password boxes
    // These two only answer the search. They give the ports of the DVR server and the camera
    // simulator, so a device added from its row logs in there.
    ipcsim::CLanCamera dvrAnswer{"dvr", "00:11:22:33:44:71", "127.0.0.1", 0x58590002};
    dvrAnswer.SetPort(server.Port());
    ipcsim::CLanCamera camAnswer{"cam", "00:11:22:33:44:72", "127.0.0.1", 0x58590001};
    camAnswer.SetPort(camera.Port());
    ASSERT_TRUE(dvrAnswer.Start());
    ASSERT_TRUE(camAnswer.Start());
    const uint32_t yard = Tree().AddRegion(0, "yard");
    // The area was added directly to the tree, and the open view has no item for it. A new view
    // fills itself again with both areas; realStatus has to be set once more because it belongs to
    // the view object.
    view->DestroyWindow();
    view.reset();
    Open();
    view->realStatus = true;
    ASSERT_EQ(Tree().StartReconnectThread(), 1);

    // Both answer from 127.0.0.1 and are named by it: one goes to each area.
    int searches = 0;
    const auto addRow = [&](const std::string& kind) {
        // The kind is copied because the callback runs after addRow has returned, when the string
        // it was given no longer exists. The counter is taken by reference, so the second dialog
        // waits for 3 * 2 = 6 answers.
        NextDialog([&, kind](CWnd* w) {
            auto* dlg = dynamic_cast<CAddDeviceDlg*>(w);
            ++searches;
            SearchIn(dlg, [&] {
                return dvrAnswer.Answered() == 3 * searches && camAnswer.Answered() == 3 * searches;
            });
            EXPECT_EQ(dlg->RowCount(), 2);
            // Checks just the row of the wanted kind, so the multichannel add takes one device
            // although two are listed.
            for (int r = 0; r < dlg->RowCount(); ++r)
                if (dlg->ResultList().GetItemText(r, kColType) == kind)
                    ClickSelect(dlg, r);
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_MULTI_ADD, BN_CLICKED), 0);
            return IDCANCEL;
        });
    };
    // Only prepares the dialog; the RightClick after it opens it. The two must stay in pairs and
    // in this order.
    addRow("DVR");
    RightClick(view->DeviceTree(), Item(site), ID_DEVMANAGE_ADD_DEVICE);
    addRow("IPC");
    RightClick(view->DeviceTree(), Item(yard), ID_DEVMANAGE_ADD_DEVICE);
    HTREEITEM dvrItem = Child(view->DeviceTree(), Item(site), "127.0.0.1");
    HTREEITEM camItem = Child(view->DeviceTree(), Item(yard), "127.0.0.1");
    ASSERT_NE(dvrItem, nullptr);
    ASSERT_NE(camItem, nullptr);
    EXPECT_EQ(Labels(view->DeviceTree(), dvrItem).size(), 4u);
    EXPECT_EQ(Labels(view->DeviceTree(), camItem).size(), 1u);
    EXPECT_TRUE(testing_support::AdvanceUntil(
        [&] {
            Settle();
            return Image(view->DeviceTree(), dvrItem) == TREE_IMG_DEVICE_ONLINE &&
                   Image(view->DeviceTree(), camItem) == TREE_IMG_DEVICE_ONLINE;
        },
        100, 3000, 2));
    // The camera belongs to this test, so it is stopped here; the DVR server is stopped in
    // TearDown.
    camera.Stop();
}

} // namespace
