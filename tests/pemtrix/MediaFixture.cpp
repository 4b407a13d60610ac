/*
 * Makes the video the media tests send and gathers what comes back. A clip is encoded once and
 * kept in memory, then turned into the byte blocks a camera would send, which tests compare with
 * the items a FrameSink received. Callbacks fill the sink from other threads while the test waits
 * on it, so its list is only touched under the mutex. Recorded files are checked by running
 * ffprobe.
 */
#include "MediaFixture.h"

#include "common/H264TestStreams.h"
#include "common/NetworkNamespace.h"
#include "common/ToolOutput.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pemtrix_test {

const std::vector<ipcsim::SimFrame>& TestClip() {
    // The frames are loaded before dir goes out of scope. A failed encoding is kept as an empty
    // clip and not tried again in this process.
    static const std::vector<ipcsim::SimFrame> clip = [] {
        testing_support::TempDir dir;
        const std::string path = (dir.path() / "clip.h264").string();
        return testing_support::EncodeH264File(path, "testsrc", 160, 120, 20,
                                               "-preset ultrafast -g 5 -bf 0")
                   ? ipcsim::LoadH264(path)
                   : std::vector<ipcsim::SimFrame>{};
    }();
    return clip;
}

std::vector<std::vector<uint8_t>> ClipFrames(const std::vector<ipcsim::SimFrame>& clip) {
    std::vector<std::vector<uint8_t>> out;
    uint32_t id = 1;
    for (const auto& f : clip) {
        // The second value goes up by one every 25 frames: ids 1 to 24 give 1000 and id 25 gives
        // 1001.
        out.push_back(ipcsim::BuildFrame(f, 1000 + id / 25));
        ++id;
    }
    return out;
}

std::string RunCommand(const std::string& command, int* status) {
    return testing_support::RunAndCapture(command, status);
}

std::string ProbeVideo(const std::string& path) {
    int status = 0;
    std::string out = RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                                     path + "' 2>/dev/null",
                                 &status);
    // Without the line end a test can compare the whole text, such as "h264,160,120,50" for 50
    // frames.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return status == 0 ? out : std::string();
}

void FrameSink::Add(const uint8_t* data, int32_t length) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An end mark is stored as an empty item, so it counts in WaitFor and Count like a frame.
        // Real data is copied because the sink keeps it after the callback returns.
        if (data && length > 0)
            m_items.emplace_back(data, data + length);
        else
            m_items.emplace_back(); // an end mark
    }
    m_cond.notify_all();
}

bool FrameSink::WaitFor(size_t count, int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition looks at the total, so items that came before the call count too. The result
    // is false when the time runs out first.
    return m_cond.wait_for(lock, std::chrono::milliseconds(ms),
                           [&] { return m_items.size() >= count; });
}

std::vector<std::vector<uint8_t>> FrameSink::Items() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items;
}

size_t FrameSink::Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
}

// The user pointer must be the FrameSink itself, and the sink must outlive the callback's
// registration.
void FrameSink::StreamCallback(int32_t, int32_t, const uint8_t* frame, int32_t length, void* user) {
    static_cast<FrameSink*>(user)->Add(frame, length);
}
void FrameSink::TalkCallback(int32_t, const uint8_t* audio, int32_t length, void* user) {
    static_cast<FrameSink*>(user)->Add(audio, length);
}
void FrameSink::PlayCallback(const uint8_t* frame, int32_t length, void* user) {
    static_cast<FrameSink*>(user)->Add(frame, length);
}

bool RunInNetworkNamespace() {
    return testing_support::RunInNetworkNamespace("ORVO_PEMTRIX_IN_NETNS");
}

} // namespace pemtrix_test
