// Playback in the main window, the window as the program runs it (the bus
// poll of SendAndWait, the workers on their mailboxes, the tree, Sorvane, the
// decoder and the display into the video widget):
//  1. a file search whose reply holds 10,000 files: from the search command
//     until the reply is copied, sorted by start time and filled into the list
//     (goal under 50 ms over the reply's own transport); the reference,
//     measured in the same run, is the same request sent from the GUI thread
//     alone (bus round trip and payload copy, nothing done with it), and the
//     copy and sort without the window;
//  2. a time-line play of one channel of the DVR simulator: from the play
//     command until the video widget presents the first picture, and until the
//     handler has shown the playing face (it waits 500 ms before its first
//     position poll); the reference is the playback worker's start sent
//     directly, until the first picture.
// Usage: bench_playbackmain [searches, default 30] [plays, default 10]
#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchUiApp.h"
#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "TempDir.h"
#include "db/SqliteDatabase.h"
#include "media/NullAudio.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/PanelGestures.h"
#include "orvo/mainwnd/PlaybackSearchRules.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"

#include <brenlow/Brenlow.h>
#include <sorvane/Sorvane.h>

using namespace mainwnd_tests;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kDay = 1390435200; // 2014-01-23 of the device's clock
constexpr size_t kFiles = 10000;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Settle(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("| %s | 0 | - | - | - |\n", what);
        return;
    }
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    std::printf("| %s | %zu | %.2f | %.2f | %.2f |\n", what, ms.size(), at(0.5), at(0.95),
                ms.back());
}

/** The search mailbox answering every file search with the same prepared reply, and the
 *  record-date question of a tick in the channel tree with no dates. */
class FileSearchMailbox : public CBusWorker {
public:
    explicit FileSearchMailbox(std::vector<uint8_t> reply)
        : CBusWorker(CMessageBus::Instance(), BUS_BOX_SEARCH), m_reply(std::move(reply)) {
        On(BUS_MSG_FIND_FILE, [this](const BusEnvelope& r) { Answer(r, m_reply); });
        On(BUS_MSG_FIND_REC_DATE, [this](const BusEnvelope& r) { Answer(r, {}); });
    }
    ~FileSearchMailbox() override { Stop(); }

private:
    std::vector<uint8_t> m_reply;
};

/** The live mailbox: applies split modes as the live worker does, answers the rest with 0. */
class SplitMailbox : public CBusWorker {
public:
    SplitMailbox() : CBusWorker(CMessageBus::Instance(), BUS_BOX_LIVE) {
        On(BUS_MSG_SPLIT_MODE, [this](const BusEnvelope& r) {
            SplitModeRequest s;
            if (SplitModeRequest::Decode(r.Payload(), &s))
                LAYOUT_SetSplitMode(s.splitMode, s.pageFlag != 0, s.firstWindow);
            Answer(r);
        });
    }
    ~SplitMailbox() override { Stop(); }
};

/** The time of the first present after PresentCount was `from`, seen by a watcher thread. */
Clock::time_point FirstPresentAfter(CKelmUIDlg& main, uint64_t from,
                                    const std::function<void()>& action) {
    std::atomic<bool> seen{false};
    Clock::time_point at{};
    std::thread watcher([&] {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            if (main.VideoArea.Video()->PresentCount() > from) {
                at = Clock::now();
                seen = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    action();
    // The picture may come after the action returned: let the GUI run meanwhile.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!seen && Clock::now() < end)
        Settle(1);
    watcher.join();
    return seen ? at : Clock::time_point{};
}

} // namespace

int main(int argc, char** argv) {
    const int searches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int plays = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    bench::UiApp(argv[0]);
    testing_support::ProgramFolderScope home;
    const std::filesystem::path oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(home.path());
    orvo::engine::SetPasswordHashIterations(64);
    orvo::engine::AddUserAccount("operator", "op", USER_LEVEL_ADMINISTRATOR);
    CurrentUser::Instance()->SetCredentials("operator", "op");
    CurrentUser::Instance()->CheckLogin();
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);

    const std::string clipFile = (home.path() / "red.h264").string();
    if (std::system(("ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:size=352x288:rate=25 "
                     "-t 2 -c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
                     clipFile + "'")
                        .c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    device.SetCredentials("admin", "secret");
    if (!server.Start())
        return 1;
    dvrsim::DvrSimRecordStore store(server, device);
    dvrsim::SimRecording recording;
    recording.channel = 0;
    recording.start = kDay + 8 * 3600;
    recording.end = kDay + 9 * 3600;
    recording.width = 352;
    recording.height = 288;
    recording.frames = dvrsim::LoadAnnexB(clipFile);
    store.Add(recording);

    platform::media::NullAudioBackend audio;
    platform::media::ScopedAudioBackend scopedAudio(audio);
    SORVANE::SORVANE_Init();
    DECODE_Initial();
    DECODE_Start();
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    const uint32_t dvr = tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1",
                                         server.Port(), "admin", "secret", 4, 0);
    // 10,000 files in the device's order: starts spread over the day, some equal.
    std::vector<uint8_t> reply;
    for (size_t i = 0; i < kFiles; ++i) {
        RecFileEntry f;
        f.deviceNodeId = dvr;
        f.channelNumber = static_cast<uint32_t>(i % 4);
        f.start = kDay + static_cast<uint32_t>((i * 7919) % 86000);
        f.end = f.start + 60;
        f.Encode(&reply);
    }
    SplitMailbox live;
    live.Start();
    FileSearchMailbox search(reply);
    search.Start();
    CPlaybackWorker playback(CMessageBus::Instance(), *tree);
    playback.Start();

    std::printf("# Playback in the main window\n\n");
    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    AppSettings app;
    app.ProgramFolder = home.path().string() + "/";
    CKelmUIDlg main(app);
    int failures = 0;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (r.window != &main || r.kind != platform::ui::ModalRequest::Kind::Dialog) {
            ++failures; // no notice is expected
            return IDOK;
        }
        for (int i = 0; i < 5000 && !tree->HasSession(dvr); ++i)
            Settle(1);
        std::vector<ChannelRecord> channels(256);
        tree->GetDeviceChannels(dvr, channels);
        const uint32_t channel = channels[0].channelId;

        // 1. The file search of 10,000 files.
        main.ShowView(MAIN_VIEW_FILE_MANAGE, ID_SEARCH_TIME);
        Settle();
        TickChannels(main.SearchChannelTree, {channel});
        ChooseDay(main.SearchTimePanel, kDay);
        std::vector<double> window, transport, sortOnly;
        for (int i = 0; i < searches; ++i) {
            const auto t0 = Clock::now();
            main.SendMessage(WM_COMMAND, MAKEWPARAM(1055, BN_CLICKED), 0);
            window.push_back(Ms(Clock::now() - t0));
            if (main.FileListPanel.Items().size() != kFiles || main.FoundFiles.size() != kFiles)
                ++failures;
            Settle();
            std::vector<uint8_t> request, answer;
            RecordSearchRequest{kDay, kDay + 86399, 0, {{dvr, 0}}}.Encode(&request);
            const auto r0 = Clock::now();
            SendBusRequest(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE, request, &answer);
            transport.push_back(Ms(Clock::now() - r0));
            const auto s0 = Clock::now();
            auto copy = DecodeBusList<RecFileEntry>(answer);
            SortByStart(&copy);
            sortOnly.push_back(Ms(Clock::now() - s0));
        }
        Report("file search of 10,000: command -> list filled, results sorted", window);
        Report("reference: the same request's bus round trip and copy alone", transport);
        Report("reference: decode and stable sort of the 10,000 alone", sortOnly);

        // 2. Click on play -> first picture.
        main.ShowView(MAIN_VIEW_TIME_SEARCH, ID_SEARCH_TIME);
        Settle();
        TickChannels(main.SearchChannelTree, {channel});
        std::vector<double> picture, face, direct;
        for (int i = 0; i < plays; ++i) {
            TypeStartTime(main.TimeLinePanel, kDay + 8 * 3600 + 60);
            Clock::time_point returned{};
            const auto t0 = Clock::now();
            const auto first = FirstPresentAfter(main, main.VideoArea.Video()->PresentCount(), [&] {
                main.SendMessage(WM_COMMAND, MAKEWPARAM(1065, BN_CLICKED), 0);
                returned = Clock::now();
            });
            if (first == Clock::time_point{} || main.PlaybackActive != 1)
                ++failures;
            else
                picture.push_back(Ms(first - t0));
            face.push_back(Ms(returned - t0));
            main.StopPlayback();
            main.SendMessage(WM_RETURN_TO_SEARCH_PANEL, 0, 0);
            main.PlaybackActive = 0;
            Settle();

            PlaybackStartRequest start;
            start.start = kDay + 8 * 3600 + 60;
            start.end = kDay + 86399;
            start.deviceNodeId = dvr;
            start.channels = {0};
            std::vector<uint8_t> payload;
            start.Encode(&payload);
            const auto d0 = Clock::now();
            uint32_t status = 1;
            const auto firstDirect =
                FirstPresentAfter(main, main.VideoArea.Video()->PresentCount(), [&] {
                    SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_START, payload,
                                         &status);
                });
            if (status != 0 || firstDirect == Clock::time_point{})
                ++failures;
            else
                direct.push_back(Ms(firstDirect - d0));
            main.StopPlayback();
            Settle();
        }
        Report("time-line play, 1 channel: command -> first picture", picture);
        Report("time-line play, 1 channel: command -> playing face shown", face);
        Report("reference: BUS_MSG_PLAYBACK_START sent directly -> first picture", direct);
        return IDCANCEL;
    });
    main.DoModal();
    platform::ui::SetModalHook({});
    std::printf("\nfailures: %d\n", failures);
    search.Stop();
    playback.Stop();
    live.Stop();
    DECODE_Stop();
    DECODE_Quit();
    tree->StopReconnectThread();
    tree->UnloadTree();
    SORVANE::SORVANE_Cleanup();
    server.Stop();
    CKelmUIDlg::ReleaseVideoLibraries();
    CLocalConfigFile::Instance()->Close();
    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    std::filesystem::current_path(oldCwd);
    return failures == 0 ? 0 : 1;
}
