// Saves pictures of the camera side of the remote configuration view as PNG
// files into the folder given as the first argument: the camera menu laid out
// for a PTZ dome with IR lamp (0xA21), the PIR camera (0xC10) and an ordinary
// camera, the page popup of the Advance Configure group, the Time page, the
// restart question and the "Save Failed!" box. The camera is scripted
// (FakeConfigCalls). Under Xvfb (tests/ui/screens.sh) a grab of the whole
// screen is saved as well.
#include "orvo/rcfg/FakeConfigCalls.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "orvo/rcfg/frame/RemoteConfigMessages.h"
#include "orvo/rcfg/ipcpages/IpcConfigMessages.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"

#include "TempDir.h"
#include "ui/ScreenShots.h"

#include <QApplication>
#include <QMenu>

#include <cstring>
#include <filesystem>

using namespace platform::ui;
using rcfg_tests::Bytes;

namespace {
using testing_support::Settle;
// Saves the pictures and counts those that fail. It stands at namespace scope because the menu
// helper, the hook and main all use it; main sets its folder before the first picture.
testing_support::WindowScreens g_screens;

const DialogRegistrar kHost(templates::Dialog(9321, 740, 470, WS_POPUP | WS_CAPTION,
                                              "Remote Config", {}));

class CHost : public CDialog {
public:
    CHost() : CDialog(9321, nullptr) {}
};

// Pictures a popup menu without waiting for a user: the items are copied into a QMenu, popup
// returns at once, and Settle lets it be drawn before the grab. The 0 returned means that no
// command was chosen, so the frame stays on its page.
std::optional<int> ShootMenu(ModalRequest& r, const std::string& name) {
    QMenu menu;
    for (const auto& item : r.menu->Items())
        menu.addAction(QString::fromStdString(item.text));
    menu.popup(QPoint(r.point.x, r.point.y));
    Settle();
    g_screens.Save(menu.grab().toImage(), name);
    g_screens.SaveScreen(name + "-screen");
    menu.close();
    return 0;
}

// Gives a camera the blocks its pages read, zero-filled at the listed sizes. Only 0xB061 has
// content: three 32-bit words in bytes 0 to 11, then a text from byte 12 that the zero fill ends.
void Camera(rcfg_tests::FakeConfigCalls& calls, uint32_t node) {
    const std::pair<uint32_t, uint32_t> blocks[] = {
        {0xB00E, 20}, {0xB024, 20},  {0xB09A, 20},  {0xB005, 96},  {0xB015, 16},  {0xB00A, 228},
        {0xB011, 64}, {0xB025, 96},  {0xB014, 136}, {0xB06A, 524}, {0xB018, 620}, {0xB01C, 248},
        {0xB026, 12}, {0xB00C, 408}, {0xB007, 272}, {0xB019, 388}, {0xB02B, 228}, {0xB308, 12},
        {0xB401, 24}, {0xB06B, 32},  {0xB412, 8},   {0xB413, 8},   {0xB501, 12},  {0xB404, 8},
        {0xB009, 16}, {0xB060, 268}};
    for (const auto& [id, size] : blocks)
        calls.SetCameraBlock(node, id, Bytes(size, 0));
    Bytes time(44, 0);
    const uint32_t words[] = {1, 25, 123};
    std::memcpy(time.data(), words, sizeof words);
    std::strcpy(reinterpret_cast<char*>(time.data() + 12), "192.168.1.10");
    calls.SetCameraBlock(node, 0xB061, time);
}

// The script holds one capability answer for all cameras, with the model in bytes 4 to 7. It must
// therefore be set again before each camera is opened.
void Model(rcfg_tests::FakeConfigCalls& calls, uint32_t model) {
    calls.capability.assign(76, 0);
    std::memcpy(calls.capability.data() + 4, &model, 4);
}
} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    InstallOrvoUi();
    // Made absolute at once, so that a relative argument keeps meaning the folder the program was
    // started in.
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    CurrentUserRecord user;
    std::snprintf(user.userName, sizeof user.userName, "admin");
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);

    rcfg_tests::FakeConfigCalls calls;
    calls.AddNode(0, 10, 0, "Head office");
    calls.AddNode(10, 301, 1, "Gate dome", 1);
    calls.AddNode(10, 302, 1, "Hall PIR camera", 1);
    calls.AddNode(10, 303, 1, "Yard camera", 1);
    for (uint32_t node : {301u, 302u, 303u})
        Camera(calls, node);
    // A fixed clock keeps the pictures the same from one run to the next.
    calls.clock = {2026, 5, 6, 9, 5, 3};

    std::string menuName = "ipc-page-popup-advanced";
    std::string boxName;
    // Nothing waits for a user here. Popups are pictured, and the restart question is pictured and
    // cancelled, so no restart follows. A warning box is pictured only while boxName is set and
    // gets OK either way. Both names are captured by reference, so main can change them between
    // steps.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind == ModalRequest::Kind::PopupMenu)
            return ShootMenu(r, menuName);
        if (auto* ask = dynamic_cast<CMessageBoxDlg*>(r.window)) {
            g_screens.Shoot(ask, "ipc-restart-question");
            return IDCANCEL;
        }
        if (auto* box = dynamic_cast<CWarringDlg*>(r.window))
            if (!boxName.empty())
                g_screens.Shoot(box, boxName);
        return IDOK;
    });

    CHost host;
    host.Create(9321, nullptr);
    host.SetWindowPos(nullptr, 0, 0, 1110, 764, SWP_NOZORDER);
    host.ShowWindow(SW_SHOW);
    {
        // The frame lives in a block of its own, so it is gone before the host window is
        // destroyed.
        CRemoteConfigTitle frame(&host, &calls);
        frame.Create(CRemoteConfigTitle::IDD, &host);
        frame.SetWindowPos(nullptr, 0, 0, 1100, 740, SWP_NOZORDER);
        frame.LayoutPanels(CSize(0, 0));
        frame.ShowWindow(SW_SHOW);
        frame.DeviceList().UpdateDeviceIcons();

        const std::pair<uint32_t, uint32_t> cameras[] = {{301, 0xA21}, {302, 0xC10}, {303, 0x600}};
        const char* names[] = {"ipc-menu-a21", "ipc-menu-c10", "ipc-menu-plain"};
        for (int i = 0; i < 3; ++i) {
            // The model comes before the open message, since the menu is laid out from it; the
            // other way round, camera 302 would still be shown as 0xA21.
            Model(calls, cameras[i].second);
            calls.configDevice = cameras[i].first;
            frame.SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
            g_screens.Shoot(&frame, names[i]);
            if (i == 0) {
                // Done for the first camera only: opening the page menu from the disk page runs
                // the hook, which saves the popup under menuName. Then the frame returns to the
                // camera menu for the next camera.
                frame.ShowIpcDiskPage();
                frame.OnIpcPageMenu();
                frame.OnIpcBackToMenu();
            }
        }
        // The loop ended with camera 303, so this page and the steps below belong to it.
        frame.ShowIpcTimePage();
        g_screens.Shoot(&frame, "ipc-time-page");
        frame.ShowIpcRestartPage();
        frame.m_ipcRestartPage.OnRestart();
        // Makes the camera refuse the time block, so the save below fails and brings up its box.
        calls.setRefuse = {{0xB061, 0}};
        frame.ShowIpcTimePage();
        // Set just around the save, so that no other box is saved under this name.
        boxName = "ipc-box-183";
        frame.m_ipcTimePage.OnSave();
        boxName.clear();
        frame.DestroyWindow();
    }
    host.DestroyWindow();
    // The hook refers to local variables of main, so it is removed before they go.
    SetModalHook({});
    // The log is closed while home, and with it the program folder, is still in place.
    orvo::engine::ShutdownOperationLog();
    // A picture that could not be saved turns into exit code 1, which a calling script can test.
    return g_screens.Failures() == 0 ? 0 : 1;
}
