#pragma once
// The administration views under test: the identity fixture (private program
// folder with its user and log databases, cheap hashing, the UI application)
// with a modal hook that answers each program box by its text (OK unless
// told otherwise), the question box (CMessageBoxDlg) with questionAnswer, and
// keeps what every box said. Local time is UTC and the clock is the test's.
#include "common/ToolOutput.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/devices/IdentityUiFixture.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "os/Clock.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WindowRegistry.h"

#include <cstdlib>
#include <ctime>
#include <map>

namespace admin_tests {

class AdminUiTest : public identity_tests::IdentityUiTest {
protected:
    void SetUp() override {
        IdentityUiTest::SetUp();
        if (const char* tz = std::getenv("TZ"))
            m_oldTz = tz, m_hadTz = true;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        platform::ui::SetModalHook(
            [this](platform::ui::ModalRequest& r) -> std::optional<int> { return Reply(r); });
    }
    void TearDown() override {
        platform::ui::SetShellHooks({});
        CLocalConfigFile::Instance()->Close();
        platform::os::TestClock::Reset();
        IdentityUiTest::TearDown();
        if (m_hadTz)
            ::setenv("TZ", m_oldTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    std::optional<int> Reply(platform::ui::ModalRequest& r) {
        using Kind = platform::ui::ModalRequest::Kind;
        if (r.kind == Kind::MessageBox) {
            boxes.push_back({r.caption, r.text});
            return IDOK;
        }
        if (r.kind == Kind::Dialog) {
            if (auto* box = dynamic_cast<CWarringDlg*>(r.window)) {
                boxes.push_back({box->m_caption, box->m_text});
                auto it = answers.find(box->m_text);
                return it == answers.end() ? IDOK : it->second;
            }
            if (auto* ask = dynamic_cast<CMessageBoxDlg*>(r.window)) {
                boxes.push_back({ask->m_caption, ask->m_text});
                return questionAnswer;
            }
            if (onDialog)
                return onDialog(r.window);
        }
        return std::nullopt;
    }

    /** The sqlite3 tool's output of a statement on a database. */
    static std::string Sqlite3(const std::filesystem::path& db, const std::string& sql) {
        return testing_support::RunAndCapture("sqlite3 '" + db.string() + "' \"" + sql + "\" 2>&1");
    }
    static std::string T(int id) { return CLangTable::Instance()->GetText(id); }
    /** The texts of the boxes shown so far. */
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            out.push_back(b.text);
        return out;
    }
    /** Answers the box showing text id with result. */
    void AnswerText(int id, int result) { answers[T(id)] = result; }

    /** The current user as a check would leave it (no login row). */
    static void BeUser(const std::string& name, uint32_t rights,
                       uint32_t level = USER_LEVEL_USUAL) {
        CurrentUserRecord r;
        r.User_Level = level;
        r.User_Right = rights;
        std::snprintf(r.userName, sizeof r.userName, "%s", name.c_str());
        CurrentUser::Instance()->SetRecord(r);
    }
    /** Moves the UTC clock to the given second (local time is UTC here). */
    static void SetClock(int year, int month, int day, int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
        tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second;
        const int64_t targetMs = static_cast<int64_t>(timegm(&tm)) * 1000 + 500;
        platform::os::TestClock::ShiftUtc(targetMs - platform::os::UtcMillis());
    }
    std::filesystem::path ConfigFolder() const { return home.path() / "config"; }

    static void Click(CWnd& dlg, int id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }

    std::map<std::string, int> answers;
    int questionAnswer = IDOK;

private:
    std::string m_oldTz;
    bool m_hadTz = false;
};

} // namespace admin_tests
