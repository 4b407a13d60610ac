// The log search view against a seeded SysLog.db: the conditions each user
// may pick (all users, one, their own rows; letter case ignored; a name with a
// quote), the log and kind lists, the picker pairs, an empty result, the
// export's exact bytes and its failure, an unknown type pair, the timers that
// enable Search again, and the user list refilled on every showing.
#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/playback/CLogSearchDlg.h"
#include "platform/ui/DialogTemplate.h"

#include <QDateTimeEdit>

#include <fstream>
#include <sstream>

using namespace admin_tests;

namespace {

struct Seed {
    const char* time;
    const char* user;
    int major;
    int minor;
    std::string content;
};

class LogSearchTest : public AdminUiTest {
protected:
    void SetUp() override {
        AdminUiTest::SetUp();
        SetClock(2026, 12, 17, 12, 0, 0);
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        AddAccount("bob", "pw", 0);
        AddAccount("o'neil", "pw", 0);
        platform::ui::ShellHooks hooks;
        hooks.pickFile = [this](bool save, const std::string&, const std::string& folder,
                                const std::string& filter) -> std::optional<std::string> {
            pickCalls.push_back({save ? "save" : "open", folder, filter});
            return exportTo;
        };
        platform::ui::SetShellHooks(hooks);
    }
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        AdminUiTest::TearDown();
    }
    void SeedRows(const std::vector<Seed>& rows) {
        CADODB db;
        ASSERT_TRUE(db.OpenLogDatabase());
        for (const Seed& s : rows)
            ASSERT_TRUE(db.Execute("INSERT INTO C_LOG_INFO (Log_Time, Log_Operate_User,"
                                   " Log_Major_Type, Log_Minor_Type, Log_Content)"
                                   " VALUES (?, ?, ?, ?, ?)",
                                   {std::string(s.time), std::string(s.user), int64_t(s.major),
                                    int64_t(s.minor), s.content}));
    }
    void SeedDay() {
        SeedRows({{"2026/12/16 23:59:59", "admin", 2, 14, "yesterday"},
                  {"2026/12/17 08:00:00", "admin", 2, 14, "Login"},
                  {"2026/12/17 08:01:00", "bob", 2, 1, "Live"},
                  {"2026/12/17 08:02:00", "Bob", 1, 5, "PIR"},
                  {"2026/12/17 08:03:00", "admin", 1, 4, "Other"},
                  {"2026/12/17 08:04:00", "o'neil", 2, 10, "quote"},
                  {"2026/12/17 08:05:00", "admin", 2, 10, "[Record Path]: Modify"},
                  {"2026/12/17 12:00:01", "admin", 2, 14, "later"}});
    }
    void Open() {
        ASSERT_TRUE(view.Create(CLogSearchDlg::IDD, nullptr));
        view.MoveWindow(0, 0, 1024, 676);
        view.ShowWindow(SW_SHOW);
        view.Relayout(0, 0);
    }
    CComboBox* Combo(int id) { return dynamic_cast<CComboBox*>(view.GetDlgItem(id)); }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> items;
        for (int i = 0; Combo(id) && i < Combo(id)->GetCount(); ++i) {
            CString text;
            Combo(id)->GetLBText(i, text);
            items.push_back(text);
        }
        return items;
    }
    void Pick(int id, int index) {
        Combo(id)->SetCurSel(index);
        view.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    /** Search, then the timers run out, so the next search may start. */
    std::vector<std::string> Search() {
        Click(view, IDC_LOGSEARCH_SEARCH);
        std::vector<std::string> details;
        for (const auto& row : view.ListedRows())
            details.push_back(row.details);
        platform::os::TestClock::Advance(1000);
        platform::ui::ProcessPendingMessages();
        return details;
    }
    bool SearchEnabled() { return view.GetDlgItem(IDC_LOGSEARCH_SEARCH)->IsWindowEnabled(); }
    QDateTimeEdit* Edit(int id) {
        return qobject_cast<QDateTimeEdit*>(view.GetDlgItem(id)->GetQWidget());
    }
    std::string Shown(int id) {
        SYSTEMTIME t;
        dynamic_cast<CDateTimeCtrl*>(view.GetDlgItem(id))->GetTime(&t);
        return FormatLogSearchTime(t);
    }

    CLogSearchDlg view;
    std::optional<std::string> exportTo;
    std::vector<std::vector<std::string>> pickCalls;
};

using Rows = std::vector<std::string>;

// Who searches what: "admin" with all users or one (letter case ignored: "Bob" is
// bob's), bob his own rows, "ADMIN" typed in other case only the rows of that name; the
// alarm log whole, PIR alone, one operation kind; a name with a quote matched exactly.
// Rows come in time order inside today's range, with their type texts.
TEST_F(LogSearchTest, ConditionsFollowTheUserAndTheTypeLists) {
    SeedDay();
    Open();
    EXPECT_EQ(Items(IDC_LOGSEARCH_USER), (Rows{"All User", "admin", "bob", "o'neil"}));
    EXPECT_EQ(Items(IDC_LOGSEARCH_LOG_TYPE), (Rows{"All Type", "Alarm Type", "Operation Type"}));
    EXPECT_FALSE(Combo(IDC_LOGSEARCH_TYPE)->IsWindowVisible());
    EXPECT_EQ(Shown(IDC_LOGSEARCH_START_DATE), "2026/12/17 00:00:00");
    EXPECT_EQ(Shown(IDC_LOGSEARCH_END_TIME).substr(0, 16), "2026/12/17 12:00");
    // The searches' own rows come after 11:00.
    Edit(IDC_LOGSEARCH_END_TIME)->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(11, 0)));

    EXPECT_EQ(Search(), (Rows{"Login", "Live", "PIR", "Other", "quote", "[Record Path]: Modify"}));
    const auto& listed = view.ListedRows();
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[2].number, "3");
    EXPECT_EQ(listed[2].type, "PIR");
    EXPECT_EQ(listed[3].type, "Other Alarm");
    EXPECT_EQ(listed[0].type, "Login");
    EXPECT_EQ(listed[0].time, "2026/12/17 08:00:00");
    EXPECT_EQ(view.ResultList().GetItemText(2, 3), "PIR");

    Pick(IDC_LOGSEARCH_USER, 2);
    EXPECT_EQ(Search(), (Rows{"Live", "PIR"}));
    Pick(IDC_LOGSEARCH_USER, 3);
    EXPECT_EQ(Search(), (Rows{"quote"}));

    Pick(IDC_LOGSEARCH_USER, 0);
    Pick(IDC_LOGSEARCH_LOG_TYPE, 1);
    EXPECT_TRUE(Combo(IDC_LOGSEARCH_TYPE)->IsWindowVisible());
    EXPECT_EQ(Items(IDC_LOGSEARCH_TYPE),
              (Rows{"All Alarm", "Motion", "Sensor", "Video Loss", "Other Alarm", "PIR"}));
    EXPECT_EQ(Search(), (Rows{"PIR", "Other"}));
    Pick(IDC_LOGSEARCH_TYPE, 5);
    EXPECT_EQ(Search(), (Rows{"PIR"}));
    Pick(IDC_LOGSEARCH_LOG_TYPE, 2);
    EXPECT_EQ(Items(IDC_LOGSEARCH_TYPE).size(), 16u);
    EXPECT_EQ(Items(IDC_LOGSEARCH_TYPE)[10], "Local Config");
    Pick(IDC_LOGSEARCH_TYPE, 10);
    EXPECT_EQ(Search(), (Rows{"quote", "[Record Path]: Modify"}));
    Pick(IDC_LOGSEARCH_LOG_TYPE, 0);
    EXPECT_FALSE(Combo(IDC_LOGSEARCH_TYPE)->IsWindowVisible());

    for (const char* who : {"bob", "ADMIN"}) {
        BeUser(who, NEW_USER_RIGHTS);
        view.ShowWindow(SW_HIDE);
        view.ShowWindow(SW_SHOW);
        EXPECT_EQ(Items(IDC_LOGSEARCH_USER), (Rows{who}));
        Pick(IDC_LOGSEARCH_USER, 0);
        EXPECT_EQ(Search(), std::string(who) == "bob"
                                ? (Rows{"Live", "PIR"})
                                : (Rows{"Login", "Other", "[Record Path]: Modify"}))
            << who;
    }
    // Each listed search writes one row; bob's and ADMIN's are theirs.
    const auto rows = LogRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back(), "ADMIN|13|Log Search");
}

// A start after the end, an end before the start: the picker springs back. An accepted
// time change takes the stored date, whatever day the time picker carries, and the
// other picker of the pair follows.
TEST_F(LogSearchTest, PickersSpringBackAndKeepTheirPairTogether) {
    Open();
    Edit(IDC_LOGSEARCH_START_DATE)->setDateTime(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    EXPECT_EQ(Shown(IDC_LOGSEARCH_START_DATE), "2026/12/17 00:00:00");
    Edit(IDC_LOGSEARCH_END_DATE)->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    EXPECT_EQ(Shown(IDC_LOGSEARCH_END_DATE).substr(0, 16), "2026/12/17 12:00");
    Edit(IDC_LOGSEARCH_END_TIME)->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(9, 30, 5)));
    EXPECT_EQ(FormatLogSearchTime(view.Range().end), "2026/12/17 09:30:05");
    EXPECT_EQ(Shown(IDC_LOGSEARCH_END_DATE), "2026/12/17 09:30:05");
    Edit(IDC_LOGSEARCH_START_DATE)->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(5, 0)));
    EXPECT_EQ(FormatLogSearchTime(view.Range().start), "2026/12/10 00:00:00");
    // A time picker holds no date of its own: it shows the start's time.
    EXPECT_EQ(Shown(IDC_LOGSEARCH_START_TIME).substr(11), "00:00:00");
    Edit(IDC_LOGSEARCH_START_TIME)->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(23, 0)));
    EXPECT_EQ(FormatLogSearchTime(view.Range().start), "2026/12/10 23:00:00");
}

// No rows: an empty list, no message, no log row, Search enabled at once (and once more
// by timer 2); Export then does nothing. A listed result keeps Search disabled until
// timer 1 runs out on the test clock.
TEST_F(LogSearchTest, EmptyResultAndTheTimers) {
    SeedRows({{"2026/12/17 08:00:00", "admin", 2, 14, "Login"}});
    Open();
    Pick(IDC_LOGSEARCH_USER, 2); // bob: nothing today
    Click(view, IDC_LOGSEARCH_SEARCH);
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_TRUE(SearchEnabled());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(LogRows(), (Rows{"admin|14|Login"})); // the seeded row alone
    exportTo = (home.path() / "empty.txt").string();
    Click(view, IDC_LOGSEARCH_EXPORT);
    EXPECT_TRUE(pickCalls.empty());
    platform::os::TestClock::Advance(1000);
    platform::ui::ProcessPendingMessages();

    Pick(IDC_LOGSEARCH_USER, 0);
    Click(view, IDC_LOGSEARCH_SEARCH);
    EXPECT_EQ(view.RowCount(), 1);
    EXPECT_FALSE(SearchEnabled()); // no timer runs before messages are delivered
    platform::os::TestClock::Advance(1000);
    platform::ui::ProcessPendingMessages();
    EXPECT_TRUE(SearchEnabled());
}

std::string Line(const std::string& a, const std::string& b, const std::string& c,
                 const std::string& d, const std::string& e) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%10s  %24s  %24s  %24s    %-80s\r\n", a.c_str(), b.c_str(),
                  c.c_str(), d.c_str(), e.c_str());
    return buf;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three rows export as four CR LF lines, byte for byte, a 100-character detail uncut, an
// unknown type pair with an empty column; a name without an extension gets ".txt", the
// next export proposes it; one that cannot be written shows 276, writes no row.
TEST_F(LogSearchTest, ExportWritesTheListedRowsExactly) {
    const std::string longText(100, 'd');
    SeedRows({{"2026/12/17 08:00:00", "admin", 2, 14, "Login"},
              {"2026/12/17 08:01:00", "bob", 1, 9, "odd type"},
              {"2026/12/17 08:02:00", "admin", 2, 10, longText}});
    Open();
    Search();
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_EQ(view.ListedRows()[1].type, "");
    exportTo = (home.path() / "log").string();
    Click(view, IDC_LOGSEARCH_EXPORT);
    ASSERT_EQ(pickCalls.size(), 1u);
    EXPECT_EQ(pickCalls[0][0], "save");
    EXPECT_EQ(pickCalls[0][2], "Binary File(*.txt)|*.txt;||");
    const std::string expected =
        Line("No.", "User", "Log Type", "Time", "Details") +
        Line("1", "admin", "Login", "2026/12/17 08:00:00", "Login") +
        Line("2", "bob", "", "2026/12/17 08:01:00", "odd type") +
        Line("3", "admin", "Local Config", "2026/12/17 08:02:00", longText);
    EXPECT_EQ(ReadAll(home.path() / "log.txt"), expected);
    EXPECT_EQ(CLogSearchDlg::LastExportFile(), (home.path() / "log.txt").string());

    exportTo = (home.path() / "missing" / "log.txt").string();
    Click(view, IDC_LOGSEARCH_EXPORT);
    ASSERT_EQ(pickCalls.size(), 2u);
    EXPECT_EQ(pickCalls[1][1], (home.path() / "log.txt").string());
    EXPECT_EQ(BoxTexts(), (Rows{T(276)}));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "missing"));
    const Rows rows = LogRows();
    ASSERT_EQ(rows.size(), 5u); // the three seeded rows, the search, one export
    EXPECT_EQ(rows[3], "admin|13|Log Search");
    EXPECT_EQ(rows[4], "admin|13|Export log info");
}

// The template passes the start-up check (classes, ids, texts, places).
TEST_F(LogSearchTest, TheTemplatePassesTheStartUpCheck) {
    std::string report;
    EXPECT_TRUE(CheckDialogTemplates(&report)) << report;
    EXPECT_NE(platform::ui::FindDialogTemplate(CLogSearchDlg::IDD), nullptr);
}

// The user list is refilled on every showing: an account added meanwhile can be picked,
// and the entry picked before stays picked.
TEST_F(LogSearchTest, UserListIsRefilledOnEveryShowing) {
    Open();
    Pick(IDC_LOGSEARCH_USER, 2);
    view.ShowWindow(SW_HIDE);
    AddAccount("zed", "pw", 0);
    view.ShowWindow(SW_SHOW);
    EXPECT_EQ(Items(IDC_LOGSEARCH_USER), (Rows{"All User", "admin", "bob", "o'neil", "zed"}));
    CString picked;
    Combo(IDC_LOGSEARCH_USER)->GetLBText(Combo(IDC_LOGSEARCH_USER)->GetCurSel(), picked);
    EXPECT_EQ(picked, "bob");
}

} // namespace
