// A DVR through Sorvane's shared library and the DVR library behind it,
// against the DVR simulator on loopback: login, state, device information,
// live frames and logout through the same SORVANE:: calls as a camera.
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "DvrSimStreamer.h"
#include "sorvane/Sorvane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Runs one DVR session end to end over loopback: a refused login, a good one, live play, logout
// and clean-up. The test starts the simulated server before it logs in, then drives the media
// itself by calling Tick in a loop. Frames come back through OnFrame, which only raises the two
// counters, and the loop watches those to know when to stop.
std::atomic<int> g_video{0};
std::atomic<int> g_format{0};

// Counts by frame type and ignores the payload. The counters are atomic so that the callback may
// run on a different thread from the polling loop.
void OnFrame(int32_t, _sorvane_frame_info info, uint8_t*, void*) {
    if (info.frameType == kFrameTypeVideo)
        ++g_video;
    if (info.frameType == kFrameTypeVideoFormat)
        ++g_format;
}

} // namespace

TEST(SorvaneDvr, LoginLiveAndLogoutAgainstTheDvrSimulator) {
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    dvrsim::Bytes info(kSorvaneDeviceInfoSize, 0);
    // Byte 0 of the device information carries the number of video channels, read back after login
    // as videoChannels = 4.
    info[0] = 4;
    device.SetDeviceInfo(info);
    device.Media().SetSource(true, dvrsim::DvrSimStreamer::Synthetic(50, 2000, 25), 704, 576);
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(SORVANE::SORVANE_Init(), 1);
    ASSERT_EQ(SORVANE::SORVANE_SetConnectTime(2000, 1), 1);
    const int32_t dvr = SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindDvr);
    ASSERT_GT(dvr, 0);
    // The check allows anything up to 0, since a refused DVR login may come back as 0 or as a
    // negative value.
    EXPECT_LE(SORVANE::SORVANE_Login(dvr, "127.0.0.1", server.Port(), "admin", "wrong", nullptr),
              0);
    _sorvane_deviceinfo got{};
    const int32_t login =
        SORVANE::SORVANE_Login(dvr, "127.0.0.1", server.Port(), "admin", "secret", &got);
    ASSERT_GT(login, 0);
    EXPECT_EQ(got.videoChannels, 4);
    // Passing 0 as login id still gives 1, because the adapter asks about the login it has stored.
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(dvr, 0), 1);
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(dvr), 0);
    EXPECT_EQ(SORVANE::SORVANE_ShutDownDVR(dvr, login), 0);

    _sorvane_clientinfo client{0, 0, 0};
    const int32_t live = SORVANE::SORVANE_LivePlay(dvr, login, &client, &OnFrame, nullptr);
    ASSERT_GT(live, 0);
    // Stops at the third video frame, or after 1000 rounds of 10 ms, about ten seconds, so a
    // silent stream fails the checks below instead of hanging the test.
    for (int i = 0; i < 1000 && g_video.load() < 3; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(g_video.load(), 3);
    EXPECT_GE(g_format.load(), 1);
    EXPECT_EQ(SORVANE::SORVANE_StopLivePlay(dvr, live), 1);
    SORVANE::SORVANE_Logout(dvr, 12345); // the stored login id is logged out
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(dvr, 0), 0);
    EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(dvr), 1);
    SORVANE::SORVANE_Cleanup();
    // The server stops last, so logout and clean-up still have a peer to talk to.
    server.Stop();
}
