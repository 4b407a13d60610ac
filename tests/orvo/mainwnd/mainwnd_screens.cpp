// Saves pictures of the main window as PNG files into the folder given as the
// first argument: every view (empty: no device, no search), the function panel
// with its hover caption, the more-views menu's six views, the About box, the
// exit question and the lock over the main window. Under Xvfb
// (tests/ui/screens.sh) a grab of the whole screen is saved as well. It runs in
// a private program folder, which it removes at the end.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/engine/CADODB.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/ModalHook.h"

#include "orvo/OperatorScreens.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;

namespace {
using testing_support::Settle;
testing_support::WindowScreens g_screens;

/** Opens the menu for real, saves a picture of it, then picks command. */
std::optional<int> ShootMenu(ModalRequest& r, const std::string& name, int command) {
    QMenu menu;
    for (const auto& item : r.menu->Items())
        menu.addAction(QString::fromStdString(item.text));
    menu.popup(QPoint(r.point.x, r.point.y));
    Settle();
    g_screens.Save(menu.grab().toImage(), name);
    g_screens.SaveScreen(name + "-screen");
    menu.close();
    return command;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    testing_support::OperatorScreens session(argc, argv, g_screens);

    AppSettings app;
    app.ProgramFolder = session.Home().string() + "/";
    CKelmUIDlg main(app);
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind != ModalRequest::Kind::Dialog || r.window != &main)
            return std::nullopt;
        auto command = [&](UINT id) {
            main.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            Settle();
        };
        g_screens.Shoot(&main, "main-control-panel");
        main.FunctionPanel.SendMessage(WM_BUTTON_HOVER, 1623, 0);
        g_screens.Shoot(&main, "main-control-panel-hover");
        struct View {
            UINT command;
            const char* name;
        };
        for (const View& v : {View{2001, "main-live"}, View{2002, "main-time-search"},
                              View{2003, "main-file-manage"}, View{2004, "main-event-search"},
                              View{2005, "main-remote-backup"}, View{2006, "main-log-search"},
                              View{2007, "main-device-manage"}, View{2008, "main-local-config"},
                              View{2009, "main-remote-config"}, View{2010, "main-user-manage"}}) {
            command(v.command);
            g_screens.Shoot(&main, v.name);
        }
        SetModalHook([&](ModalRequest& m) -> std::optional<int> {
            if (m.kind == ModalRequest::Kind::PopupMenu)
                return ShootMenu(m, "main-more-views-menu", 2001);
            if (auto* about = dynamic_cast<CAboutDlg*>(m.window)) {
                g_screens.Shoot(about, "main-about");
                return IDOK;
            }
            if (auto* ask = dynamic_cast<CMessageBoxDlg*>(m.window)) {
                g_screens.Shoot(ask, "main-exit-question");
                return IDCANCEL;
            }
            if (auto* lock = dynamic_cast<CLockDlg*>(m.window)) {
                lock->SetDlgItemText(IDC_LOCK_PASSWORD, "op");
                g_screens.Shoot(lock, "main-lock");
                lock->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return std::nullopt;
            }
            return std::nullopt;
        });
        command(IDC_MORE_VIEWS);
        g_screens.Shoot(&main, "main-more-views-live");
        command(ID_HELP_ABOUT);
        command(IDC_LOCK);
        command(IDC_CLOSE);
        return IDCANCEL;
    });
    main.DoModal();
    SetModalHook({});
    return session.Finish();
}
