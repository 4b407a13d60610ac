#pragma once
// The main window under test: run modally through the modal hook in a private
// program folder, with an operator logged in, the questions of CMessageBoxDlg
// answered from a list (OK when it is empty) and kept, the disk space of the
// record and backup folders set by the test, and the desktop's "open" caught.
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/devices/IdentityUiFixture.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/CMysheet.h"
#include "os/Clock.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WinApi.h"

#include <fennick/Fennick.h>

#include "common/Waiting.h"

#include <QApplication>
#include <QCursor>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace mainwnd_tests {

/** The windows of the current split page: grid ports the layout shows (its
 *  records always cover every port, a hidden one with width 0). */
inline int ShownWindows() {
    _display_port ports[kPortRecordCount] = {};
    const int32_t records = LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    int shown = 0;
    for (int32_t i = 0; i < records; ++i)
        shown += ports[i].layer == 0 && ports[i].width > 0;
    return shown;
}

/**
 * Makes count channels of a new device "rec" record on the side panel's device
 * page, shown in windows 0, 1, ... (their ports bound as the live worker binds
 * them, so that a record all finds them). Loads the device tree when none is
 * loaded; the fixture unloads it. The channel ids.
 */
inline std::vector<uint32_t> ShowRecordingChannels(CKelmUIDlg& main, int count) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    if (!tree->IsLoaded())
        tree->LoadTree();
    const uint32_t device =
        tree->AddDevice(tree->AddRegion(0, "recording site"), "rec", "127.0.0.1", 9, "admin", "x",
                        static_cast<uint32_t>(count), 0);
    main.SidePanel->RefreshTrees();
    ChannelRecord channels[256] = {};
    tree->GetDeviceChannels(device, channels);
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i) {
        LAYOUT_BindPortVideoStream(static_cast<uint16_t>(i), static_cast<int32_t>(device),
                                   static_cast<int16_t>(i), 1);
        main.SidePanel->BindWindow(i, channels[i].channelId);
        main.SidePanel->SetChannelState(channels[i].channelId, 1);
        ids.push_back(channels[i].channelId);
    }
    return ids;
}

using platform::ui::ProcessPendingMessages;
using testing_support::Eventually;

class MainWindowTest : public identity_tests::IdentityUiTest {
protected:
    void SetUp() override {
        IdentityUiTest::SetUp();
        app.ProgramFolder = home.path().string() + "/";
        CurrentUserRecord user;
        std::snprintf(user.userName, sizeof(user.userName), "admin");
        user.User_Level = USER_LEVEL_ADMINISTRATOR;
        user.User_Right = ALL_USER_RIGHTS;
        CurrentUser::Instance()->SetRecord(user);
        platform::ui::ShellHooks hooks;
        hooks.open = [this](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        hooks.diskSpace = [this](const std::string& path, uint64_t* freeBytes, uint64_t* total) {
            const bool backup = path.find("/Backup/") != std::string::npos;
            (backup ? backupExamined : recordExamined)++;
            *freeBytes = (backup ? backupFreeMB : recordFreeMB).load() * 1048576ull;
            *total = *freeBytes * 2;
            return true;
        };
        platform::ui::SetShellHooks(std::move(hooks));
        onDialog = [this](CWnd* w) -> std::optional<int> { return OnDialog(w); };
    }

    void TearDown() override {
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
        platform::ui::SetShellHooks({});
        platform::ui::SetScreenSizeOverride(std::nullopt);
        platform::ui::SetWorkAreaOverride(std::nullopt);
        CKelmUIDlg::ReleaseVideoLibraries();
        CLocalConfigFile::Instance()->Close();
        platform::os::TestClock::Reset();
        IdentityUiTest::TearDown();
    }

    std::optional<int> OnDialog(CWnd* w) {
        if (auto* ask = dynamic_cast<CMessageBoxDlg*>(w)) {
            questions.push_back(ask->m_text);
            if (answers.empty())
                return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (w == m_main) {
            m_script(*m_main);
            return IDCANCEL; // ended here unless the script ended it
        }
        return onOtherDialog ? onOtherDialog(w) : std::nullopt;
    }

    /** Runs the main window modally with script inside it; its DoModal result. */
    intptr_t RunMain(const std::function<void(CKelmUIDlg&)>& script) {
        CKelmUIDlg main(app);
        m_main = &main;
        m_script = script;
        const intptr_t result = main.DoModal();
        m_main = nullptr;
        return result;
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            ProcessPendingMessages();
        }
    }

    static void Command(CKelmUIDlg& main, UINT id) {
        main.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }

    /** The cursor over a point of a tab: its close corner or its middle. */
    static void PointAtTab(CKelmUIDlg& main, uint32_t view, bool corner) {
        CRect tab;
        main.ViewTab(view)->GetWindowRect(&tab);
        const CPoint p = corner ? CPoint(tab.right - 5, tab.top + 5) : tab.CenterPoint();
        QCursor::setPos(p.x, p.y);
    }

    AppSettings app;
    std::deque<int> answers;
    std::vector<std::string> questions;
    std::vector<std::string> opened;
    std::function<std::optional<int>(CWnd*)> onOtherDialog;
    std::atomic<uint64_t> recordFreeMB{1 << 20}, backupFreeMB{1 << 20};
    std::atomic<int> recordExamined{0}, backupExamined{0};

private:
    CKelmUIDlg* m_main = nullptr;
    std::function<void(CKelmUIDlg&)> m_script;
};

} // namespace mainwnd_tests
