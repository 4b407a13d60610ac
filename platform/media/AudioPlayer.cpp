/*
 * Feeds queued blocks to a playback stream from a worker thread. Queue appends under m_mutex and
 * wakes Run, which takes one block at a time, plays it with the lock released and then hands its
 * cookie to the done callback. Close signals the stop, joins the thread and only then returns the
 * blocks left over.
 */
#include "AudioPlayer.h"

#include <algorithm>
#include <cstring>

namespace platform::media {
namespace {
constexpr size_t kChunkFrames = 1024; // written per stream call; a stop is seen between chunks
}

bool AudioPlayer::Open(const AudioFormat& format, DoneFn done) {
    Close();
    m_stream = OpenAudioPlayback(format);
    if (!m_stream)
        return false;
    m_format = format;
    m_done = std::move(done);
    m_scratch.assign(kChunkFrames * format.channels, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
        m_accepting = true;
        m_queue.clear();
    }
    m_stopping.store(false);
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool AudioPlayer::Queue(const uint8_t* data, size_t bytes, void* cookie) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_accepting || m_stop)
        return false;
    // With two channels a frame is 4 bytes, so 1023 bytes are cut to 1020. A block cut to 0 bytes
    // is still queued and comes back through done.
    const size_t frameBytes = 2 * m_format.channels;
    m_queue.push_back(Block{data, bytes / frameBytes * frameBytes, cookie});
    m_cond.notify_one();
    return true;
}

void AudioPlayer::SetVolume(uint16_t left, uint16_t right) {
    // Both channels share one atomic word, so the player thread never pairs the left of one call
    // with the right of another.
    m_volume.store(static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16));
}

void AudioPlayer::Close() {
    if (!m_stream)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_accepting = false;
        m_cond.notify_all();
    }
    // m_stop ends the wait in Run; m_stopping ends the chunk loop in PlayBlock, which holds no
    // lock, and Interrupt ends a Write that is already blocking.
    m_stopping.store(true);
    m_stream->Interrupt();
    if (m_thread.joinable())
        m_thread.join();
    m_stream->Drop();
    std::deque<Block> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        left.swap(m_queue);
    }
    for (const Block& b : left)
        if (m_done)
            m_done(b.cookie);
    m_stream.reset();
    m_done = nullptr;
}

void AudioPlayer::Run() {
    for (;;) {
        Block block{};
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return; // Close returns what is left
            block = m_queue.front();
            m_queue.pop_front();
        }
        PlayBlock(block);
        if (m_done)
            m_done(block.cookie);
    }
}

void AudioPlayer::PlayBlock(const Block& block) {
    const size_t channels = m_format.channels;
    const size_t frames = block.bytes / (2 * channels);
    size_t done = 0;
    while (done < frames && !m_stopping.load()) {
        const size_t n = std::min(kChunkFrames, frames - done);
        // The gain is applied to a copy because the block belongs to the caller and is const.
        std::memcpy(m_scratch.data(), block.data + done * 2 * channels, n * 2 * channels);
        const uint32_t volume = m_volume.load();
        if (volume != 0xFFFFFFFFu) {
            const int32_t gain[2] = {static_cast<int32_t>(volume & 0xFFFF),
                                     static_cast<int32_t>(volume >> 16)};
            // A gain of 32768 turns a sample of 10000 into 5000. The largest product, 32768 x
            // 65535, still fits in int32_t.
            for (size_t i = 0; i < n * channels; ++i)
                m_scratch[i] = static_cast<int16_t>(m_scratch[i] * gain[i % channels] / 0xFFFF);
        }
        if (m_stream->Write(m_scratch.data(), n) < n)
            return; // interrupted or a device error: the rest of the block is dropped
        done += n;
    }
}

} // namespace platform::media
