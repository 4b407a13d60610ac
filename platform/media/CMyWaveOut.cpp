#include "CMyWaveOut.h"

#include <cstring>

namespace {
constexpr uint32_t kHeaderDone = 1; // header flag: the buffer is not queued
}

CMyWaveOut::CMyWaveOut() {
    CriticalSectionInit(&m_lock);
}

CMyWaveOut::~CMyWaveOut() {
    Close();
    DestroyLock(&m_lock);
}

int CMyWaveOut::Open(platform::media::WAVEFORMATEX format) {
    CScopedLock lock(m_lock);
    if (m_open) {
        m_player.Close();
        m_open = false;
    }
    m_format = format;
    if (format.wFormatTag != platform::media::kWaveFormatPcm || format.wBitsPerSample != 16)
        return 0;
    const platform::media::AudioFormat audio{format.nSamplesPerSec, format.nChannels};
    // The completion clears the in-use word of the buffer the device returns;
    // it takes no lock (Close holds it while the player returns its buffers).
    if (!m_player.Open(audio, [](void* cookie) { static_cast<Header*>(cookie)->inUse.store(0); }))
        return 0;
    for (Header& h : m_headers) {
        h.data = std::make_unique<uint8_t[]>(kBufferBytes);
        h.bufferLength = kBufferBytes;
        h.inUse.store(0);
        h.flags = kHeaderDone;
        h.loops = 1;
    }
    m_open = true;
    return 1;
}

void CMyWaveOut::Write(const void* data, uint32_t length) {
    CScopedLock lock(m_lock);
    // At most one second of sound, and never more than a buffer holds.
    if (!m_open || !data || length > m_format.nAvgBytesPerSec || length > kBufferBytes)
        return;
    Header& h = m_headers[m_ringPos];
    if (h.inUse.load())
        return; // still queued: dropped, the ring stays
    std::memcpy(h.data.get(), data, length);
    h.bufferLength = length;
    h.inUse.store(1);
    if (!m_player.Queue(h.data.get(), length, &h))
        h.inUse.store(0);
    m_ringPos = (m_ringPos + 1) % kBufferCount;
}

int CMyWaveOut::SetVolume(uint32_t volume) {
    CScopedLock lock(m_lock);
    if (!m_open)
        return 0;
    m_player.SetVolume(static_cast<uint16_t>(volume & 0xFFFF), static_cast<uint16_t>(volume >> 16));
    return 1;
}

void CMyWaveOut::Close() {
    CScopedLock lock(m_lock);
    if (!m_open)
        return;
    m_player.Close(); // stops the sound; every queued buffer comes back as played
    for (Header& h : m_headers) {
        h.data.reset();
        h.bufferLength = 0;
        h.inUse.store(0);
    }
    m_open = false;
}
