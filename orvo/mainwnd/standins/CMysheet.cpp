#include "CMysheet.h"

#include <atomic>

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CMysheet::IDD, 152, 219, 903));
// Read by the disk watch's thread as well.
std::atomic<int> g_recording{0};
} // namespace

void CMysheet::SetRecordingCount(int count) {
    g_recording = count;
}

void CMysheet::SetChannelState(uint32_t channelId, int state) {
    m_states.push_back({channelId, state});
    if (state == 1)
        ++g_recording;
    else if (g_recording > 0)
        --g_recording;
}

int CMysheet::RecordingCount() {
    return g_recording.load();
}

CMysheet::CMysheet(CWnd* parent) : CStandInPanel(IDD, parent) {}
