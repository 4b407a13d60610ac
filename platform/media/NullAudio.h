#pragma once
/**
 * The null audio backend: playback takes samples at once (or holds them
 * while told to) and, when recording, keeps what was played; capture gives
 * what was fed with Feed and otherwise waits until interrupted. It stands in
 * for a sound card where none opens, and in every test.
 *
 * Every member is thread-safe. The backend must outlive its streams.
 */
#include "AudioDevice.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform::media {

class NullAudioBackend : public AudioBackend {
public:
    /** record: keep played samples (tests); the fallback of the program keeps none. */
    explicit NullAudioBackend(bool record = true) : m_record(record) {}
    ~NullAudioBackend() override = default;

    const char* Name() const override { return "null"; }
    std::unique_ptr<AudioStream> OpenPlayback(const AudioFormat& format) override;
    std::unique_ptr<AudioStream> OpenCapture(const AudioFormat& format) override;

    /** Samples for capture streams (interleaved when the capture is stereo). */
    void Feed(const int16_t* samples, size_t count);
    /** Capture samples fed and not yet read. */
    size_t PendingCapture() const;
    /** Waits until at most `count` fed samples are left unread; true when so. */
    bool WaitPendingCapture(size_t count, uint32_t timeoutMs) const;

    /** A copy of every sample played so far (recording backends only). */
    std::vector<int16_t> Played() const;
    size_t PlayedCount() const;
    void ClearPlayed();
    /**
     * Waits (real time, at most timeoutMs) until at least `count` samples were
     * played; true when they were. For tests that wait for a player thread.
     */
    bool WaitPlayed(size_t count, uint32_t timeoutMs) const;

    /** While held, playback writes block (until released or interrupted). */
    void SetHold(bool hold);
    /** Number of playback writes waiting in a hold now. */
    size_t HeldWriters() const;
    /** Waits until `count` writers are held; true when they are. */
    bool WaitHeld(size_t count, uint32_t timeoutMs) const;

    /** Makes later opens fail, as when no sound device is present. */
    void SetOpenFails(bool fails);
    /** Streams opened so far, per direction. */
    size_t PlaybackOpens() const;
    size_t CaptureOpens() const;

private:
    class Stream;
    friend class Stream;

    const bool m_record;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::deque<int16_t> m_feed;
    std::vector<int16_t> m_played;
    size_t m_playedCount = 0;
    bool m_hold = false;
    size_t m_held = 0;
    bool m_openFails = false;
    size_t m_playbackOpens = 0;
    size_t m_captureOpens = 0;
};

} // namespace platform::media
