#pragma once
/**
 * Audio in and out: 16-bit signed PCM (native byte order, channels
 * interleaved) at a given rate and channel count.
 *
 * A backend opens capture and playback streams. Two backends exist: ALSA
 * (the "default" device) and a null backend, which plays into nothing and
 * captures what it is fed (NullAudio.h). The process opens its streams
 * through OpenAudioPlayback / OpenAudioCapture, which choose:
 *   1. the backend installed by SetAudioBackendOverride (tests),
 *   2. the null backend when the environment holds ORVO_AUDIO=null,
 *   3. ALSA, falling back to the null backend when no sound device opens.
 *
 * Streams block in Write and Read; Interrupt (any thread) wakes them, so
 * the threads that drive them (AudioPlayer, AudioRecorder) always stop.
 */
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::media {

struct AudioFormat {
    uint32_t sampleRate = 8000; // frames per second
    uint32_t channels = 1;      // 1 or 2
};

constexpr uint32_t kMaxAudioChannels = 2;
constexpr uint32_t kMinAudioRate = 1000;
constexpr uint32_t kMaxAudioRate = 192000;

/** True for the formats the backends accept. */
constexpr bool AudioFormatValid(const AudioFormat& f) {
    return f.channels >= 1 && f.channels <= kMaxAudioChannels && f.sampleRate >= kMinAudioRate &&
           f.sampleRate <= kMaxAudioRate;
}

class AudioStream {
public:
    virtual ~AudioStream() = default;

    /**
     * Playback: blocks until the device took `frames` frames (frames x
     * channels samples). Returns the frames taken: fewer after Interrupt or
     * a device error. Called by one thread at a time.
     */
    virtual size_t Write(const int16_t* samples, size_t frames) = 0;

    /**
     * Capture: blocks until `frames` frames were captured into samples.
     * Returns the frames read: fewer after Interrupt or a device error.
     */
    virtual size_t Read(int16_t* samples, size_t frames) = 0;

    /** Wakes a blocked Write or Read; later calls return 0 at once. Any thread. */
    virtual void Interrupt() = 0;

    /** Playback: discards what the device still holds. */
    virtual void Drop() = 0;

    virtual AudioFormat Format() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /** Null when the format is invalid or the device does not open. */
    virtual std::unique_ptr<AudioStream> OpenPlayback(const AudioFormat& format) = 0;
    virtual std::unique_ptr<AudioStream> OpenCapture(const AudioFormat& format) = 0;
};

/** The ALSA backend on the "default" device; null when built without ALSA. */
std::unique_ptr<AudioBackend> MakeAlsaBackend();

/** Opens playback as the file comment says; null only for an invalid format
 *  or when the override backend refuses. */
std::unique_ptr<AudioStream> OpenAudioPlayback(const AudioFormat& format);
/** Opens capture as the file comment says. */
std::unique_ptr<AudioStream> OpenAudioCapture(const AudioFormat& format);

/**
 * Routes every later open to `backend` (not owned; null restores the
 * default choice). For tests: install before the objects under test open
 * their streams and keep the backend alive until they closed them.
 */
void SetAudioBackendOverride(AudioBackend* backend);

/** Installs a backend override for one scope. */
class ScopedAudioBackend {
public:
    explicit ScopedAudioBackend(AudioBackend& backend) { SetAudioBackendOverride(&backend); }
    ~ScopedAudioBackend() { SetAudioBackendOverride(nullptr); }
    ScopedAudioBackend(const ScopedAudioBackend&) = delete;
    ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;
};

} // namespace platform::media
