// The login window through the modal hook: what it shows at a fresh start and
// with a remembered entry, what it refuses before and after the check, what a
// login writes, the ways out that write nothing, and dragging.
#include "IdentityUiFixture.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/devices/CLoginDlg.h"
#include "orvo/devices/LoginInfoFile.h"
#include "platform/ui/DialogTemplate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

using namespace identity_tests;

namespace {

constexpr const char* kAdminPassword = "907381"; // the README's initial password

class LoginDlgTest : public IdentityUiTest {
protected:
    /** Runs the dialog; script runs inside it (dialog shown, OnInitDialog done) and may end
     *  it; a dialog still open afterwards is cancelled. */
    intptr_t Run(CLoginDlg& dlg, const std::function<void(CLoginDlg&)>& script) {
        onDialog = [&](CWnd* w) -> std::optional<int> {
            if (w != &dlg)
                return std::nullopt;
            script(dlg);
            return dlg.IsWindowVisible() ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
        return dlg.DoModal();
    }

    static void Type(CLoginDlg& dlg, const std::string& name, const std::string& password) {
        dlg.SetDlgItemText(IDC_LOGIN_USER, name);
        dlg.SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    }
    static void Click(CWnd& dlg, int id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    static CComboBox* Combo(CLoginDlg& dlg, int id) {
        return dynamic_cast<CComboBox*>(dlg.GetDlgItem(id));
    }
    static std::vector<std::string> Items(CComboBox* combo) {
        std::vector<std::string> items;
        for (int i = 0; combo && i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            items.push_back(text);
        }
        return items;
    }
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    /** The bytes of a record as an older build wrote it, password in clear. */
    static Bytes OldRecord(uint32_t remember, const std::string& name, const std::string& password,
                           uint32_t language) {
        Bytes b = {uint8_t(remember), 0, 0, 0, uint8_t(name.size())};
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(uint8_t(password.size()));
        b.insert(b.end(), password.begin(), password.end());
        b.insert(b.end(), {uint8_t(language), 0, 0, 0});
        return b;
    }
};

// A fresh folder: English, empty user box, no names listed (nobody has logged in). The
// window is marked for the single-instance check, a top-most tool window with the
// program's icon; both boxes take 32 characters. Logging in as "admin" writes the row,
// counts the login and remembers name and language, never the password.
TEST_F(LoginDlgTest, FreshFolderShowsEnglishAndTheFirstLoginIsRemembered) {
    CLoginDlg dlg;
    const intptr_t result = Run(dlg, [&](CLoginDlg& d) {
        EXPECT_EQ(d.GetProp(CLoginDlg::kWindowProperty), reinterpret_cast<void*>(1));
        EXPECT_EQ(d.GetExStyle() & ~WS_EX_TOPMOST, DWORD(WS_EX_TOOLWINDOW));
        EXPECT_TRUE(d.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_TRUE(d.GetQWidget()->windowFlags() & Qt::Tool);
        EXPECT_TRUE(d.GetQWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(d.GetIcon(TRUE).isNull());
        EXPECT_FALSE(d.GetIcon(FALSE).isNull());

        CComboBox* language = Combo(d, IDC_LOGIN_LANGUAGE);
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(language->GetCurSel(), kEnglishLanguageIndex);
        EXPECT_EQ(Items(language),
                  (std::vector<std::string>{"简体中文", "English", "繁體中文", "Русский",
                                            "Japanese", "Czech", "Portuguese", "Français"}));
        EXPECT_EQ(language->GetItemData(3), 1049u);
        EXPECT_EQ(CLangTable::Instance()->GetLangId(), 1033);
        EXPECT_EQ(Text(d, IDC_LOGIN_LANGUAGE_LABEL), "Language");
        EXPECT_EQ(Text(d, IDC_LOGIN_BUTTON), "Login");
        EXPECT_EQ(Text(d, IDC_LOGIN_REMEMBER), "Remember Password");
        EXPECT_EQ(Text(d, IDC_LOGIN_USER), "");
        EXPECT_TRUE(Items(Combo(d, IDC_LOGIN_USER)).empty());
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LOGIN_REMEMBER), UINT(BST_UNCHECKED));
        EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_AUTO)->IsWindowVisible());

        // What the operator types stops at 32 characters in both boxes.
        auto* user = qobject_cast<QComboBox*>(d.GetDlgItem(IDC_LOGIN_USER)->GetQWidget());
        ASSERT_TRUE(user && user->lineEdit());
        QTest::keyClicks(user->lineEdit(), QString(40, 'u'));
        EXPECT_EQ(Text(d, IDC_LOGIN_USER), std::string(32, 'u'));
        auto* password = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetQWidget());
        ASSERT_NE(password, nullptr);
        QTest::keyClicks(password, QString(40, 'p'));
        EXPECT_EQ(Text(d, IDC_LOGIN_PASSWORD), std::string(32, 'p'));

        Type(d, "admin", kAdminPassword);
        d.CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
        Click(d, IDC_LOGIN_BUTTON);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|14|Login"}));
    EXPECT_EQ(LoginCount("admin"), 1u);
    CurrentUserRecord record;
    CurrentUser::Instance()->GetRecord(&record);
    EXPECT_STREQ(record.userName, "admin");
    EXPECT_EQ(record.User_Right, ALL_USER_RIGHTS);
    // tick 1, "admin", an empty password field, language 1: nothing else.
    EXPECT_EQ(ReadLoginDat(), (Bytes{1, 0, 0, 0, 5, 'a', 'd', 'm', 'i', 'n', 0, 1, 0, 0, 0}));
    struct stat st {};
    ASSERT_EQ(::stat(LoginDat().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The next start: the remembered name and language (over the system's), the tick but
// never a password (an old file's clear one is dropped at the save), the names of the
// accounts ever logged in, most logins first. Picking a name empties the password box.
TEST_F(LoginDlgTest, RememberedEntryAndUserListByLoginCount) {
    AddAccount("carol", "c", 5);
    AddAccount("bob", "pw", 2);
    AddAccount("dave", "d", 0);
    WriteLanguageFile(759, {{372, "Язык"}, {649, "Пользователь"}, {373, "Вход"}});
    WriteLoginDat(OldRecord(1, "bob", "old-secret", 3));
    locale = "zh_CN.UTF-8";
    CLoginDlg dlg;
    const intptr_t result = Run(dlg, [&](CLoginDlg& d) {
        EXPECT_EQ(d.RememberedInfo().userName, "bob");
        EXPECT_EQ(d.RememberedInfo().savedPassword, "");
        EXPECT_EQ(Combo(d, IDC_LOGIN_LANGUAGE)->GetCurSel(), 3);
        EXPECT_EQ(CLangTable::Instance()->GetLangId(), 1049);
        EXPECT_EQ(Text(d, IDC_LOGIN_LANGUAGE_LABEL), "Язык");
        EXPECT_EQ(Text(d, IDC_LOGIN_USER_LABEL), "Пользователь");
        EXPECT_EQ(Text(d, IDC_LOGIN_USER), "bob");
        EXPECT_EQ(Text(d, IDC_LOGIN_PASSWORD), "");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LOGIN_REMEMBER), UINT(BST_CHECKED));
        EXPECT_EQ(Items(Combo(d, IDC_LOGIN_USER)), (std::vector<std::string>{"carol", "bob"}));

        // A pick in the list always empties the password box, the remembered name too.
        for (int pick : {0, 1}) {
            d.SetDlgItemText(IDC_LOGIN_PASSWORD, "typed");
            Combo(d, IDC_LOGIN_USER)->SetCurSel(pick);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_USER, CBN_SELCHANGE), 0);
            EXPECT_EQ(Text(d, IDC_LOGIN_PASSWORD), "");
        }
        EXPECT_EQ(Text(d, IDC_LOGIN_USER), "bob");
        d.SetDlgItemText(IDC_LOGIN_PASSWORD, "pw");
        Click(d, IDC_LOGIN_BUTTON);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"bob|14|Вход"}));
    EXPECT_EQ(LoginCount("bob"), 3u);
    const Bytes saved = ReadLoginDat();
    EXPECT_EQ(saved, EncodeLoginInfo(LoginInfo{1, 3, "bob", ""}));
    EXPECT_EQ(std::string(saved.begin(), saved.end()).find("old-secret"), std::string::npos);
}

// "Русский" relabels the window at once; after the login the next start chooses it again,
// whatever the system language.
TEST_F(LoginDlgTest, LanguageChangeRelabelsAtOnceAndIsChosenAgain) {
    WriteLanguageFile(759, {{372, "Язык"}, {298, "Выход"}, {280, "Запомнить пароль"}});
    {
        CLoginDlg dlg;
        EXPECT_EQ(Run(dlg,
                      [&](CLoginDlg& d) {
                          EXPECT_EQ(Text(d, IDC_LOGIN_EXIT), "Exit");
                          Combo(d, IDC_LOGIN_LANGUAGE)->SetCurSel(3);
                          d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_LANGUAGE, CBN_SELCHANGE),
                                        0);
                          EXPECT_EQ(Text(d, IDC_LOGIN_LANGUAGE_LABEL), "Язык");
                          EXPECT_EQ(Text(d, IDC_LOGIN_EXIT), "Выход");
                          EXPECT_EQ(Text(d, IDC_LOGIN_REMEMBER), "Запомнить пароль");
                          Type(d, "admin", kAdminPassword);
                          Click(d, IDC_LOGIN_BUTTON);
                      }),
                  IDOK);
    }
    locale = "zh_CN.UTF-8";
    CLoginDlg again;
    Run(again, [&](CLoginDlg& d) {
        EXPECT_EQ(Combo(d, IDC_LOGIN_LANGUAGE)->GetCurSel(), 3);
        EXPECT_EQ(Text(d, IDC_LOGIN_EXIT), "Выход");
        EXPECT_EQ(Text(d, IDC_LOGIN_USER), "admin");
        EXPECT_EQ(Items(Combo(d, IDC_LOGIN_USER)), (std::vector<std::string>{"admin"}));
    });
}

// Without an entry the system locale chooses; a remembered index outside the list selects
// nothing and the program runs in English.
TEST_F(LoginDlgTest, StartLanguageFromLocaleOrEntry) {
    struct Case {
        const char* locale;
        std::optional<uint32_t> rememberedIndex;
        int selected;
        uint16_t langId;
    };
    const Case cases[] = {{"ru_RU.UTF-8", std::nullopt, 3, 1049},
                          {"fr_FR@euro", std::nullopt, 7, 1036},
                          {"de_DE.UTF-8", std::nullopt, 1, 1033},
                          {"", std::nullopt, 1, 1033},
                          {"zh_CN", 9u, CB_ERR, 1033},
                          {"en_US", 0u, 0, 2052}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove(LoginDat());
        if (c.rememberedIndex)
            WriteLoginDat(EncodeLoginInfo(LoginInfo{0, *c.rememberedIndex, "x", ""}));
        locale = c.locale;
        CLoginDlg dlg;
        Run(dlg, [&](CLoginDlg& d) {
            EXPECT_EQ(Combo(d, IDC_LOGIN_LANGUAGE)->GetCurSel(), c.selected);
            EXPECT_EQ(CLangTable::Instance()->GetLangId(), c.langId);
            EXPECT_EQ(Text(d, IDC_LOGIN_LANGUAGE_LABEL), "Language");
        });
    }
}

// Each refusal leaves the dialog open and writes nothing: no row, no count, the file as
// it was. The lengths are refused before the check, so an account whose name is too
// long is not counted either; the right pair then logs in.
TEST_F(LoginDlgTest, RefusalsLeaveTheDialogOpenAndWriteNothing) {
    AddAccount("bob", "pw", 2);
    const std::string longName(33, 'n');
    AddAccount(longName, "pw", 0);
    const Bytes before = OldRecord(0, "bob", "", 1);
    WriteLoginDat(before);
    struct Case {
        std::string name;
        std::string password;
        std::string caption;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", "pw", "Warning", "User name can't be empty!"},
        {longName, "pw", "Prompt", "User name length exceeds the maximum length of 32!"},
        {"bob", std::string(33, 'p'), "Prompt",
         "Password length exceeds the maximum length of 32!"},
        {"bob", "wrong", "Warning", "Username or password wrong!"},
        {"nobody", "pw", "Warning", "Username or password wrong!"},
        {"bob", "", "Warning", "Username or password wrong!"}};
    CLoginDlg dlg;
    const intptr_t result = Run(dlg, [&](CLoginDlg& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + "/" + c.password);
            boxes.clear();
            Type(d, c.name, c.password);
            Click(d, IDC_LOGIN_BUTTON);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_TRUE(d.IsWindowVisible());
            EXPECT_EQ(LoginCount("bob"), 2u);
            EXPECT_EQ(LoginCount(longName), 0u);
            EXPECT_TRUE(LogRows().empty());
            EXPECT_EQ(ReadLoginDat(), before);
        }
        boxes.clear();
        Type(d, "BOB", "pw"); // names match in any letter case; Enter is the Login button
        QTest::keyClick(d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetQWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(LoginCount("bob"), 3u);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"BOB|14|Login"}));
}

// Exit, X, Esc and the system close (Alt+F4) cancel: no row, no file, no user.
TEST_F(LoginDlgTest, EveryWayOutCancelsWithoutWriting) {
    const std::vector<std::pair<const char*, std::function<void(CLoginDlg&)>>> ways = {
        {"Exit", [](CLoginDlg& d) { Click(d, IDC_LOGIN_EXIT); }},
        {"X", [](CLoginDlg& d) { Click(d, IDC_LOGIN_CLOSE); }},
        {"Esc",
         [](CLoginDlg& d) {
             QTest::keyClick(d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetQWidget(), Qt::Key_Escape);
         }},
        {"Alt+F4",
         [](CLoginDlg& d) {
             QTest::keyClick(d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetQWidget(), Qt::Key_F4,
                             Qt::AltModifier);
         }},
        {"close", [](CLoginDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }}};
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        CLoginDlg dlg;
        const intptr_t result = Run(dlg, [&](CLoginDlg& d) {
            Type(d, "admin", kAdminPassword);
            way(d);
            platform::ui::ProcessPendingMessages(); // the system close posts WM_CLOSE
            EXPECT_FALSE(d.IsWindowVisible());
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(LogRows().empty());
        EXPECT_EQ(LoginCount("admin"), 0u);
        EXPECT_TRUE(ReadLoginDat().empty());
        EXPECT_FALSE(CurrentUser::Instance()->HasRight(RIGHT_LIVE));
    }
}

// A press less than 33 pixels below the top drags the window while the pointer stays in
// that band; a press 33 pixels down does nothing.
TEST_F(LoginDlgTest, PressNearTheTopDragsTheWindow) {
    CLoginDlg dlg;
    Run(dlg, [&](CLoginDlg& d) {
        CRect start, now;
        d.GetWindowRect(&start);
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 32));
        d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 30));
        d.GetWindowRect(&now);
        EXPECT_EQ(now.TopLeft(), CPoint(start.left + 10, start.top - 2));
        d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 33)); // out of the band
        CRect still;
        d.GetWindowRect(&still);
        EXPECT_EQ(still.TopLeft(), now.TopLeft());
        d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(110, 30));
        d.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(140, 20)); // released: no drag
        d.GetWindowRect(&still);
        EXPECT_EQ(still.TopLeft(), now.TopLeft());

        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 33));
        d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 30));
        d.GetWindowRect(&still);
        EXPECT_EQ(still.TopLeft(), now.TopLeft());
        d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(110, 30));
    });
}

// Both templates are registered and pass the start-up check with no language loaded yet
// (the login window loads one itself).
TEST_F(LoginDlgTest, TemplatesPassTheStartUpCheck) {
    std::string report;
    EXPECT_TRUE(CheckDialogTemplates(&report)) << report;
    EXPECT_NE(platform::ui::FindDialogTemplate(CLoginDlg::IDD), nullptr);
    EXPECT_NE(platform::ui::FindDialogTemplate(CLockDlg::IDD), nullptr);
    CLangTable::Instance()->FreeTexts();
    CLoginDlg dlg;
    EXPECT_EQ(Run(dlg, [](CLoginDlg& d) { EXPECT_EQ(Text(d, IDC_LOGIN_BUTTON), "Login"); }),
              IDCANCEL);
}

} // namespace
