/*
 * Runs a simulated camera and a device handle for each test and collects the frames the device
 * delivers. SetUp starts the simulator before creating the device, Login connects the two over
 * loopback, and TearDown undoes this in reverse. The collector's callback stores frames under a
 * mutex and wakes WaitFor.
 */
#include "CameraFixture.h"

#include "os/Clock.h"

namespace sorvane_test {

void FrameCollector::OnFrame(int32_t handle, _sorvane_frame_info info, uint8_t* data, void* user) {
    auto* self = static_cast<FrameCollector*>(user);
    Delivered d{handle, info, {}};
    // Format frames carry a header that dataLength leaves out: 40 bytes for video, 18 for audio.
    size_t n = info.dataLength;
    if (info.frameType == kFrameTypeVideoFormat)
        n = 40 + info.dataLength;
    else if (info.frameType == kFrameTypeAudioFormat)
        n = 18 + info.dataLength;
    if (data)
        d.data.assign(data, data + n);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_frames.push_back(std::move(d));
    self->m_cond.notify_all();
}

bool FrameCollector::WaitFor(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts all frames since the collector was created, not new ones. False means the time ran
    // out.
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return m_frames.size() >= count; });
}

std::vector<Delivered> FrameCollector::Frames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<ipcsim::SimFrame> SimFrames(int video, bool audio) {
    std::vector<ipcsim::SimFrame> frames;
    for (int i = 0; i < video; ++i) {
        ipcsim::SimFrame f;
        // SimFrames(4, true) yields types 1, 2, 3, 2, 2, 3: audio follows every second video
        // frame.
        f.type = i == 0 ? 1 : 2;
        f.data.assign(200 + i, uint8_t(i + 1));
        frames.push_back(f);
        if (audio && i % 2 == 1) {
            ipcsim::SimFrame a;
            a.type = 3;
            a.data.assign(160, uint8_t(0x55 + i));
            frames.push_back(a);
        }
    }
    return frames;
}

void CameraTest::SetUp() {
    ASSERT_TRUE(sim.Start());
    SORVANE::SORVANE_Init();
    // This setting outlives the device, so TearDown sets it to 300.
    SORVANE::SORVANE_SetIPCBufferTime(0);
    device = SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindCamera);
    ASSERT_GT(device, 0);
}

void CameraTest::TearDown() {
    // Tests that never logged in still have 0 here.
    if (login > 0)
        SORVANE::SORVANE_Logout(device, login);
    SORVANE::SORVANE_DestoryDeviceHandle(device);
    sim.Stop();
    SORVANE::SORVANE_SetIPCBufferTime(300);
}

void CameraTest::Login() {
    login = SORVANE::SORVANE_Login(device, "127.0.0.1", sim.Port(), "admin", "secret", nullptr);
    ASSERT_GT(login, 0);
}

int32_t CameraTest::LiveAndWait(FrameCollector& frames, size_t count) {
    _sorvane_clientinfo client{0, 1, 0};
    const int32_t live =
        SORVANE::SORVANE_LivePlay(device, login, &client, &FrameCollector::OnFrame, &frames);
    EXPECT_EQ(live, login);
    EXPECT_TRUE(frames.WaitFor(count));
    return live;
}

} // namespace sorvane_test
