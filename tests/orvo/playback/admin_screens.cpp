// Saves pictures of the administration views as PNG files into the folder given
// as the first argument: the account dialog in both modes, the user management
// view with three accounts and bob's rights, the local settings view of a new
// config.dat, and the log search view with a listed result. Under Xvfb
// (tests/ui/screens.sh) a full-screen grab of each is saved as well. It runs in
// a private program folder, which it removes at the end.
#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/CLocalConfigDlg.h"
#include "orvo/devices/CUserAdd.h"
#include "orvo/devices/CUserManageDlg.h"
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CLogSearchDlg.h"
#include "os/Clock.h"
#include "platform/ui/ModalHook.h"

#include "TempDir.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;

namespace {
using testing_support::RunModal;
using testing_support::Settle;
testing_support::WindowScreens g_screens;

/** A view as the main window shows it: a child page placed in a 1024 x 676 area. */
template <class View> void ShowView(View& view, const std::function<void()>& fill) {
    view.Create(View::IDD, nullptr);
    view.MoveWindow(40, 40, 1024, 676);
    view.ShowWindow(SW_SHOW);
    fill();
}

void AddLogRow(const char* time, const char* user, int major, int minor, const std::string& text) {
    CADODB db;
    if (db.OpenLogDatabase())
        db.Execute("INSERT INTO C_LOG_INFO (Log_Time, Log_Operate_User, Log_Major_Type,"
                   " Log_Minor_Type, Log_Content) VALUES (?, ?, ?, ?, ?)",
                   {std::string(time), std::string(user), int64_t(major), int64_t(minor), text});
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallOrvoUi();
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    orvo::engine::SetPasswordHashIterations(64);
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        return r.kind == ModalRequest::Kind::Dialog ? std::nullopt : std::optional<int>(IDOK);
    });
    CurrentUser* user = CurrentUser::Instance();
    user->SetCredentials("admin", "907381");
    user->CheckLogin();
    orvo::engine::AddUserAccount("bob", "pw", USER_LEVEL_USUAL);
    orvo::engine::AddUserAccount("carol", "pw", USER_LEVEL_USUAL);

    {
        CUserAdd add(nullptr, USER_DLG_ADD);
        RunModal(add, [&] {
            add.SetDlgItemText(IDC_USERADD_NAME, "dave");
            add.SetDlgItemText(IDC_USERADD_PASSWORD, "secret");
            add.SetDlgItemText(IDC_USERADD_CONFIRM, "secret");
            g_screens.Shoot(&add, "useradd-add");
        });
        CUserAdd change(nullptr, USER_DLG_CHANGE_PASSWORD);
        change.SetUserName("bob");
        RunModal(change, [&] {
            change.SetDlgItemText(IDC_USERADD_PASSWORD, "pw");
            change.SetDlgItemText(IDC_USERADD_NEW_PASSWORD, "new");
            change.SetDlgItemText(IDC_USERADD_CONFIRM, "new");
            g_screens.Shoot(&change, "useradd-change-password");
        });
    }
    {
        CUserManageDlg users;
        ShowView(users, [&] {
            users.Relayout(0, 0);
            users.LoadUsers();
            users.UserList().SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
            users.UserList().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED,
                                          LVIS_SELECTED | LVIS_FOCUSED);
        });
        g_screens.Shoot(&users, "user-manage");
    }
    {
        CLocalConfigDlg local;
        ShowView(local, [&] { local.Relayout(0, 0); });
        g_screens.Shoot(&local, "local-config");
        CLocalConfigFile::Instance()->Close();
    }
    {
        const std::string today = orvo::engine::FormatLogTime(platform::os::UtcMillis() / 1000);
        const std::string day = today.substr(0, 10);
        AddLogRow((day + " 00:00:05").c_str(), "admin", 2, 14, "Login");
        AddLogRow((day + " 00:01:10").c_str(), "admin", 2, 1, "Live: dvr channel 1");
        AddLogRow((day + " 00:02:20").c_str(), "admin", 2, 10, "[Record Path]: Modify");
        AddLogRow((day + " 00:03:30").c_str(), "bob", 1, 1, "Motion: dvr channel 2");
        AddLogRow((day + " 00:04:40").c_str(), "bob", 1, 5, "Start PIR Alarm: camera");
        CLogSearchDlg log;
        ShowView(log, [&] {
            log.Relayout(0, 0);
            log.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGSEARCH_SEARCH, BN_CLICKED), 0);
        });
        g_screens.Shoot(&log, "log-search");
    }

    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    SetModalHook({});
    return g_screens.Failures() == 0 ? 0 : 1;
}
