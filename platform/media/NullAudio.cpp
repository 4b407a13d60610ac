/*
 * Simulates playback and capture in memory. Streams keep their samples and counters in the backend
 * that opened them, under its one mutex: Write adds to the played samples, Read drains what Feed
 * queued. A single condition variable serves blocked streams and the timed Wait calls alike, so a
 * change that one of them may be waiting for is announced with notify_all, and each waiter
 * rechecks its own condition.
 */
#include "NullAudio.h"

#include <atomic>
#include <chrono>

namespace platform::media {

// Only the format and the interrupted flag belong to the stream; the rest is reached through the
// owner, which is held by plain reference.
class NullAudioBackend::Stream : public AudioStream {
public:
    Stream(NullAudioBackend& owner, const AudioFormat& format) : m_owner(owner), m_format(format) {}

    size_t Write(const int16_t* samples, size_t frames) override {
        std::unique_lock<std::mutex> lock(m_owner.m_mutex);
        // An interrupted stream skips the hold. Otherwise the count goes up and is announced
        // before the wait, so that WaitHeld can see this writer.
        if (m_owner.m_hold && !m_interrupted) {
            ++m_owner.m_held;
            m_owner.m_cond.notify_all();
            // The wait gives up the mutex, which lets SetHold and Interrupt get in to end it.
            m_owner.m_cond.wait(lock, [&] { return !m_owner.m_hold || m_interrupted; });
            --m_owner.m_held;
        }
        // Checked after the hold, so a writer interrupted while held returns 0 and its samples are
        // neither kept nor counted.
        if (m_interrupted)
            return 0;
        // Counters and queues are in samples, not frames: 160 stereo frames are 320 samples.
        const size_t count = frames * m_format.channels;
        if (m_owner.m_record)
            m_owner.m_played.insert(m_owner.m_played.end(), samples, samples + count);
        // Counted even when nothing is recorded, so PlayedCount and WaitPlayed work either way.
        m_owner.m_playedCount += count;
        m_owner.m_cond.notify_all();
        return frames;
    }

    size_t Read(int16_t* samples, size_t frames) override {
        const size_t count = frames * m_format.channels;
        std::unique_lock<std::mutex> lock(m_owner.m_mutex);
        // Waits for the whole request and takes nothing before that: with 100 mono samples fed and
        // 160 asked for, it blocks until 60 more arrive. Capture streams of one backend draw from
        // the same queue, so each sample reaches one reader.
        m_owner.m_cond.wait(lock, [&] { return m_interrupted || m_owner.m_feed.size() >= count; });
        if (m_interrupted)
            return 0;
        for (size_t i = 0; i < count; ++i) {
            samples[i] = m_owner.m_feed.front();
            m_owner.m_feed.pop_front();
        }
        // The queue got shorter, which WaitPendingCapture may be waiting for.
        m_owner.m_cond.notify_all();
        return frames;
    }

    void Interrupt() override {
        std::lock_guard<std::mutex> lock(m_owner.m_mutex);
        // Nothing clears this flag, so later reads and writes on the stream return 0 too.
        m_interrupted = true;
        m_owner.m_cond.notify_all();
    }

    // Write hands its samples over before it returns, so there is no queue to discard.
    void Drop() override {}
    AudioFormat Format() const override { return m_format; }

private:
    NullAudioBackend& m_owner;
    const AudioFormat m_format;
    bool m_interrupted = false; // under the owner's mutex
};

std::unique_ptr<AudioStream> NullAudioBackend::OpenPlayback(const AudioFormat& format) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openFails || !AudioFormatValid(format))
        return nullptr;
    ++m_playbackOpens;
    return std::make_unique<Stream>(*this, format);
}

std::unique_ptr<AudioStream> NullAudioBackend::OpenCapture(const AudioFormat& format) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openFails || !AudioFormatValid(format))
        return nullptr;
    ++m_captureOpens;
    return std::make_unique<Stream>(*this, format);
}

void NullAudioBackend::Feed(const int16_t* samples, size_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_feed.insert(m_feed.end(), samples, samples + count);
    m_cond.notify_all();
}

size_t NullAudioBackend::PendingCapture() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_feed.size();
}

bool NullAudioBackend::WaitPendingCapture(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns the condition's value when time runs out, so a timeout of 0 is a plain check.
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return m_feed.size() <= count; });
}

std::vector<int16_t> NullAudioBackend::Played() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_played;
}

size_t NullAudioBackend::PlayedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playedCount;
}

void NullAudioBackend::ClearPlayed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_played.clear();
    // WaitPlayed counts from the last clear, because the counter restarts with the samples.
    m_playedCount = 0;
}

bool NullAudioBackend::WaitPlayed(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return m_playedCount >= count; });
}

void NullAudioBackend::SetHold(bool hold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
    // Releases writers blocked in Write; when the hold is being set, woken waiters just recheck
    // and go on waiting.
    m_cond.notify_all();
}

size_t NullAudioBackend::HeldWriters() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

bool NullAudioBackend::WaitHeld(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return m_held >= count; });
}

void NullAudioBackend::SetOpenFails(bool fails) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFails = fails;
}

size_t NullAudioBackend::PlaybackOpens() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playbackOpens;
}

size_t NullAudioBackend::CaptureOpens() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_captureOpens;
}

} // namespace platform::media
