/*
 * Takes recorded frames from one shared stream buffer and hands them to playback callbacks at the
 * pace of their time stamps. PlayBackByTime starts the thread if needed, then asks the device for
 * frames and registers the entry. Thread pops chunks and splits them into records; Record
 * acknowledges positions, lets Pace wait and calls the matching callbacks. State, speed and pacing
 * fields are shared by all playbacks under the state lock, so a control call on one handle affects
 * every playback. The playback thread takes the state lock before the list lock and gives both up
 * while it sleeps in a pause.
 */
#include "CPlaybackManager.h"

#include "DvrRecordItems.h"
#include "os/Clock.h"

#include <algorithm>
#include <cmath>

using platform::os::MonoMicros;

namespace {
constexpr uint32_t kStream = kStreamPlayback;
void SleepRealMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

CPlaybackManager::CPlaybackManager(SessionLookup lookup, CStreamBufferManager& streams)
    : m_lookup(std::move(lookup)), m_streams(streams) {
    m_streams.AddStream(kStream, kRingSize, false);
}

// The stream is removed last because the thread pops and releases chunks of it until StopThread is
// done. The state lock is given up before StopThread, since the thread needs it to reach its exit.
CPlaybackManager::~CPlaybackManager() {
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_state = kPlaybackStopped;
    }
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        StopThread(&m_thread, &m_running);
    }
    m_streams.RemoveStream(kStream);
}

// Each step doubles or halves the rate around speed 6: 6 gives 1, 8 gives 4, 11 gives 32 and 1
// gives 1/32.
double CPlaybackManager::Factor(int speed) {
    return std::ldexp(1.0, Clamp(speed) - kNormalSpeed);
}

int CPlaybackManager::Clamp(int64_t speed) {
    return int(std::clamp<int64_t>(speed, kMinSpeed, kMaxSpeed));
}

std::shared_ptr<CPlaybackManager::PlaybackEntry> CPlaybackManager::Find(int32_t handle) const {
    return m_handles.Get(handle);
}

uint32_t CPlaybackManager::State() const {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_state;
}

int CPlaybackManager::Speed() const {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_speed;
}

// The running flag stays set when the thread leaves its loop by itself, so m_loopDone is needed to
// tell that case.
bool CPlaybackManager::ThreadRunning() const {
    return m_running.load() != 0 && !m_loopDone.load();
}

// The caller holds the state lock. Both this state and kPlaybackStopped make the thread leave its
// loop. Speed 0 lies outside the valid range; a start that creates a new thread sets it back to 6.
void CPlaybackManager::ClearPlayingState() {
    m_state = kPlaybackCleared;
    m_speed = 0;
    m_step = false;
    m_firstFrame = false;
    m_lastFrameTime = 0;
    m_deadline = 0;
    m_lastAck = 0;
    m_seenChannels = 0;
    m_channelCount = 0;
}

// The thread is started before the device is asked and idles until m_registered is set. When a
// thread already plays, its state, speed and pacing are left as they are and only the channel
// count is replaced.
int32_t CPlaybackManager::PlayBackByTime(int32_t loginHandle, const int32_t* channels,
                                         int32_t channelCount, const _zr_time_* start,
                                         const _zr_time_* end, void* const* windows) {
    if (!channels || channelCount <= 0 || channelCount > 64 || !start || !end)
        return -1;
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        if (!m_thread || m_loopDone.load()) {
            // A thread that left its loop by itself (end of playback, stop
            // code) is joined and replaced, so the new playback plays.
            StopThread(&m_thread, &m_running);
            {
                std::lock_guard<std::recursive_mutex> state(m_stateLock);
                m_state = kPlaybackPlaying;
                m_speed = kNormalSpeed;
                // With -1, Record drops frames until one with position 0 arrives, so leftovers in
                // the buffer from an earlier playback are not shown.
                m_lastAck = -1;
                m_step = false;
                m_firstFrame = true;
                m_lastFrameTime = 0;
            }
            // Cleared before the thread starts: a new thread that ended at once would otherwise
            // have its own mark overwritten.
            m_loopDone = false;
            m_thread = StartThread(&CPlaybackManager::ThreadEntry, this, &m_running);
            if (!m_thread) {
                SetSdkError(SORVANE_ERR_NO_RESOURCES);
                std::lock_guard<std::recursive_mutex> state(m_stateLock);
                m_state = kPlaybackStopped;
                return -1;
            }
        }
    }
    auto entry = std::make_shared<PlaybackEntry>();
    entry->login = loginHandle;
    for (int32_t i = 0; i < channelCount; ++i)
        entry->channels.push_back(uint32_t(channels[i]));
    entry->window = windows ? windows[0] : nullptr;
    // The device is asked for the whole of the end's day.
    entry->end = *end;
    entry->end.second = 59;
    entry->end.minute = 59;
    entry->end.hour = 23;
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_channelCount = channelCount;
    }
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session || !session->PlayBackByTime(entry->channels.data(), channelCount, *start,
                                             entry->end, kStream)) {
        if (session)
            session->StopPlayBack(kStream);
        m_registered = true;
        return -1;
    }
    {
        // The handle is stored and the entry listed under one lock, so the playback thread finds
        // no entry without its handle.
        std::lock_guard<std::recursive_mutex> list(m_listLock);
        entry->handle = m_handles.Add(entry);
        if (entry->handle <= 0) {
            SetSdkError(SORVANE_ERR_NO_RESOURCES);
            session->StopPlayBack(kStream);
            m_registered = true;
            return -1;
        }
        m_entries.push_back(entry);
    }
    m_registered = true;
    return entry->handle;
}

int CPlaybackManager::SetPlayDataCallBack(int32_t playHandle, PlayDataCallback callback,
                                          void* user) {
    std::lock_guard<std::recursive_mutex> list(m_listLock);
    auto entry = Find(playHandle);
    if (!entry) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    entry->callback = callback;
    entry->user = user;
    return 1;
}

// The state lock is released before the handle lookup and, for most codes, before the device call,
// so the playback thread can go on meanwhile.
int CPlaybackManager::PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value,
                                      uint32_t*) {
    int oldSpeed, speed;
    uint32_t oldState;
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        oldSpeed = m_speed;
        oldState = m_state;
        // Every call takes its value as the speed, clamped to the factor table.
        m_speed = speed = Clamp(int64_t(int32_t(value)));
        // Pacing starts afresh at the next video frame; otherwise that frame would be timed
        // against a deadline built at the old speed.
        m_firstFrame = true;
    }
    std::shared_ptr<PlaybackEntry> entry;
    {
        std::lock_guard<std::recursive_mutex> list(m_listLock);
        entry = Find(playHandle);
    }
    if (!entry) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    auto session = FindRecordSession(m_lookup, entry->login);
    auto act = [&](int action) {
        return session ? session->PlayBackControl(kStream, action, speed) : 0;
    };
    auto setState = [&](uint32_t s) {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_state = s;
    };
    switch (code) {
    case kPlayPause:
        setState(kPlaybackPaused);
        return act(3);
    // Speeds 1 to 8 are made by local pacing alone, so 6 to 8 sends nothing and returns 1. From 9
    // up the device is told. Leaving reverse, or falling from 9 or more to 8 or less, sends action
    // 3 first and action 1 only if that succeeded: 10 to 7 sends both.
    case kPlaySpeed:
        setState(kPlaybackAtSpeed);
        if (oldState == kPlaybackReverse)
            return act(3) ? act(1) : 0;
        if (speed >= 9)
            return act(1);
        if (oldSpeed >= 9)
            return act(3) ? act(1) : 0;
        return 1;
    case kPlayReverse:
        setState(kPlaybackReverse);
        return act(2);
    // act captures speed by reference, so the device gets 6 here and not the value passed in.
    case kPlayNormal: {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_state = kPlaybackPlaying;
        m_speed = speed = kNormalSpeed;
        return act(3);
    }
    case kPlayStop:
        setState(kPlaybackStopped);
        return 1;
    case kPlayStep: {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_step = true;
        return 1;
    }
    // Here value is a time in seconds, which the common code above has clamped as a speed, usually
    // to 11; the normal speed is therefore put back. The state is kept, so a paused playback stays
    // paused after the jump.
    case kPlayJump: {
        {
            std::lock_guard<std::recursive_mutex> state(m_stateLock);
            m_speed = kNormalSpeed;
        }
        if (!session)
            return 0;
        const _zr_time_ from = dvr::SecondsToTime(value);
        return session->RestartPlayBack(entry->channels.data(), int32_t(entry->channels.size()),
                                        from, entry->end, kStream);
    }
    default:
        return 1;
    }
}

int CPlaybackManager::StopPlayBack(int32_t playHandle) {
    std::shared_ptr<PlaybackEntry> entry;
    bool empty;
    {
        // The handle is looked up first: an unknown one changes nothing.
        std::lock_guard<std::recursive_mutex> list(m_listLock);
        entry = m_handles.Remove(playHandle);
        if (!entry)
            return 0;
        std::erase(m_entries, entry);
        empty = m_entries.empty();
    }
    if (auto session = FindRecordSession(m_lookup, entry->login))
        session->StopPlayBack(kStream);
    if (!empty)
        return 1; // the others keep playing
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        m_registered = false;
        ClearPlayingState();
        m_state = kPlaybackStopped;
    }
    // The state lock must be free here: StopThread waits for a thread that needs it to leave its
    // loop. A thread cannot wait for itself, so a call from the callback only clears the running
    // flag.
    std::lock_guard<std::mutex> guard(m_threadLock);
    if (m_thread && IsCurrentThread(m_thread)) {
        m_running = 0; // called from the callback: the thread ends after it
        return 1;
    }
    StopThread(&m_thread, &m_running);
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    ClearPlayingState();
    return 1;
}

int CPlaybackManager::GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time) {
    {
        std::lock_guard<std::recursive_mutex> list(m_listLock);
        if (!Find(playHandle) || !time) {
            SetSdkError(SORVANE_ERR_BAD_GREETING);
            return 0;
        }
    }
    uint64_t last;
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        last = m_lastFrameTime;
    }
    if (last == 0) {
        SetSdkError(SORVANE_ERR_BAD_GREETING);
        return 0;
    }
    // Record stores 1 as the time at position 0, which is not a real time stamp but differs from
    // 0, the value for no frame yet.
    if (last < 1000000)
        return 0; // right after a start or a jump
    struct tm fields {};
    if (!SecondsToCalendar(int64_t(last / 1000000), &fields))
        return 0;
    time->second = uint8_t(fields.tm_sec);
    time->minute = uint8_t(fields.tm_min);
    time->hour = uint8_t(fields.tm_hour);
    time->day = uint8_t(fields.tm_mday);
    time->month = uint8_t(fields.tm_mon);
    time->year = uint16_t(fields.tm_year);
    return 1;
}

void CPlaybackManager::ThreadEntry(void* self) {
    static_cast<CPlaybackManager*>(self)->Thread();
}

// Called with the state lock held. The position counts as acknowledged even when the device has no
// session any more.
void CPlaybackManager::Ack(uint32_t deviceHandle, uint32_t position) {
    if (auto session = m_lookup ? m_lookup(int32_t(deviceHandle)) : nullptr)
        session->AckStreamFrames(position, kStream);
    m_lastAck = position;
}

// The caller must hold the state lock exactly once, because the wait unlocks it once to let
// control calls in. Only video frames come here. The speed is fixed on entry, so a change made
// during the wait applies from the next frame.
void CPlaybackManager::Pace(const _sorvane_frame_info& info, int speed,
                            std::unique_lock<std::recursive_mutex>& state) {
    // A channel number of 64 or more has no bit, so it never counts as seen and passes unpaced.
    const uint64_t bit = info.channel < 64 ? 1ull << info.channel : 0;
    if (m_state == kPlaybackPaused) {
        m_lastFrameTime = info.timeUs;
        return;
    }
    if (m_firstFrame) {
        m_firstFrame = false;
        m_deadline = MonoMicros();
        m_lastFrameTime = info.timeUs;
        m_seenChannels = bit;
        return;
    }
    // Waiting happens only when a channel comes round again. With channels 0 and 1, the frame of 0
    // is paced, that of 1 passes, and the next of 0 is paced again.
    if (!(m_seenChannels & bit)) {
        m_seenChannels |= bit; // other channels of the same moment pass unpaced
        return;
    }
    // 64-bit microseconds; a reverse playback counts the gap backwards.
    const int64_t gap = m_state == kPlaybackReverse ? int64_t(m_lastFrameTime - info.timeUs)
                                                    : int64_t(info.timeUs - m_lastFrameTime);
    // A gap of 40000 us becomes 20000 at speed 7 and 80000 at speed 5. The limit applies to the
    // scaled value: a gap of one second at speed 5 gives 2000000, over 1500000, and is not waited
    // for. A negative delay, from time running against the play direction, is skipped too.
    const int64_t delay = int64_t(double(gap) / Factor(speed));
    if (delay >= 0 && delay < kMaxPacedGapUs) {
        // The deadline grows from the previous deadline and not from the current time, so
        // oversleeping on one frame is made up on the next.
        m_deadline += delay;
        while (MonoMicros() < m_deadline && m_running.load()) {
            m_pacingPolls++;
            state.unlock();
            SleepRealMs(1);
            state.lock();
        }
    } else {
        // A long gap is not waited for; pacing goes on from now.
        m_deadline = std::max(m_deadline, MonoMicros());
    }
    m_lastFrameTime = info.timeUs;
    m_seenChannels = bit;
}

bool CPlaybackManager::Record(const _sorvane_frame_info& info, uint8_t* data,
                              std::unique_lock<std::recursive_mutex>& state) {
    const uint32_t position = info.frameNumber;
    if (m_lastAck == -1 && position != 0)
        return true; // frames of an earlier stream
    if (info.frameType == kFrameTypeStreamEnd) {
        m_state = kPlaybackStopped;
        m_lastFrameTime = 0;
        return false;
    }
    if (position == 0) {
        m_firstFrame = true;
        m_lastAck = 0;
        m_lastFrameTime = 1;
    }
    const int speed = Clamp(m_speed);
    // From speed 9 every advancing position is acknowledged. Below that, audio never triggers it,
    // and video waits for a key frame or enough progress: with 4 channels the step is 4 * 25 / 4 =
    // 25, so after 100 the next is due at 126.
    if (int64_t(position) > m_lastAck) {
        if (speed >= 9)
            Ack(info.deviceHandle, position);
        else if (info.frameType != kFrameTypeAudio &&
                 (int64_t(position) > m_lastAck + m_channelCount * 25 / 4 || info.keyFrame))
            Ack(info.deviceHandle, position);
    }
    if (info.frameType == kFrameTypeVideo)
        Pace(info, speed, state);
    // Dropped only after Ack and Pace, so the device keeps sending and the clock keeps running for
    // frames that are not shown.
    if (speed == 8 && !info.keyFrame)
        return true; // at speed 8 only key frames are shown
    std::unique_lock<std::recursive_mutex> list(m_listLock);
    for (const auto& entry : m_entries) {
        if (uint32_t(entry->login) != info.deviceHandle)
            continue;
        if (std::find(entry->channels.begin(), entry->channels.end(), info.channel) ==
            entry->channels.end())
            continue;
        if (entry->callback)
            entry->callback(entry->handle, info, data, entry->user);
    }
    if (m_state == kPlaybackPaused) {
        // One frame per step: wait for the next step or a change of state.
        m_step = false;
        // Both locks are given up while sleeping so that control and stop calls can get in and end
        // the wait. The rest of the chunk stays in hand and continues from the next record.
        while (m_running.load() && m_state == kPlaybackPaused && !m_step) {
            list.unlock();
            state.unlock();
            SleepRealMs(1);
            state.lock();
            list.lock();
        }
    }
    return true;
}

void CPlaybackManager::Thread() {
    while (m_running.load()) {
        std::unique_lock<std::recursive_mutex> state(m_stateLock);
        if (m_state == kPlaybackStopped || m_state == kPlaybackCleared)
            break;
        if (m_state == kPlaybackPaused && !m_step) {
            state.unlock();
            SleepRealMs(50);
            continue;
        }
        if (!m_registered.load()) {
            // The state may change while nobody is registered (a pause before
            // the first frame): it is checked again before a chunk is taken.
            state.unlock();
            SleepRealMs(10);
            continue;
        }
        uint8_t* chunk = nullptr;
        int32_t length = 0;
        if (m_running.load() && m_streams.PopChunk(kStream, &chunk, &length)) {
            size_t at = 0;
            const size_t size = length > 0 ? size_t(length) : 0;
            while (size - at >= kSorvaneFrameInfoSize) {
                const _sorvane_frame_info info = halbrek::DecodeFrameInfo(chunk + at);
                // The loop condition keeps this subtraction from going below zero. A record whose
                // data would pass the end of the chunk ends the walk, and the remainder is dropped
                // with the chunk.
                if (info.dataLength > size - at - kSorvaneFrameInfoSize)
                    break;
                if (!Record(info, chunk + at + kSorvaneFrameInfoSize, state))
                    break;
                at += kSorvaneFrameInfoSize + info.dataLength;
            }
            // Reached also when the walk ended early, so every popped chunk is given back.
            m_streams.ReleaseChunk(kStream, chunk, length);
        }
        state.unlock();
        SleepRealMs(5);
    }
    // Tells PlayBackByTime that this thread has to be joined and replaced, although its handle
    // still exists.
    m_loopDone = true;
}
