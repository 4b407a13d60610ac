#pragma once
// What the screenshot programs of the main window share: the UI kit, the
// folder of the pictures (the program's first argument), a program folder of
// their own as the working folder, English texts and an administrator
// ("operator") logged in; at the end the program's shared state is closed,
// the working folder restored, and the exit code says whether every picture
// was saved.
#include <filesystem>

#include "TempDir.h"
#include "db/SqliteDatabase.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "ui/ScreenFiles.h"

namespace testing_support {

class OperatorScreens {
public:
    /** After the QApplication: everything up to the operator's log-in. */
    OperatorScreens(int argc, char** argv, ScreenFiles& screens)
        : m_screens(screens), m_oldCwd(std::filesystem::current_path()) {
        InstallOrvoUi();
        screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
        std::filesystem::current_path(m_home.path());
        orvo::engine::SetPasswordHashIterations(64);
        CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
        orvo::engine::AddUserAccount("operator", "op", USER_LEVEL_ADMINISTRATOR);
        CurrentUser::Instance()->SetCredentials("operator", "op");
        CurrentUser::Instance()->CheckLogin();
    }
    OperatorScreens(const OperatorScreens&) = delete;
    OperatorScreens& operator=(const OperatorScreens&) = delete;

    /** The program folder (and working folder) of the run. */
    const std::filesystem::path& Home() const { return m_home.path(); }

    /** After the windows are gone: closes the shared state; the exit code. */
    int Finish() {
        CKelmUIDlg::ReleaseVideoLibraries();
        CLocalConfigFile::Instance()->Close();
        orvo::engine::ShutdownOperationLog();
        platform::db::CloseSharedDatabases();
        std::filesystem::current_path(m_oldCwd);
        return m_screens.Failures() == 0 ? 0 : 1;
    }

private:
    ScreenFiles& m_screens;
    std::filesystem::path m_oldCwd;
    ProgramFolderScope m_home;
};

} // namespace testing_support
