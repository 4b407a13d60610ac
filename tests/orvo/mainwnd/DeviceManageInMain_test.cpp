// The device management view inside the main window: shown as a view, asking
// the main window before an edit, and its changes taken by the main window
// when it switches to the live view, which then reloads the side panel's trees.
#include "MainWindowFixture.h"
#include "orvo/devices/CAddAreaDlg.h"
#include "orvo/devices/CDeviceManageDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"

#include <QCursor>

using namespace mainwnd_tests;

namespace {

class DeviceManageInMainTest : public MainWindowTest {
protected:
    void TearDown() override {
        CDeviceTreeManager::Instance()->UnloadTree();
        MainWindowTest::TearDown();
    }
    /** A right click on empty space of the view's device tree, choosing command. */
    static void ChooseOnEmptySpace(CDeviceManageDlg& view, UINT command) {
        platform::ui::ModalHook previous = platform::ui::SetModalHook({});
        platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
            if (r.kind == platform::ui::ModalRequest::Kind::PopupMenu)
                return command;
            return previous(r);
        });
        CTreeCtrl& tree = view.DeviceTree();
        CRect client;
        tree.GetClientRect(&client);
        CPoint at(client.right - 20, client.bottom - 20);
        tree.ClientToScreen(&at);
        QCursor::setPos(at.x, at.y);
        tree.SendMessage(WM_RBUTTONUP, 0, 0);
        Settle();
        platform::ui::SetModalHook(previous);
    }
};

TEST_F(DeviceManageInMainTest, AnAreaAddedInTheViewReachesTheSidePanelOnTheNextSwitch) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        const int refreshes = main.SidePanel->RefreshCount();
        main.ShowDeviceManageView();
        Settle();
        CDeviceManageDlg& view = main.DeviceManagePanel;
        ASSERT_TRUE(view.IsWindowVisible());
        EXPECT_EQ(view.GetParent(), &main);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_DEVICE_MANAGE);

        onOtherDialog = [](CWnd* w) -> std::optional<int> {
            if (!dynamic_cast<CAddAreaDlg*>(w))
                return std::nullopt;
            w->SetDlgItemText(IDC_ADDAREA_NAME, "north");
            w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return IDCANCEL;
        };
        ChooseOnEmptySpace(view, ID_DEVMANAGE_ADD_AREA);
        onOtherDialog = nullptr;
        ASSERT_NE(view.DeviceTree().GetRootItem(), nullptr);
        EXPECT_EQ(view.DeviceTree().GetItemText(view.DeviceTree().GetRootItem()), "north");

        Command(main, IDC_TOP_LIVE);
        EXPECT_EQ(main.SidePanel->RefreshCount(), refreshes + 1);
        EXPECT_FALSE(view.IsWindowVisible());
        // Nothing changed since: the next switch reloads nothing.
        main.ShowDeviceManageView();
        Settle();
        Command(main, IDC_TOP_LIVE);
        EXPECT_EQ(main.SidePanel->RefreshCount(), refreshes + 1);
        std::vector<TreeNodeEntry> nodes;
        ASSERT_EQ(CDeviceTreeManager::Instance()->GetAllNodes(&nodes), 1);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_STREQ(nodes[0].name, "north");
    });
}

} // namespace
