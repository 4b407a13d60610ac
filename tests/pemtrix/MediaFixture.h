#pragma once
// Helpers of the media tests: H.264 made by ffmpeg (libx264) at test time,
// a sink that gathers delivered frames, ffprobe of a file, and a runner that
// re-executes one test inside a fresh network namespace.
#include "PemtrixFixture.h"

#include "TempDir.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace pemtrix_test {

/** Frames of a small libx264 clip (made once per process, 160x120, 25 fps, GOP 5);
 *  empty when ffmpeg is missing. */
const std::vector<ipcsim::SimFrame>& TestClip();
/** The frames a camera sends for the clip, header and data, in order. */
std::vector<std::vector<uint8_t>> ClipFrames(const std::vector<ipcsim::SimFrame>& clip);

/** Runs a shell command; its standard output. */
std::string RunCommand(const std::string& command, int* status = nullptr);
/** ffprobe: "codec,width,height,frames" of the first video stream, empty on failure. */
std::string ProbeVideo(const std::string& path);

/** Collects frames from a stream, playback or talk callback. */
class FrameSink {
public:
    void Add(const uint8_t* data, int32_t length);
    /** Waits (real time, at most ms) until count items arrived. */
    bool WaitFor(size_t count, int ms = 10000);
    std::vector<std::vector<uint8_t>> Items();
    size_t Count();

    static void StreamCallback(int32_t, int32_t, const uint8_t* frame, int32_t length, void* user);
    static void TalkCallback(int32_t, const uint8_t* audio, int32_t length, void* user);
    static void PlayCallback(const uint8_t* frame, int32_t length, void* user);

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<std::vector<uint8_t>> m_items;
};

/**
 * Runs the current test inside a new network namespace (loopback up with
 * multicast, a 224.0.0.0/4 route and a broadcast route on lo). Returns true
 * in the parent after the child finished (the caller returns; the child's
 * result has been checked); false inside the namespace, where the caller
 * runs the test body. Skips the test when no namespace can be made.
 */
bool RunInNetworkNamespace();

} // namespace pemtrix_test
