// Camera object: playback by time, its pacing thread, and downloads.
#include "os/OsHelpers.h"
#include <chrono>
#include <cstring>

#include "CIPCSorvane.h"
#include "CameraTime.h"
#include "os/Clock.h"

namespace {
// Serves twice: as the time the queue must stay filled before play begins, and as the silence
// after which the play time is cleared.
constexpr int64_t kPlaybackBufferMs = 1000;
} // namespace

// Looks for the search result that starts exactly at the requested second and copies it to entry.
// The first match wins; on -1 entry is left untouched. The results must come from an earlier
// search, as nothing is fetched here.
int32_t CIPCSorvane::FindEntry(const _zr_time_* start, kv_file_time_info_t* entry) {
    if (!start)
        return -1;
    const sorvane::CalendarFields key = sorvane::EntryKeyFromTime(*start);
    const uint32_t want[6] = {key.year, key.month, key.day, key.hour, key.minute, key.second};
    std::lock_guard<std::mutex> lock(m_searchLock);
    for (size_t i = 0; i < m_results.size(); ++i) {
        const uint8_t* e = m_results[i].bytes + kEntryStartOffset;
        bool match = true;
        // The start is six little-endian 32-bit fields in the order of want: year at e + 0, month
        // at e + 4, up to second at e + 20.
        for (int k = 0; k < 6 && match; ++k)
            match = halbrek::GetLe32(e + 4 * k) == want[k];
        if (match) {
            *entry = m_results[i];
            return static_cast<int32_t>(i);
        }
    }
    return -1; // no entry starts then: refused, never a stale record
}

int32_t CIPCSorvane::PlayBackByTime(int32_t loginId, int32_t*, int32_t, _zr_time_* start,
                                    _zr_time_*, void**) {
    if (m_playHandle.load() > 0)
        StopPlayBack(m_playHandle.load());
    m_playHandle = 0;
    // State 1 stays in place on the early returns below, and lets a later StopPlayBack return at
    // once when no thread exists.
    m_playState = 1;
    m_playStartTime = 0;
    {
        std::lock_guard<std::mutex> lock(m_playConvLock);
        m_playConv.audioMarker = 0;
    }
    kv_file_time_info_t entry{};
    if (FindEntry(start, &entry) < 0)
        return 0;
    kv_play_info_t info{};
    const int32_t play = kv_net_startRemotePlayByTime(loginId, entry, &info);
    if (play < 0)
        return 0;
    // These are set before the callbacks and the thread that depend on them. m_firstPlayFrame
    // tells the thread to take the audio rate off the front of the first frame.
    m_speedInterval = 30;
    m_firstPlayFrame = true;
    m_playbackTime = 0;
    kv_net_registerServerPlayrecordDecodeCallback(play, &CIPCSorvane::OnPlayBackFrame, this);
    kv_net_registerServerPlayrecordStatusCallback(play, &CIPCSorvane::OnPlayBackStatus, this);
    m_playRunning = true;
    m_playHandle = play;
    m_playPacing = std::thread(&CIPCSorvane::PlaybackPacingThread, this);
    m_playState = 0;
    return play;
}

int32_t CIPCSorvane::PlayBackControl(int32_t play, uint32_t code, uint32_t value, uint32_t*) {
    auto speed = [this](uint32_t v) -> bool {
        // Each row is state and interval in milliseconds; row 0 cannot be reached. Value 1 gives
        // state 12 with 120 ms per picture, value 6 gives state 0, where FrameInterval does the
        // pacing, and values 9 and 10 give state 5 with no added wait.
        static const int32_t kStates[11][2] = {{0, 0},  {12, 120}, {11, 100}, {10, 80},
                                               {9, 60}, {8, 40},   {0, 30},   {3, 20},
                                               {4, 10}, {5, 0},    {5, 0}};
        if (v < 1 || v > 10)
            return false;
        m_playState = kStates[v][0];
        m_speedInterval = kStates[v][1];
        return true;
    };
    switch (code) {
    case 0:
        m_speedInterval = 30;
        m_playState = 2;
        return 1;
    case 1:
        return speed(value) ? 1 : 0;
    case 3:
        // The defaults are set first because speed() changes nothing for a value outside 1 to 10;
        // value 0 therefore ends in state 0 with 30.
        m_speedInterval = 30;
        m_playState = 0;
        speed(value);
        return 1;
    case 5:
        // State 13 is neither 0 nor 2, so the pacing thread keeps running and waits
        // m_speedInterval per picture.
        m_playState = 13;
        return 1;
    case 6:
        m_speedInterval = 30;
        m_playState = 0;
        return 1;
    case 10: {
        // The offset counts from the start time that DeliverFrame recorded. With value 10000, a
        // bias of -60 minutes and start 5000, it is 10000 + 3600 - 5000 = 8600, and the play time
        // becomes 13600.
        const int64_t offset =
            int64_t(value) - int64_t(sorvane::TimeZoneBiasMinutes()) * 60 - m_playStartTime.load();
        m_playbackTime = static_cast<uint32_t>(m_playStartTime.load() + offset);
        if (kv_net_RemotePlayPositionByTime(m_playHandle.load(), static_cast<uint32_t>(offset)) !=
            0)
            return 0;
        // Frames from before the seek are dropped only once the camera has accepted it; a refused
        // seek leaves the queue playing on.
        std::lock_guard<std::mutex> lock(m_playQueueLock);
        m_playQueue.clear();
        return 1;
    }
    default:
        return 0;
    }
}

void CIPCSorvane::StopPlaybackPacing() {
    m_playRunning = false;
    if (m_playPacing.joinable() && m_playPacing.get_id() != std::this_thread::get_id())
        m_playPacing.join();
}

// The frame callback goes first so that nothing refills the queue, and the thread ends before the
// queue is emptied. The early return leaves a callback set by SetPlayDataCallBack in place.
int32_t CIPCSorvane::StopPlayBack(int32_t) {
    if (m_playState.load() == 1 && !m_playPacing.joinable())
        return 1;
    const int32_t play = m_playHandle.load();
    kv_net_registerServerPlayrecordDecodeCallback(play, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_playConvLock);
        m_playConv.lastResolution = sorvane::kNoResolution;
    }
    StopPlaybackPacing();
    {
        std::lock_guard<std::mutex> lock(m_playQueueLock);
        m_playQueue.clear();
    }
    m_playState = 1;
    kv_net_stopRemotePlayByTime(play);
    {
        std::lock_guard<std::mutex> lock(m_playCbLock);
        m_playCallback = nullptr;
        m_playUser = nullptr;
    }
    m_playHandle = 0;
    return 1;
}

int32_t CIPCSorvane::SetPlayDataCallBack(int32_t, SORVANE_FrameCallback callback, void* user) {
    {
        std::lock_guard<std::mutex> lock(m_playCbLock);
        m_playCallback = callback;
        m_playUser = user;
    }
    std::lock_guard<std::mutex> lock(m_playConvLock);
    // The next picture then counts as a size change, so a new receiver gets a format header before
    // plain pictures.
    m_playConv.lastResolution = sorvane::kNoResolution;
    return 1;
}

int32_t CIPCSorvane::GetPlayBackOsdTime(int32_t, _zr_time_* time) {
    if (!time)
        return 0;
    // After a seek this is value - bias. Adding the bias twice gives value + bias, and the local
    // conversion takes one bias off again, so the fields read value as plain calendar seconds
    // while the zone offset stays the same.
    const uint32_t t = m_playbackTime.load();
    if (t == 0) {
        *time = _zr_time_{};
        time->day = 1;
        time->month = 1;
        time->year = 1990;
        return 0;
    }
    *time = sorvane::LocalTimeRecord(int64_t(t) + 2 * int64_t(sorvane::TimeZoneBiasMinutes()) * 60);
    return 1;
}

size_t CIPCSorvane::PlaybackQueueDepth() {
    std::lock_guard<std::mutex> lock(m_playQueueLock);
    return m_playQueue.size();
}

// Checks only for a non-empty frame, since the first one has four extra bytes before its head; the
// pacing thread does the parsing.
void CIPCSorvane::OnPlayBackFrame(const uint8_t* frame, int32_t length, void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    if (!self || !frame || length <= 0)
        return;
    Frame copy(frame, frame + length);
    std::lock_guard<std::mutex> lock(self->m_playQueueLock);
    self->m_playQueue.push_back(std::move(copy));
}

// Flow control for the sender: 0 while paused in state 2 or once the queue exceeds its high mark,
// otherwise 1. OnPlayBackFrame does not enforce the mark.
int32_t CIPCSorvane::PlaybackWantsMore() {
    if (m_playState.load() == 2)
        return 0;
    std::lock_guard<std::mutex> lock(m_playQueueLock);
    return m_playQueue.size() <= kSorvanePlaybackQueueHigh ? 1 : 0;
}

int32_t CIPCSorvane::OnPlayBackStatus(void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    return self ? self->PlaybackWantsMore() : 0;
}

void CIPCSorvane::PlaybackPacingThread() {
    int64_t last = platform::os::MonoMillis();
    int64_t bufferStart = last;
    bool buffering = true;
    uint32_t audioRate = 8000;
    while (m_playRunning.load()) {
        std::unique_lock<std::mutex> lock(m_playQueueLock);
        if (m_playQueue.empty() || m_playState.load() == 2) {
            // A second without a released frame: no play time to show.
            const int64_t now = platform::os::MonoMillis();
            // This works because last moves only when a picture is released; it is not restarted
            // while the queue is idle.
            if (now - last > kPlaybackBufferMs)
                m_playbackTime = 0;
            bufferStart = now;
            lock.unlock();
            SleepMs(2);
            continue;
        }
        if (buffering) {
            if (platform::os::MonoMillis() - bufferStart < kPlaybackBufferMs) {
                lock.unlock();
                SleepMs(2);
                continue;
            }
            buffering = false;
        }
        Frame frame = std::move(m_playQueue.front());
        m_playQueue.pop_front();
        const uint32_t rate = m_frameRate.load() > 0 ? uint32_t(m_frameRate.load())
                                                     : uint32_t(m_speedInterval.load());
        const uint32_t interval = sorvane::FrameInterval(
            rate, static_cast<uint32_t>(m_playQueue.size()), m_audioSeen.load(),
            static_cast<uint32_t>(g_sorvaneIpcBufferTime.load()));
        lock.unlock();
        size_t offset = 0;
        // The exchange makes this happen once per playback, even if the frame proves too short, in
        // which case the rate stays 8000. Bytes 80 3E 00 00 read as 16000.
        if (m_firstPlayFrame.exchange(false)) {
            // The first frame of a playback starts with the audio rate.
            if (frame.size() < 4)
                continue;
            audioRate = halbrek::GetLe32(frame.data());
            offset = 4;
        }
        sorvane::CameraFrameHead head;
        if (!sorvane::ParseCameraFrameHead(frame.data() + offset, frame.size() - offset, &head))
            continue;
        m_playbackTime = head.seconds;
        if (head.kind == sorvane::kKindAudio) {
            m_audioSeen = true;
            SleepMs(2);
        } else {
            // State 0 adapts the wait to the queue depth; other states use the fixed interval
            // chosen in PlayBackControl. A speed change during the wait takes effect with the next
            // picture.
            const int64_t wait =
                m_playState.load() == 0 ? int64_t(interval) : int64_t(m_speedInterval.load());
            while (m_playRunning.load()) {
                const int64_t now = platform::os::MonoMillis();
                if (now - last > wait) {
                    last = now;
                    break;
                }
                SleepMs(1);
            }
        }
        DeliverFrame(frame.data() + offset, frame.size() - offset, Direction::Playback, audioRate);
    }
}

int32_t CIPCSorvane::GetFileByTime(int32_t loginId, int32_t, _zr_time_* start, _zr_time_*,
                                   const char* path) {
    kv_file_time_info_t entry{};
    if (!path || FindEntry(start, &entry) < 0)
        return 0;
    // A finished thread also stays joinable until joined, and assigning over a joinable
    // std::thread ends the process. The join also comes before m_progress is cleared, because the
    // old download was given its address.
    if (m_download.joinable()) {
        // One download per camera: a new one replaces the one still running.
        kv_net_stopDownloadFileByTime(m_loginId.load());
        m_download.join();
    }
    m_downloadPos = 0;
    std::memset(&m_progress, 0, sizeof m_progress);
    m_downloadStatus = 1;
    // Kept in a member because the thread may outlive the caller's string. Paths are cut at 511
    // bytes.
    m_downloadPath.assign(path, strnlen(path, 511));
    m_download = std::thread(&CIPCSorvane::DownloadThread, this, entry);
    return loginId;
}

void CIPCSorvane::DownloadThread(kv_file_time_info_t entry) {
    const int32_t result =
        kv_net_downloadFileByTime(m_loginId.load(), entry, m_downloadPath.c_str(), &m_progress, 1);
    // Until the download call returns, the status stays at the 1 set before the thread started.
    m_downloadStatus = result;
}

int32_t CIPCSorvane::StopGetFile(int32_t) {
    m_downloadStatus = 1;
    // Only asks for the stop. The thread is joined by the next GetFileByTime, and its result still
    // replaces the status set above.
    kv_net_stopDownloadFileByTime(m_loginId.load());
    return 1;
}

int32_t CIPCSorvane::GetDownloadPos(int32_t) {
    const uint32_t received = __atomic_load_n(&m_progress.received, __ATOMIC_RELAXED) / 1024;
    const uint32_t total = __atomic_load_n(&m_progress.total, __ATOMIC_RELAXED) / 1024;
    // While either figure is below 1024 the last percentage is kept, which also avoids dividing by
    // zero. Received 512000 of 2048000 gives 500 * 100 / 2000 = 25.
    if (received > 0 && total > 0)
        m_downloadPos = static_cast<int32_t>(uint64_t(received) * 100 / total);
    return m_downloadPos.load();
}
