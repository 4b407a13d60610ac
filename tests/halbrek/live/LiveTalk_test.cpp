// Resubscription after a link loss, key-frame requests and two-way talk,
// against the simulated DVR.
#include "CHisi_AudioCodec.h"
#include "LiveFixture.h"

#include "os/ByteIo.h"

#include <cmath>

namespace {

using namespace livetest;

void Resubscribe(int32_t handle, void* live) {
    static_cast<CLiveManager*>(live)->Resubscribe(handle);
}

TEST_F(LiveFixture, StreamsAreSubscribedAgainAfterTheReconnectBringsTheDeviceBack) {
    if (!Clips::Get().ok)
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    Dvr dvr;
    m_devices.SetReloginCallback(&Resubscribe, &m_live);
    m_devices.SetReconnect(200, true);
    ASSERT_EQ(m_devices.StartReconnectThread(), 1);
    // Only devices with a configuration parser are relogged: give it one.
    struct NoParser : CConfigParser {
        void SetDeviceInfo(const void*) override {}
        int32_t GetItemIds(uint32_t, void*, int32_t) override { return 0; }
        int32_t ParseItems(const void*, int32_t, void*, int32_t) override { return 0; }
        int32_t BuildItems(const void*, int32_t, void*, int32_t) override { return 0; }
    };
    m_devices.SetParserFactory([](uint32_t) { return std::make_unique<NoParser>(); });
    const int32_t device = Login(dvr);
    ASSERT_GT(device, 0);
    const int32_t main = Play(device, 1, 0);
    const int32_t sub = Play(device, 3, 1);
    ASSERT_GT(main, 0);
    ASSERT_GT(sub, 0);
    ASSERT_TRUE(Eventually([&] { return dvr.MaskRequests().size() == 2; }));
    dvr.Tick(3);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 6; }));

    // The simulator drops the link; the reconnect thread logs in again on a
    // new connection and the live manager subscribes both streams again.
    dvr.server.ClosePeer(1);
    ASSERT_TRUE(dvr.server.WaitForPeers(2));
    ASSERT_TRUE(Eventually([&] { return dvr.device.Subscriptions(2).first == 0x2; }));
    ASSERT_TRUE(Eventually([&] { return dvr.device.Subscriptions(2).second == 0x8; }));
    EXPECT_EQ(dvr.device.CountRequests(0x1101), 2u);
    EXPECT_EQ(m_devices.GetDeviceStatus(device), 1);
    m_recorder.Clear();
    dvr.Tick(3);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 6; }));
    // The same live handles and callbacks; each stream starts at a key frame.
    bool first[2] = {true, true};
    for (const auto& d : m_recorder.Items()) {
        EXPECT_TRUE(d.live == main || d.live == sub);
        if (d.info.frameType != 1)
            continue;
        const int k = d.live == main ? 0 : 1;
        if (first[k]) {
            EXPECT_EQ(d.info.keyFrame, 1u);
        }
        first[k] = false;
    }
}

TEST_F(LiveFixture, AKeyFrameRequestRestartsTheStreamAtAKeyFrame) {
    if (!Clips::Get().ok)
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    Dvr dvr;
    dvr.device.Media().SetAudio(dvrsim::SimAudio::Adpcm);
    const int32_t device = Login(dvr);
    ASSERT_GT(Play(device, 0, 1), 0);
    ASSERT_TRUE(Eventually([&] { return dvr.MaskRequests().size() == 1; }));
    dvr.Tick(4);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 4 && m_recorder.Count(2) == 4; }));
    // The device's ADPCM: tag 17, voice frames that decode to 320 samples each.
    CHisi_AudioCodec adpcm;
    ASSERT_TRUE(adpcm.Init(3));
    for (const auto& d : m_recorder.Items()) {
        if (d.info.frameType == 6) {
            EXPECT_EQ(d.data[0], 17);
        }
        if (d.info.frameType != 2)
            continue;
        uint8_t pcm[2048];
        uint32_t n = 0;
        EXPECT_TRUE(adpcm.Decode(d.data.data(), uint32_t(d.data.size()), pcm, sizeof pcm, &n));
        EXPECT_EQ(n, 640u);
    }
    EXPECT_EQ(m_live.MakeKeyFrameSub(device, 0), 1);
    ASSERT_TRUE(Eventually([&] { return dvr.device.CountRequests(0x1204) == 1; }));
    const auto request = dvr.device.Requests().back();
    ASSERT_EQ(request.payload.size(), 36u);
    EXPECT_EQ(halbrek::GetLe32(request.payload.data() + 12), 1u); // sub mask, channel 0
    EXPECT_EQ(halbrek::GetLe32(request.payload.data() + 4), 0u);
    dvr.Tick(1);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 5; }));
    const auto items = m_recorder.Items();
    const auto lastVideo = std::find_if(items.rbegin(), items.rend(),
                                        [](const Delivered& d) { return d.info.frameType == 1; });
    ASSERT_NE(lastVideo, items.rend());
    EXPECT_EQ(lastVideo->info.keyFrame, 1u);
    EXPECT_EQ(lastVideo->data, Clips::Get().sub[0].bytes);
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(m_live.MakeKeyFrame(0x4321, 0), 0);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(LiveFixture, PtzByLiveHandleReachesTheSubscribedChannel) {
    Dvr dvr(false);
    const int32_t device = Login(dvr);
    const int32_t live = Play(device, 6, 0);
    ASSERT_GT(live, 0);
    dvr.device.Script(0x1702, {{0x70008, {}}});
    EXPECT_EQ(m_live.PTZControl(live, 11, 0, 5), 0);
    const auto ptz = dvr.device.Requests().back();
    ASSERT_EQ(ptz.code, 0x1702u);
    ASSERT_EQ(ptz.payload.size(), 16u);
    // Channel, speed, command (11 and 12 are exchanged on the wire), number.
    EXPECT_EQ(halbrek::GetLe32(ptz.payload.data()), 6u);
    EXPECT_EQ(halbrek::GetLe32(ptz.payload.data() + 4), 5u);
    EXPECT_EQ(halbrek::GetLe32(ptz.payload.data() + 8), 12u);
    // A cruise is written through the channel's cruise item 0xF840 + channel.
    dvr.device.Script(0x1403, {{0x40004, {}}});
    const _zr_cruise_point_info points[2] = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(m_live.PTZSetCruise(live, 1, points, 2), 0);
    const auto read = dvr.device.Requests().back();
    ASSERT_EQ(read.code, 0x1403u);
    ASSERT_GE(read.payload.size(), 2u);
    EXPECT_EQ(read.payload[0] | read.payload[1] << 8, 0xF840 + 6);
}

/** 3200 bytes of PCM (a tone) encoded into one 840-byte talk block. */
std::vector<uint8_t> TalkBlock(CHisi_AudioCodec& encoder) {
    std::vector<uint8_t> pcm(3200);
    for (size_t i = 0; i < 1600; ++i)
        platform::os::PutU16(pcm.data() + 2 * i,
                             uint16_t(int16_t(6000 * std::sin(double(i) * 0.3))));
    std::vector<uint8_t> block(1024);
    uint32_t n = 0;
    EXPECT_TRUE(encoder.Encode(pcm.data(), 3200, block.data(), uint32_t(block.size()), &n));
    block.resize(n);
    return block;
}

TEST_F(LiveFixture, TalkAudioIsEchoedBackToTheTalkCallback) {
    Dvr dvr(false);
    const int32_t device = Login(dvr);
    ASSERT_GT(device, 0);
    CHisi_AudioCodec codec;
    ASSERT_TRUE(codec.Init(3));
    const auto block = TalkBlock(codec);
    ASSERT_EQ(block.size(), 840u);

    ASSERT_EQ(m_live.StartVoiceCom(device, 0, &Recorder::Talk, &m_recorder), 0);
    EXPECT_EQ(dvr.device.Talk().Starts(), 1u);
    EXPECT_EQ(m_live.VoiceComSendData(device, block.data(), 840), 1);
    EXPECT_EQ(m_live.VoiceComSendData(device, block.data(), 839), 0); // short: nothing sent
    EXPECT_EQ(m_live.VoiceComSendData(device, nullptr, 840), 0);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == 1; }));
    const auto echo = m_recorder.Items()[0];
    EXPECT_EQ(echo.info.frameType, 3u);
    EXPECT_EQ(echo.info.deviceHandle, uint32_t(device));
    EXPECT_EQ(echo.data, block);
    uint8_t pcm[4096];
    uint32_t n = 0;
    ASSERT_TRUE(codec.Decode(echo.data.data(), 840, pcm, sizeof pcm, &n));
    EXPECT_EQ(n, 3200u);
    const auto blocks = dvr.device.Talk().Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], block);
    EXPECT_EQ(dvr.device.Talk().BadBlocks(), 0u); // word 0xFFFFFFFF, type 7, length 840

    // Stopped: the device is told and the callback is gone.
    EXPECT_EQ(m_live.StopVoiceCom(device), 1);
    ASSERT_TRUE(Eventually([&] { return dvr.device.Talk().Stops() == 1; }));
    // A device that refuses talk.
    // Its format frame, sent after the refusal, reaches no callback: the
    // refused talk left none behind.
    dvr.device.Talk().SetAccept(false);
    dvr.device.Talk().SetFormatOnRefusal(true);
    dvr.device.Talk().SetFormat(Bytes(18, 0x11));
    EXPECT_EQ(m_live.StartVoiceCom(device, 0, &Recorder::Talk, &m_recorder), -1);
    // A frame that came while the start still waited may have been handed
    // over then; once the start has returned, nothing more reaches it.
    m_recorder.Clear();
    // A live frame sent after it on the same connection goes through the same
    // delivery: once it arrived, the format frame was dispatched.
    if (!Clips::Get().ok)
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    dvr.device.Media().SetSource(false, Clips::Get().sub, 352, 288);
    ASSERT_GT(Play(device, 0, 1), 0);
    ASSERT_TRUE(Eventually([&] { return dvr.MaskRequests().size() == 1; }));
    dvr.Tick(1);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 1; }));
    EXPECT_EQ(m_recorder.Count(7), 0u);
    EXPECT_EQ(m_live.StartVoiceCom(0x3333, 0, &Recorder::Talk, &m_recorder), -1);
}

} // namespace
