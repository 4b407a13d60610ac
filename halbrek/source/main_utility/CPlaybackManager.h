#pragma once
/**
 * Plays back a DVR's recordings by time. A start asks the device for the
 * recorded frames of some channels; the device sends them into stream
 * buffer 10. One playback thread serves every playback: it takes blocks of
 * records from the buffer, acknowledges the device's frame positions so the
 * device keeps sending, paces video by its time stamps at the chosen speed
 * (on the replaceable clock) and hands each frame to the play-data callback
 * of every playback of that device and channel.
 *
 * Playback handles come from a handle table. The thread runs while any
 * playback is registered: stopping one playback leaves the others playing,
 * and a start after the thread left its loop (end of playback, control
 * code 4) starts it again. Speeds are clamped to 1..11.
 *
 * Every member is thread-safe. The callback runs on the playback thread with
 * the state lock and the list lock held; the locks are re-entrant, so the
 * callback may call the control members.
 */
#include "CStreamBufferManager.h"
#include "RecordSessionLookup.h"
#include "os/HandleTable.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <mutex>
#include <vector>

enum PlaybackState : uint32_t {
    kPlaybackCleared = 0,
    kPlaybackStopped = 1,
    kPlaybackPlaying = 2,
    kPlaybackPaused = 3,
    kPlaybackAtSpeed = 4,
    kPlaybackReverse = 5,
};

enum PlaybackControlCode : uint32_t {
    kPlayPause = 0,
    kPlaySpeed = 1,
    kPlayReverse = 2,
    kPlayNormal = 3,
    kPlayStop = 4,
    kPlayStep = 5,
    kPlayJump = 10,
};

class CPlaybackManager {
public:
    using PlayDataCallback = void (*)(int32_t playHandle, _sorvane_frame_info info, uint8_t* data,
                                      void* user);
    static constexpr int32_t kRingSize = 4194304;
    static constexpr int kNormalSpeed = 6;
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 11;
    static constexpr int64_t kMaxPacedGapUs = 1500000;

    CPlaybackManager(SessionLookup lookup, CStreamBufferManager& streams);
    ~CPlaybackManager();
    CPlaybackManager(const CPlaybackManager&) = delete;
    CPlaybackManager& operator=(const CPlaybackManager&) = delete;

    /** The playback handle; -1 when the thread cannot start (78), the login
     *  has no session (20) or the device refuses. The end is sent as 23:59:59
     *  of the end's day. windows may be null. */
    int32_t PlayBackByTime(int32_t loginHandle, const int32_t* channels, int32_t channelCount,
                           const _zr_time_* start, const _zr_time_* end, void* const* windows);
    /** 1, or 0 with error 20. */
    int SetPlayDataCallBack(int32_t playHandle, PlayDataCallback callback, void* user);
    /** The device call's result (1 for codes that send nothing); 0 for an
     *  unknown handle (20). out is not written. */
    int PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value, uint32_t* out);
    /** 1 stopped; 0 when the handle names no playback (nothing changes). */
    int StopPlayBack(int32_t playHandle);
    /** 1 with the time of the last played video frame; 0 with error 13 for an
     *  unknown handle or no frame yet, 0 without error right after a start or a jump. */
    int GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time);

    // State for tests and diagnostics.
    uint32_t State() const;
    int Speed() const;
    bool ThreadRunning() const;
    /** Clock reads of the pacing wait so far. */
    uint64_t PacingPolls() const { return m_pacingPolls.load(); }

private:
    struct PlaybackEntry {
        int32_t handle = 0;
        int32_t login = 0;
        std::vector<uint32_t> channels;
        _zr_time_ end{};
        PlayDataCallback callback = nullptr;
        void* user = nullptr;
        void* window = nullptr;
    };

    static void ThreadEntry(void* self);
    void Thread();
    /** One record under the state lock; false stops the walk of the block. */
    bool Record(const _sorvane_frame_info& info, uint8_t* data,
                std::unique_lock<std::recursive_mutex>& state);
    void Pace(const _sorvane_frame_info& info, int speed,
              std::unique_lock<std::recursive_mutex>& state);
    void Ack(uint32_t deviceHandle, uint32_t position);
    std::shared_ptr<PlaybackEntry> Find(int32_t handle) const;
    static double Factor(int speed);
    static int Clamp(int64_t speed);
    void ClearPlayingState();

    SessionLookup m_lookup;
    CStreamBufferManager& m_streams;

    mutable std::recursive_mutex m_listLock;
    std::vector<std::shared_ptr<PlaybackEntry>> m_entries;
    platform::os::HandleTable<PlaybackEntry> m_handles;

    std::mutex m_threadLock; // start and stop of the thread
    ThreadHandle* m_thread = nullptr;
    RunningFlag m_running{0};
    std::atomic<bool> m_loopDone{false};
    std::atomic<bool> m_registered{false};

    mutable std::recursive_mutex m_stateLock;
    int32_t m_channelCount = 0;
    uint32_t m_state = kPlaybackStopped;
    int m_speed = kNormalSpeed;
    bool m_step = false;
    bool m_firstFrame = false;
    uint64_t m_lastFrameTime = 0;
    int64_t m_deadline = 0;
    int64_t m_lastAck = -1;
    uint64_t m_seenChannels = 0;
    std::atomic<uint64_t> m_pacingPolls{0};
};
