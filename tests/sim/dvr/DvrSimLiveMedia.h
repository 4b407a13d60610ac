#pragma once
/**
 * Live media of the simulated DVR for the live-view tests: a main and a sub
 * stream source (H.264 access units, e.g. 704x576 and 352x288 made with
 * ffmpeg), optional live audio (A-law or ADPCM voice frames of 320 samples)
 * and a tick of one frame period (40 ms). Every tick each subscribed stream
 * of each peer gets its next video frame as stream pieces and, with audio
 * on, one audio frame as a media message. A stream that starts (0x1201,
 * 0x1202) or is asked for a key frame (0x1204) begins again with its video
 * and audio format frames and the source's first key frame.
 *
 * Device times come from one device clock per simulator (kDeviceEpochUs +
 * tick x 40 ms), so all channels share one time line as on a real DVR.
 * Flags: 0x20 main stream, 0x40 sub stream. Ticks are driven by the test
 * (Tick) or by a real-time thread (Start). The carried words hold the
 * simulator's steady-clock microseconds when the frame was queued, for
 * latency measurements. Thread-safe.
 */
#include "DvrSimDevice.h"
#include "H264Frames.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace dvrsim {

enum class SimAudio { None, ALaw, Adpcm };

class DvrSimLiveMedia {
public:
    static constexpr uint64_t kFramePeriodUs = 40000;
    static constexpr uint64_t kDeviceEpochUs = 1300000000ull * 1000000ull;
    static constexpr size_t kPieceSize = 32 * 1024;
    static constexpr uint32_t kFlagMain = 0x20;
    static constexpr uint32_t kFlagSub = 0x40;

    explicit DvrSimLiveMedia(DvrSimDevice& device);
    ~DvrSimLiveMedia();

    /** The frames of the main (true) or sub stream and their picture size. */
    void SetSource(bool main, std::vector<H264Frame> frames, uint32_t width, uint32_t height);
    void SetAudio(SimAudio audio);
    /** Channel c starts its source at frame c x offset (spreads key frames). */
    void SetChannelOffset(size_t offset);

    /** Requests of the peer (called by the device): subscriptions and key frames. */
    void OnRequest(int peer, uint32_t code, const Bytes& payload);
    void OnClosed(int peer);

    /** One frame period for every subscribed stream of every peer. */
    void Tick(DvrSimServer& server);
    /** Ticks in real time at 25 frames per second until Stop. */
    void Start(DvrSimServer& server);
    void Stop();

    uint64_t VideoFramesSent() const { return m_videoSent.load(); }
    uint64_t AudioFramesSent() const { return m_audioSent.load(); }
    uint64_t Ticks() const { return m_tick.load(); }

    /** The 40-byte bitmap information header, compression "H264". */
    static Bytes VideoFormat(uint32_t width, uint32_t height);
    /** The 18-byte wave format: tag 6 (A-law) or 17 (ADPCM), 8000 Hz mono. */
    static Bytes AudioFormat(SimAudio audio);
    /** One voice-engine frame of 320 samples of a test tone (mode 1 A-law,
     *  mode 3 ADPCM); the tone's phase follows the tick. */
    static Bytes AudioFrame(SimAudio audio, uint64_t tick);

private:
    struct Source {
        std::vector<H264Frame> frames;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    struct StreamState {
        size_t next = 0;
        uint32_t frameNumber = 0;
        bool needFormat = true;
    };
    using StreamKey = std::pair<uint32_t, int>; // channel, kind (0 main, 1 sub)

    void SendStream(DvrSimServer& server, int peer, uint32_t channel, int kind, StreamState& st,
                    uint64_t deviceTime);

    DvrSimDevice& m_device;
    mutable std::mutex m_lock;
    Source m_sources[2];
    SimAudio m_audio = SimAudio::None;
    size_t m_channelOffset = 0;
    std::map<int, std::map<StreamKey, StreamState>> m_streams; // per peer
    uint32_t m_frameId = 1;
    std::atomic<uint64_t> m_tick{0};
    std::atomic<uint64_t> m_videoSent{0}, m_audioSent{0};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace dvrsim
