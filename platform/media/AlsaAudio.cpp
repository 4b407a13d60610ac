// The ALSA backend: the "default" PCM device, 16-bit interleaved, opened
// non-blocking so that Write and Read wait in short snd_pcm_wait steps and
// notice Interrupt within one step.
#include "AudioDevice.h"

#if defined(ORVO_HAVE_ALSA)
#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#endif

namespace platform::media {

#if defined(ORVO_HAVE_ALSA)
namespace {

constexpr int kWaitStepMs = 50;         // longest time an Interrupt waits to be seen
constexpr unsigned kLatencyUs = 200000; // device buffer: 200 ms

// ALSA prints its configuration complaints to stderr; a machine without a
// sound card is normal here (the null backend takes over), so keep quiet.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

class AlsaStream : public AudioStream {
public:
    AlsaStream(snd_pcm_t* pcm, const AudioFormat& format) : m_pcm(pcm), m_format(format) {}
    ~AlsaStream() override { snd_pcm_close(m_pcm); }

    size_t Write(const int16_t* samples, size_t frames) override {
        return Transfer(frames, [&](size_t done) {
            return snd_pcm_writei(m_pcm, samples + done * m_format.channels, frames - done);
        });
    }

    size_t Read(int16_t* samples, size_t frames) override {
        return Transfer(frames, [&](size_t done) {
            return snd_pcm_readi(m_pcm, samples + done * m_format.channels, frames - done);
        });
    }

    void Interrupt() override { m_interrupted.store(true); }

    void Drop() override {
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
    }

    AudioFormat Format() const override { return m_format; }

private:
    // Moves `frames` frames through `io` (one readi/writei from frame `done`
    // on), waiting while the device is busy and recovering from under- and
    // overruns, until done, interrupted or failed. Returns the frames moved.
    template <typename Io> size_t Transfer(size_t frames, Io io) {
        size_t done = 0;
        while (done < frames && !m_interrupted.load()) {
            const snd_pcm_sframes_t r = io(done);
            if (r == -EAGAIN) {
                snd_pcm_wait(m_pcm, kWaitStepMs);
            } else if (r < 0) {
                if (snd_pcm_recover(m_pcm, static_cast<int>(r), 1) < 0)
                    break;
            } else {
                done += static_cast<size_t>(r);
            }
        }
        return done;
    }

    snd_pcm_t* m_pcm;
    const AudioFormat m_format;
    std::atomic<bool> m_interrupted{false};
};

class AlsaBackend : public AudioBackend {
public:
    AlsaBackend() {
        static std::once_flag once;
        std::call_once(once, [] { snd_lib_error_set_handler(SilentAlsaError); });
    }
    const char* Name() const override { return "alsa"; }
    std::unique_ptr<AudioStream> OpenPlayback(const AudioFormat& format) override {
        return Open(format, SND_PCM_STREAM_PLAYBACK);
    }
    std::unique_ptr<AudioStream> OpenCapture(const AudioFormat& format) override {
        return Open(format, SND_PCM_STREAM_CAPTURE);
    }

private:
    static std::unique_ptr<AudioStream> Open(const AudioFormat& format, snd_pcm_stream_t dir) {
        if (!AudioFormatValid(format))
            return nullptr;
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", dir, SND_PCM_NONBLOCK) < 0)
            return nullptr;
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                               format.channels, format.sampleRate, 1, kLatencyUs) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::make_unique<AlsaStream>(pcm, format);
    }
};

} // namespace

std::unique_ptr<AudioBackend> MakeAlsaBackend() {
    return std::make_unique<AlsaBackend>();
}

#else

std::unique_ptr<AudioBackend> MakeAlsaBackend() {
    return nullptr;
}

#endif

} // namespace platform::media
