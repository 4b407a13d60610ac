#pragma once
/**
 * One player-library instance: a talk with one camera. The capture side
 * records 40 ms blocks of 8 kHz mono, encodes them as G.711 A-law and hands
 * each as one talk pack to the dual-talk callback; the playback side decodes
 * the camera's A-law frames onto a wave-out player.
 *
 * Thread-safe; see PlayerLibrary.h for the callback rules.
 */
#include "AudioRecorder.h"
#include "CMyWaveOut.h"
#include "PlayerLibrary.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::media {

class CPlayInstance {
public:
    explicit CPlayInstance(int32_t mode) : m_mode(mode) {}
    ~CPlayInstance() { StopTalk(); }
    CPlayInstance(const CPlayInstance&) = delete;
    CPlayInstance& operator=(const CPlayInstance&) = delete;

    static bool FormatSupported(const KvPlayerAudioFormat& f);

    bool StartTalk(const KvPlayerAudioFormat& format);
    void StopTalk();
    void SetCallback(KvPlayerDualCallback callback, void* user);
    /** Decodes and queues one camera frame; false when idle or refused. */
    bool InputNetFrame(const uint8_t* data, size_t length);
    bool IsTalking() const;

private:
    void StopLocked(); // m_controlMutex held
    void OnCapture(const int16_t* samples, size_t frames);

    const int32_t m_mode;
    std::mutex m_controlMutex;  // serialises StartTalk and StopTalk (never the capture thread)
    mutable std::mutex m_mutex; // talk state, playback
    bool m_talking = false;
    AudioRecorder m_capture;
    CMyWaveOut m_out;
    std::vector<int16_t> m_decoded; // under m_mutex

    std::mutex m_callbackMutex; // held while the callback runs
    KvPlayerDualCallback m_callback = nullptr;
    void* m_user = nullptr;
    uint32_t m_frameId = 0; // capture thread only
    std::vector<uint8_t> m_pack;
    std::vector<uint8_t> m_alaw;
};

} // namespace platform::media
