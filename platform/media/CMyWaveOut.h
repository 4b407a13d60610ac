#pragma once
/**
 * The wave-out player: plays blocks of PCM on the default output device
 * without ever making the caller wait. Each write is copied into one of
 * eight fixed 102400-byte buffers and queued; a buffer is free again once
 * the device has played it. When the next buffer in the ring is still
 * queued, or the player is closed, or a block is longer than one second of
 * the format (or than a buffer), the block is dropped.
 *
 * Output goes through the audio layer (AudioDevice.h): ALSA, or the null
 * backend where no sound device opens and in tests. Only 16-bit PCM plays.
 *
 * Open, Close and SetVolume from the owner's thread; Write from any thread
 * (device libraries' stream threads). One lock serialises them all; the
 * device's completion only clears a buffer's in-use word.
 */
#include "AudioPlayer.h"
#include "WaveFormat.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CMyWaveOut {
public:
    static constexpr uint32_t kBufferCount = 8;
    static constexpr uint32_t kBufferBytes = 102400;

    CMyWaveOut();
    virtual ~CMyWaveOut();
    CMyWaveOut(const CMyWaveOut&) = delete;
    CMyWaveOut& operator=(const CMyWaveOut&) = delete;

    /** 1 when the device is open and the buffers are ready, 0 otherwise (the
     *  device did not open, or the format is not 16-bit PCM). An open player
     *  is closed first. */
    int Open(platform::media::WAVEFORMATEX format);

    /** Queues one block of PCM, or drops it (see the class comment). */
    void Write(const void* data, uint32_t length);

    /** Low 16 bits the left volume, high 16 bits the right (0xFFFF loudest);
     *  1 when set, 0 when the player is not open. */
    int SetVolume(uint32_t volume);
    /** The volume of the device in SetVolume's form (0xFFFFFFFF until one is set). */
    uint32_t GetVolume() const { return m_player.Volume(); }

    /** Stops the sound, releases the buffers and closes the device; safe when closed. */
    void Close();

    bool IsOpen() const { return m_open; }
    /** The buffer the next write uses (0 to 7). */
    uint32_t RingPosition() const { return m_ringPos; }
    /** True while buffer i is queued or playing. */
    bool BufferInUse(uint32_t i) const { return i < kBufferCount && m_headers[i].inUse.load(); }

private:
    struct Header {
        std::unique_ptr<uint8_t[]> data;
        uint32_t bufferLength = 0;      // kBufferBytes when prepared, then the last write's length
        std::atomic<uint32_t> inUse{0}; // 1 from the write until the device has played it
        uint32_t flags = 0;
        uint32_t loops = 0;
    };

    Header m_headers[kBufferCount];
    platform::media::AudioPlayer m_player; // the device (open while m_open)
    bool m_open = false;
    uint32_t m_ringPos = 0;
    platform::media::WAVEFORMATEX m_format;
    mutable CriticalSection m_lock;
};
