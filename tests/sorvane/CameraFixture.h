#pragma once
// A camera simulator on loopback and a Sorvane camera device logged in to it,
// plus a collector of the frames and messages the device delivers.
#include "CIpcSimulator.h"

#include "sorvane/Sorvane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

namespace sorvane_test {

struct Delivered {
    int32_t handle;
    _sorvane_frame_info info;
    std::vector<uint8_t> data; // the header part: 40, 18 or dataLength bytes
};

class FrameCollector {
public:
    static void OnFrame(int32_t handle, _sorvane_frame_info info, uint8_t* data, void* user);
    /** Waits (real time, at most timeoutMs) for count frames. */
    bool WaitFor(size_t count, int timeoutMs = 10000);
    std::vector<Delivered> Frames();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Delivered> m_frames;
};

/** Frames of the simulator: a key frame, P-frames and (optionally) audio. */
std::vector<ipcsim::SimFrame> SimFrames(int video, bool audio);

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Login();
    int32_t LiveAndWait(FrameCollector& frames, size_t count);

    ipcsim::CIpcSimulator sim;
    int32_t device = 0;
    int32_t login = 0;
};

} // namespace sorvane_test
