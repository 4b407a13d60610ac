/*
 * Redirects process-wide state (current directory, hash cost, error reporter, locale source, modal
 * hook) to the running test object and puts it back afterwards. While a test runs, modal windows
 * reach Answer and engine errors reach the reporter, and both are collected in vectors the test
 * compares. The helpers prepare the user table, Login.dat or a language file before the code under
 * test runs, and read the results back from the database or disk.
 */
#pragma once
// The login window and the lock screen under test: the UI application, a
// private program folder (user and log databases, language files) and working
// directory (LogFile/Login.dat), cheap password hashing, an English system
// locale, and a modal hook that answers every message box with OK and keeps
// what it said (onBox sees each while it is up). Dialogs of the test itself
// go to onDialog.
#include "db/SqliteDatabase.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/devices/LoginLanguages.h"
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/EngineReport.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ModalHook.h"

#include "TempDir.h"
#include "os/AtomicFile.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace identity_tests {

using Bytes = std::vector<uint8_t>;

// Filled from plain message boxes and from CWarringDlg alike, so a test compares both in one list.
struct ShownBox {
    std::string caption;
    std::string text;
};

class IdentityUiTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it first: the callbacks set here capture
    // this object.
    void SetUp() override {
        testing_support::EnsureUiApp();
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_cwd.path());
        orvo::engine::SetPasswordHashIterations(64);
        orvo::engine::SetEngineErrorReporter(
            [this](const std::string& caption, const std::string& text) {
                errors.push_back(caption + "|" + text);
            });
        // Asks for the member on each call, so a test may change locale midway.
        SetLocaleNameSource([this] { return locale; });
        platform::ui::SetModalHook(
            [this](platform::ui::ModalRequest& r) -> std::optional<int> { return Answer(r); });
    }

    // The hook, the locale source and the reporter point into this object and must be cleared
    // before it is destroyed. The user, language table and hash cost outlive the test and would
    // leak into the next one.
    void TearDown() override {
        platform::ui::SetModalHook({});
        orvo::engine::ShutdownOperationLog();
        platform::db::CloseSharedDatabases();
        SetLocaleNameSource({});
        orvo::engine::SetEngineErrorReporter({});
        orvo::engine::SetPasswordHashIterations(orvo::engine::kDefaultPasswordIterations);
        CurrentUser::Instance()->SetCredentials("", "");
        CurrentUser::Instance()->SetRecord(CurrentUserRecord{});
        CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
        // Members are destroyed after TearDown, so the process has left the temporary directory
        // before m_cwd goes.
        std::filesystem::current_path(m_oldCwd);
    }

    std::optional<int> Answer(platform::ui::ModalRequest& r) {
        using Kind = platform::ui::ModalRequest::Kind;
        if (r.kind == Kind::MessageBox) {
            boxes.push_back({r.caption, r.text});
            return IDOK;
        }
        if (r.kind == Kind::Dialog) {
            // Tested before onDialog, so that a test's dialog script never receives the program's
            // own boxes. The text is stored before onBox runs, which can therefore already find it
            // in boxes.
            if (auto* box = dynamic_cast<CWarringDlg*>(r.window)) {
                boxes.push_back({box->m_caption, box->m_text});
                if (onBox)
                    onBox(box);
                return IDOK;
            }
            if (onDialog)
                return onDialog(r.window);
        }
        // No answer from here: the request is left to the caller of the hook.
        return std::nullopt;
    }

    /** An account of level 4 with that many logins behind it. */
    void AddAccount(const std::string& name, const std::string& password, uint32_t logins,
                    uint32_t rights = NEW_USER_RIGHTS) {
        ASSERT_TRUE(orvo::engine::AddUserAccount(name, password, USER_LEVEL_USUAL)) << name;
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        // AddUserAccount takes neither logins nor rights, so they are set afterwards. Widening the
        // unsigned values to 64 bits keeps a mask of 0xFFFFFFFF as 4294967295 instead of -1.
        ASSERT_TRUE(db.Execute("UPDATE C_USER_CONFIG_INFO SET User_Login = ?, User_Right = ?"
                               " WHERE User_Name = ?",
                               {int64_t(logins), int64_t(rights), name}));
    }

    uint32_t LoginCount(const std::string& name) {
        orvo::engine::UserAccount account;
        bool found = false;
        EXPECT_TRUE(orvo::engine::FindUserAccount(name, &account, &found));
        EXPECT_TRUE(found) << name;
        return account.loginCount;
    }

    /** (user, minor type, content) of every log row, oldest first. */
    std::vector<std::string> LogRows() {
        // Pending rows must be written out before the query can see them. A row reads like
        // "admin|12|User[bob]: Add User".
        orvo::engine::FlushOperationLog();
        CADODB db;
        EXPECT_TRUE(db.OpenLogDatabase());
        auto rs = db.Query("SELECT Log_Operate_User, Log_Minor_Type, Log_Content FROM C_LOG_INFO"
                           " ORDER BY rowid");
        std::vector<std::string> rows;
        for (size_t i = 0; rs && i < rs->RowCount(); ++i)
            rows.push_back(rs->GetText(i, "Log_Operate_User") + "|" +
                           std::to_string(rs->GetInt(i, "Log_Minor_Type")) + "|" +
                           rs->GetText(i, "Log_Content"));
        return rows;
    }

    std::filesystem::path LoginDat() const { return m_cwd.path() / "LogFile" / "Login.dat"; }

    Bytes ReadLoginDat() const {
        Bytes bytes;
        platform::os::ReadWholeFile(LoginDat(), &bytes);
        return bytes;
    }

    void WriteLoginDat(const Bytes& bytes) const {
        std::filesystem::create_directories(LoginDat().parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(LoginDat(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    /** A language file in the program folder, found before the shipped one: the English
     *  table with the given texts replaced. */
    void WriteLanguageFile(uint16_t resource,
                           const std::vector<std::pair<int, std::string>>& texts) {
        // Starts from English whatever was loaded before, and leaves English loaded; the caller
        // loads the new file itself.
        CLangTable* lang = CLangTable::Instance();
        lang->Load(CLangTable::kEnglishLangId);
        std::vector<std::string> lines;
        // A text's id is its line position, counted from 0, so empty texts still need a line.
        for (int i = 0; i < CLangTable::kTextCount; ++i)
            lines.push_back(lang->GetText(i).empty() ? "-" : lang->GetText(i));
        for (const auto& [id, text] : texts)
            lines[static_cast<size_t>(id)] = text;
        const auto folder = home.path() / "lang";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / ("lang_" + std::to_string(resource) + ".txt"), std::ios::binary);
        out << "\xEF\xBB\xBF";
        for (const std::string& line : lines)
            out << line << "\n";
    }

    testing_support::ProgramFolderScope home;
    std::string locale = "en_US.UTF-8";
    std::function<std::optional<int>(CWnd*)> onDialog;
    std::function<void(CWarringDlg*)> onBox; // a box of the program while it is up
    std::vector<ShownBox> boxes;
    std::vector<std::string> errors;

private:
    testing_support::TempDir m_cwd;
    std::filesystem::path m_oldCwd;
};

} // namespace identity_tests
