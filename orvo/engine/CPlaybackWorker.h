#pragma once
/**
 * The playback worker: serves mailbox 3 of the message bus on its own thread
 * (start a playback of one or more channels of a device by time into video
 * windows, stop it, steer it, report its position, choose whose playback
 * audio is heard and how loud, report which channels carry audio) and, in
 * OnPlayData, hands the frames that the device library plays back to the
 * decoding (Brenlow) and display (Castrel) libraries under the stream key
 * (device node id, channel number, source 2).
 *
 * Threads: the handlers run on the worker thread; OnPlayData on the device
 * libraries' playback threads. m_lock guards the playback records, the audio
 * selection and the audio mask. The callback never waits while holding it:
 * a frame that finds every decoder slot busy is retried a few times outside
 * the lock and then dropped, so one slow playback stalls no other. The
 * worker never calls the device library while holding m_lock.
 *
 * Start answers: 0 started; kStartNotConnected (9) when the request names no
 * logged-in device (also node id 0); kStartRefused (31) when the device
 * refused the playback, the request is malformed, or a window could not be
 * bound (the playback is then taken down again). The senders treat 9 and 31
 * as a failed start. A start on an IP camera first ends every running
 * playback (device stop, audio decoder, decoding, display, windows): the
 * camera plays one recording at a time.
 */
#include "BusMessages.h"
#include "CBusWorker.h"
#include "media/CMyWaveOut.h"
#include "os/OsHelpers.h"
#include "sorvane/Sorvane.h"

#include <brenlow/BitmapInfoHeader.h>

#include <atomic>
#include <cstdint>
#include <vector>

class CDeviceTreeManager;

class CPlaybackWorker : public CBusWorker {
public:
    /** Source number of playback streams towards the video libraries. */
    static constexpr int32_t kPlaybackSource = 2;
    static constexpr uint32_t kAudioBufferSize = 16000;
    /** Start answers for a failed start (the SDK's link-lost and record-refused codes). */
    static constexpr uint32_t kStartOk = 0;
    static constexpr uint32_t kStartNotConnected = 9;
    static constexpr uint32_t kStartRefused = 31;

    struct PlaybackRecord {
        int32_t playbackHandle = 0;
        uint32_t deviceNodeId = 0;
        std::vector<uint32_t> channels;
        int32_t audioDecoder = -1;
        uint32_t deviceHandle = 0; ///< for the callback's audio decoder calls
        bool camera = false;       ///< an IP camera (SDK device type not 0)
        /** Per channel (in request order): the decoder has the stream's format. */
        std::vector<uint8_t> formatted;
    };

    /** The tree must outlive the worker. */
    CPlaybackWorker(CMessageBus& bus, CDeviceTreeManager& tree);
    /** Stops the thread, then ends the playbacks still running: the device
     *  library must not call back into a destroyed worker. */
    ~CPlaybackWorker() override;

    /** Opens the playback audio out, then starts the thread (see CBusWorker). */
    bool Start();
    /** Ends the thread, then closes the playback audio out. Running playbacks
     *  are left to the device library, as at shut-down. */
    void Stop();

    /** The frame callback given to SORVANE_SetPlayDataCallBack with the worker
     *  as user; the descriptor's channel word names the frame's channel. */
    static void OnPlayData(int32_t playbackHandle, _sorvane_frame_info info, uint8_t* data,
                           void* user);

    /** For tests: counts of video frames handed to the decoder and dropped. */
    uint64_t FramesDecoded() const { return m_framesDecoded.load(); }
    uint64_t FramesDropped() const { return m_framesDropped.load(); }
    size_t PlaybackCount() const;
    /** For tests: the playback handle of the first playback of a device; 0 when none. */
    int32_t PlaybackHandleOf(uint32_t deviceNodeId) const;

private:
    struct AudioSelection {
        bool active = false;
        int32_t playbackHandle = 0;
        uint32_t deviceHandle = 0;
        int32_t audioDecoder = -1;
    };

    void OnStart(const BusEnvelope& request);
    void OnStop(const BusEnvelope& request);
    void OnControl(const BusEnvelope& request);
    void OnOsdTime(const BusEnvelope& request);
    void OnAudio(const BusEnvelope& request);
    void OnQueryAudio(const BusEnvelope& request);

    void AnswerWord(const BusEnvelope& request, uint32_t value);
    /** Ends one playback in the live worker's order: device stop, record and
     *  selection removed under the lock, audio decoder released, decoding and
     *  display stopped, windows unbound. */
    void StopRecord(const PlaybackRecord& record);
    /** Copies of the records of a device (all records for node id 0). */
    std::vector<PlaybackRecord> RecordsOf(uint32_t deviceNodeId) const;

    /** The index of a channel in the record; the channel count when absent. */
    static size_t ChannelIndex(const PlaybackRecord& record, uint32_t channel);
    void HandleFrame(int32_t playbackHandle, const _sorvane_frame_info& info, uint8_t* data);
    /** Hands one H.264 frame to the decoder and counts it decoded or dropped. */
    void DecodeVideo(uint32_t nodeId, uint32_t channel, const _sorvane_frame_info& info,
                     const uint8_t* data, uint32_t length);

    CDeviceTreeManager& m_tree;
    mutable CriticalSection m_lock;
    std::vector<PlaybackRecord> m_playbacks;
    CMyWaveOut m_audioOut;
    AudioSelection m_audioSelection;
    int32_t m_selectedChannel = -1;
    std::vector<uint8_t> m_audioBuffer;
    std::atomic<uint32_t> m_playbackMute{0};
    uint32_t m_audioMask = 0;
    std::atomic<uint64_t> m_framesDecoded{0};
    std::atomic<uint64_t> m_framesDropped{0};
};
