#pragma once
/**
 * Plays queued blocks of 16-bit PCM on one playback stream, in order, on a
 * thread of its own. Queue never blocks and never copies: the block stays
 * the caller's until the done callback returns it (played, or discarded by
 * Close). Volume is applied in software per channel.
 *
 * Open and Close from the owner's thread; Queue and SetVolume from any
 * thread (a Queue that races with Close is refused or returned by Close).
 * The done callback runs on the player thread, or on the thread calling
 * Close for blocks that never started; it must not call back into the player.
 */
#include "AudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

class AudioPlayer {
public:
    using DoneFn = std::function<void(void* cookie)>;

    AudioPlayer() = default;
    ~AudioPlayer() { Close(); }
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /** Opens the stream and starts the thread; false when the device does not open. */
    bool Open(const AudioFormat& format, DoneFn done);
    bool IsOpen() const { return m_stream != nullptr; }

    /** Queues `bytes` bytes of PCM (cut to whole frames). False when not open. */
    bool Queue(const uint8_t* data, size_t bytes, void* cookie);

    /** 0xFFFF is full scale; left is used for mono. */
    void SetVolume(uint16_t left, uint16_t right);
    /** The volume last set: left in the low 16 bits, right in the high 16 bits. */
    uint32_t Volume() const { return m_volume.load(); }

    /** Stops the sound, returns every queued block through done, joins. */
    void Close();

private:
    struct Block {
        const uint8_t* data;
        size_t bytes;
        void* cookie;
    };
    void Run();
    void PlayBlock(const Block& block);

    std::unique_ptr<AudioStream> m_stream;
    AudioFormat m_format;
    DoneFn m_done;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<Block> m_queue;
    bool m_stop = false;      // under m_mutex
    bool m_accepting = false; // under m_mutex: Queue takes blocks
    std::atomic<bool> m_stopping{false};
    std::atomic<uint32_t> m_volume{0xFFFFFFFFu};
    std::vector<int16_t> m_scratch; // player thread only
};

} // namespace platform::media
