#pragma once
/**
 * Captures 16-bit PCM from one capture stream on a thread of its own and
 * hands it on in blocks of a fixed number of frames.
 *
 * Start and Stop from the owner's thread. The block callback runs on the
 * capture thread; it is never called after Stop returns.
 */
#include "AudioDevice.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace platform::media {

class AudioRecorder {
public:
    using BlockFn = std::function<void(const int16_t* samples, size_t frames)>;

    AudioRecorder() = default;
    ~AudioRecorder() { Stop(); }
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    /** Opens the capture and starts the thread; false when running already, the
     *  block size is 0 or the device does not open. */
    bool Start(const AudioFormat& format, size_t blockFrames, BlockFn onBlock);
    bool IsRunning() const { return m_stream != nullptr; }

    /** Interrupts the capture and joins the thread; nothing when not running. */
    void Stop();

private:
    void Run();

    std::unique_ptr<AudioStream> m_stream;
    size_t m_blockFrames = 0;
    BlockFn m_onBlock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<int16_t> m_block; // capture thread only
};

} // namespace platform::media
