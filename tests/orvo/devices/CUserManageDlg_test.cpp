// The user management view against the user database: the "admin" rules on
// the buttons and the tree's checks, the masks saved from the tree (when the
// tree loses the focus, on a button, on hide), the password reset, the delete,
// the 64-account limit, an empty table, and refused statements reported with
// the list and the log left as they were.
#include "orvo/devices/AccountRules.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/devices/CUserAdd.h"
#include "orvo/devices/CUserManageDlg.h"

#include <QTest>

using namespace admin_tests;

namespace {

class UserManageTest : public AdminUiTest {
protected:
    void SetUp() override {
        AdminUiTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    }
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        AdminUiTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(view.Create(CUserManageDlg::IDD, nullptr));
        view.MoveWindow(0, 0, 1024, 676);
        view.ShowWindow(SW_SHOW);
        view.Relayout(0, 0);
        view.LoadUsers();
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        CMyLsitCtrl& list = view.UserList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1) + "|" +
                           list.GetItemText(i, 2));
        return rows;
    }
    void Select(int row) {
        CMyLsitCtrl& list = view.UserList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UserRowControls Controls() {
        UserRowControls c;
        c.add = view.GetDlgItem(IDC_USERMANAGE_ADD)->IsWindowEnabled();
        c.set = view.GetDlgItem(IDC_USERMANAGE_SET)->IsWindowEnabled();
        c.del = view.GetDlgItem(IDC_USERMANAGE_DELETE)->IsWindowEnabled();
        c.checks = view.RightsTree().IsCheckEnabled();
        return c;
    }
    /** The space key on the tree item of a bit. */
    void Space(uint32_t bit) {
        HTREEITEM item = view.RightsItem(bit);
        ASSERT_NE(item, nullptr);
        view.RightsTree().SelectItem(item);
        view.RightsTree().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    }
    bool Checked(uint32_t bit) {
        return view.RightsTree().CheckIndex(view.RightsItem(bit)) == CMutiTreeCtrl::kChecked;
    }
    uint32_t StoredRights(const std::string& name) {
        orvo::engine::UserAccount a;
        bool found = false;
        EXPECT_TRUE(orvo::engine::FindUserAccount(name, &a, &found));
        return a.rights;
    }
    static void Refuse(const char* statement) {
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        ASSERT_TRUE(db.Execute(std::string("CREATE TRIGGER refuse_") + statement + " BEFORE " +
                               statement +
                               " ON C_USER_CONFIG_INFO BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    /** Counts the account dialogs opened; runs script inside each. */
    void OnUserAdd(std::function<void(CUserAdd&)> script) {
        onDialog = [this, script](CWnd* w) -> std::optional<int> {
            auto* dlg = dynamic_cast<CUserAdd*>(w);
            if (!dlg)
                return std::nullopt;
            ++accountDialogs;
            modes.push_back(dlg->Mode());
            if (script)
                script(*dlg);
            return dlg->IsWindowVisible() ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
    }

    CUserManageDlg view;
    int accountDialogs = 0;
    std::vector<int> modes;
};

// As "admin": add bob through the dialog (level 4, 17667, "Add Successfully!"), untick
// PTZ (saved when a button is clicked: "User[bob]: Modify authority"), reset bob's
// password (722) and delete him (732).
TEST_F(UserManageTest, AdminAddsEditsResetsAndDeletesBob) {
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"131071|admin|Administrator"}));
    EXPECT_EQ(view.ShownAccount(), "admin");
    OnUserAdd([](CUserAdd& d) {
        d.SetDlgItemText(IDC_USERADD_NAME, "bob");
        d.SetDlgItemText(IDC_USERADD_PASSWORD, "pw");
        d.SetDlgItemText(IDC_USERADD_CONFIRM, "pw");
        Click(d, IDOK);
    });
    Click(view, IDC_USERMANAGE_ADD);
    EXPECT_EQ(accountDialogs, 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(875)}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"131071|admin|Administrator", "17667|bob|Usual User"}));

    Select(1);
    EXPECT_EQ(view.ShownAccount(), "bob");
    EXPECT_TRUE(Checked(RIGHT_PTZ));
    EXPECT_FALSE(Checked(RIGHT_REMOTE_CONFIG));
    Space(RIGHT_PTZ);
    EXPECT_FALSE(Checked(RIGHT_PTZ));
    boxes.clear();
    AnswerText(722, IDOK);
    Click(view, IDC_USERMANAGE_SET); // saves the pending change first
    EXPECT_EQ(StoredRights("bob"), 17667u - RIGHT_PTZ);
    EXPECT_EQ(Rows()[1], "17665|bob|Usual User");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(722)}));
    EXPECT_EQ(accountDialogs, 1); // the reset never opens the dialog

    AnswerText(732, IDOK);
    Click(view, IDC_USERMANAGE_DELETE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"131071|admin|Administrator"}));
    EXPECT_EQ(view.ShownAccount(), "admin");
    bool found = true;
    EXPECT_TRUE(orvo::engine::FindUserAccount("bob", nullptr, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{
                             "admin|12|User[bob]: Add User", "admin|12|User[bob]: Modify authority",
                             "admin|12|User[bob]: The password is set for empty",
                             "admin|12|User[bob]: Delete User"}));
    EXPECT_EQ(Sqlite3(CADODB::UserDatabasePath(), "SELECT COUNT(*) FROM C_USER_CONFIG_INFO"),
              "1\n");
}

// Current user x row against the buttons and the tree's checks.
TEST_F(UserManageTest, ButtonsAndChecksFollowTheAdminRules) {
    AddAccount("bob", "pw", 0);
    struct Case {
        const char* current;
        int row;
        UserRowControls expected;
    } cases[] = {
        {"admin", 0, {true, true, false, false}},   {"admin", 1, {true, true, true, true}},
        {"bob", 0, {false, false, false, false}},   {"bob", 1, {false, true, false, false}},
        {"ADMIN", 0, {false, false, false, false}}, {"ADMIN", 1, {false, false, false, false}},
    };
    Open();
    for (const Case& c : cases) {
        BeUser(c.current, ALL_USER_RIGHTS);
        Select(1 - c.row); // a change of selection runs the rules
        Select(c.row);
        EXPECT_EQ(Controls(), c.expected) << c.current << " on row " << c.row;
    }
    // With checks off, space changes nothing and saves nothing.
    BeUser("bob", NEW_USER_RIGHTS);
    Select(0);
    Select(1);
    Space(RIGHT_PTZ);
    EXPECT_TRUE(Checked(RIGHT_PTZ));
    EXPECT_FALSE(view.RightsTree().IsChanged());
}

// Saved masks: every check on stores 0xE73F whatever the stored mask held, none stores
// 1, the stored set writes nothing, RIGHT_TALK is dropped; a keyboard change alone is
// saved when the view hides.
TEST_F(UserManageTest, MasksSavedFromTheTree) {
    AddAccount("bob", "pw", 0, 0xFFFFFFFFu);
    AddAccount("carol", "pw", 0, NEW_USER_RIGHTS | RIGHT_TALK);
    AddAccount("dave", "pw", 0);
    Open();
    Select(1); // bob: every item checked
    Space(RIGHT_PTZ);
    Space(RIGHT_PTZ);
    Select(2); // carol; bob's pending change is saved first
    EXPECT_EQ(StoredRights("bob"), 0xE73Fu);
    Space(RIGHT_PTZ);
    Space(RIGHT_PTZ);
    Select(3);
    EXPECT_EQ(StoredRights("carol"), NEW_USER_RIGHTS); // RIGHT_TALK dropped
    Space(RIGHT_PTZ);
    Space(RIGHT_PTZ);
    Select(1); // dave: the same set as stored, nothing written
    EXPECT_EQ(StoredRights("dave"), NEW_USER_RIGHTS);
    for (const UserRightItem& item : kUserRightTable)
        if (item.shown && Checked(item.bit))
            Space(item.bit);
    view.ShowWindow(SW_HIDE); // pending changes are kept on hide
    EXPECT_EQ(StoredRights("bob"), 1u);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|12|User[bob]: Modify authority",
                                                   "admin|12|User[carol]: Modify authority",
                                                   "admin|12|User[bob]: Modify authority"}));
}

// Unticking PTZ and then clicking add saves first, then the limit: at 64 accounts 730
// and no dialog; an "Administrator" row cannot be deleted (727).
TEST_F(UserManageTest, SaveComesBeforeTheLimitAndAdministratorsStay) {
    AddAccount("bob", "pw", 0);
    for (int i = 0; i < 62; ++i)
        AddAccount("user" + std::to_string(i), "pw", 0);
    OnUserAdd({});
    Open();
    ASSERT_EQ(view.UserList().GetItemCount(), 64);
    Select(1);
    Space(RIGHT_PTZ);
    Click(view, IDC_USERMANAGE_ADD);
    EXPECT_EQ(StoredRights("bob"), NEW_USER_RIGHTS - RIGHT_PTZ);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(730)}));
    EXPECT_EQ(accountDialogs, 0);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|12|User[bob]: Modify authority"}));

    boxes.clear();
    Select(0);
    Click(view, IDC_USERMANAGE_DELETE);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(727)}));
    EXPECT_EQ(view.UserList().GetItemCount(), 64);

    // 63 accounts: the dialog opens.
    ASSERT_TRUE(orvo::engine::DeleteUserAccount("user0"));
    view.LoadUsers();
    boxes.clear();
    Click(view, IDC_USERMANAGE_ADD);
    EXPECT_EQ(accountDialogs, 1);
    EXPECT_TRUE(boxes.empty());
}

// An empty table: nothing selected, no checks; set asks for a user, delete does nothing.
TEST_F(UserManageTest, AnEmptyTable) {
    {
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        ASSERT_TRUE(db.Execute("DELETE FROM C_USER_CONFIG_INFO"));
    }
    Open();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(view.ShownAccount(), "");
    EXPECT_EQ(view.RightsTree().CheckIndex(view.RightsItem(RIGHT_PTZ)), 0u);
    Click(view, IDC_USERMANAGE_SET);
    Click(view, IDC_USERMANAGE_DELETE);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(729)}));
}

// As bob: only his own row enables set, which opens the password change for him; the
// right current password logs him in again and the view says "Save Successfully!".
TEST_F(UserManageTest, BobChangesHisOwnPassword) {
    AddAccount("bob", "old", 0);
    BeUser("bob", NEW_USER_RIGHTS);
    OnUserAdd([](CUserAdd& d) {
        d.SetDlgItemText(IDC_USERADD_PASSWORD, "old");
        d.SetDlgItemText(IDC_USERADD_NEW_PASSWORD, "new");
        d.SetDlgItemText(IDC_USERADD_CONFIRM, "new");
        Click(d, IDOK);
    });
    Open();
    Select(1);
    Click(view, IDC_USERMANAGE_SET);
    EXPECT_EQ(modes, (std::vector<int>{USER_DLG_CHANGE_PASSWORD}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(549)}));
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"bob|12|User[bob]: Change Password"}));
}

// Statements the database refuses: the reset and the rights save show 63, the delete
// 64; list rows, tree and log stay as they were.
TEST_F(UserManageTest, RefusedStatementsAreReportedAndChangeNothing) {
    AddAccount("bob", "pw", 0);
    Open();
    Select(1);
    Refuse("UPDATE");
    AnswerText(722, IDOK);
    Click(view, IDC_USERMANAGE_SET);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(722), T(63)}));
    boxes.clear();
    Space(RIGHT_PTZ);
    Select(0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(63)}));
    EXPECT_EQ(Rows()[1], "17667|bob|Usual User");
    Select(1);
    EXPECT_TRUE(Checked(RIGHT_PTZ));

    boxes.clear();
    Refuse("DELETE");
    AnswerText(732, IDOK);
    Click(view, IDC_USERMANAGE_DELETE);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(732), T(64)}));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(LogRows().empty());
    EXPECT_EQ(StoredRights("bob"), NEW_USER_RIGHTS);
}

} // namespace
