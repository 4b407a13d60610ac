/*
 * Picks a backend for each open and passes the format on to it. Both public opens share one
 * template that takes the playback or capture call as a functor, so the order of choice is written
 * once. The two built-in backends are function-local statics, created on first use and kept for
 * later opens.
 */
#include "AudioDevice.h"

#include "NullAudio.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::media {
namespace {

std::atomic<AudioBackend*> g_override{nullptr};

bool NullRequested() {
    const char* v = std::getenv("ORVO_AUDIO");
    return v && std::strcmp(v, "null") == 0;
}

AudioBackend* Alsa() {
    static std::unique_ptr<AudioBackend> alsa = MakeAlsaBackend();
    return alsa.get();
}

// The program's stand-in when no sound device opens: keeps nothing it plays.
NullAudioBackend& Fallback() {
    static NullAudioBackend fallback(false);
    return fallback;
}

void NoteFallback(const char* direction) {
    // One flag serves both directions, so the process prints a single line naming whichever
    // direction fell back first.
    static std::once_flag once;
    std::call_once(once, [direction] {
        std::fprintf(stderr, "audio: no sound device for %s, using the null backend\n", direction);
    });
}

template <class OpenFn>
std::unique_ptr<AudioStream> Open(const AudioFormat& format, const char* direction, OpenFn open) {
    if (!AudioFormatValid(format))
        return nullptr;
    // An installed override has the last word: when it returns null, the caller gets null and ALSA
    // is not tried.
    if (AudioBackend* b = g_override.load())
        return open(*b);
    if (!NullRequested()) {
        if (AudioBackend* alsa = Alsa())
            if (auto s = open(*alsa))
                return s;
        NoteFallback(direction);
    }
    return open(Fallback());
}

} // namespace

std::unique_ptr<AudioStream> OpenAudioPlayback(const AudioFormat& format) {
    return Open(format, "playback", [&](AudioBackend& b) { return b.OpenPlayback(format); });
}

std::unique_ptr<AudioStream> OpenAudioCapture(const AudioFormat& format) {
    return Open(format, "capture", [&](AudioBackend& b) { return b.OpenCapture(format); });
}

void SetAudioBackendOverride(AudioBackend* backend) {
    g_override.store(backend);
}

} // namespace platform::media
