// A tree with two DVRs and a camera against the simulators, through Sorvane:
// the reconnect thread logs them in, the camera survives a restart of its
// simulator on the same port (offline, then online again, same session), and
// the wrappers reach it by node id (status, live play, searches, time).
//
// The DVRs log in through the DVR library's exports (linked whole); both come
// online and the first survives a restart of its simulator (the DVR library
// restores the link itself; the tree keeps the session).
#include "CIpcSimulator.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"
#include "SessionFixture.h"

#include <atomic>
#include <mutex>

using namespace sessions_test;

namespace {

struct Frames {
    static void OnFrame(int32_t, _sorvane_frame_info, uint8_t*, void* user) {
        static_cast<Frames*>(user)->count++;
    }
    std::atomic<int> count{0};
};

std::vector<ipcsim::SimFrame> CameraFrames() {
    std::vector<ipcsim::SimFrame> frames;
    for (int i = 0; i < 4; ++i) {
        ipcsim::SimFrame f;
        f.type = i == 0 ? 1 : 2;
        f.data.assign(200 + i, uint8_t(i + 1));
        frames.push_back(f);
    }
    return frames;
}

class SimulatorTreeTest : public SessionTest {
protected:
    void SetUp() override {
        SORVANE::SORVANE_Init();
        // As the program's start-up: the DVR library restores lost links itself.
        SORVANE::SORVANE_SetReconnect(1000, 1);
        SORVANE::SORVANE_SetIPCBufferTime(0);
        camera.SetFrames(CameraFrames());
        camera.SetLiveLoop(true);
        camera.SetLiveRate(100000);
        ASSERT_TRUE(camera.Start());
        for (auto* d : {&dvrDevice1, &dvrDevice2})
            d->SetCredentials("admin", "secret");
        ASSERT_TRUE(dvr1.Start());
        ASSERT_TRUE(dvr2.Start());
        SessionTest::SetUp();
    }
    void TearDown() override {
        SessionTest::TearDown(); // stops the thread, logs out, destroys the handles
        camera.Stop();
        dvr1.Stop();
        dvr2.Stop();
        SORVANE::SORVANE_SetIPCBufferTime(300);
        SORVANE::SORVANE_Cleanup();
    }

    ipcsim::CIpcSimulator camera;
    dvrsim::DvrSimDevice dvrDevice1, dvrDevice2;
    dvrsim::DvrSimServer dvr1{&dvrDevice1}, dvr2{&dvrDevice2};
};

TEST_F(SimulatorTreeTest, TwoDvrsAndACameraComeOnlineSurviveARestartAndReportStatus) {
    const uint32_t d1 = Device("dvr 1", "127.0.0.1", dvr1.Port(), 0, 4);
    const uint32_t d2 = Device("dvr 2", "127.0.0.1", dvr2.Port(), 0, 4);
    const uint32_t cam = Device("camera", "localhost", camera.Port(), 1, 1);
    ASSERT_NE(d1, 0u);
    ASSERT_NE(d2, 0u);
    ASSERT_NE(cam, 0u);
    ASSERT_EQ(m->StartReconnectThread(), 1);

    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(cam); }));
    const int32_t camLogin = m->GetLoginId(cam);
    EXPECT_GT(camLogin, 0);
    EXPECT_EQ(m->FindDeviceByHandle(camLogin), cam);
    EXPECT_EQ(m->GetDeviceType(cam), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(cam) == 1; }));

    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(d1) && m->HasSession(d2); }));
    EXPECT_EQ(m->GetDeviceType(d1), 0);
    EXPECT_NE(m->GetLoginId(d1), m->GetLoginId(d2));
    ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 1; }));
    ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d2) == 1; }));

    // Restart of the camera simulator on its port: offline, then online again,
    // the session (and login id) kept throughout.
    const uint16_t port = camera.Port();
    camera.Stop();
    ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(cam) == 0; }, 100));
    EXPECT_TRUE(m->HasSession(cam));
    ASSERT_TRUE(camera.Start(port));
    ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(cam) == 1; }, 100));
    EXPECT_EQ(m->GetLoginId(cam), camLogin);

    // Live play by channel id reaches the camera.
    ChannelRecord channels[256] = {};
    ASSERT_EQ(m->GetDeviceChannels(cam, channels), 1);
    Frames frames;
    const int32_t live = m->LivePlay(channels[0].channelId, 1, &Frames::OnFrame, &frames);
    ASSERT_GT(live, 0);
    ASSERT_TRUE(AdvanceUntil([&] { return frames.count.load() >= 2; }, 10, 2000));
    EXPECT_EQ(m->StopLivePlay(cam, live), 1);

    // Restart of the first DVR simulator: the same, through the DVR library.
    {
        const int32_t dvrLogin = m->GetLoginId(d1);
        const uint16_t dvrPort = dvr1.Port();
        dvr1.Stop();
        ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 0; }, 100));
        ASSERT_TRUE(dvr1.Start(dvrPort));
        ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 1; }, 100));
        EXPECT_EQ(m->GetLoginId(d1), dvrLogin);
        // The other DVR ends online too (a link that the fast-moving clock
        // declared dead meanwhile is restored by the DVR library).
        EXPECT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d2) == 1; }, 100));
        EXPECT_TRUE(m->HasSession(d2));
    }
}

TEST_F(SimulatorTreeTest, CameraSearchesTimeAndDeleteThroughTheTree) {
    const uint32_t cam = Device("camera", "127.0.0.1", camera.Port(), 1, 1);
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(cam); }));

    // The search loop: one entry per result, the search closed.
    camera.SetList(0xA801, 5, 116, 5);
    std::vector<RecFileEntry> files;
    ASSERT_EQ(m->FindFile(cam, 0, 1390435200, 1390521599, &files), 1);
    ASSERT_EQ(files.size(), 5u);
    for (const RecFileEntry& f : files)
        EXPECT_EQ(f.deviceNodeId, cam);
    std::vector<RecTimeEntry> spans;
    ASSERT_EQ(m->FindTime(cam, 0, 1390435200, 1390521599, &spans), 1);
    EXPECT_EQ(spans.size(), 5u);

    // Camera time through the camera library with the session's login id.
    kv_time_info_t now{};
    EXPECT_EQ(m->GetSystemTime(cam, &now), 1);
    EXPECT_EQ(m->SetSystemTime(cam, kv_time_info_t{2026, 12, 16, 22, 0, 0}), 1);

    // A PTZ direction code goes to a camera object unchanged.
    EXPECT_EQ(m->PTZControl(cam, 0, 0xC011, 0, 5), 1); // sends nothing: the SDK type

    // Deleting the device logs the camera out on the wire and frees its object.
    const size_t logouts = camera.CountOf(0xA002);
    const uint32_t handle = m->GetDeviceHandle(cam);
    ASSERT_EQ(m->DeleteDevice(cam), 1);
    EXPECT_TRUE(AdvanceUntil([&] { return camera.CountOf(0xA002) > logouts; }, 0, 5000));
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(int32_t(handle), 0), 0); // handle refused now
    EXPECT_EQ(m->GetDeviceHandle(cam), 0u);
}

} // namespace
