// Camera object: live stream, live queue, pacing thread and frame delivery.
#include "os/OsHelpers.h"
#include <chrono>

#include "CIPCSorvane.h"
#include "os/Clock.h"

// Builds the path from its end backwards: the client callback is stored and the frame callback
// registered before the pacing thread starts, so that state is ready when the thread first reads
// it.
int32_t CIPCSorvane::LivePlay(_sorvane_clientinfo* client, SORVANE_FrameCallback callback,
                              void* user) {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    if (!m_live.load() && !m_livePacingRunning.load() && m_livePacing.joinable() &&
        m_livePacing.get_id() != std::this_thread::get_id())
        m_livePacing.join(); // a pacing thread that was stopped from its own callback
    if (m_live.load() || m_livePacing.joinable())
        return -2;
    const int32_t id = m_loginId.load();
    const uint8_t stream = client ? static_cast<uint8_t>(client->streamKind) : 0;
    kv_net_openChannelStream(id, 0, KV_TRANSPORT_TCP, stream, 0);
    const int32_t started = kv_net_startChannelStream(id, 0, 0, stream);
    {
        std::lock_guard<std::mutex> lock(m_liveCbLock);
        m_liveCallback = callback;
        m_liveUser = user;
    }
    m_liveHandle = id;
    // Makes the first picture count as a size change, so ConvertFrame sends it with a format
    // header in front.
    m_liveConv.lastResolution = sorvane::kNoResolution;
    kv_net_registerChannelStreamCallback(id, 0, &CIPCSorvane::OnLiveFrame, this);
    if (started < 0)
        return 0;
    m_live = 1;
    m_streamAlive = 1;
    m_liveConv.audioMarker = 0;
    {
        std::lock_guard<std::mutex> lock(m_liveQueueLock);
        // A wait left over from an overflow in the previous stream would discard the new stream's
        // pictures until a key frame came.
        m_liveWaitKey = false;
    }
    // Set before the thread exists, because its loop tests the flag at once and would end on
    // false.
    m_livePacingRunning = true;
    m_livePacing = std::thread(&CIPCSorvane::LivePacingThread, this);
    return id;
}

// Cuts the path from the source inwards: frame callback, channel, client callback, thread, queue.
// When the client callback itself calls this, the thread leaves its loop after that callback
// returns, and the next LivePlay joins it.
int32_t CIPCSorvane::StopLivePlay(int32_t) {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    const int32_t id = m_loginId.load();
    kv_net_registerChannelStreamCallback(id, 0, nullptr, nullptr);
    kv_net_closeChannelStream(id, 0, static_cast<uint8_t>(m_streamNumber.load()), 0);
    {
        std::lock_guard<std::mutex> lock(m_liveCbLock);
        m_liveCallback = nullptr;
        m_liveUser = nullptr;
    }
    m_live = 0;
    m_streamAlive = 0;
    StopLivePacing();
    // Comes after the join because the pacing thread uses m_liveConv without a lock.
    m_liveConv.lastResolution = sorvane::kNoResolution;
    std::lock_guard<std::mutex> lock(m_liveQueueLock);
    m_liveQueue.clear();
    return 1;
}

void CIPCSorvane::StopLivePacing() {
    m_livePacingRunning = false;
    // A thread cannot join itself, so a stop from inside the callback only clears the flag. Other
    // callers wait until a callback in progress has returned.
    if (m_livePacing.joinable() && m_livePacing.get_id() != std::this_thread::get_id())
        m_livePacing.join();
}

size_t CIPCSorvane::LiveQueueDepth() {
    std::lock_guard<std::mutex> lock(m_liveQueueLock);
    return m_liveQueue.size();
}

// Queues a copy, so the frame outlives this call. The length test is what lets LivePacingThread
// read the kind at byte 13 without a check of its own.
void CIPCSorvane::OnLiveFrame(int32_t, int32_t, const uint8_t* frame, int32_t length, void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    if (!self || !frame || length < static_cast<int32_t>(sorvane::kCameraFrameHeadSize))
        return;
    Frame copy(frame, frame + length);
    std::lock_guard<std::mutex> lock(self->m_liveQueueLock);
    self->m_liveQueue.push_back(std::move(copy));
}

void CIPCSorvane::LivePacingThread() {
    int64_t last = platform::os::MonoMillis();
    int64_t bufferStart = last;
    bool buffering = true;
    while (m_livePacingRunning.load()) {
        std::unique_lock<std::mutex> lock(m_liveQueueLock);
        if (m_liveQueue.empty() || m_playState.load() == 2) {
            lock.unlock();
            SleepMs(5);
            // Both clocks restart, so idle time counts neither as buffering nor as time since the
            // last picture.
            last = bufferStart = platform::os::MonoMillis();
            continue;
        }
        if (buffering) {
            // The queue has to stay filled for the whole buffer time: with 200 ms, a queue that
            // runs empty after 150 ms starts again from 0.
            if (last - bufferStart < g_sorvaneIpcBufferTime.load()) {
                lock.unlock();
                SleepMs(2);
                last = platform::os::MonoMillis();
                continue;
            }
            buffering = false; // once for good
        }
        if (m_liveQueue.size() > kSorvaneMaxLiveQueue) {
            // Dropped whole; play resumes at the next key frame, not on P-frames
            // that refer to pictures that were dropped.
            m_liveQueue.clear();
            m_liveWaitKey = true;
            lock.unlock();
            SleepMs(2);
            continue;
        }
        Frame frame = std::move(m_liveQueue.front());
        m_liveQueue.pop_front();
        const uint8_t kind = frame[13];
        if (m_liveWaitKey) {
            if (kind == sorvane::kKindVideo)
                continue; // a P-frame before the next key frame
            if (kind == sorvane::kKindKeyVideo)
                m_liveWaitKey = false;
        }
        // Until a picture has given a rate above 0, m_speedInterval stands in as the rate. The
        // queue size is taken after the pop and excludes this frame.
        const uint32_t interval = sorvane::FrameInterval(
            static_cast<uint32_t>(m_frameRate.load() > 0 ? m_frameRate.load()
                                                         : m_speedInterval.load()),
            static_cast<uint32_t>(m_liveQueue.size()), m_audioSeen.load(), 1000);
        lock.unlock();
        if (kind == sorvane::kKindAudio) {
            m_audioSeen = true;
            SleepMs(2);
        } else {
            // Sleeps in 1 ms steps so a stop is noticed quickly. With interval 40 and last at
            // 1000, the picture goes out at 1041 or later.
            while (m_livePacingRunning.load()) {
                const int64_t now = platform::os::MonoMillis();
                if (now - last - static_cast<int64_t>(interval) > 0) {
                    last = now;
                    break;
                }
                SleepMs(1);
            }
        }
        DeliverFrame(frame.data(), frame.size(), Direction::Live, 8000);
    }
}

void CIPCSorvane::DeliverFrame(const uint8_t* frame, size_t length, Direction dir,
                               uint32_t audioRate) {
    sorvane::ConvertedFrame out;
    sorvane::ConvertResult result;
    SORVANE_FrameCallback callback;
    void* user;
    int32_t handle;
    if (dir == Direction::Live) {
        {
            std::lock_guard<std::mutex> lock(m_liveCbLock);
            callback = m_liveCallback;
            user = m_liveUser;
        }
        if (!callback)
            return;
        handle = m_loginId.load();
        result = sorvane::ConvertFrame(frame, length, audioRate, m_liveConv, out);
    } else {
        {
            std::lock_guard<std::mutex> lock(m_playCbLock);
            callback = m_playCallback;
            user = m_playUser;
        }
        if (!callback)
            return;
        handle = m_playHandle.load();
        std::lock_guard<std::mutex> lock(m_playConvLock);
        result = sorvane::ConvertFrame(frame, length, audioRate, m_playConv, out);
    }
    if (result.sizeChanged) {
        if (Recording())
            m_formatChanged = true;
        m_playStartTime = result.startSeconds;
    }
    // A negative rate or stream number means the frame carried none, so the earlier value stays.
    // StopLivePlay closes the channel with the stream number kept here.
    if (result.frameRate >= 0)
        m_frameRate = result.frameRate;
    if (result.streamNumber >= 0)
        m_streamNumber = result.streamNumber;
    // Called with none of this method's locks held. The data lies in frame or in out.owned, so the
    // client must copy what it keeps beyond the call.
    if (result.deliver)
        callback(handle, out.info, const_cast<uint8_t*>(out.data), user);
}
