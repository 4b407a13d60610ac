// Saves pictures of the login window and the lock screen as PNG files into the
// folder given as the first argument: the login at a fresh start and with a
// remembered entry, its "Username or password wrong!" box, and the lock over a
// stand-in main window. Under Xvfb (tests/ui/screens.sh) a full-screen grab of
// each is saved as well. It runs in a private program folder and working
// directory, which it removes at the end.
#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/devices/CLoginDlg.h"
#include "orvo/devices/LoginInfoFile.h"
#include "orvo/devices/LoginLanguages.h"
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"

#include "TempDir.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;

namespace {
using testing_support::RunModal;
using testing_support::Settle;
testing_support::WindowScreens g_screens;

// The stand-in for the main window under the lock: a dark video area with a caption.
const DialogTemplate kMain = templates::Dialog(
    9932, 560, 400, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Orvo",
    {templates::Static(100, 10, 10, 300, 10, "Live view (stand-in main window)")});
const DialogRegistrar kMainReg(kMain);

void AddAccount(const std::string& name, const std::string& password, int64_t logins) {
    orvo::engine::AddUserAccount(name, password, USER_LEVEL_USUAL);
    CADODB db;
    if (db.OpenUserDatabase())
        db.Execute("UPDATE C_USER_CONFIG_INFO SET User_Login = ? WHERE User_Name = ?",
                   {logins, name});
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallOrvoUi();
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    const std::filesystem::path oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(home.path());
    orvo::engine::SetPasswordHashIterations(64);
    SetLocaleNameSource([] { return std::string("en_US.UTF-8"); });
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        return r.kind == ModalRequest::Kind::Dialog ? std::nullopt : std::optional<int>(IDOK);
    });

    {
        CLoginDlg fresh;
        RunModal(fresh, [&] { g_screens.Shoot(&fresh, "login-fresh"); });
    }
    AddAccount("operator", "op", 5);
    AddAccount("bob", "pw", 2);
    SaveLoginInfo(LoginInfoPath(home.path()), LoginInfo{1, 1, "bob", ""});
    {
        CLoginDlg remembered;
        RunModal(remembered, [&] {
            g_screens.Shoot(&remembered, "login-remembered");
            remembered.SetDlgItemText(IDC_LOGIN_PASSWORD, "wrong");
            SetModalHook([&](ModalRequest& r) -> std::optional<int> {
                if (auto* box = dynamic_cast<CWarringDlg*>(r.window)) {
                    g_screens.Shoot(box, "login-741");
                    return IDOK;
                }
                return std::nullopt;
            });
            remembered.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BUTTON, BN_CLICKED), 0);
            remembered.SetDlgItemText(IDC_LOGIN_PASSWORD, "pw");
            remembered.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BUTTON, BN_CLICKED), 0);
        });
    }
    {
        CDialog main(9932, nullptr);
        RunModal(main, [&] {
            main.MoveWindow(100, 80, 840, 650);
            CLockDlg lock;
            RunModal(lock, [&] {
                lock.SetDlgItemText(IDC_LOCK_PASSWORD, "pw");
                g_screens.Shoot(&lock, "lock-over-main");
                lock.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            });
            main.EndDialog(IDOK);
        });
    }

    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    SetModalHook({});
    std::filesystem::current_path(oldCwd);
    return g_screens.Failures() == 0 ? 0 : 1;
}
