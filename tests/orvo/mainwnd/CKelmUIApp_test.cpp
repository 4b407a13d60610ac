// The application object: one process per program folder (in one process and with
// the real program as a second process), the screen check, a cancelled login, and a
// normal end that stops every worker; the program's debug log switch.
#include "MainWindowFixture.h"
#include "orvo/app/CKelmUIApp.h"
#include "orvo/devices/CLoginDlg.h"
#include "orvo/engine/OrvoLog.h"
#include "os/DebugLog.h"
#include "os/SingleInstance.h"

#include "common/ToolOutput.h"

#include <fstream>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace mainwnd_tests;

namespace {

TEST(SingleInstance, TheSecondClaimRingsTheFirstAndAReleaseFreesTheFolder) {
    testing_support::TempDir folder;
    // The ring may arrive after the second Acquire has returned, so the callback only bumps an
    // atomic and the test polls it.
    std::atomic<int> raised{0};
    platform::os::SingleInstance first, second;
    ASSERT_EQ(first.Acquire(folder.path(), [&] { ++raised; }),
              platform::os::SingleInstance::Claim::First);
    EXPECT_EQ(second.Acquire(folder.path(), [] {}), platform::os::SingleInstance::Claim::Second);
    EXPECT_TRUE(Eventually([&] { return raised.load() == 1; }));
    // A refused claim leaves the object holding nothing, so the same object can try again and
    // become First once the holder releases.
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(folder.path(), [] {}), platform::os::SingleInstance::Claim::First);
    // Claims are kept per folder: another folder has its own socket name and can be claimed while
    // second still holds the first one.
    testing_support::TempDir other;
    platform::os::SingleInstance elsewhere;
    EXPECT_EQ(elsewhere.Acquire(other.path(), [] {}), platform::os::SingleInstance::Claim::First);
    EXPECT_NE(platform::os::SingleInstance::SocketName(folder.path()),
              platform::os::SingleInstance::SocketName(other.path()));
}

// The real program started while this process holds the folder asks it to show itself
// and ends at once with code 0, touching none of the folder's files.
TEST(SingleInstance, ASecondProgramRaisesTheFirstAndEnds) {
    testing_support::ProgramFolderScope home;
    std::atomic<int> raised{0};
    platform::os::SingleInstance first;
    ASSERT_EQ(first.Acquire(home.path(), [&] { ++raised; }),
              platform::os::SingleInstance::Claim::First);
    // posix_spawn takes non-const argument strings, hence the writable array, and the argument
    // list must end in a null pointer.
    char program[] = ORVO_PROGRAM;
    char* args[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, args, environ), 0);
    int status = -1;
    // Blocks until the program exits, so a program that stayed open instead of giving way would
    // hang the test here.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Eventually([&] { return raised.load() == 1; }));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "config"));
}

class AppTest : public MainWindowTest {};

TEST_F(AppTest, TheScreenMustBeAtLeast1024By768) {
    struct Case {
        CSize screen;
        bool passes;
    };
    // One pixel short in width, one short in height, then exactly the minimum: both sides are
    // checked separately and the limit itself passes.
    for (const Case& c :
         {Case{{1023, 768}, false}, Case{{1024, 767}, false}, Case{{1024, 768}, true}}) {
        // Packs the size into one number for the failure trace, so 1023 x 768 reads 10230768.
        SCOPED_TRACE(c.screen.cx * 10000 + c.screen.cy);
        // The fixture's list lasts through the loop, so without this the second small screen would
        // count two boxes.
        boxes.clear();
        platform::ui::SetScreenSizeOverride(c.screen);
        onOtherDialog = [](CWnd* w) -> std::optional<int> {
            return dynamic_cast<CLoginDlg*>(w) ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
        CKelmUIApp theApp;
        // Run returns 0 for a refused screen and for a cancelled login alike; only StartResult
        // tells them apart.
        EXPECT_EQ(theApp.Run(), 0);
        EXPECT_EQ(theApp.StartResult(),
                  c.passes ? CKelmUIApp::Start::LoginCancelled : CKelmUIApp::Start::SmallScreen);
        if (!c.passes) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Minimum support for 1024X768 resolution.");
            EXPECT_EQ(boxes[0].caption, "Warning");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// A cancelled login starts no worker and so waits for none; a login followed by the
// main window's end stops every worker and writes the log out.
TEST_F(AppTest, ShutDownStopsWhatStartUpStarted) {
    {
        // The inner block destroys the first application object before the second one is made.
        onOtherDialog = [](CWnd* w) -> std::optional<int> {
            return dynamic_cast<CLoginDlg*>(w) ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
        CKelmUIApp theApp;
        theApp.Run();
        EXPECT_EQ(theApp.StartResult(), CKelmUIApp::Start::LoginCancelled);
        EXPECT_FALSE(theApp.LiveWorker.IsRunning());
        EXPECT_TRUE(LogRows().empty());
    }
    bool workersRan = false;
    CKelmUIApp* running = nullptr;
    // The hook reads running through its reference, so the pointer must be set before Run opens
    // the main window.
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        if (dynamic_cast<CLoginDlg*>(w))
            return IDOK;
        if (auto* main = dynamic_cast<CKelmUIDlg*>(w)) {
            // The workers can only be seen running while the main window is up, since they have
            // stopped by the time Run returns; the result is kept for the check after it.
            workersRan = running->LiveWorker.IsRunning() && running->PlaybackWorker.IsRunning() &&
                         running->SearchWorker.IsRunning() && running->DownloadWorker.IsRunning() &&
                         running->PtzWorker.IsRunning();
            EXPECT_EQ(main->App().ProgramFolder, home.path().string() + "/");
            // Ends the window by its own close command, so the exit question and the Exit row
            // checked below are really produced.
            main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
            return std::nullopt;
        }
        return std::nullopt;
    };
    // The hook answers the login dialog itself, so the language table is loaded here; the exit
    // question is compared in English.
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId); // the login dialog's part
    CKelmUIApp theApp;
    running = &theApp;
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.StartResult(), CKelmUIApp::Start::MainWindowEnded);
    EXPECT_TRUE(workersRan);
    // The explicit list type turns the addresses of the different worker objects into base
    // pointers, which a plain braced list could not deduce.
    for (CBusWorker* worker : std::initializer_list<CBusWorker*>{
             &theApp.LiveWorker, &theApp.PlaybackWorker, &theApp.SearchWorker,
             &theApp.DownloadWorker, &theApp.PtzWorker})
        EXPECT_FALSE(worker->IsRunning());
    EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to close it?"});
    EXPECT_EQ(LogRows(), std::vector<std::string>{"admin|15|Exit"});
}

// ISLOG below 10 writes nothing, not even the folder; 10 and above write Orvo's lines.
TEST_F(AppTest, TheDebugLogFollowsIsLog) {
    // The folder is checked as well as the file, because a switched-off log must not even create
    // it.
    const auto folder = std::filesystem::path(platform::os::DebugLogPath("Orvo")).parent_path();
    // 9 is the last value that keeps the log off, 10 the first that turns it on, and 51 a value
    // well above.
    for (int islog : {9, 10, 51}) {
        SCOPED_TRACE(islog);
        // Starts each round without a log, so a line left by the round for 10 cannot satisfy the
        // round for 51.
        std::filesystem::remove_all(folder);
        // The temporary stream closes at the end of this statement, so the setting is on disk
        // before WriteDebugLog runs. Each round rewrites it, which also shows that a changed value
        // takes effect within the same process.
        std::ofstream(home.path() / "Config.ini") << "[WRITELOG]\nISLOG=" << islog << "\n";
        WriteDebugLog("open video:bmpInfoHeader.biWidth,bmpInfoHeader.biHeight");
        if (islog < 10) {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        std::ifstream in(platform::os::DebugLogPath("Orvo"));
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        // The message is searched for after a tab rather than compared whole, as other text may
        // stand before it on the line.
        EXPECT_NE(line.find("\topen video:bmpInfoHeader.biWidth,bmpInfoHeader.biHeight"),
                  std::string::npos);
        // One call writes one line: a second read must fail or give only an empty line or a lone
        // carriage return.
        EXPECT_FALSE(std::getline(in, line) && !line.empty() && line != "\r");
    }
}

} // namespace
