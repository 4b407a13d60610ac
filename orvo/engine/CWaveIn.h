#pragma once
/**
 * The microphone recorder of voice talk: records 16-bit PCM from the capture
 * device of the audio layer (AudioDevice.h: ALSA, or the null backend) on a
 * capture thread of its own and hands every filled buffer to the callback
 * (context, data, byte count) on that thread. With the talk's format (8 kHz,
 * 16-bit mono) and a buffer size of 3200 bytes, every block holds 200 ms.
 *
 * Threads: SetBufferSize, Start, Stop and FreeBuffers from the owner's thread
 * (the live worker); the callback runs on the capture thread and is never
 * called after Stop returns. Stop interrupts the blocking read and always
 * joins the capture thread.
 */
#include "media/AudioDevice.h"
#include "media/WaveFormat.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CWaveIn {
public:
    /** (context, data, byte count), on the capture thread; data is lent for the call. */
    using Callback = void (*)(void* context, uint8_t* data, uint32_t length);
    /** How the capture thread is started; StartThread unless a test replaces it. */
    using ThreadStarter = ThreadHandle* (*)(ThreadEntry entry, void* argument,
                                            RunningFlag* running);

    static constexpr uint32_t kDefaultBufferSize = 3200;
    static constexpr uint32_t kBufferCount = 4;

    /** Start results. */
    static constexpr int kStarted = 0;
    static constexpr int kThreadFailed = -1; ///< thread or memory failure
    static constexpr int kOpenFailed = -2;   ///< the device (or the format) did not open
    static constexpr int kAlreadyOpen = -8;
    /** Stop results. */
    static constexpr int kStopped = 0;
    static constexpr int kNothingOpen = -3;

    CWaveIn();
    ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    /** Bytes per delivered buffer (a whole number of sample frames); takes effect at
     *  the next Start. */
    void SetBufferSize(uint32_t bytes);
    uint32_t BufferSize() const { return m_bufferSize; }

    /**
     * Opens the capture device with the format (16-bit PCM only) and starts
     * the capture thread. 0 started; -8 already open; -2 the device did not
     * open (or the format is not 16-bit PCM); -1 no memory for the buffers, no
     * callback or the thread could not start (reported as "Create Thread
     * Failed!" through the engine's error report, never a message box).
     */
    int Start(const platform::media::WAVEFORMATEX& format, Callback callback, void* context);

    /** Ends capture: joins the thread, closes the device, frees the buffers.
     *  0 stopped, -3 nothing open. */
    int Stop();

    /** Frees the buffers (never while capturing: Stop frees them itself). */
    void FreeBuffers();

    bool IsOpen() const { return m_device != nullptr; }
    /** True while Stop runs. */
    bool IsClosing() const { return m_closing.load() != 0; }

    /** For tests: replaces how the capture thread is started (null: StartThread). */
    void SetThreadStarter(ThreadStarter starter) { m_threadStarter = starter; }

private:
    static void CaptureThread(void* self);
    void Capture();

    // The buffers: kBufferCount blocks of the buffer size, filled in turn.
    std::vector<std::unique_ptr<uint8_t[]>> m_buffers;
    std::unique_ptr<platform::media::AudioStream> m_device; ///< null when closed
    platform::media::WAVEFORMATEX m_format;
    std::atomic<uint32_t> m_closing{0};
    uint32_t m_bufferSize = kDefaultBufferSize;
    uint32_t m_bufferCount = kBufferCount;
    Callback m_callback = nullptr;
    void* m_context = nullptr;
    ThreadHandle* m_thread = nullptr;
    RunningFlag m_running{0};
    ThreadStarter m_threadStarter = nullptr;
};
