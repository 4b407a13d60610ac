#pragma once
/**
 * The live-view worker: serves mailbox 7 of the message bus on its own thread
 * (open and close live streams on video windows, which stream a channel shows,
 * whose live audio is heard, the split mode, picture values, live recording,
 * voice talk) and, in OnStreamData, hands the frames that the device library delivers to
 * the decoding (Brenlow) and display (Castrel) libraries.
 *
 * A live stream is named by the channel id in requests, by the live handle in
 * the frame callback, and by the key (device node id, channel number, source
 * 1) towards Brenlow, Fennick and Castrel.
 *
 * Threads: the handlers run on the worker thread; OnStreamData on the device
 * libraries' delivery threads. m_lock guards the stream records, the audio
 * selection and the audio-channel map. The callback never waits while holding
 * it: a frame that finds every decoder slot busy is retried a few times
 * outside the lock and then dropped, so one slow stream stalls no other.
 * The worker never calls the device library while holding m_lock.
 */
#include "BusMessages.h"
#include "CBusWorker.h"
#include "CVoiceTalk.h"
#include "media/CMyWaveOut.h"
#include "os/OsHelpers.h"
#include "sorvane/Sorvane.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class CDeviceTreeManager;

/**
 * The index of the selected video window (a display port index), -1 for none;
 * one process-wide word written by the GUI thread and the live worker.
 */
class CSelectedWindow {
public:
    static CSelectedWindow& Instance();
    int32_t GetIndex() const { return m_index.load(); }
    void SetIndex(int32_t index) { m_index = index; }
    bool Reset() {
        m_index = -1;
        return true;
    }
    void Release() {}

private:
    std::atomic<int32_t> m_index{-1};
};

class CLiveWorker : public CBusWorker {
public:
    /** Source number of live streams towards the video libraries. */
    static constexpr int32_t kLiveSource = 1;
    static constexpr uint32_t kAudioBufferSize = 16000;
    /** At most this many frames of the other stream type are skipped after an
     *  open (2 s at 25 fps); after them the flags say the stream type again. */
    static constexpr int32_t kStaleFramesAtOpen = 50;

    struct LiveStreamRecord {
        int32_t liveHandle = 0;
        uint32_t deviceNodeId = 0;
        uint32_t channelNumber = 0;
        uint32_t streamType = 0; ///< 0 main, 1 sub
        int32_t audioDecoder = -1;
        uint32_t deviceHandle = 0; ///< for the audio decoder calls
        bool camera = false;       ///< an IP camera (SDK device type not 0)
        /// Video frames flagged as the other stream type that may still be
        /// skipped: until the first frame of the type opened, they are the
        /// channel's previous stream, still on its way (see HandleFrame).
        int32_t staleLeft = kStaleFramesAtOpen;
    };

    CLiveWorker(CMessageBus& bus, CDeviceTreeManager& tree);
    ~CLiveWorker() override;

    /** Opens the live audio out, then starts the thread (see CBusWorker). */
    bool Start();
    /** Ends the thread, stops a talk that it left running (live mute back to
     *  the operator's wish), then closes the live audio out. */
    void Stop();

    /** The frame callback given to the live play with the worker as user. */
    static void OnStreamData(int32_t liveHandle, _sorvane_frame_info info, uint8_t* data,
                             void* user);

    /** For tests: counts of frames handed to the decoder and dropped. */
    uint64_t FramesDecoded() const { return m_framesDecoded.load(); }
    uint64_t FramesDropped() const { return m_framesDropped.load(); }
    size_t StreamCount() const;
    /** For tests: the live handle of the open stream of a channel; 0 when none. */
    int32_t LiveHandleOf(uint32_t deviceNodeId, uint32_t channelNumber) const;
    /** For tests: the talk state (see the talk handlers). */
    bool TalkActive() const { return m_talkActive.load(); }
    uint32_t LiveMute() const { return m_liveMute.load(); }
    uint32_t LiveMuteWish() const { return m_liveMuteWish.load(); }
    /** The live audio out's volume (left low 16 bits, right high 16 bits). */
    uint32_t LiveAudioVolume() const { return m_audioOut.GetVolume(); }
    CVoiceTalk& VoiceTalk() { return m_voiceTalk; }

private:
    void OnOpen(const BusEnvelope& request);
    void OnClose(const BusEnvelope& request);
    void OnQuery(const BusEnvelope& request);
    void OnAudio(const BusEnvelope& request);
    void OnGetEffect(const BusEnvelope& request, bool defaults);
    void OnSetEffect(const BusEnvelope& request, bool save);
    void OnSplitMode(const BusEnvelope& request);
    void OnQueryAudio(const BusEnvelope& request);
    void OnRecord(const BusEnvelope& request, bool start);
    void OnStartTalk(const BusEnvelope& request);
    void OnStopTalk(const BusEnvelope& request);
    void OnTalkAudio(const BusEnvelope& request);
    /** Ends the talk of the given kind (0 DVR session, 1 camera); true when stopped. */
    bool StopTalk(uint32_t deviceNodeId, int32_t deviceType);

    void AnswerWord(const BusEnvelope& request, uint32_t value);
    /** Ends one stream in this order: device stop, record and audio selection
     *  removed under the lock, audio decoder released, then (for a stream
     *  whose window was bound and whose decoding and display started) window
     *  unbound and decoding and display stopped. The device stop's result. */
    int32_t EndStream(LiveStreamRecord record, bool started);
    void HandleFrame(int32_t liveHandle, const _sorvane_frame_info& info, const uint8_t* data);
    /** Hands one H.264 frame to the decoder and counts it decoded or dropped. */
    void DecodeVideo(uint32_t nodeId, uint32_t channel, const _sorvane_frame_info& info,
                     const uint8_t* data, uint32_t length);

    CDeviceTreeManager& m_tree;
    mutable CriticalSection m_lock;
    std::vector<LiveStreamRecord> m_streams;
    std::map<uint32_t, uint32_t> m_audioChannels; ///< node id -> channel bit mask
    CMyWaveOut m_audioOut;
    LiveStreamRecord m_audioSelection{};
    bool m_audioSelected = false;
    std::vector<uint8_t> m_audioBuffer;
    std::atomic<uint32_t> m_liveMute{0};
    /** The operator's live mute wish; while a talk runs, live mute stays 1 and
     *  audio settings change only the wish. Written by the worker thread. */
    std::atomic<uint32_t> m_liveMuteWish{0};
    // Talk state, written by the worker thread (and by Stop after the thread
    // has ended): whether the worker started a talk that it has not stopped,
    // with its device and kind; the DVR talk's player, for its volume.
    std::atomic<bool> m_talkActive{false};
    uint32_t m_talkNodeId = 0;
    int32_t m_talkType = 0;
    CMyWaveOut* m_talkAudioOut = nullptr;
    CVoiceTalk m_voiceTalk;
    std::atomic<uint64_t> m_framesDecoded{0};
    std::atomic<uint64_t> m_framesDropped{0};
};
