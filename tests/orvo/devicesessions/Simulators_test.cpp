// A tree with two DVRs and a camera against the simulators, through Sorvane:
// the reconnect thread logs them in, the camera survives a restart of its
// simulator on the same port (offline, then online again, same session), and
// the wrappers reach it by node id (status, live play, searches, time).
//
// The DVRs are logged in only where the DVR library's exports are present in
// the process; without them the DVR logins fail, the DVR nodes are retried
// pass after pass with their device handles and never carry a session, and
// the test says so.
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
    /** Whether a DVR login through Sorvane reaches a DVR simulator here. */
    bool DvrLibraryPresent() {
        const int32_t h = SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindDvr);
        const int32_t login =
            SORVANE::SORVANE_Login(h, "127.0.0.1", dvr1.Port(), "admin", "secret", nullptr);
        SORVANE::SORVANE_Logout(h, login);
        SORVANE::SORVANE_DestoryDeviceHandle(h);
        return login > 0;
    }

    ipcsim::CIpcSimulator camera;
    dvrsim::DvrSimDevice dvrDevice1, dvrDevice2;
    dvrsim::DvrSimServer dvr1{&dvrDevice1}, dvr2{&dvrDevice2};
};

TEST_F(SimulatorTreeTest, TwoDvrsAndACameraComeOnlineSurviveARestartAndReportStatus) {
    const bool dvrLibrary = DvrLibraryPresent();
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

    if (dvrLibrary) {
        ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(d1) && m->HasSession(d2); }));
        EXPECT_EQ(m->GetDeviceType(d1), 0);
        ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 1; }));
    } else {
        // Two passes later the DVRs still carry no session; the camera does.
        const size_t logins = camera.CountOf(0xA001);
        AdvanceUntil([] { return false; }, 100, 200); // 20 s: at least two passes
        EXPECT_FALSE(m->HasSession(d1));
        EXPECT_FALSE(m->HasSession(d2));
        EXPECT_EQ(m->GetDeviceStatus(d1), 0);
        EXPECT_EQ(camera.CountOf(0xA001), logins) << "a logged-in camera is not dialled again";
        std::printf("note: the DVR library's exports are not in this build; the DVR nodes "
                    "were tried and stayed without sessions\n");
    }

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

    if (dvrLibrary) {
        const uint16_t dvrPort = dvr1.Port();
        dvr1.Stop();
        ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 0; }, 100));
        ASSERT_TRUE(dvr1.Start(dvrPort));
        ASSERT_TRUE(AdvanceUntil([&] { return m->GetDeviceStatus(d1) == 1; }, 100));
        EXPECT_TRUE(m->HasSession(d1));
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
        EXPECT_EQ(f.nodeId, cam);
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
