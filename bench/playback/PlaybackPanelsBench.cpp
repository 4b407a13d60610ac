// The playback panels' speed, as the program runs them on the GUI thread:
//  1. FillList of 10,000 entries: the file list and the event list of an IP
//     camera (sorted by channel, then start, as a camera's lists are) and the
//     backup list of the same camera's segments (goal under 50 ms each); the
//     reference is the camera sort of the same entries alone;
//  2. All and Inverse on the 10,000 rows of the file list (goal under 50 ms
//     each); the reference is reading the 10,000 check states alone;
//  3. one tick of the playback bar's timer 1 with a DVR playback port bound
//     (goal under 5 ms of GUI time): the OSD time from the playback mailbox,
//     the window, the labels, the slider and the stop counter; the reference
//     is the bare OSD-time request through the bus. Measured twice: with a
//     scripted playback mailbox that answers at once, and during a real
//     playback: the program's playback worker playing a recording of the DVR
//     simulator (an H.264 clip made by ffmpeg; skipped without ffmpeg), the
//     decoder decoding it.
// The camera is the IP camera simulator in this process (so the device tree
// reports an IP camera).
// Usage: bench_playback [runs, default 20] [ticks, default 500]
//                       [playback ticks, at the bar's 1 s period, default 30]
#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchUiApp.h"
#include "CIpcSimulator.h"
#include "DvrSimDevice.h"
#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "ScriptedMailbox.h"
#include "TempDir.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CBackUpDlg.h"
#include "orvo/playback/CSearchEventDlg.h"
#include "orvo/playback/CSearchFileDlg.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "orvo/playback/SearchPanelRules.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalHook.h"

#include <brenlow/Brenlow.h>
#include <fennick/Fennick.h>
#include <sorvane/Sorvane.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0, p95 = 0, max = 0;
};

Figures Measure(int runs, const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto t0 = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back()};
}

void Row(const char* name, int runs, const Figures& f) {
    std::printf("| %s | %d | %.2f | %.2f | %.2f |\n", name, runs, f.median, f.p95, f.max);
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    const int playbackTicks = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    bench::UiApp(argv[0]);
    testing_support::ProgramFolderScope home;
    CurrentUserRecord admin;
    admin.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(admin);
    ipcsim::CIpcSimulator camera;
    if (!camera.Start()) {
        std::fprintf(stderr, "the camera simulator did not start\n");
        return 1;
    }
    SORVANE::SORVANE_Init();
    SORVANE::SORVANE_SetReconnect(1000, 1);
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    const uint32_t region = tree->AddRegion(0, "site");
    const uint32_t cam =
        tree->AddDevice(region, "cam", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
    const uint32_t dvr = tree->AddDevice(region, "dvr", "127.0.0.1", 1, "admin", "secret", 4, 0);
    tree->StartReconnectThread();
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (tree->GetDeviceType(cam) != 1 && Clock::now() < end)
        Settle();
    if (tree->GetDeviceType(cam) != 1) {
        std::fprintf(stderr, "the camera did not log in\n");
        return 1;
    }

    // 10,000 entries of 16 channels in reverse start order: the sort has work to do.
    constexpr int kCount = 10000;
    std::vector<RecordFileItem> files;
    std::vector<RecordEventItem> events;
    std::vector<RecordTimeItem> segments;
    for (int i = 0; i < kCount; ++i) {
        const uint32_t channel = static_cast<uint32_t>(i % 16);
        const uint32_t start = 1304496000u + static_cast<uint32_t>((kCount - i) * 60);
        files.push_back({cam, channel, static_cast<uint32_t>(i % 7 == 0), start, start + 59,
                         static_cast<uint32_t>(i), 0});
        events.push_back({cam, channel, start, start + 59, 0x4});
        segments.push_back({cam, channel, start, start + 59});
    }
    CSearchFileDlg fileList(nullptr);
    CSearchEventDlg eventList(nullptr);
    CBackUpDlg backupList(nullptr);
    fileList.Create(CSearchFileDlg::IDD, nullptr);
    eventList.Create(CSearchEventDlg::IDD, nullptr);
    backupList.Create(CBackUpDlg::IDD, nullptr);
    std::vector<RecordFileItem> fileCopy;
    std::vector<RecordEventItem> eventCopy;
    std::vector<RecordTimeItem> segmentCopy;

    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    Row("file list: FillList of 10,000 camera files", runs,
        Measure(
            runs, [&] { fileCopy = files; }, [&] { fileList.FillList(fileCopy.data(), kCount); }));
    Row("event list: FillList of 10,000 camera events", runs,
        Measure(
            runs, [&] { eventCopy = events; },
            [&] { eventList.FillList(eventCopy.data(), kCount); }));
    Row("backup list: FillList of 10,000 camera segments", runs,
        Measure(
            runs, [&] { segmentCopy = segments; },
            [&] { backupList.FillList(segmentCopy.data(), kCount); }));
    Row("reference: the camera sort of 10,000 files alone", runs,
        Measure(
            runs, [&] { fileCopy = files; },
            [&] { SortByChannelAndStart(std::span<RecordFileItem>(fileCopy)); }));
    fileCopy = files;
    fileList.FillList(fileCopy.data(), kCount);
    Row("file list: All on 10,000 rows", runs,
        Measure(
            runs,
            [&] { fileList.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_INVERSE, BN_CLICKED), 0); },
            [&] { fileList.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_ALL, BN_CLICKED), 0); }));
    Row("file list: Inverse on 10,000 rows", runs, Measure(runs, nullptr, [&] {
            fileList.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_INVERSE, BN_CLICKED), 0);
        }));
    int ticked = 0;
    Row("reference: reading 10,000 check states", runs, Measure(runs, nullptr, [&] {
            for (int i = 0; i < kCount; ++i)
                ticked += fileList.List().GetCheck(i) ? 1 : 0;
        }));

    uint32_t osd = 1304496000u;
    panel_tests::ScriptedMailbox playback(
        BUS_BOX_PLAYBACK,
        {BUS_MSG_PLAYBACK_OSD_TIME, BUS_MSG_PLAYBACK_CONTROL, BUS_MSG_PLAYBACK_STOP},
        [&](uint32_t id, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
            if (id == BUS_MSG_PLAYBACK_STOP)
                return std::vector<uint8_t>{};
            return panel_tests::Word(++osd); // a time that moves on: no stop rule ends the run
        });
    playback.Start();
    LAYOUT_Init(128);
    LAYOUT_SetDisplayArea(0, 0, 800, 600);
    LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(dvr), 0, 2);
    CSearchMainDlg bar(nullptr);
    bar.Create(CSearchMainDlg::IDD, nullptr);
    bar.ShowWindow(SW_SHOW);
    Settle();
    Row("bar: one tick of timer 1 (scripted mailbox 3)", ticks,
        Measure(ticks, nullptr, [&] { bar.SendMessage(WM_TIMER, CSearchMainDlg::kTimeTimer, 0); }));
    std::vector<uint8_t> request;
    BusWord{dvr}.Encode(&request);
    uint32_t t = 0;
    Row("reference: the OSD-time request alone (scripted)", ticks, Measure(ticks, nullptr, [&] {
            SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, request, &t);
        }));
    std::fprintf(stderr, "(checked %d rows in the reference, bar at %d)\n", ticked,
                 bar.SliderPos());
    bar.DestroyWindow();
    playback.Stop();

    // The same during a real playback of the DVR simulator's recording.
    const std::string clip = (home.path() / "clip.h264").string();
    if (std::system(("ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=704x576:rate=25"
                     " -t 4 -pix_fmt yuv420p -c:v libx264 -bf 0 -g 25 -x264-params "
                     "repeat-headers=1 -f h264 -y '" +
                     clip + "'")
                        .c_str()) == 0) {
        dvrsim::DvrSimDevice device;
        device.SetCredentials("admin", "secret");
        dvrsim::DvrSimServer server{&device};
        dvrsim::DvrSimRecordStore store(server, device);
        constexpr uint32_t kStart = 1700000000;
        dvrsim::SimRecording recording;
        recording.channel = 0;
        recording.start = kStart;
        recording.end = kStart + 3600;
        recording.width = 704;
        recording.height = 576;
        recording.frames = dvrsim::LoadAnnexB(clip);
        store.Add(std::move(recording));
        if (!server.Start())
            return 1;
        const uint32_t recorder = tree->AddDevice(region, "recorder", "127.0.0.1", server.Port(),
                                                  "admin", "secret", 4, 0);
        // A new pass at once: the running one has lengthened its pauses.
        tree->StopReconnectThread();
        tree->StartReconnectThread();
        const auto online = Clock::now() + std::chrono::seconds(20);
        while (tree->GetDeviceStatus(recorder) == 0 && Clock::now() < online)
            Settle();
        LAYOUT_UnbindPort(0); // the scripted playback's window plays the recording now
        DECODE_Initial();
        static std::atomic<int> pictures{0};
        DECODE_SetDecDataCallback(
            [](int32_t, uint16_t, int32_t, decode_frameInfo, void*) { ++pictures; }, nullptr);
        DECODE_Start();
        CPlaybackWorker worker(CMessageBus::Instance(), *tree);
        worker.Start();
        PlaybackStartRequest start;
        start.firstWindow = 0;
        start.start = kStart;
        start.end = kStart + 3600;
        start.deviceNodeId = recorder;
        start.channels = {0};
        std::vector<uint8_t> payload;
        start.Encode(&payload);
        uint32_t status = 99;
        SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_START, payload, &status);
        std::vector<uint8_t> osdRequest;
        BusWord{recorder}.Encode(&osdRequest);
        uint32_t now = 0;
        const auto playing = Clock::now() + std::chrono::seconds(20);
        while (now < kStart && Clock::now() < playing) {
            Settle();
            SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, osdRequest, &now);
        }
        if (status != CPlaybackWorker::kStartOk || now < kStart) {
            std::fprintf(stderr, "the DVR playback did not start (status %u)\n", status);
        } else {
            CSearchMainDlg playingBar(nullptr);
            playingBar.Create(CSearchMainDlg::IDD, nullptr);
            playingBar.ShowWindow(SW_SHOW);
            Settle();
            // A box would end the playback: none is expected, any is counted.
            int boxes = 0;
            platform::ui::SetModalHook([&](platform::ui::ModalRequest&) -> std::optional<int> {
                ++boxes;
                return IDOK;
            });
            // Ticks at the bar's own period, the decoder and the GUI's other
            // work going on between them.
            Row("bar: one tick of timer 1 during a DVR simulator playback", playbackTicks,
                Measure(
                    playbackTicks,
                    [] {
                        const auto next =
                            Clock::now() + std::chrono::milliseconds(CSearchMainDlg::kTimeMs);
                        while (Clock::now() < next) {
                            Settle();
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        }
                    },
                    [&] { playingBar.SendMessage(WM_TIMER, CSearchMainDlg::kTimeTimer, 0); }));
            platform::ui::SetModalHook({});
            if (boxes != 0)
                std::fprintf(stderr, "%d boxes: the bar ended the playback\n", boxes);
            Row("reference: the OSD-time request alone (DVR simulator playback)", ticks,
                Measure(ticks, nullptr, [&] {
                    SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, osdRequest,
                                         &now);
                }));
            std::fprintf(stderr,
                         "(the DVR playback at %u s of its recording, %llu frames queued, %d "
                         "pictures decoded)\n",
                         now - kStart, static_cast<unsigned long long>(worker.FramesDecoded()),
                         pictures.load());
            playingBar.DestroyWindow();
        }
        worker.Stop();
        DECODE_Stop();
        DECODE_SetDecDataCallback(nullptr, nullptr);
        DECODE_Quit();
        server.Stop();
    } else {
        std::fprintf(stderr, "no ffmpeg: the DVR simulator playback figure is left out\n");
    }
    LAYOUT_Cleanup();
    fileList.DestroyWindow();
    eventList.DestroyWindow();
    backupList.DestroyWindow();
    tree->StopReconnectThread();
    tree->UnloadTree();
    SORVANE::SORVANE_Cleanup();
    camera.Stop();
    return 0;
}
