// Saves pictures of the live view into the folder given as the first argument:
// 4, 16 and 64 windows showing decoded test patterns with status icons and a
// network break, one 1080p window (a 1080-row stream under a 1088-row
// format), full screen with the rubber band, the maximized window, the video
// area's live and playback menus, the log pane docked, the event pane tall
// and a disk-error tip. The pictures come from libx264 clips decoded by
// Brenlow and drawn by the main window's decoded-frame callback; the live
// mailbox applies layouts and answers the menu's queries.
// tests/ui/screens.sh runs it under Xvfb; CTest runs it offscreen.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FakeLiveMailbox.h"
#include "LiveFeed.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/DeviceMessageRouting.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainPopups.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/ModalHook.h"

#include "orvo/OperatorScreens.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;
using namespace mainwnd_tests;

namespace {
using testing_support::Settle;
testing_support::WindowScreens g_screens;

void Command(CWnd& window, UINT id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Settle();
}

/** Decodes frames of every clip until the widget has presented enough. */
void Play(CKelmUIDlg& main, const std::vector<dvrsim::H264Frame>& clip, int streams, uint32_t width,
          uint32_t height) {
    // Stream by stream, so that no key frame finds the decoder's slots busy.
    for (int s = 0; s < streams; ++s) {
        Feed(clip, 0, 3, 1, static_cast<uint16_t>(s), width, height);
        Settle(1);
    }
    for (size_t frame = 3; frame < 8; ++frame) {
        for (int s = 0; s < streams; ++s)
            Feed(clip, frame, frame + 1, 1, static_cast<uint16_t>(s), width, height);
        Settle(2);
    }
    // The decoders run on their own threads: let the last pictures arrive.
    const uint64_t target = main.VideoArea.Video()->PresentCount() + 4;
    for (int i = 0; i < 400 && main.VideoArea.Video()->PresentCount() < target; ++i) {
        Feed(clip, 12 + i % 12, 13 + i % 12, 1, 0, width, height);
        Settle(1);
    }
    Settle();
}

void Unbind() {
    for (uint16_t p = 0; p < kVideoWindowCount; ++p) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        if (ports[p].source != 0) {
            DECODE_Stop(static_cast<int32_t>(ports[p].deviceId), ports[p].channel, ports[p].source);
            DISPLAY_Stop(static_cast<int32_t>(ports[p].deviceId), ports[p].channel,
                         ports[p].source);
        }
        LAYOUT_UnbindPort(p);
    }
    worker_video::RefreshDisplayPorts();
}

/** Icons on a few windows: motion + sound + manual record, sensor + schedule, all. */
void SetIcons(CKelmUIDlg& main) {
    main.WindowStatusWord[0] = 0x01 | 0x08 | 0x80;
    main.WindowStatusWord[1] = 0x02 | 0x40;
    main.WindowStatusWord[2] = 0xFF;
    main.SendMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
}

/** A window of a device gone offline: bound, no pictures, "Network Break". */
void BreakWindow(CKelmUIDlg& main, uint16_t port) {
    LAYOUT_BindPortVideoStream(port, 2, 0, 1);
    worker_video::RefreshDisplayPorts();
    main.SendMessage(WM_SHOW_NETWORK_BREAK, 0, 2);
}

/** Grabs the context menu the next right click opens, then closes it unpicked. */
void ShootNextMenu(const std::string& name) {
    QTimer::singleShot(300, [name] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            g_screens.Save(menu->grab().toImage(), name);
            g_screens.SaveScreen(name + "-screen");
            menu->close();
        }
    });
}

void RightClick(CKelmUIDlg& main, uint16_t window) {
    _display_port ports[kPortRecordCount] = {};
    LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    const CPoint p = main.PortClientRect(ports[window]).CenterPoint();
    main.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    Settle();
}

/** Lines as the device message routing writes them for device "dvr". */
void FillPanes(CKelmUIDlg& main) {
    const DeviceNames names{"dvr", {"channel 01", "channel 02", "channel 03", "channel 04"}};
    const auto text = [](int id) { return std::string(CLangTable::Instance()->GetText(id)); };
    const RoutedLine lines[] = {
        {PaneId::Log, 1, 379, 427, 0, 0},    {PaneId::Log, 2, 380, 429, 1, 0},
        {PaneId::Log, 3, 331, 433, 2, 0},    {PaneId::Log, 1, 379, 918, 0, 0},
        {PaneId::Log, 4, 1126, 1120, -1, 0}, {PaneId::Event, 1, 424, 864, 0, 0},
        {PaneId::Event, 4, 938, 864, 1, 0},  {PaneId::Event, 3, 423, 864, 2, 0},
        {PaneId::Event, 1, 424, 865, 0, 0},
    };
    for (const RoutedLine& routed : lines) {
        const PaneLine l = FormatRoutedLine(routed, names, text);
        if (l.pane == PaneId::Log)
            main.SystemLogPane.AddLog(CSystemLogDlg::kAlarmKind, l.category, l.type, l.device,
                                      l.channel, l.text);
        else
            main.SystemEventPane.AddEvent(CSystemEventDlg::kRecordKind, l.category, l.type,
                                          l.device, l.channel, l.text);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    testing_support::OperatorScreens session(argc, argv, g_screens);

    const auto cif = PatternClip(session.Home(), "testsrc", "352x288");
    const auto full = PatternClip(session.Home(), "smptehdbars", "1920x1080");
    if (cif.empty() || full.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the test clips\n");
        return 1;
    }
    CMessageBus::Instance().Init();
    FakeLiveMailbox mailbox(true);
    mailbox.Start();
    DECODE_Initial();
    DECODE_Start();

    AppSettings app;
    app.ProgramFolder = session.Home().string() + "/";
    CKelmUIDlg main(app);
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind != ModalRequest::Kind::Dialog || r.window != &main)
            return std::nullopt;
        Command(main, IDC_TOP_LIVE);
        struct Split {
            UINT button;
            int windows;
            const char* name;
        };
        for (const Split& s :
             {Split{1055, 4, "live-4"}, Split{1058, 16, "live-16"}, Split{1611, 64, "live-64"}}) {
            Command(main.LivePanel, s.button);
            Unbind();
            for (int w = 0; w < s.windows - 1; ++w)
                StartFeed(static_cast<uint16_t>(w), 1, static_cast<uint16_t>(w), 352, 288);
            BreakWindow(main, static_cast<uint16_t>(s.windows - 1));
            SetIcons(main);
            Play(main, cif, s.windows - 1, 352, 288);
            SetIcons(main);
            g_screens.Shoot(&main, s.name);
        }
        // One 1080p window: a 1080-row stream declared 1920 x 1088.
        Unbind();
        std::fill(std::begin(main.WindowStatusWord), std::end(main.WindowStatusWord), 0u);
        Command(main.LivePanel, 1054);
        StartFeed(0, 1, 0, 1920, 1088);
        main.WindowStatusWord[0] = 0x08 | 0x80;
        Play(main, full, 1, 1920, 1088);
        main.SendMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
        g_screens.Shoot(&main, "live-1080p");
        // Full screen with the rubber band, in 4 windows.
        Unbind();
        Command(main.LivePanel, 1055);
        for (uint16_t w = 0; w < 4; ++w)
            StartFeed(w, 1, w, 352, 288);
        Play(main, cif, 4, 352, 288);
        main.SendMessage(WM_COMMAND, ID_FULL_SCREEN, 0);
        Settle();
        main.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
        main.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 650));
        Play(main, cif, 4, 352, 288);
        g_screens.Shoot(&main, "live-fullscreen-rubber-band");
        main.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(900, 650));
        main.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(900, 650));
        Settle();
        // Maximized.
        Command(main, IDC_RESTORE);
        Play(main, cif, 4, 352, 288);
        SetIcons(main);
        g_screens.Shoot(&main, "live-maximized");
        Command(main, IDC_RESTORE);
        // The video area's menu, the log and event panes and the disk tip, over four
        // windows of a device of the tree.
        Unbind();
        Command(main.LivePanel, 1055);
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        const uint32_t dvr =
            tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1", 9, "admin", "x", 4, 0);
        ChannelRecord channels[256] = {};
        tree->GetDeviceChannels(dvr, channels);
        for (uint16_t w = 0; w < 4; ++w) {
            StartFeed(w, dvr, w, 352, 288);
            main.SidePanel->BindWindow(w, channels[w].channelId);
        }
        Play(main, cif, 4, 352, 288);
        main.LiveAudioWindow = 0;
        SetIcons(main);
        ShootNextMenu("live-menu");
        RightClick(main, 0);
        main.PlaybackActive = 1;
        ShootNextMenu("playback-menu");
        RightClick(main, 1);
        main.PlaybackActive = 0;
        FillPanes(main);
        Command(main, IDC_LOG_PANE);
        g_screens.Shoot(&main.SystemLogPane, "log-pane-docked");
        Command(main, IDC_EVENT_PANE);
        Command(main, IDC_PANE_TALL);
        g_screens.Shoot(&main.SystemEventPane, "event-pane-tall");
        Command(main, IDC_PANE_TALL);
        if (CAlarmTipDlg* tip = main.Popups().FindAlarmTip(static_cast<int>(dvr))) {
            tip->ShowTip(static_cast<int>(dvr), 1);
            tip->AddMessage(FillFirst(CLangTable::Instance()->GetText(1120), "dvr"));
            g_screens.Shoot(tip, "disk-error-tip");
            tip->ShowWindow(SW_HIDE);
        }
        Unbind();
        return IDCANCEL;
    });
    main.DoModal();
    SetModalHook({});
    mailbox.Stop();
    DECODE_Stop();
    DECODE_Quit();
    return session.Finish();
}
