// End to end: the simulated DVR streams H.264 made by ffmpeg; the device
// manager logs in, subscribes and the frames arrive whole in the live ring,
// held back by the key-frame gate until the first key frame.
#include "CDeviceManager.h"
#include "DvrSimStreamer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

std::vector<dvrsim::H264Frame> MakeClip(const std::filesystem::path& folder) {
    const auto file = folder / "clip.h264";
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i testsrc=size=176x144:rate=25 -frames:v 50 "
        "-c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
        file.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file.string());
}

TEST(LiveMedia, AnnexBIsCutIntoFramesWithAKeyFrameEvery25) {
    testing_support::TempDir dir;
    const auto frames = MakeClip(dir.path());
    if (frames.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    ASSERT_EQ(frames.size(), 50u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].key, i % 25 == 0) << i;
    // A key frame carries its parameter sets in front (repeat-headers).
    EXPECT_EQ(frames[25].bytes[4] & 0x1F, 7);
}

TEST(LiveMedia, FramesFromTheSimulatorReachTheLiveRingWholeAndGated) {
    testing_support::TempDir dir;
    auto clip = MakeClip(dir.path());
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    // Start in the middle of a group of pictures: the gate drops frames until a key frame.
    std::rotate(clip.begin(), clip.begin() + 10, clip.end());
    const auto source = clip;
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server(&device);
    ASSERT_TRUE(server.Start());
    dvrsim::DvrSimStreamer streamer(server, device, clip, 250, 176, 144);
    CStreamBufferManager streams;
    streams.AddStream(0, 4 << 20, true);
    CDeviceManager manager(streams);
    ASSERT_TRUE(manager.StartTransport());
    manager.SetConnectTime(1000, 1);
    const int32_t handle = manager.Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(manager.StartStream(handle, 2, 1), 1);
    ASSERT_TRUE(server.WaitUntil([&] { return device.Subscriptions(1).first == 0x4; }));
    streamer.Start();
    std::vector<std::pair<_sorvane_frame_info, dvrsim::Bytes>> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < 20 && std::chrono::steady_clock::now() < end) {
        uint8_t* chunk;
        int32_t length;
        if (!streams.PopChunk(0, &chunk, &length)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* data) {
            got.push_back({info, dvrsim::Bytes(data, data + info.dataLength)});
            if (info.keyFrame)
                streams.OpenGate(0, info.deviceHandle, info.channel, info.flags, 0);
        });
        streams.ReleaseChunk(0, chunk, length);
    }
    streamer.Stop();
    ASSERT_GE(got.size(), 20u);
    // The first frame through the gate is the key frame at clip index 15.
    EXPECT_EQ(got[0].first.keyFrame, 1u);
    EXPECT_EQ(got[0].second, source[15].bytes);
    for (size_t i = 0; i < got.size(); ++i) {
        const auto& [info, data] = got[i];
        EXPECT_EQ(info.deviceHandle, uint32_t(handle));
        EXPECT_EQ(info.channel, 2u);
        EXPECT_EQ(info.frameType, uint32_t(kFrameTypeVideo));
        EXPECT_EQ(info.flags, uint32_t(kFrameFlagMainStream));
        EXPECT_EQ(info.width, 176u);
        EXPECT_EQ(data, source[(15 + i) % source.size()].bytes) << i;
    }
    manager.StopAll();
    server.Stop();
}

} // namespace
