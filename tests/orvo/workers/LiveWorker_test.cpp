// The live worker end to end: a DVR simulator streams a solid red H.264 clip;
// a BUS_MSG_LIVE_OPEN posted to mailbox 7 opens its channel into a window;
// the frames go through the worker's callback into Brenlow, the decoded
// pictures into Castrel's port, and the test reads the port's centre back
// from an in-memory window. Then query, close, and the bus with a stopped
// worker.
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "common/TempDir.h"
#include "media/NullAudio.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/WorkerVideo.h"
#include "os/Clock.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 288;
constexpr uint16_t kPorts = 16;

/** Moves the clock in steps (1 ms real between) until pred holds. */
template <class Pred> bool AdvanceUntil(Pred pred, int64_t stepMs = 50, int steps = 4000) {
    for (int i = 0; i < steps; ++i) {
        if (pred())
            return true;
        platform::os::TestClock::Advance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

/** A solid-colour clip made with ffmpeg, once per test program. */
const std::vector<dvrsim::H264Frame>& RedClip() {
    static const std::vector<dvrsim::H264Frame> clip = [] {
        testing_support::TempDir dir;
        const auto file = dir.path() / "red.h264";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:size=352x288:rate=25 -t 1 "
            "-c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
            file.string() + "'";
        if (std::system(command.c_str()) != 0)
            return std::vector<dvrsim::H264Frame>{};
        return dvrsim::LoadAnnexB(file.string());
    }();
    return clip;
}

/** The in-memory video window: keeps a copy of Castrel's framebuffer. */
struct Surface {
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT) {
        auto* self = static_cast<Surface*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->width = width;
        self->height = height;
        self->pixels.resize(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                self->pixels[static_cast<size_t>(y) * width + x] =
                    pixels[static_cast<size_t>(y) * stride + x];
        ++self->presents;
    }
    uint32_t At(int32_t x, int32_t y) {
        std::lock_guard<std::mutex> guard(lock);
        if (x >= width || y >= height)
            return 0;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    std::mutex lock;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    std::atomic<int> presents{0};
};

bool IsRed(uint32_t rgb) {
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return r > 200 && g < 60 && b < 60;
}

/** The application's glue from Brenlow's pictures to Castrel. */
struct Glue {
    static void OnDecoded(int32_t deviceId, uint16_t channel, int32_t source,
                          decode_frameInfo picture, void* user) {
        auto* self = static_cast<Glue*>(user);
        if (!picture.data)
            return;
        const uint64_t size = (uint64_t{picture.width} << 32) | picture.height;
        if (self->format.load() != size) {
            DISPLAY_VIDEO_FORMAT f{};
            f.biSize = kDisplayVideoFormatSize;
            f.biWidth = static_cast<int32_t>(picture.width);
            f.biHeight = static_cast<int32_t>(picture.height);
            f.biPlanes = 1;
            f.biBitCount = 16;
            f.biCompression = DISPLAY_FOURCC_YUY2;
            f.biSizeImage = picture.width * picture.height * 2;
            if (DISPLAY_SetVideoInfo(static_cast<uint32_t>(deviceId), channel,
                                     static_cast<uint16_t>(source), f) != 1)
                return;
            self->format = size;
        }
        ++self->pictures; // counted first: the presenter may run inside VideoOut
        DISPLAY_VideoOut(static_cast<uint32_t>(deviceId), channel, static_cast<uint16_t>(source),
                         picture.data, static_cast<int32_t>(picture.size));
    }
    std::atomic<uint64_t> format{0};
    std::atomic<int> pictures{0};
};

class LiveWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());

        ASSERT_TRUE(LAYOUT_Init(kPorts));
        LAYOUT_SetDisplayArea(0, 0, kWidth, kHeight);
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_1, false, 0);
        window = DISPLAY_RegisterWindow(&Surface::Present, &surface, kWidth, kHeight);
        ASSERT_NE(window, 0);
        ASSERT_EQ(DISPLAY_Init(window, kPorts + 4), 1);
        DECODE_Initial();
        DECODE_SetDecDataCallback(&Glue::OnDecoded, &glue);
        DECODE_Start();

        tree = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(tree->LoadTree(), 1);
        const uint32_t region = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(region, "dvr", "127.0.0.1", server.Port(), "admin", "secret", 4, 0);
        ASSERT_NE(dvr, 0u);
        ASSERT_EQ(tree->StartReconnectThread(), 1);
        ASSERT_TRUE(AdvanceUntil([&] { return tree->HasSession(dvr); }));
        ChannelRecord channels[256] = {};
        ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 4);
        channel = channels[0];

        worker = std::make_unique<CLiveWorker>(bus, *tree);
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        if (worker)
            worker->Stop();
        worker.reset();
        if (tree) {
            tree->StopReconnectThread();
            tree->UnloadTree();
        }
        tree.reset();
        DECODE_Stop();
        DECODE_SetDecDataCallback(nullptr, nullptr);
        DECODE_Quit();
        DISPLAY_Quit();
        if (window)
            DISPLAY_UnregisterWindow(window);
        LAYOUT_Cleanup();
        server.Stop();
        SORVANE::SORVANE_Cleanup();
    }

    /** SendAndWait from mailbox 0 to the live worker; the answer's first word. */
    uint32_t Request(uint32_t id, const std::vector<uint8_t>& payload,
                     std::vector<uint8_t>* answer = nullptr) {
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, id, payload, &out), BUS_WAIT_OK);
        const auto p = out.Payload();
        if (answer)
            answer->assign(p.begin(), p.end());
        BusWord word;
        const bool ok = BusWord::Decode(p, &word);
        CMessageBus::FreeMessage(&out);
        return ok ? word.value : 0xFFFFFFFFu;
    }
    uint32_t Open(uint32_t channelId, uint32_t streamType, uint32_t windowIndex) {
        std::vector<uint8_t> payload;
        LiveOpenRequest{channelId, streamType, windowIndex}.Encode(&payload);
        return Request(BUS_MSG_LIVE_OPEN, payload);
    }
    LiveQuery Query(uint32_t channelId) {
        std::vector<uint8_t> payload, answer;
        LiveQuery{channelId, 0}.Encode(&payload);
        Request(BUS_MSG_LIVE_QUERY, payload, &answer);
        LiveQuery q;
        EXPECT_TRUE(LiveQuery::Decode(answer, &q));
        return q;
    }

    testing_support::TempDir dir;
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    Surface surface;
    Glue glue;
    DISPLAY_WINDOW window = 0;
    std::unique_ptr<CDeviceTreeManager> tree;
    uint32_t dvr = 0;
    ChannelRecord channel;
    CMessageBus bus;
    std::unique_ptr<CLiveWorker> worker;
};

TEST_F(LiveWorkerTest, OpenedChannelShowsTheStreamsPictureInItsWindow) {
    const auto& clip = RedClip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    device.Media().SetSource(true, clip, kWidth, kHeight);
    device.Media().SetSource(false, clip, kWidth, kHeight);

    EXPECT_EQ(Open(channel.channelId, 1, 0), LIVE_OPEN_OK);
    EXPECT_EQ(worker->StreamCount(), 1u);
    const LiveQuery q = Query(channel.channelId);
    EXPECT_EQ(q.channelId, channel.channelId);
    EXPECT_EQ(q.streamType, 1u);

    // Frames flow: tick the simulator until the port's centre shows red.
    bool red = false;
    for (int i = 0; i < 2000 && !red; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        red = IsRed(surface.At(kWidth / 2, kHeight / 2));
    }
    EXPECT_TRUE(red) << std::hex << surface.At(kWidth / 2, kHeight / 2) << std::dec << " decoded "
                     << worker->FramesDecoded() << " dropped " << worker->FramesDropped()
                     << " pictures " << glue.pictures.load();
    EXPECT_GT(glue.pictures.load(), 0);

    // Close: the record goes and the query says not open.
    std::vector<uint8_t> payload;
    LiveOpenRequest{channel.channelId, 0, 0}.Encode(&payload);
    EXPECT_EQ(Request(BUS_MSG_LIVE_CLOSE, payload), 0u);
    EXPECT_EQ(worker->StreamCount(), 0u);
    EXPECT_EQ(Query(channel.channelId).channelId, LiveQuery::kNotOpen);
}

// Frames handed to the callback directly (the simulator sends none without a
// source): a format frame that carries the first picture behind its 40-byte
// header, and pictures with 3-byte start codes, reach the window; a frame
// without a start code never reaches the decoder.
TEST_F(LiveWorkerTest, CallbackDecodesThePictureBehindTheFormatHeaderAndShortStartCodes) {
    const auto& clip = RedClip();
    ASSERT_GE(clip.size(), 3u) << "ffmpeg could not make the test clip";
    ASSERT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);
    const int32_t live = worker->LiveHandleOf(dvr, channel.channelNumber);
    ASSERT_GT(live, 0);

    _sorvane_frame_info info{};
    info.width = kWidth;
    info.height = kHeight;
    // A frame without a start code is dropped.
    std::vector<uint8_t> junk(64, 0x55);
    info.frameType = 1;
    info.dataLength = static_cast<uint32_t>(junk.size());
    CLiveWorker::OnStreamData(live, info, junk.data(), worker.get());
    EXPECT_EQ(worker->FramesDecoded(), 0u);
    EXPECT_EQ(worker->FramesDropped(), 1u);

    // The format frame: the H.264 header followed by the key frame.
    const auto format = dvrsim::DvrSimLiveMedia::VideoFormat(kWidth, kHeight);
    ASSERT_EQ(format.size(), worker_video::kVideoFormatSize);
    std::vector<uint8_t> first(format.begin(), format.end());
    first.insert(first.end(), clip[0].bytes.begin(), clip[0].bytes.end());
    info.frameType = 5;
    info.keyFrame = 1;
    info.dataLength = static_cast<uint32_t>(first.size());
    CLiveWorker::OnStreamData(live, info, first.data(), worker.get());
    EXPECT_EQ(worker->FramesDecoded(), 1u);

    // Later pictures with their leading start code shortened to 00 00 01.
    info.frameType = 1;
    info.keyFrame = 0;
    bool red = false;
    for (size_t i = 1; i < clip.size() && !red; ++i) {
        std::vector<uint8_t> frame(clip[i].bytes.begin(), clip[i].bytes.end());
        ASSERT_GE(frame.size(), 4u);
        if (frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 1)
            frame.erase(frame.begin());
        info.dataLength = static_cast<uint32_t>(frame.size());
        CLiveWorker::OnStreamData(live, info, frame.data(), worker.get());
        for (int w = 0; w < 40 && !red; ++w) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            red = IsRed(surface.At(kWidth / 2, kHeight / 2));
        }
    }
    EXPECT_TRUE(red) << "decoded " << worker->FramesDecoded() << " dropped "
                     << worker->FramesDropped();
    EXPECT_EQ(worker->FramesDropped(), 1u);
}

TEST_F(LiveWorkerTest, RefusalsAndAStoppedWorker) {
    // Unknown channel id, and a free entry of the table.
    EXPECT_EQ(Open(4096, 0, 0), LIVE_OPEN_UNKNOWN_CHANNEL);
    EXPECT_EQ(Query(4096).channelId, LiveQuery::kNotOpen);
    // A window that does not exist: the stream is taken down again.
    EXPECT_EQ(Open(channel.channelId, 0, 500), LIVE_OPEN_UNKNOWN_CHANNEL);
    EXPECT_EQ(worker->StreamCount(), 0u);
    EXPECT_EQ(Query(channel.channelId).channelId, LiveQuery::kNotOpen);
    // The same channel into a real window now opens.
    EXPECT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);
    // Query audio of a device whose streams sent no audio format.
    std::vector<uint8_t> node;
    BusWord{dvr}.Encode(&node);
    EXPECT_EQ(Request(BUS_MSG_QUERY_AUDIO, node), 0u);

    // A split mode with a first window past the last counts as window 0,
    // which becomes the selected window.
    CSelectedWindow::Instance().SetIndex(7);
    std::vector<uint8_t> split;
    SplitModeRequest{LAYOUT_SPLIT_4, 0, 200}.Encode(&split);
    BusEnvelope answer;
    ASSERT_EQ(bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, BUS_MSG_SPLIT_MODE, split, &answer),
              BUS_WAIT_OK);
    CMessageBus::FreeMessage(&answer);
    EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 0);

    worker->Stop();
    std::vector<uint8_t> payload;
    LiveOpenRequest{channel.channelId, 0, 0}.Encode(&payload);
    BusEnvelope out;
    EXPECT_EQ(bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, BUS_MSG_LIVE_CLOSE, payload, &out),
              BUS_WAIT_NOT_RUNNING);
    EXPECT_EQ(out.message, nullptr);
}

// The selected stream's audio: the simulator's ADPCM is decoded into the live
// audio out (a recording null backend), muting stops it, and the device's
// audio mask names the channel.
TEST_F(LiveWorkerTest, SelectedStreamsAudioIsPlayedUntilMuted) {
    const auto& clip = RedClip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    platform::media::NullAudioBackend audio;
    worker->Stop();
    platform::media::ScopedAudioBackend scoped(audio);
    ASSERT_TRUE(worker->Start());
    device.Media().SetAudio(dvrsim::SimAudio::Adpcm);
    device.Media().SetSource(true, clip, kWidth, kHeight);
    device.Media().SetSource(false, clip, kWidth, kHeight);
    ASSERT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);

    auto post = [&](const AudioControl& c) {
        std::vector<uint8_t> payload;
        c.Encode(&payload);
        ASSERT_TRUE(bus.Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_AUDIO, payload));
        // A query behind it: once answered, the control was handled.
        Query(channel.channelId);
    };
    post({AudioControl::kSelect, dvr, channel.channelNumber, 0, 0});
    bool played = false;
    for (int i = 0; i < 2000 && !played; ++i) {
        device.Media().Tick(server);
        played = audio.WaitPlayed(1, 5);
    }
    ASSERT_TRUE(played);
    std::vector<uint8_t> node;
    BusWord{dvr}.Encode(&node);
    EXPECT_EQ(Request(BUS_MSG_QUERY_AUDIO, node), 1u << channel.channelNumber);

    post({AudioControl::kMute, 0, 0, 0, 1});
    const uint64_t decoded = worker->FramesDecoded();
    // Let queued audio drain, then more frames arrive and none is played.
    for (int i = 0; i < 20; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.ClearPlayed();
    for (int i = 0; i < 2000 && worker->FramesDecoded() < decoded + 30; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(worker->FramesDecoded(), decoded + 30);
    EXPECT_EQ(audio.PlayedCount(), 0u);
    worker->Stop(); // closes the live audio out before the backend goes
}

} // namespace
