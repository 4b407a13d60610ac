// Saves pictures of the remote configuration view as PNG files into the folder
// given as the first argument: the view with its device list, the DVR menu of
// a model-108 DVR and of an NVR, the loading dialog, the group popup, the date
// and time page, the DDNS page in both layouts, the boxes 731 and 954, and the
// channel selector of the per-channel pages (on a page of the tests, 20 channels,
// the second group shown with channel 18 selected).
// The device is scripted (FakeConfigCalls). Under Xvfb (tests/ui/screens.sh)
// a grab of the whole screen is saved as well.
#include "orvo/rcfg/ChannelSelectorTestPage.h"
#include "orvo/rcfg/FakeConfigCalls.h"

#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "orvo/rcfg/frame/RemoteConfigMessages.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"

#include "TempDir.h"
#include "ui/ScreenShots.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <cstring>
#include <filesystem>

using namespace platform::ui;
using rcfg_tests::Bytes;

namespace {
using testing_support::Settle;
// Shared by the menu grabber, the modal hook and main; its failure count becomes the exit code.
testing_support::WindowScreens g_screens;

// Both templates are registered during static initialisation, so they are in place when main
// creates the host and the channel page by id.
const DialogRegistrar kChannelPage(rcfg_tests::TestChannelPageTemplate());
const DialogRegistrar kHost(templates::Dialog(9320, 740, 470, WS_POPUP | WS_CAPTION,
                                              "Remote Config", {}));

// Rebuilds the requested menu as a QMenu from the item texts alone, so no other item state appears
// in the picture. It returns 0, a definite answer to the modal request, with no command picked.
std::optional<int> ShootMenu(ModalRequest& r, const std::string& name) {
    QMenu menu;
    for (const auto& item : r.menu->Items())
        menu.addAction(QString::fromStdString(item.text));
    // popup() returns at once, whereas exec() would block here until somebody closed the menu.
    menu.popup(QPoint(r.point.x, r.point.y));
    Settle();
    g_screens.Save(menu.grab().toImage(), name);
    g_screens.SaveScreen(name + "-screen");
    menu.close();
    return 0;
}

Bytes DateTime() {
    Bytes b(DvrDateTime::kSize, 0);
    b[4] = 1, b[5] = 2, b[6] = 27, b[7] = 1;
    std::strcpy(reinterpret_cast<char*>(b.data() + 12), "pool.ntp.org");
    return b;
}

// Starts from a zeroed block and writes three texts at offsets 16, 148 and 280. They lie 132 bytes
// apart, so each text with its ending zero has to stay below that length or it runs into the next.
Bytes Ddns() {
    Bytes b(DvrDdns::kSize, 0);
    b[4] = 1, b[6] = 60, b[8] = 2, b[12] = 1;
    std::strcpy(reinterpret_cast<char*>(b.data() + 16), "orvo-sim");
    std::strcpy(reinterpret_cast<char*>(b.data() + 148), "ddns-secret");
    std::strcpy(reinterpret_cast<char*>(b.data() + 280), "orvo-sim.example");
    return b;
}

// Joins four records of 68 bytes into one block of 272. Each has its number, 1 to 4, in byte 0 and
// the host name from byte 4, which leaves 64 bytes for the name and its ending zero.
Bytes Providers() {
    Bytes list;
    const char* hosts[] = {"www.dyndns.com", "www.no-ip.com", "www.ddns-email.com",
                           "www.ddns-fixed.com"};
    for (int i = 0; i < 4; ++i) {
        Bytes r(68, 0);
        r[0] = uint8_t(i + 1);
        std::strcpy(reinterpret_cast<char*>(r.data() + 4), hosts[i]);
        list.insert(list.end(), r.begin(), r.end());
    }
    return list;
}

class CHost : public CDialog {
public:
    CHost() : CDialog(9320, nullptr) {}
};
} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    InstallOrvoUi();
    // Made absolute here, so a later change of the working directory cannot move the output.
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    CurrentUserRecord user;
    std::snprintf(user.userName, sizeof user.userName, "admin");
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);

    // The frame below keeps working with a pointer to this object, so it is declared outside the
    // frame's block and outlives it.
    rcfg_tests::FakeConfigCalls calls;
    calls.AddNode(0, 10, 0, "Head office");
    calls.AddNode(10, 101, 1, "Lobby DVR");
    calls.AddNode(10, 102, 1, "Yard NVR", 2);
    calls.AddNode(0, 20, 0, "Warehouse");
    calls.AddNode(20, 201, 1, "Dock DVR");
    calls.status[201] = 0;
    calls.model[101] = 108;
    calls.model[102] = 100;
    // The general fill comes first, so that the three blocks set after it keep their hand-made
    // contents.
    for (uint32_t node : {101u, 102u}) {
        calls.FillAllBlocks(node);
        calls.SetBlock(node, DVRCFG_DATE_TIME, DateTime());
        calls.SetBlock(node, DVRCFG_DDNS, Ddns());
        calls.SetBlock(node, DVRCFG_DDNS_PROVIDERS, Providers());
    }

    std::string boxName;
    // Answers every modal request in code, so the run never waits for a user. A message box is
    // pictured only while boxName is set; otherwise it is just answered.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind == ModalRequest::Kind::PopupMenu)
            return ShootMenu(r, "rcfg-group-popup");
        if (auto* box = dynamic_cast<CWarringDlg*>(r.window)) {
            if (!boxName.empty())
                g_screens.Shoot(box, boxName);
            // The box is recognised by its text in the loaded language. 731 gets Cancel, every
            // other box OK.
            return box->m_text == CLangTable::Instance()->GetText(731) ? IDCANCEL : IDOK;
        }
        return IDOK;
    });

    CHost host;
    host.Create(9320, nullptr);
    host.SetWindowPos(nullptr, 0, 0, 1110, 764, SWP_NOZORDER);
    host.ShowWindow(SW_SHOW);
    {
        CRemoteConfigTitle frame(&host, &calls);
        frame.Create(CRemoteConfigTitle::IDD, &host);
        frame.SetWindowPos(nullptr, 0, 0, 1100, 740, SWP_NOZORDER);
        frame.LayoutPanels(CSize(0, 0));
        frame.ShowWindow(SW_SHOW);
        frame.DeviceList().UpdateDeviceIcons();
        g_screens.Shoot(&frame, "rcfg-view");

        bool shotLoading = false;
        frame.SetLoadingObserver([&](CLoadingDlg& d) {
            // The observer can be called many times in one load: with progress 40, 50, 60 the
            // picture is taken at 50. The flag stays set, so the second device's load adds no
            // other picture.
            if (!shotLoading && d.Progress() >= 50) {
                shotLoading = true;
                g_screens.Shoot(&d, "rcfg-loading");
            }
        });
        // The message carries no device, both its parameters being 0, so the device to open must
        // be set on the calls beforehand.
        calls.configDevice = 101;
        frame.SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
        frame.DeviceList().UpdateDeviceIcons();
        g_screens.Shoot(&frame, "rcfg-menu-model-108");
        frame.OnGroupMenu();

        frame.ShowDateTimePage();
        g_screens.Shoot(&frame, "rcfg-date-time");
        frame.OnBackToMenu();
        frame.ShowDdnsPage();
        g_screens.Shoot(&frame, "rcfg-ddns");
        auto* provider = dynamic_cast<CComboBox*>(frame.m_ddnsPage.GetDlgItem(IDC_DDNS_PROVIDER));
        provider->SetCurSel(3);
        // As in MFC, SetCurSel from code sends no change notification, so the handler is called
        // directly to switch the layout.
        frame.m_ddnsPage.OnProviderChange();
        g_screens.Shoot(&frame, "rcfg-ddns-email-login");

        frame.ShowDateTimePage();
        auto* zone = dynamic_cast<CComboBox*>(frame.m_dateTimePage.GetDlgItem(IDC_DT_TIME_ZONE));
        zone->SetCurSel(3);
        // The time zone was changed but not applied, so leaving the page raises box 731. The name
        // is set only around this call, which keeps other boxes out of the picture.
        boxName = "rcfg-box-731";
        frame.ShowSystemPage();
        boxName.clear();

        calls.configDevice = 102;
        frame.SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
        g_screens.Shoot(&frame, "rcfg-menu-nvr");

        QCursor::setPos(QPoint(300, 300));
        frame.SendMessage(WM_SHOWWINDOW, FALSE, 0);
        frame.OnBackToMenu();
        frame.ShowDdnsPage();
        boxName = "rcfg-box-954";
        frame.m_ddnsPage.ApplyConfig();
        boxName.clear();
        frame.DestroyWindow();
    }
    {
        // Declared before the page that points to it, so it is destroyed after the page.
        rcfg_tests::ChannelPageHost store;
        store.Fill(20);
        rcfg_tests::CTestChannelPage page;
        page.SetHost(&store);
        page.Create(rcfg_tests::CTestChannelPage::IDD, &host);
        page.SetWindowPos(nullptr, 0, 0, 640, 500, SWP_NOZORDER);
        page.ShowWindow(SW_SHOW);
        page.LoadFromCache();
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_NEXT_GROUP, BN_CLICKED), 0);
        // The second button of the second group: groups hold 16 channels, so that group starts at
        // channel 17 and this button selects 18.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_BUTTON_FIRST + 1, BN_CLICKED), 0);
        g_screens.Shoot(&page, "rcfg-channel-selector");
        page.DestroyWindow();
    }
    host.DestroyWindow();
    // The hook refers to locals of main, so it is removed before they go out of scope.
    SetModalHook({});
    orvo::engine::ShutdownOperationLog();
    return g_screens.Failures() == 0 ? 0 : 1;
}
