// Saves pictures of the device management view and its dialogs as PNG files
// into the folder given as the first argument: the view with areas, devices
// (one online) and groups in a stand-in main window, its menu on empty space,
// the area and name dialogs, the device dialog in both modes and after a LAN
// search. The search runs in a network namespace of the program's own (when
// one can be made) with simulated devices answering. Under Xvfb
// (tests/ui/screens.sh) a full-screen grab of each is saved as well. It runs in
// a private program folder, which it removes at the end.
#include <QApplication>
#include <QMenu>

#include <sched.h>

#include <cstdlib>
#include <filesystem>

#include "CLanCamera.h"
#include "common/Waiting.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/CAddAreaDlg.h"
#include "orvo/devices/CAddDeviceDlg.h"
#include "orvo/devices/CDeviceManageDlg.h"
#include "orvo/devices/CModifyChannelDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"

#include "TempDir.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;

namespace {
using testing_support::RunModal;
using testing_support::Settle;
testing_support::WindowScreens g_screens;

const DialogTemplate kMain = templates::Dialog(9934, 700, 440, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                               "Orvo - Device Manage (stand-in main window)", {});
const DialogRegistrar kMainReg(kMain);

/** The view with a device shown online. */
class CScreensView : public CDeviceManageDlg {
public:
    using CDeviceManageDlg::CDeviceManageDlg;
    uint32_t online = 0;
    void Refresh() { RefreshStatus(); }

protected:
    bool IsDeviceOnline(uint32_t id) override { return id == online; }
};

/** The menu as it pops up, greyed entries greyed; then nothing is chosen. */
std::optional<int> ShootMenu(ModalRequest& r, const std::string& name) {
    QMenu menu;
    for (const auto& item : r.menu->Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(QString::fromStdString(item.text))->setEnabled(!(item.flags & MF_GRAYED));
    }
    menu.popup(QPoint(r.point.x, r.point.y));
    Settle();
    g_screens.Save(menu.grab().toImage(), name);
    g_screens.SaveScreen(name + "-screen");
    menu.close();
    return 0;
}

/** A network of the program's own for the LAN search; false when none can be made. */
bool OwnNetwork() {
    return ::unshare(CLONE_NEWNET) == 0 &&
           std::system("ip link set lo up && ip route add 255.255.255.255 dev lo src 127.0.0.1 "
                       ">/dev/null 2>&1") == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool network = OwnNetwork();
    QApplication app(argc, argv);
    InstallOrvoUi();
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    CurrentUserRecord user;
    user.User_Level = USER_LEVEL_ADMINISTRATOR;
    user.User_Right = ALL_USER_RIGHTS;
    std::snprintf(user.userName, sizeof user.userName, "admin");
    CurrentUser::Instance()->SetRecord(user);

    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    const uint32_t north = tree->AddRegion(0, "North building");
    const uint32_t lobby = tree->AddRegion(north, "Lobby");
    const uint32_t dvr = tree->AddDevice(lobby, "Lobby DVR", "10.0.0.20", 5000, "admin", "", 4, 0);
    const uint32_t cam =
        tree->AddDevice(north, "Gate camera", "10.0.0.21", 5000, "admin", "", 1, 1);
    tree->AddDevice(tree->AddRegion(0, "Yard"), "Yard NVR", "10.0.0.22", 5000, "admin", "", 8, 2);
    const uint32_t entrance = tree->AddGroup("Entrance");
    ChannelRecord channels[256];
    tree->GetDeviceChannels(dvr, channels);
    tree->RenameChannel(channels[0].channelId, "Front door");
    tree->AddChannelToGroup(channels[0].channelId, entrance);
    tree->GetDeviceChannels(cam, channels);
    tree->AddChannelToGroup(channels[0].channelId, entrance);
    tree->AddGroup("Parking");

    ipcsim::CLanCamera found1{"cam-a", "00:11:22:33:44:31", "10.0.0.31", 0x58590001};
    ipcsim::CLanCamera found2{"dvr-b", "00:11:22:33:44:32", "10.0.0.9", 0x58590002};
    found2.SetSubType(105);

    CDialog main(9934, nullptr);
    RunModal(main, [&] {
        main.MoveWindow(40, 40, 1110, 720);
        CScreensView view(&main);
        view.Create(CDeviceManageDlg::IDD, &main);
        CRect client;
        main.GetClientRect(&client);
        view.MoveWindow(0, 0, client.Width(), client.Height());
        view.ShowWindow(SW_SHOW);
        view.Relayout(0, 0);
        view.online = dvr;
        view.Refresh();
        view.DeviceTree().Expand(view.NodeItem(dvr), TVE_EXPAND);
        view.GroupTree().Expand(view.GroupTree().GetRootItem(), TVE_EXPAND);
        g_screens.Shoot(&main, "devmanage-view");

        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            return r.kind == ModalRequest::Kind::PopupMenu ? ShootMenu(r, "devmanage-area-menu")
                                                           : std::nullopt;
        });
        CTreeCtrl& devices = view.DeviceTree();
        CRect treeRect;
        devices.GetClientRect(&treeRect);
        CPoint empty(treeRect.right - 30, treeRect.bottom - 30);
        devices.ClientToScreen(&empty);
        QCursor::setPos(empty.x, empty.y);
        devices.SendMessage(WM_RBUTTONUP, 0, 0);
        SetModalHook({});

        {
            CAddAreaDlg area;
            area.m_caption = CLangTable::Instance()->GetText(786);
            area.m_parentName = "North building";
            area.m_name = "East wing";
            RunModal(area, [&] { g_screens.Shoot(&area, "devmanage-add-area"); });
        }
        {
            CModifyChannelDlg name;
            name.m_caption = CLangTable::Instance()->GetText(792);
            name.m_label = CLangTable::Instance()->GetText(584);
            name.m_name = "Front door";
            RunModal(name, [&] { g_screens.Shoot(&name, "devmanage-modify-channel"); });
        }
        {
            CAddDeviceDlg modify(DEVICE_DLG_MODIFY, nullptr);
            modify.m_caption = CLangTable::Instance()->GetText(790);
            modify.m_areaName = "Lobby";
            modify.m_deviceName = "Lobby DVR";
            modify.m_deviceAddress = "10.0.0.20";
            modify.m_devicePort = "5000";
            modify.m_deviceUser = "admin";
            modify.m_channelCountText = "4";
            modify.m_deviceKind = 0;
            RunModal(modify, [&] { g_screens.Shoot(&modify, "devmanage-modify-device"); });
        }
        {
            CAddDeviceDlg add(DEVICE_DLG_ADD, nullptr);
            add.m_caption = CLangTable::Instance()->GetText(787);
            add.m_areaName = "Yard";
            add.SetView(&view);
            RunModal(add, [&] {
                g_screens.Shoot(&add, "devmanage-add-device");
                if (!network || !found1.Start() || !found2.Start())
                    return;
                add.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_SEARCH, BN_CLICKED), 0);
                testing_support::Eventually(
                    [&] { return found1.Answered() == 3 && found2.Answered() == 3; }, 5000);
                CRect closed;
                add.GetWindowRect(&closed);
                // Until the search has ended and the list area has opened.
                testing_support::AdvanceUntil(
                    [&] {
                        Settle(1);
                        CRect now;
                        add.GetWindowRect(&now);
                        return !add.IsSearching() &&
                               now.Height() >= closed.Height() + CAddDeviceDlg::kListAreaHeight;
                    },
                    30, 400, 2);
                g_screens.Shoot(&add, "devmanage-add-device-search");
            });
        }
        view.DestroyWindow();
        main.EndDialog(IDOK);
    });
    platform::os::TestClock::Reset();
    found1.Stop();
    found2.Stop();
    tree->UnloadTree();
    orvo::engine::ShutdownOperationLog();
    return g_screens.Failures() == 0 ? 0 : 1;
}
