// Heartbeat loss and relogin, on the replaceable clock: a camera that stops
// answering goes offline at the fourth missed cycle, is logged in again, and
// its live stream and recording start again when it answers.
#include "CIPCSorvane.h"
#include "CameraFixture.h"
#include "SorvaneDevices.h"
#include "common/TempDir.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace sorvane_test;
using platform::os::TestClock;

namespace {

/** Moves the clock in 500 ms steps until pred holds (at most 600 steps). */
/** Moves the clock in half-second steps until pred holds (five minutes at most). */
template <class Pred> bool AdvanceUntil(Pred pred) {
    return testing_support::AdvanceUntil(pred, 500, 600, 5);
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

TEST_F(CameraTest, ARecordingGetsANewFileWhenItsLengthHasPassed) {
    sim.SetFrames(SimFrames(4, false));
    sim.SetLiveLoop(true);
    sim.SetLiveRate(100000);
    Login();
    auto camera = std::dynamic_pointer_cast<CIPCSorvane>(SorvaneDevice(device));
    FrameCollector frames;
    const int32_t live = LiveAndWait(frames, 2);
    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ASSERT_EQ(SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "cam"),
              login);
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_TRUE(AdvanceUntil([&] { return files().size() >= 1; }));
    const std::string first = files()[0];
    // folder + prefix + "_" + channel in two digits + "_" + 14 digits + ".avi"
    EXPECT_EQ(first.size(), std::string("cam_00_20140123080000.avi").size()) << first;
    EXPECT_EQ(first.rfind("cam_00_", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".avi");
    const int cycles = camera->HeartbeatCycles();
    // 600 s later the next heartbeat cycle ends the file and begins the next one.
    // Each 5 s step starts one cycle, and the next step waits until that cycle
    // is over: the clock never runs past a heartbeat that is still on its way,
    // which would count as a miss on a slow machine and log the camera out.
    for (int i = 0; i < 200 && files().size() < 2; ++i) {
        const int before = camera->HeartbeatCycles();
        TestClock::Advance(5000);
        ASSERT_TRUE(
            testing_support::Eventually([&] { return camera->HeartbeatCycles() > before; }));
    }
    ASSERT_EQ(files().size(), 2u);
    EXPECT_NE(files()[1], first);
    EXPECT_GT(camera->HeartbeatCycles(), cycles);
    EXPECT_TRUE(camera->Recording()) << SORVANE::SORVANE_GetDeviceStatus(device, login);
    SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login);
    SORVANE::SORVANE_StopLivePlay(device, live);
}

TEST_F(CameraTest, ProgramCallsDuringARelogin) {
    sim.SetFrames(SimFrames(4, false));
    sim.SetLiveLoop(true);
    sim.SetLiveRate(100000);
    Login();
    auto camera = std::dynamic_pointer_cast<CIPCSorvane>(SorvaneDevice(device));
    FrameCollector frames;
    int32_t live = LiveAndWait(frames, 2);
    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    std::atomic<bool> stop{false};
    // The program keeps using the device while the heartbeat logs it out and in.
    std::thread program([&] {
        while (!stop.load()) {
            SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "p");
            SORVANE::SORVANE_GetDeviceStatus(device, login);
            SORVANE::SORVANE_SetDVRMessageCallBack(device, nullptr, nullptr);
            SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    sim.SetMute(true);
    EXPECT_TRUE(AdvanceUntil([&] { return SORVANE::SORVANE_GetDeviceStatus(device, login) == 0; }));
    sim.SetMute(false);
    EXPECT_TRUE(AdvanceUntil([&] { return SORVANE::SORVANE_GetDeviceStatus(device, login) == 1; }));
    stop = true;
    program.join();
    EXPECT_EQ(SORVANE::SORVANE_StopLivePlay(device, live), 1);
    _sorvane_clientinfo client{0, 1, 0};
    FrameCollector again;
    live = SORVANE::SORVANE_LivePlay(device, login, &client, &FrameCollector::OnFrame, &again);
    EXPECT_EQ(live, login);
    EXPECT_TRUE(again.WaitFor(2));
    SORVANE::SORVANE_StopLivePlay(device, live);
}
