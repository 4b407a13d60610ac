// The GUI-thread work of the main window's device messages and panes.
//
// Routing: 256 armed recorders of 16 channels, windows 0 to 15 showing
// channel w of recorder w, each recorder sending one alarm message (the
// motion alarms of half its channels, the other half every other second, so
// that every shown window changes once a second) and one record-state message
// a second. Per message the GUI thread's work of the main window: the layout
// read, the routing, and for the changed windows the lines formatted and
// inserted into the real log and event panes. The reference, measured in the
// same run, is the copy of the same messages that the device library's
// callback thread makes. The figure is the thread CPU time per simulated
// second, as a share of one core (goal: under 2 %).
//
// Panes: the insert of one line at the top of the log pane while it already
// holds 0 to 200,000 rows; the cost per row at each count against the cost
// at an empty list (goal: the ratio stays near 1).
//
// Usage: bench_mainwnd [simulated seconds, default 20]
#include "BenchUiApp.h"

#include <QApplication>

#include <fennick/Fennick.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/mainwnd/CSystemEventDlg.h"
#include "orvo/mainwnd/CSystemLogDlg.h"
#include "orvo/mainwnd/DeviceMessage.h"
#include "orvo/mainwnd/DeviceMessageRouting.h"
#include "orvo/mainwnd/MainWindowData.h"
#include "platform/os/Clock.h"

namespace {

constexpr int kRecorders = 256;
constexpr int kChannels = 16;
constexpr int kWindows = 16;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void PutU32(std::vector<char>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/** Recorder r's alarm records in second s: motion on half the channels, moving. */
std::vector<char> AlarmBytes(int r, int s) {
    std::vector<char> bytes;
    for (int c = 0; c < kChannels; ++c)
        if ((c + r + s) % 2 == 0) {
            PutU32(&bytes, 0);
            PutU32(&bytes, 0);
            PutU32(&bytes, static_cast<uint32_t>(c));
            PutU32(&bytes, 0);
        }
    return bytes;
}

/** Recorder r's record states in second s: schedule on all, manual on the alarmed half. */
std::vector<char> RecordBytes(int r, int s) {
    std::vector<char> bytes;
    for (int c = 0; c < kChannels; ++c) {
        PutU32(&bytes, (c + r + s) % 2 == 0 ? 4u | 8u : 4u);
        PutU32(&bytes, static_cast<uint32_t>(c));
    }
    return bytes;
}

struct Panes {
    CSystemLogDlg log;
    CSystemEventDlg events;
    Panes() {
        log.Create(CSystemLogDlg::IDD, nullptr);
        log.InitList();
        events.Create(CSystemEventDlg::IDD, nullptr);
        events.InitList();
    }
};

void Write(Panes& panes, const DeviceMessageRoute& route, const DeviceNames& names) {
    static const TextById text = [](int id) {
        return std::string(CLangTable::Instance()->GetText(id));
    };
    for (const RoutedLine& routed : route.lines) {
        const PaneLine l = FormatRoutedLine(routed, names, text);
        if (l.pane == PaneId::Log)
            panes.log.AddLog(CSystemLogDlg::kAlarmKind, l.category, l.type, l.device, l.channel,
                             l.text);
        else
            panes.events.AddEvent(CSystemEventDlg::kRecordKind, l.category, l.type, l.device,
                                  l.channel, l.text);
    }
}

void BenchRouting(int seconds) {
    LAYOUT_Init(kVideoWindowCount);
    LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 0);
    for (int w = 0; w < kWindows; ++w)
        LAYOUT_BindPortVideoStream(static_cast<uint16_t>(w), w + 1, static_cast<int16_t>(w), 1);
    std::vector<DeviceNames> names(kRecorders);
    for (int r = 0; r < kRecorders; ++r) {
        names[r].device = "recorder " + std::to_string(r + 1);
        for (int c = 0; c < kChannels; ++c)
            names[r].channels.push_back("channel " + std::to_string(c + 1));
    }
    // The messages of every second, made before the clock runs.
    struct Lent {
        int32_t command;
        std::vector<char> bytes;
    };
    std::vector<std::vector<Lent>> traffic(static_cast<size_t>(seconds));
    for (int s = 0; s < seconds; ++s)
        for (int r = 0; r < kRecorders; ++r) {
            traffic[s].push_back({DEVICE_MESSAGE_ALARMS, AlarmBytes(r, s)});
            traffic[s].push_back({DEVICE_MESSAGE_RECORD_STATES, RecordBytes(r, s)});
        }
    const auto copyAll = [&](int s, std::vector<std::unique_ptr<DeviceMessage>>* out) {
        for (size_t i = 0; i < traffic[s].size(); ++i) {
            const Lent& m = traffic[s][i];
            out->push_back(DeviceMessage::Copy(m.command, static_cast<int32_t>(i / 2 + 1),
                                               m.bytes.data(),
                                               static_cast<uint32_t>(m.bytes.size())));
        }
    };

    // Reference: the callback thread's copies.
    double copySeconds = 0;
    for (int s = 0; s < seconds; ++s) {
        std::vector<std::unique_ptr<DeviceMessage>> copies;
        copies.reserve(traffic[s].size());
        const double t0 = ThreadSeconds();
        copyAll(s, &copies);
        copies.clear();
        copySeconds += ThreadSeconds() - t0;
    }

    Panes panes;
    std::array<uint32_t, kVideoWindowCount> words{}, previous{};
    size_t lines = 0;
    double guiSeconds = 0;
    for (int s = 0; s < seconds; ++s) {
        std::vector<std::unique_ptr<DeviceMessage>> copies;
        copyAll(s, &copies);
        const double t0 = ThreadSeconds();
        for (const auto& message : copies) {
            const DeviceMessageTarget target{static_cast<uint32_t>(message->loginId), false};
            _display_port ports[kVideoWindowCount] = {};
            const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
            const DeviceMessageRoute route = RouteDeviceMessage(
                *message, target, std::span<const _display_port>(ports, static_cast<size_t>(count)),
                words, previous, false);
            lines += route.lines.size();
            if (!route.lines.empty())
                Write(panes, route, names[static_cast<size_t>(message->loginId - 1)]);
        }
        guiSeconds += ThreadSeconds() - t0;
        QApplication::processEvents();
    }
    const double messages = static_cast<double>(seconds) * kRecorders * 2;
    std::printf("routing: %d recorders x 2 messages/s, %d windows, %d s simulated\n", kRecorders,
                kWindows, seconds);
    std::printf("  GUI thread:   %.2f %% of one core (%.2f us per message, %.1f lines/s)\n",
                100.0 * guiSeconds / seconds, 1e6 * guiSeconds / messages,
                static_cast<double>(lines) / seconds);
    std::printf("  reference (callback copies): %.3f %% of one core (%.2f us per message)\n",
                100.0 * copySeconds / seconds, 1e6 * copySeconds / messages);
    std::printf("  ratio GUI / copies: %.1f\n", guiSeconds / copySeconds);
    LAYOUT_UnbindPort(0xFFFF);
    LAYOUT_Cleanup();
}

/** One row of six texts at position `at` of the pane's list, as the pane fills it
 *  (the time column formatted from the clock too). */
void ListRow(CMyLsitCtrl& list, int at) {
    const CString now = orvo::engine::FormatLogTime(platform::os::UtcMillis() / 1000);
    const int row = list.InsertItem(at, "");
    list.SetItemText(row, 1, "Motion");
    list.SetItemText(row, 2, "recorder 1");
    list.SetItemText(row, 3, "channel 1");
    list.SetItemText(row, 4, now);
    list.SetItemText(row, 5, "Device[recorder 1] Channel[channel 1]: Motion");
}

void BenchPaneInsert() {
    Panes panes;
    CSystemLogDlg& log = panes.log;
    const int counts[] = {0, 1000, 10000, 100000, 200000};
    constexpr int kTimed = 10000;
    const auto addLine = [&] {
        log.AddLog(CSystemLogDlg::kAlarmKind, 1, "Motion", "recorder 1", "channel 1",
                   "Device[recorder 1] Channel[channel 1]: Motion");
    };
    const auto perLine = [&](const std::function<void()>& add) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kTimed; ++i)
            add();
        return (ThreadSeconds() - t0) / kTimed;
    };
    double base = 0;
    std::printf("pane insert at the top (%d timed lines per count); reference: the same row\n"
                "appended at the bottom of the same list\n",
                kTimed);
    for (int target : counts) {
        while (log.LineCount() < target)
            addLine();
        // The reference first, then the pane's own insert at the top; both add kTimed rows,
        // so the counts below are the rows present before each run.
        const double append = perLine([&] { ListRow(log.List(), log.LineCount()); });
        const double top = perLine(addLine);
        if (target == 0)
            base = top;
        std::printf("  %7d rows: %.2f us per line (%.2f x the empty list), append %.2f us,"
                    " top / append %.2f\n",
                    target, 1e6 * top, top / base, 1e6 * append, top / append);
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::UiApp(argv[0]);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchRouting(seconds);
    BenchPaneInsert();
    return 0;
}
