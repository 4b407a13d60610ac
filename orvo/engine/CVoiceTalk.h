#pragma once
/**
 * The voice-talk session with a DVR: records the microphone (CWaveIn, 8 kHz
 * 16-bit mono in 3200-byte blocks), encodes each block with the device's
 * audio encoder into one 840-byte talk block and sends it to the device;
 * decodes the talk audio that the device sends back and plays it on its own
 * player. The codecs, buffers and player are set up from the device's talk
 * format frame (format tag 17, IMA ADPCM, only); with any other tag the talk
 * runs and carries no audio.
 *
 * Every talk sets up afresh: Start forgets the format, codecs and buffers of
 * the talk before, so a talk with another device gets its own.
 *
 * Threads:
 *  - the owner (the live worker) calls Start, Stop, Reset, SetMute and
 *    GetWaveOut;
 *  - CaptureCallback runs on the capture thread;
 *  - TalkCallback / OnTalkData run on the device library's talk thread, which
 *    holds the library's subscription lock meanwhile.
 * m_lock guards the format, the decoder, the PCM buffer, the player set-up
 * and the encoder record; the talk thread holds it for its whole frame. It is
 * never held across a call that takes the device tree lock (the tree's talk
 * start and stop hold that lock while they wait for the library's
 * subscription lock, which the talk thread holds: the talk thread therefore
 * makes its codecs by device handle). The capture thread takes a reference
 * to the encoder record under m_lock and encodes and sends under m_sendLock
 * only; the encoder is released when its last reference goes, so no codec is
 * torn down while a callback uses it.
 */
#include "CWaveIn.h"
#include "media/CMyWaveOut.h"
#include "os/OsHelpers.h"
#include "sorvane/Sorvane.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CDeviceTreeManager;

class CVoiceTalk {
public:
    static constexpr uint32_t kPcmBufferSize = 3200;    ///< one microphone block, 200 ms
    static constexpr uint32_t kEncodedBufferSize = 840; ///< one encoded talk block
    static constexpr uint32_t kFormatSize = 18;         ///< WAVEFORMATEX layout
    static constexpr uint16_t kFormatTagDviAdpcm = 17;

    explicit CVoiceTalk(CDeviceTreeManager& tree);
    ~CVoiceTalk();
    CVoiceTalk(const CVoiceTalk&) = delete;
    CVoiceTalk& operator=(const CVoiceTalk&) = delete;

    /** Starts capture, then the device's talk. False (and nothing running) when a
     *  talk runs already, the microphone does not start or the device refuses. */
    bool Start(uint32_t deviceNodeId);
    /** Ends capture and the device's talk; true when none was active, else
     *  whether the device's stop succeeded. */
    bool Stop();
    /** Back to idle (a talk still running is stopped first); true. */
    bool Reset();
    /** 1: the device's audio is decoded but not played. */
    void SetMute(uint32_t mute) { m_mute = mute != 0 ? 1 : 0; }
    /** The talk player, for its volume. */
    CMyWaveOut* GetWaveOut() { return &m_talkOut; }

    /** The microphone callback: (session, data, byte count). */
    static void CaptureCallback(void* session, uint8_t* data, uint32_t length);
    /** The talk callback given to the device library: (descriptor, data, session). */
    static void TalkCallback(_sorvane_frame_info info, uint8_t* data, void* user);
    void OnTalkData(const _sorvane_frame_info& info, const uint8_t* data);

    // --- Observation (any thread) -----------------------------------------------
    bool IsActive() const { return m_active.load(); }
    bool IsReady() const { return m_ready.load() != 0; }
    std::array<uint8_t, kFormatSize> DeviceFormat() const;
    int32_t DecoderHandle() const;
    int32_t EncoderHandle() const;
    uint32_t DeviceNodeId() const;
    uint64_t BlocksSent() const { return m_blocksSent.load(); }
    uint64_t BlocksDecoded() const { return m_blocksDecoded.load(); }
    uint64_t BlocksPlayed() const { return m_blocksPlayed.load(); }
    /** The microphone recorder (tests replace its thread starter). */
    CWaveIn& Capture() { return m_capture; }

private:
    /** The encoder of one set-up with its output buffer; released with the last
     *  reference. */
    struct Encoder {
        Encoder(int32_t handle, uint32_t device) : encoder(handle), deviceHandle(device) {}
        ~Encoder();
        Encoder(const Encoder&) = delete;
        Encoder& operator=(const Encoder&) = delete;
        int32_t encoder;
        uint32_t deviceHandle;
        std::vector<uint8_t> buffer = std::vector<uint8_t>(kEncodedBufferSize, 0);
    };

    bool FormatStoredLocked() const;
    uint16_t FormatTagLocked() const;
    void SetUpLocked(const uint8_t* data, uint32_t length);
    void PlayLocked(const uint8_t* data, uint32_t length);
    /** Releases codecs, buffers and player and forgets the format (holds m_lock). */
    void TearDown();
    void SendBlock(uint8_t* data, uint32_t length);

    CDeviceTreeManager& m_tree;
    std::atomic<bool> m_active{false};
    std::vector<uint8_t> m_pcmBuffer; ///< decoded device audio (kPcmBufferSize once set up)
    std::array<uint8_t, kFormatSize> m_deviceFormat{};
    CWaveIn m_capture;
    CMyWaveOut m_talkOut;
    int32_t m_decoder = 0;
    std::shared_ptr<Encoder> m_encoder;
    std::atomic<uint8_t> m_ready{0};
    uint32_t m_deviceNodeId = 0;
    uint32_t m_deviceHandle = 0; ///< the session's device handle, taken at Start
    bool m_open = false;         ///< talk frames are taken (from the device's start to its stop)
    std::atomic<uint32_t> m_mute{0};

    mutable CriticalSection m_lock;
    std::mutex m_sendLock; ///< serialises encoding and sending (capture thread)
    std::atomic<uint64_t> m_blocksSent{0};
    std::atomic<uint64_t> m_blocksDecoded{0};
    std::atomic<uint64_t> m_blocksPlayed{0};
};
