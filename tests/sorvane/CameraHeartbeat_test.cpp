// Heartbeat loss and relogin, on the replaceable clock: a camera that stops
// answering goes offline at the fourth missed cycle, is logged in again, and
// its live stream and recording start again when it answers.
#include "CIPCSorvane.h"
#include "CameraFixture.h"
#include "SorvaneDevices.h"
#include "common/TempDir.h"
#include "os/Clock.h"

#include <thread>

using namespace sorvane_test;
using platform::os::TestClock;

namespace {

/** Moves the clock in 500 ms steps until pred holds (at most 600 steps). */
template <class Pred> bool AdvanceUntil(Pred pred) {
    for (int i = 0; i < 600; ++i) {
        if (pred())
            return true;
        TestClock::Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

} // namespace

TEST_F(CameraTest, HeartbeatLossGoesOfflineAtTheFourthMissAndRelogsIn) {
    sim.SetFrames(SimFrames(4, false));
    sim.SetLiveLoop(true);
    sim.SetLiveRate(100000);
    Login();
    auto camera = std::dynamic_pointer_cast<CIPCSorvane>(SorvaneDevice(device));
    ASSERT_TRUE(camera);
    ASSERT_TRUE(AdvanceUntil([&] { return camera->HeartbeatCycles() >= 1; }));
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(device, login), 1);

    FrameCollector frames;
    const int32_t live = LiveAndWait(frames, 2);
    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ASSERT_EQ(SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "c"),
              login);
    const size_t logins = sim.CountOf(0xA001);
    const size_t starts = sim.CountOf(0xA005);

    sim.SetMute(true);
    ASSERT_TRUE(AdvanceUntil([&] { return camera->HeartbeatMisses() >= 3; }));
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(device, login), 1); // three misses: online
    EXPECT_TRUE(camera->Recording());
    ASSERT_TRUE(AdvanceUntil([&] { return camera->HeartbeatMisses() >= 4; }));
    ASSERT_TRUE(AdvanceUntil([&] { return SORVANE::SORVANE_GetDeviceStatus(device, login) == 0; }));
    EXPECT_FALSE(camera->Recording()); // stopped with the link
    ASSERT_TRUE(AdvanceUntil([&] { return sim.CountOf(0xA001) > logins; })); // relogin tried

    sim.SetMute(false);
    ASSERT_TRUE(AdvanceUntil([&] { return SORVANE::SORVANE_GetDeviceStatus(device, login) == 1; }));
    // The live stream opens again with the same stream number, then the recording restarts.
    ASSERT_TRUE(AdvanceUntil([&] { return sim.CountOf(0xA005) > starts; }));
    ASSERT_TRUE(AdvanceUntil([&] { return camera->Recording(); }));
    const size_t before = frames.Frames().size();
    EXPECT_TRUE(frames.WaitFor(before + 2));
    SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login);
    SORVANE::SORVANE_StopLivePlay(device, live);
}
