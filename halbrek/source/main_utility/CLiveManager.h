#pragma once
/**
 * The live manager: turns live requests into stream subscriptions of the
 * device sessions and delivers the live frames of every device, read from
 * stream 0 of the stream buffers, to the subscribers' callbacks on one
 * delivery thread, paced by frame time. It also carries key-frame requests,
 * PTZ by live handle and two-way talk (device audio to the talk callback,
 * 840-byte blocks to the device).
 *
 * Live handles are positive 31-bit ids of a handle table; stale or forged
 * handles are refused with error 20.
 *
 * Threads: every public member may be called from any thread, the
 * callbacks included (the subscription lock is re-entrant). Callbacks run on
 * the delivery thread with the subscription lock held, so LivePlay,
 * StopLivePlay and SetLiveDataCallBack wait for a callback in progress, and
 * once StopLivePlay has returned its callback is never called again.
 */
#include "CDeviceManager.h"
#include "CHisi_AudioCodec.h"
#include "CStreamBufferManager.h"
#include "halbrek/Halbrek.h"
#include "os/Clock.h"
#include "os/HandleTable.h"
#include "os/OsHelpers.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// _sorvane_clientinfo, the client side of a live request (channel and stream
// kind, 0 main, 1 sub), is a public record of halbrek/Halbrek.h.

/** Live data: frame types 1 video, 2 audio, 5 video format, 6 audio format.
 *  The data points into the live ring and is lent for the call. */
using LiveDataCallback = void (*)(int32_t liveHandle, _sorvane_frame_info info, uint8_t* data,
                                  void* user);
/** Talk audio of any device: frame types 3 and 7. */
using TalkCallback = void (*)(_sorvane_frame_info info, uint8_t* data, void* user);

/** Where the delivery thread offers every live record for local recording
 *  (called with the recording lock held, on the delivery thread). */
class ILiveRecordSink {
public:
    virtual ~ILiveRecordSink() = default;
    virtual void OnLiveRecord(const _sorvane_frame_info& info, const uint8_t* data) = 0;
};

class CLiveManager {
public:
    static constexpr int32_t kLiveRingSize = 4194304;
    static constexpr size_t kVideoFormatSize = 40; // bitmap information header
    static constexpr size_t kAudioFormatSize = 18; // wave format block
    static constexpr size_t kTalkBlockSize = 840;
    /** A release time further ahead of the clock than this is pulled back to it. */
    static constexpr int64_t kMaxLeadUs = 15000000;
    static constexpr int64_t kFirstVideoWaitMs = 100;
    static constexpr int64_t kIdleWaitMs = 50;

    CLiveManager();
    ~CLiveManager();
    CLiveManager(const CLiveManager&) = delete;
    CLiveManager& operator=(const CLiveManager&) = delete;

    /** Takes the managers, adds stream 0 (4 MiB, key-frame gate on), clears
     *  the pacing state and prepares the recordings' audio codec (mode 3).
     *  1, or 0 when the ring or the codec cannot be made. */
    int Init(CDeviceManager& devices, CStreamBufferManager& streams);
    /** Removes stream 0 (clean-up, after StopThread). */
    void RemoveStreams();
    /** 1 (also when running), or 0 with error 78. */
    int StartThread();
    /** Clears the run flag and joins the delivery thread. */
    void StopThread();

    /** The live handle; -2 when the device and channel are subscribed
     *  already (either stream kind); -1 when the subscription fails. */
    int32_t LivePlay(int32_t deviceHandle, const _sorvane_clientinfo& client,
                     LiveDataCallback callback, void* user);
    /** 1; 0 and error 20 for an unknown handle. */
    int StopLivePlay(int32_t liveHandle);
    /** 1; 0 and error 20 for an unknown handle. */
    int SetLiveDataCallBack(int32_t liveHandle, LiveDataCallback callback, void* user);
    /** The session's result (1 sent, 0 failed; error 20 for an unknown device). */
    int MakeKeyFrame(int32_t deviceHandle, uint32_t channel);
    int MakeKeyFrameSub(int32_t deviceHandle, uint32_t channel);
    /** The session's PTZ result (0, -1, -3; -4 unknown device); 0 and error
     *  20 for an unknown live handle. */
    int PTZControl(int32_t liveHandle, uint32_t command, uint32_t number, uint32_t speed);
    /** 1 or 0; 0 and error 20 for an unknown live handle. */
    int PTZSetCruise(int32_t liveHandle, uint8_t cruise, const _zr_cruise_point_info* points,
                     uint16_t count);
    /** Subscribes every live stream of the device again (after a relogin). */
    void Resubscribe(int32_t deviceHandle);

    /** Stores the talk callback (one for the library) and starts talk on the
     *  device: 0 started, -1 failed. The mode word is not used. */
    int StartVoiceCom(int32_t deviceHandle, int32_t mode, TalkCallback callback, void* user);
    /** Clears the talk callback and stops talk: the session's result. */
    int StopVoiceCom(int32_t deviceHandle);
    /** Sends one 840-byte block of coded talk audio: the session's result;
     *  0 when fewer than 840 bytes are given (only the first 840 are sent). */
    int VoiceComSendData(int32_t deviceHandle, const uint8_t* data, uint32_t length);

    /** The recordings' sink (null: none). */
    void SetRecordSink(ILiveRecordSink* sink);
    CHisi_AudioCodec& RecordAudioCodec() { return m_recordCodec; }

    size_t SubscriptionCount() const;
    /** The last video (40 bytes) and audio (18 bytes) format seen on a
     *  subscription; false for an unknown handle or none seen yet. */
    bool GetVideoFormat(int32_t liveHandle, uint8_t out[kVideoFormatSize]) const;
    bool GetAudioFormat(int32_t liveHandle, uint8_t out[kAudioFormatSize]) const;

private:
    struct LiveSubscription {
        int32_t handle = 0;
        int32_t deviceHandle = 0;
        uint32_t channel = 0;
        uint32_t streamKind = 0;
        LiveDataCallback callback = nullptr;
        void* user = nullptr;
        uint8_t videoFormat[kVideoFormatSize] = {};
        bool videoFormatSeen = false;
        uint8_t audioFormat[kAudioFormatSize] = {};
        bool audioFormatSeen = false;
        bool removed = false;
    };

    static void DeliveryThreadEntry(void* self);
    void DeliveryThread();
    void DeliverChunk(const uint8_t* chunk, int32_t length);
    /** Waits until the video frame's release time (shared by all devices). */
    void PaceVideo(uint64_t frameTimeUs);
    void Dispatch(const _sorvane_frame_info& info, const uint8_t* data);
    /** Makes the next video of the stream wait for a key frame. */
    void RearmGate(const LiveSubscription& sub);
    std::shared_ptr<LiveSubscription> FindLocked(int32_t liveHandle) const;
    /** The device and channel of a live handle, copied under the subscription
     *  lock so that the device command that follows runs without it; false
     *  (error set) for an unknown handle. */
    bool StreamTarget(int32_t liveHandle, int32_t* device, uint32_t* channel) const;

    CDeviceManager* m_devices = nullptr;
    CStreamBufferManager* m_streams = nullptr;

    mutable std::recursive_mutex m_subLock;
    platform::os::HandleTable<LiveSubscription> m_handles;
    std::vector<std::shared_ptr<LiveSubscription>> m_subs; // in LivePlay order
    uint64_t m_subsVersion = 0;
    TalkCallback m_talkCallback = nullptr;
    void* m_talkUser = nullptr;

    std::mutex m_recordLock;
    ILiveRecordSink* m_recordSink = nullptr;
    CHisi_AudioCodec m_recordCodec;

    // Delivery thread only.
    bool m_paced = false;
    uint64_t m_lastPacedUs = 0;
    int64_t m_releaseUs = 0;
    std::vector<std::shared_ptr<LiveSubscription>> m_deliverySubs;
    uint64_t m_deliveryVersion = ~0ull;

    ThreadHandle* m_thread = nullptr;
    RunningFlag m_running{0};
};
