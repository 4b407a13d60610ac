// The program's start-up as the operator meets it, run by the application
// object itself (CKelmUIApp::Run, as main() runs it) in a fresh program
// folder, one child process per device tree:
//  - "empty": no device (the reference, measured in the same run);
//  - "refused": 256 DVRs on loopback ports that refuse connections;
//  - "simulators": the DVR simulator and the IP camera simulator in this
//    process, logged in by the tree's reconnect thread.
// Figures per tree: the login dialog's Login click (the real password check
// of the README's admin) until the main window is up and its queued work is
// done (goal under 1 s); one view switch by the top bar, Live and back to the
// control panel, until the new view is painted (goal under 50 ms; reference:
// a repaint of the whole main window, same run); the process's resident
// memory once the main window has been idle for 3 s (no goal).
// Usage: bench_main_shell [switches, default 40]   (a child: bench_main_shell
// --tree <kind> <switches>). Runs offscreen when there is no display.
#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "CIpcSimulator.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "LiveFeed.h"
#include "TempDir.h"
#include "orvo/app/CKelmUIApp.h"
#include "orvo/devices/CLoginDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/WorkerVideo.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/CLiveDlg.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WinApi.h"

#include <fennick/Fennick.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

/** A loopback port nothing listens on (a simulator's port, closed again). */
uint16_t ClosedPort() {
    dvrsim::DvrSimDevice nobody;
    dvrsim::DvrSimServer server{&nobody};
    if (!server.Start())
        return 1;
    const uint16_t port = server.Port();
    server.Stop();
    return port;
}

/** The device tree of the program folder: written before the program starts. */
bool WriteTree(const std::string& kind, uint16_t dvrPort, uint16_t cameraPort) {
    CDeviceTreeManager tree(std::filesystem::path(std::getenv("ORVO_HOME")) / "config" /
                            "rgn_dev.bin");
    if (tree.LoadTree() != 1)
        return false;
    if (kind == "empty")
        return true;
    const uint32_t region = tree.AddRegion(0, "site");
    if (kind == "simulators")
        return tree.AddDevice(region, "dvr", "127.0.0.1", dvrPort, "admin", "secret", 4, 0) != 0 &&
               tree.AddDevice(region, "camera", "127.0.0.1", cameraPort, "admin", "secret", 1, 1) !=
                   0;
    std::set<uint16_t> ports; // one device per address and port
    while (ports.size() < 256)
        ports.insert(ClosedPort());
    int i = 0;
    for (uint16_t port : ports) {
        const std::string name = "dvr " + std::to_string(++i);
        if (tree.AddDevice(region, name.c_str(), "127.0.0.1", port, "admin", "secret", 4, 0) == 0) {
            std::fprintf(stderr, "device %d was not added\n", i);
            return false;
        }
    }
    return true;
}

int ShownPorts() {
    _display_port ports[kVideoWindowCount] = {};
    const int32_t n = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    int shown = 0;
    for (int32_t i = 0; i < n; ++i)
        shown += ports[i].width > 0;
    return shown;
}

/** The live view's figures (empty tree only): the status strips' redraw on a mouse
 *  move over 64 windows with all 8 icons, and the main window's repaint with them,
 *  against the repaint of the live view with its four empty windows. */
std::string VideoFigures(CKelmUIDlg& main, int runs) {
    main.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_LIVE, BN_CLICKED), 0);
    Settle();
    std::vector<double> emptyRepaint, moveOnly, moveAndPaint, fullRepaint;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        main.GrabImage();
        emptyRepaint.push_back(Ms(Clock::now() - start));
    }
    main.LivePanel.SendMessage(WM_COMMAND, MAKEWPARAM(1611, BN_CLICKED), 0); // 64 windows
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ShownPorts() != 64 && Clock::now() < deadline)
        Settle();
    for (uint16_t p = 0; p < 64; ++p) {
        LAYOUT_BindPortVideoStream(p, 5000 + p, 0, 1);
        main.WindowStatusWord[p] = 0xFF;
    }
    worker_video::RefreshDisplayPorts();
    Settle();
    orvo::mainwnd::VideoWidget* video = main.VideoArea.Video();
    CRect area;
    main.VideoArea.GetWindowRect(&area);
    main.ScreenToClient(&area);
    size_t icons = 0;
    for (int i = 0; i < runs * 10; ++i) {
        const CPoint at(area.left + 10 + i % 300, area.top + 10 + i % 200);
        auto start = Clock::now();
        main.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        moveOnly.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        main.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 1, at.y));
        video->repaint();
        moveAndPaint.push_back(Ms(Clock::now() - start));
    }
    for (const auto& strip : video->Strips())
        icons += strip.icons.size();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        main.GrabImage();
        fullRepaint.push_back(Ms(Clock::now() - start));
    }
    char text[1024];
    std::snprintf(text, sizeof text,
                  "\n| live view figure (ms, median) | value |\n|---|---|\n"
                  "| windows shown / strips / icons | %d / %zu / %zu |\n"
                  "| mouse move: strips rebuilt (handler only) | %.3f |\n"
                  "| mouse move: strips rebuilt and the video widget repainted | %.3f |\n"
                  "| main window repaint, 64 windows with all icons | %.2f |\n"
                  "| reference: main window repaint, live view with 4 empty windows | %.2f |\n",
                  ShownPorts(), video->Strips().size(), icons, Median(moveOnly),
                  Median(moveAndPaint), Median(fullRepaint), Median(emptyRepaint));
    for (uint16_t p = 0; p < 64; ++p)
        LAYOUT_UnbindPort(p);
    worker_video::RefreshDisplayPorts();
    return text;
}

/** Counts the paints of a widget. */
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    std::atomic<uint64_t> paints{0};
};

/** A PTZ mailbox that answers every request 2 s late. */
class LateMailbox : public CBusWorker {
public:
    LateMailbox() : CBusWorker(CMessageBus::Instance(), BUS_BOX_PTZ) {
        On(BUS_MSG_PTZ_CONTROL, [this](const BusEnvelope& request) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::vector<uint8_t> answer;
            BusWord{0}.Encode(&answer);
            Answer(request, answer);
        });
    }
    ~LateMailbox() override { Stop(); }
};

/** Frames shown per second by 16 live windows (decoded test pictures at 25 fps each)
 *  while the GUI is idle for 2 s, and while it waits 2 s in a SendAndWait that is
 *  answered late (its wait hook repaints the video widget alone). */
std::string WaitFigures(CKelmUIDlg& main, CKelmUIApp& app) {
    testing_support::TempDir clips;
    const auto clip = mainwnd_tests::PatternClip(clips.path(), "testsrc", "352x288", 2.0);
    if (clip.empty())
        return "\nffmpeg could not make the clip: no waiting figures\n";
    main.LivePanel.SendMessage(WM_COMMAND, MAKEWPARAM(1063, BN_CLICKED), 0); // 16 windows
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ShownPorts() != 16 && Clock::now() < deadline)
        Settle();
    for (uint16_t p = 0; p < 16; ++p)
        mainwnd_tests::StartFeed(p, 6000 + p, 0, 352, 288);
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        size_t frame = 0;
        auto next = Clock::now();
        while (feeding.load()) {
            for (uint16_t p = 0; p < 16; ++p)
                mainwnd_tests::Feed(clip, frame % clip.size(), frame % clip.size() + 1, 6000 + p, 0,
                                    352, 288);
            ++frame;
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
    });
    orvo::mainwnd::VideoWidget* video = main.VideoArea.Video();
    PaintCounter counter;
    video->installEventFilter(&counter);
    // Warm-up: the decoders have their first key frames.
    auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until)
        Settle();
    // The idle GUI.
    uint64_t paints = counter.paints.load(), presents = video->PresentCount();
    auto start = Clock::now();
    until = start + std::chrono::seconds(2);
    while (Clock::now() < until) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double idlePaints = static_cast<double>(counter.paints.load() - paints) / seconds;
    const double idlePresents = static_cast<double>(video->PresentCount() - presents) / seconds;
    // The GUI in a late-answered SendAndWait.
    app.PtzWorker.Stop();
    LateMailbox late;
    late.Start();
    paints = counter.paints.load(), presents = video->PresentCount();
    start = Clock::now();
    std::vector<uint8_t> payload(32, 0);
    BusEnvelope reply;
    const int result = CMessageBus::Instance().SendAndWait(BUS_BOX_GUI, BUS_BOX_PTZ, 0,
                                                           BUS_MSG_PTZ_CONTROL, payload, &reply);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    CMessageBus::FreeMessage(&reply);
    const double waitPaints = static_cast<double>(counter.paints.load() - paints) / seconds;
    const double waitPresents = static_cast<double>(video->PresentCount() - presents) / seconds;
    late.Stop();
    app.PtzWorker.Start();
    feeding = false;
    feeder.join();
    video->removeEventFilter(&counter);
    for (uint16_t p = 0; p < 16; ++p) {
        DECODE_Stop(6000 + p, 0, 1);
        DISPLAY_Stop(6000 + p, 0, 1);
        LAYOUT_UnbindPort(p);
    }
    worker_video::RefreshDisplayPorts();
    char text[1024];
    std::snprintf(text, sizeof text,
                  "\n| 16 live windows at 25 fps each | video widget paints per second | "
                  "Castrel presents per second |\n|---|---|---|\n"
                  "| idle GUI, 2 s (the reference) | %.1f | %.1f |\n"
                  "| GUI in a SendAndWait answered after %.2f s (result %d) | %.1f | %.1f |\n",
                  idlePaints, idlePresents, seconds, result, waitPaints, waitPresents);
    return text;
}

/** One start of the program for a tree; prints one line of figures. */
int RunTree(const std::string& kind, int switches) {
    testing_support::ProgramFolderScope home;
    std::filesystem::current_path(home.path()); // the remembered login goes there too
    dvrsim::DvrSimLiveDevice dvr;
    dvrsim::DvrSimServer dvrServer{&dvr};
    ipcsim::CIpcSimulator camera;
    if (kind == "simulators") {
        dvr.SetCredentials("admin", "secret");
        camera.SetAccount("admin", "secret");
        if (!dvrServer.Start() || !camera.Start()) {
            std::fprintf(stderr, "the simulators did not start\n");
            return 1;
        }
    }
    if (!WriteTree(kind, dvrServer.Port(), camera.Port())) {
        std::fprintf(stderr, "the tree could not be written\n");
        return 1;
    }
    platform::ui::SetScreenSizeOverride(CSize(1280, 1024));
    Clock::time_point loginClick, idle;
    std::vector<double> switchMs, repaintMs;
    long rssKb = 0;
    int devices = 0, online = 0;
    std::string videoFigures;
    CKelmUIApp* runningApp = nullptr;
    bool mainSeen = false;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (r.kind != platform::ui::ModalRequest::Kind::Dialog)
            return r.kind == platform::ui::ModalRequest::Kind::MessageBox ? std::optional<int>(IDOK)
                                                                          : std::nullopt;
        if (auto* login = dynamic_cast<CLoginDlg*>(r.window)) {
            login->SetDlgItemText(IDC_LOGIN_USER, "admin");
            login->SetDlgItemText(IDC_LOGIN_PASSWORD, "907381"); // the README's admin
            loginClick = Clock::now();
            login->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BUTTON, BN_CLICKED), 0);
            return login->IsWindowVisible() ? std::optional<int>(IDCANCEL) : std::nullopt;
        }
        auto* main = dynamic_cast<CKelmUIDlg*>(r.window);
        if (!main)
            return std::nullopt;
        mainSeen = true;
        Settle();
        idle = Clock::now();
        for (int i = 0; i < switches; ++i) {
            for (UINT command : {IDC_TOP_LIVE, IDC_TOP_CONTROL_PANEL}) {
                const auto start = Clock::now();
                main->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
                Settle();
                switchMs.push_back(Ms(Clock::now() - start));
            }
            const auto start = Clock::now();
            main->GrabImage();
            repaintMs.push_back(Ms(Clock::now() - start));
        }
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        rssKb = ResidentKb();
        std::vector<TreeNodeEntry> nodes;
        CDeviceTreeManager::Instance()->GetAllNodes(&nodes);
        for (const TreeNodeEntry& n : nodes)
            if (n.nodeType == 1) {
                ++devices;
                online += CDeviceTreeManager::Instance()->HasSession(n.nodeId);
            }
        if (kind == "empty") {
            videoFigures = VideoFigures(*main, switches);
            videoFigures += WaitFigures(*main, *runningApp);
        }
        return IDCANCEL;
    });
    {
        CKelmUIApp app;
        runningApp = &app;
        app.Run();
    }
    platform::ui::SetModalHook({});
    camera.Stop();
    dvrServer.Stop();
    if (!mainSeen) {
        std::fprintf(stderr, "%s: the main window did not open\n", kind.c_str());
        return 1;
    }
    std::printf("| %s | %d / %d | %.0f | %.1f | %.1f | %.1f |\n", kind.c_str(), devices, online,
                Ms(idle - loginClick), Median(switchMs), Median(repaintMs),
                static_cast<double>(rssKb) / 1024.0);
    std::fputs(videoFigures.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--tree") == 0) {
        if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication qt(argc, argv);
        qt.setQuitOnLastWindowClosed(false);
        return RunTree(argv[2], std::atoi(argv[3]));
    }
    const std::string switches = argc > 1 ? argv[1] : "40";
    std::printf("| device tree | devices / online after 3 s idle | login click -> idle main "
                "window (ms) | view switch, median (ms) | reference: main window repaint, median "
                "(ms) | resident memory after 3 s idle (MiB) |\n|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    int status = 0;
    for (const char* kind : {"refused", "simulators", "empty"}) {
        char self[] = "/proc/self/exe";
        std::string tree = kind;
        char flag[] = "--tree";
        char* args[] = {self, flag, tree.data(), const_cast<char*>(switches.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ) != 0)
            return 1;
        int rc = 0;
        waitpid(pid, &rc, 0);
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0)
            status = 1;
    }
    return status;
}
