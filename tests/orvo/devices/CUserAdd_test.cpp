// The account dialog through the modal hook: the character check of each
// edit, the add and change-password paths against the user database, the
// refusals that end it as Cancel with their message, the question before an
// empty password, and failed statements reported instead of a silent Cancel.
#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/devices/CLocalConfigDlg.h"
#include "orvo/devices/CUserAdd.h"
#include "orvo/devices/CUserManageDlg.h"
#include "platform/ui/DialogTemplate.h"

#include <QLineEdit>
#include <QTest>

using namespace admin_tests;

namespace {

class UserAddTest : public AdminUiTest {
protected:
    void SetUp() override {
        AdminUiTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    }
    /** Runs the dialog; script runs inside it and may end it; one still open is cancelled
     *  (stillOpen tells whether it was). */
    intptr_t Run(CUserAdd& dlg, const std::function<void(CUserAdd&)>& script) {
        stillOpen = false;
        onDialog = [&](CWnd* w) -> std::optional<int> {
            if (w != &dlg)
                return std::nullopt;
            script(dlg);
            stillOpen = dlg.IsWindowVisible() != FALSE;
            return stillOpen ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
        return dlg.DoModal();
    }
    static QLineEdit* Line(CWnd& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id)->GetQWidget());
    }
    static std::string Field(CWnd& d, int id) {
        CString text;
        d.GetDlgItemText(id, text);
        return text;
    }
    static void Fill(CWnd& d, const std::string& name, const std::string& password,
                     const std::string& confirm, const std::string& newPassword = "") {
        d.SetDlgItemText(IDC_USERADD_NAME, name);
        d.SetDlgItemText(IDC_USERADD_PASSWORD, password);
        d.SetDlgItemText(IDC_USERADD_CONFIRM, confirm);
        d.SetDlgItemText(IDC_USERADD_NEW_PASSWORD, newPassword);
    }
    orvo::engine::UserAccount Account(const std::string& name) {
        orvo::engine::UserAccount a;
        bool found = false;
        EXPECT_TRUE(orvo::engine::FindUserAccount(name, &a, &found));
        EXPECT_TRUE(found) << name;
        return a;
    }
    static void Refuse(const char* statement) {
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        ASSERT_TRUE(db.Execute(std::string("CREATE TRIGGER refuse_") + statement + " BEFORE " +
                               statement +
                               " ON C_USER_CONFIG_INFO BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    bool stillOpen = false;
};

// "*" typed into the name goes back to the text before it (977); the confirmation
// catches a second forbidden character too (978 twice); a pasted text holding "\" is
// refused whole. Add mode hides the new-password pair and shows the fixed level.
TEST_F(UserAddTest, ForbiddenCharactersSendEachEditBackToItsLastText) {
    CUserAdd dlg(nullptr, USER_DLG_ADD);
    Run(dlg, [&](CUserAdd& d) {
        EXPECT_EQ(Field(d, IDC_USERADD_TITLE), "Add User");
        EXPECT_FALSE(d.GetDlgItem(IDC_USERADD_NEW_PASSWORD)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_USERADD_LEVEL)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_USERADD_LEVEL)->IsWindowEnabled());
        auto* level = dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_USERADD_LEVEL));
        ASSERT_NE(level, nullptr);
        CString shown;
        level->GetLBText(level->GetCurSel(), shown);
        EXPECT_EQ(shown, "Usual User");
        EXPECT_EQ(level->GetCount(), 3);

        QTest::keyClicks(Line(d, IDC_USERADD_NAME), "bo*");
        EXPECT_EQ(Field(d, IDC_USERADD_NAME), "bo");
        QTest::keyClicks(Line(d, IDC_USERADD_NAME), "b");
        EXPECT_EQ(Field(d, IDC_USERADD_NAME), "bob");
        QTest::keyClicks(Line(d, IDC_USERADD_CONFIRM), "x/");
        QTest::keyClicks(Line(d, IDC_USERADD_CONFIRM), "y?");
        EXPECT_EQ(Field(d, IDC_USERADD_CONFIRM), "xy");
        QTest::keyClicks(Line(d, IDC_USERADD_PASSWORD), "ok");
        Line(d, IDC_USERADD_PASSWORD)->insert("ab\\cd"); // a paste: one change
        EXPECT_EQ(Field(d, IDC_USERADD_PASSWORD), "ok");
        QTest::keyClicks(Line(d, IDC_USERADD_NAME), QString(40, 'n'));
        EXPECT_EQ(Field(d, IDC_USERADD_NAME).size(), 32u);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(977), T(978), T(978), T(978)}));
    for (const auto& box : boxes)
        EXPECT_EQ(box.caption, "Prompt");
}

// A name that exists in another letter case: the dialog ends, 724, nothing written. A new
// name: level 4, rights 17667, no logins, the stored form of the password, one log row.
TEST_F(UserAddTest, AddRefusesAnExistingNameInAnyCaseAndWritesANewOne) {
    AddAccount("Bob", "x", 0);
    {
        CUserAdd dlg(nullptr, USER_DLG_ADD);
        EXPECT_EQ(Run(dlg,
                      [&](CUserAdd& d) {
                          Fill(d, "bob", "pw", "pw");
                          Click(d, IDOK);
                      }),
                  IDCANCEL);
    }
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(724)}));
    std::vector<orvo::engine::UserAccount> all;
    ASSERT_TRUE(orvo::engine::ListUserAccounts(&all));
    EXPECT_EQ(all.size(), 2u);

    boxes.clear();
    CUserAdd dlg(nullptr, USER_DLG_ADD);
    EXPECT_EQ(Run(dlg,
                  [&](CUserAdd& d) {
                      Fill(d, "carol", "Secret1", "Secret1");
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(boxes.empty());
    const auto carol = Account("carol");
    EXPECT_EQ(carol.level, 4u);
    EXPECT_EQ(carol.rights, 17667u);
    EXPECT_EQ(carol.loginCount, 0u);
    EXPECT_NE(carol.storedPassword, "Secret1");
    EXPECT_TRUE(orvo::engine::CheckStoredPassword(carol.storedPassword, "Secret1"));
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|12|User[carol]: Add User"}));
    EXPECT_EQ(Sqlite3(CADODB::UserDatabasePath(), "SELECT User_Level, User_Right, User_Login FROM"
                                                  " C_USER_CONFIG_INFO WHERE User_Name = 'carol'"),
              "4|17667|0\n");
}

// Password and confirmation that differ only in letter case: 849 after the dialog
// ended; the table is as before.
TEST_F(UserAddTest, ConfirmationDifferingInCaseEndsWith849) {
    CUserAdd dlg(nullptr, USER_DLG_ADD);
    EXPECT_EQ(Run(dlg,
                  [&](CUserAdd& d) {
                      Fill(d, "dave", "Secret", "secret");
                      Click(d, IDOK);
                  }),
              IDCANCEL);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(849)}));
    bool found = true;
    EXPECT_TRUE(orvo::engine::FindUserAccount("dave", nullptr, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(LogRows().empty());
}

// A wrong current password: 741, the stored form unchanged. The right one: the new
// stored form, the operator logged in again as the listed name with one login counted,
// and "User[bob]: Change Password" written under bob.
TEST_F(UserAddTest, ChangePasswordChecksTheCurrentOneAndLogsInAgain) {
    AddAccount("bob", "old", 0);
    BeUser("bob", NEW_USER_RIGHTS);
    const std::string before = Account("bob").storedPassword;
    {
        CUserAdd dlg(nullptr, USER_DLG_CHANGE_PASSWORD);
        dlg.SetUserName("bob");
        EXPECT_EQ(Run(dlg,
                      [&](CUserAdd& d) {
                          EXPECT_EQ(Field(d, IDC_USERADD_TITLE), "Edit User");
                          EXPECT_EQ(Field(d, IDC_USERADD_NAME), "bob");
                          EXPECT_FALSE(d.GetDlgItem(IDC_USERADD_LEVEL)->IsWindowVisible());
                          EXPECT_TRUE(Line(d, IDC_USERADD_NAME)->isReadOnly());
                          Fill(d, "bob", "wrong", "new1", "new1");
                          Click(d, IDOK);
                      }),
                  IDCANCEL);
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(741)}));
    EXPECT_EQ(Account("bob").storedPassword, before);

    boxes.clear();
    CUserAdd dlg(nullptr, USER_DLG_CHANGE_PASSWORD);
    dlg.SetUserName("bob");
    EXPECT_EQ(Run(dlg,
                  [&](CUserAdd& d) {
                      Fill(d, "bob", "old", "new1", "new1");
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(boxes.empty());
    const auto bob = Account("bob");
    EXPECT_TRUE(orvo::engine::CheckStoredPassword(bob.storedPassword, "new1"));
    EXPECT_FALSE(orvo::engine::CheckStoredPassword(bob.storedPassword, "old"));
    EXPECT_EQ(bob.loginCount, 1u);
    CurrentUserRecord now;
    CurrentUser::Instance()->GetRecord(&now);
    EXPECT_STREQ(now.userName, "bob");
    EXPECT_EQ(now.User_Right, NEW_USER_RIGHTS);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"bob|12|User[bob]: Change Password"}));
}

// An empty password, new or changed, asks 722 first: Cancel keeps the dialog open with
// nothing written, OK goes on.
TEST_F(UserAddTest, EmptyPasswordAsksFirst) {
    AnswerText(722, IDCANCEL);
    CUserAdd dlg(nullptr, USER_DLG_ADD);
    Run(dlg, [&](CUserAdd& d) {
        Fill(d, "erin", "", "");
        Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        answers.clear();
        Click(d, IDOK);
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(722), T(722)}));
    EXPECT_TRUE(orvo::engine::CheckStoredPassword(Account("erin").storedPassword, ""));

    boxes.clear();
    AnswerText(722, IDCANCEL);
    CUserAdd change(nullptr, USER_DLG_CHANGE_PASSWORD);
    change.SetUserName("erin");
    Run(change, [&](CUserAdd& d) {
        Fill(d, "erin", "", "", "");
        Click(d, IDOK);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(722)}));
}

// A statement that fails ends the dialog with its message, not in silence: 62 for the
// insert, 283 for the update; no log row either way.
TEST_F(UserAddTest, FailedInsertAndUpdateAreReported) {
    AddAccount("bob", "old", 0);
    Refuse("INSERT");
    {
        CUserAdd dlg(nullptr, USER_DLG_ADD);
        EXPECT_EQ(Run(dlg,
                      [&](CUserAdd& d) {
                          Fill(d, "frank", "pw", "pw");
                          Click(d, IDOK);
                      }),
                  IDCANCEL);
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(62)}));
    {
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        ASSERT_TRUE(db.Execute("DROP TRIGGER refuse_INSERT"));
    }
    Refuse("UPDATE");
    boxes.clear();
    CUserAdd dlg(nullptr, USER_DLG_CHANGE_PASSWORD);
    dlg.SetUserName("bob");
    EXPECT_EQ(Run(dlg,
                  [&](CUserAdd& d) {
                      Fill(d, "bob", "old", "n", "n");
                      Click(d, IDOK);
                  }),
              IDCANCEL);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(283)}));
    EXPECT_TRUE(orvo::engine::CheckStoredPassword(Account("bob").storedPassword, "old"));
    EXPECT_TRUE(LogRows().empty());
}

// The three templates pass the start-up check (classes, ids, texts, places).
TEST_F(UserAddTest, TheTemplatesPassTheStartUpCheck) {
    std::string report;
    EXPECT_TRUE(CheckDialogTemplates(&report)) << report;
    for (UINT id : {554u, 553u, 351u})
        EXPECT_NE(platform::ui::FindDialogTemplate(id), nullptr) << id;
}

} // namespace
