/*
 * Runs both directions of a talk. Microphone blocks are encoded, packed and passed to the callback
 * on the capture thread, while InputNetFrame decodes the camera's audio on its caller's thread and
 * writes it to the wave-out player. StartTalk and StopTalk take m_controlMutex before m_mutex.
 */
#include "CPlayInstance.h"

#include "CameraTalkFrame.h"
#include "G711Codec.h"
#include "os/OsHelpers.h"

namespace platform::media {
namespace {
constexpr uint32_t kTalkRate = 8000;
constexpr size_t kMaxFrameSamples = kTalkRate; // one second: the wave-out player's limit
} // namespace

bool CPlayInstance::FormatSupported(const KvPlayerAudioFormat& f) {
    return f.samplesPerSec == kTalkRate && f.bitsPerSample == 16 && f.channels == 1 &&
           f.codec == kPlayerCodecAlaw;
}

bool CPlayInstance::StartTalk(const KvPlayerAudioFormat& format) {
    std::lock_guard<std::mutex> control(m_controlMutex);
    // A running talk ends here even when the new format is then refused.
    StopLocked();
    if (!FormatSupported(format))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_out.Open(PcmWaveFormat(kTalkRate, 1)))
        return false;
    m_out.SetVolume(0xFFFFFFFF);
    // The buffers get their size before the capture starts, because OnCapture may run on its
    // thread at once and writes m_alaw and m_pack without a size check of its own.
    m_decoded.assign(kMaxFrameSamples, 0);
    m_pack.assign(kTalkPackBytes, 0);
    m_alaw.assign(kTalkFrameSamples, 0);
    if (!m_capture.Start({kTalkRate, 1}, kTalkFrameSamples,
                         [this](const int16_t* s, size_t n) { OnCapture(s, n); })) {
        m_out.Close();
        return false;
    }
    m_talking = true;
    return true;
}

void CPlayInstance::StopTalk() {
    std::lock_guard<std::mutex> control(m_controlMutex);
    StopLocked();
}

void CPlayInstance::StopLocked() {
    // Join the capture thread without m_mutex: its callback may be running.
    m_capture.Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_out.Close();
    m_talking = false;
}

bool CPlayInstance::IsTalking() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_talking;
}

void CPlayInstance::SetCallback(KvPlayerDualCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = callback;
    m_user = user;
}

void CPlayInstance::OnCapture(const int16_t* samples, size_t frames) {
    for (size_t i = 0; i < frames; ++i)
        m_alaw[i] = AlawFromLinear(samples[i]);
    // The id is raised before use and not reset by StartTalk, so the first pack carries 1 and a
    // later talk on the same instance counts on.
    const size_t n =
        BuildTalkPack(m_alaw.data(), frames, ++m_frameId, static_cast<uint32_t>(GetUtcSeconds()),
                      m_pack.data(), m_pack.size());
    // Holding this lock through the call means that once SetCallback returns, the previous
    // callback and its user pointer are no longer in use.
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (n && m_callback)
        m_callback(static_cast<int32_t>(n), m_pack.data(), m_user);
}

bool CPlayInstance::InputNetFrame(const uint8_t* data, size_t length) {
    const uint8_t* audio = nullptr;
    size_t count = 0;
    if (!FindTalkAudio(data, length, &audio, &count) || count > kMaxFrameSamples)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_talking)
        return false;
    for (size_t i = 0; i < count; ++i)
        m_decoded[i] = static_cast<int16_t>(AlawToLinear(audio[i]));
    m_out.Write(m_decoded.data(), static_cast<uint32_t>(count * 2));
    // True means the frame was decoded and handed over; Write reports nothing and may still drop
    // it when its next buffer is busy.
    return true;
}

} // namespace platform::media
