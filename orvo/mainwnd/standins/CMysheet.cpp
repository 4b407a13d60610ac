/*
 * Keeps the recording count, the window bindings and the recording marks in step when a channel
 * changes state or two windows swap. The count is shared by all instances.
 */
#include "CMysheet.h"

#include <atomic>

namespace {
const platform::ui::DialogRegistrar kCMysheetRegistration(StandInTemplate(CMysheet::IDD, 152, 219,
                                                                          903));
// Read by the disk watch's thread as well.
std::atomic<int> g_recording{0};
} // namespace

void CMysheet::SetRecordingCount(int count) {
    g_recording = count;
}

void CMysheet::SetChannelState(uint32_t channelId, int state) {
    m_states.push_back({channelId, state});
    // States 0, 2 and 3 all lower the count, which stops at 0.
    if (state == 1)
        ++g_recording;
    else if (g_recording > 0)
        --g_recording;
    for (const auto& [window, channel] : m_open)
        if (channel == channelId)
            SetWindowRecording(window, state == 1);
}

void CMysheet::SwapWindows(int a, int b) {
    m_swaps.push_back({a, b});
    const auto swap = [](auto& map, int x, int y) {
        // Both entries are taken out before either goes back, since insert does nothing when the
        // key is occupied. If only window 1 is bound, its channel moves to window 2 and 1 becomes
        // empty.
        auto nx = map.extract(x), ny = map.extract(y);
        if (nx) {
            nx.key() = y;
            map.insert(std::move(nx));
        }
        if (ny) {
            ny.key() = x;
            map.insert(std::move(ny));
        }
    };
    swap(m_open, a, b);
    // Both marks are read first, because setting one would overwrite the other's source.
    const bool ra = m_recordingWindows.count(a) != 0, rb = m_recordingWindows.count(b) != 0;
    SetWindowRecording(a, rb);
    SetWindowRecording(b, ra);
}

int CMysheet::RecordingCount() {
    return g_recording.load();
}

CMysheet::CMysheet(CWnd* parent) : CStandInPanel(IDD, parent) {}
