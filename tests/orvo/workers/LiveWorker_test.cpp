// The live worker end to end: a DVR simulator streams a solid red H.264 clip;
// a BUS_MSG_LIVE_OPEN posted to mailbox 7 opens its channel into a window;
// the frames go through the worker's callback into Brenlow, the decoded
// pictures into Castrel's port, and the test reads the port's centre back
// from an in-memory window. Then query, close, and the bus with a stopped
// worker.
#include "CIpcSimulator.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "VideoTestWindow.h"
#include "common/TempDir.h"
#include "common/ToolOutput.h"
#include "media/NullAudio.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/WorkerVideo.h"
#include "os/ByteIo.h"
#include "os/Clock.h"
#include "os/DebugLog.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace workers_video;

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 288;

/** A solid red clip of the window's size, once per test program. */
const std::vector<dvrsim::H264Frame>& RedClip() {
    static const std::vector<dvrsim::H264Frame> clip = [] {
        const std::string file = ClipFile("red", 1, 25, "352x288");
        return file.empty() ? std::vector<dvrsim::H264Frame>{} : dvrsim::LoadAnnexB(file);
    }();
    return clip;
}

bool IsRed(uint32_t rgb) {
    return Is(Colour::Red, rgb);
}

/** The video libraries, a tree and the live worker on mailbox 7, started on
 *  the first channel of a device once the derived fixture has it online. */
class LiveFixture : public VideoFixture {
protected:
    LiveFixture() : VideoFixture(kWidth, kHeight, LAYOUT_SPLIT_1) {}
    void TearDown() override {
        if (worker)
            worker->Stop();
        worker.reset();
        VideoFixture::TearDown();
    }
    /** Takes the device's first channel and starts the worker. */
    void StartWorker(uint32_t node, int32_t channelCount) {
        ChannelRecord channels[256] = {};
        ASSERT_EQ(tree->GetDeviceChannels(node, channels), channelCount);
        channel = channels[0];
        worker = std::make_unique<CLiveWorker>(bus, *tree);
        ASSERT_TRUE(worker->Start());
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

    ChannelRecord channel;
    std::unique_ptr<CLiveWorker> worker;
};

class LiveWorkerTest : public LiveFixture {
protected:
    void SetUp() override {
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());
        LiveFixture::SetUp();
        if (HasFatalFailure())
            return;
        dvr = Online("dvr", server.Port(), 4, 0);
        StartWorker(dvr, 4);
    }
    void TearDown() override {
        LiveFixture::TearDown();
        server.Stop();
    }

    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    uint32_t dvr = 0;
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

// Pictures of a 1080-row stream under a 1088-row format keep the format's
// record (1920 x 1088, 4177920 bytes) and format, so the port that took the
// format at the format frame draws them, its bottom edge black. A 600-row
// stream under a 608-row format does the same; declared 1080 rows and a D1
// stream keep their size. The window is the whole surface (one window).
struct TallCase {
    const char* clip;      // encoded size
    int32_t width, height; // declared by the format frame
    bool blackEdge;
};

class TallFormatTest : public LiveWorkerTest, public testing::WithParamInterface<TallCase> {};

TEST_P(TallFormatTest, KeepsItsRecordAndShowsWithABlackBottomEdgeWhenCut) {
    const TallCase c = GetParam();
    const std::string file = ClipFile("red", 1, 25, c.clip);
    ASSERT_FALSE(file.empty()) << "ffmpeg could not make the test clip";
    const auto clip = dvrsim::LoadAnnexB(file);
    device.Media().SetSource(true, clip, c.width, c.height);
    device.Media().SetSource(false, clip, c.width, c.height);
    ASSERT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);
    bool shown = false;
    for (int i = 0; i < 4000 && !shown; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The corner is the picture's end unless its last rows are black.
        shown = glue.pictures.load() > 2 && Shows(0, Colour::Red, !c.blackEdge);
    }
    EXPECT_TRUE(shown) << std::hex << surface.At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(glue.lastWidth.load(), static_cast<uint32_t>(c.width));
    EXPECT_EQ(glue.lastHeight.load(), static_cast<uint32_t>(c.height));
    EXPECT_EQ(glue.lastSize.load(), static_cast<uint32_t>(c.width * c.height * 2));
    BITMAPINFOHEADER format{};
    ASSERT_EQ(DECODE_GetDecVideoFormat(static_cast<int32_t>(dvr),
                                       static_cast<int32_t>(channel.channelNumber), 1, &format),
              1);
    EXPECT_EQ(format.biHeight, c.height);
    // The window's last rows show the picture's last rows: black when they were
    // not delivered (Y 16 is black; zero bytes would be green). Row 286: the
    // last row may carry the window's frame.
    const uint32_t bottom = surface.At(kWidth / 2, kHeight - 2);
    const uint32_t r = bottom >> 16 & 0xFF, g = bottom >> 8 & 0xFF, b = bottom & 0xFF;
    if (c.blackEdge)
        EXPECT_TRUE(r < 40 && g < 40 && b < 40) << std::hex << bottom;
    else
        EXPECT_TRUE(IsRed(bottom)) << std::hex << bottom;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TallFormatTest,
                         testing::Values(TallCase{"1920x1080", 1920, 1088, true},
                                         TallCase{"1920x1080", 1920, 1080, false},
                                         TallCase{"704x576", 704, 576, false},
                                         TallCase{"1024x600", 1024, 608, true}));

// Local recording through the bus: one START_RECORD of 1100 bytes (three whole
// requests and a tail) records the two open channels into AVI files that
// ffprobe reads as H.264 and answers 0 with one status per request, the
// request for a device that is not in the tree refused; STOP_RECORD ends
// both the same way.
TEST_F(LiveWorkerTest, RecordCommandsStartAndStopRecordingsOfEveryWholeRequest) {
    const auto& clip = RedClip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    device.Media().SetSource(true, clip, kWidth, kHeight);
    device.Media().SetSource(false, clip, kWidth, kHeight);
    std::vector<uint8_t> split;
    SplitModeRequest{LAYOUT_SPLIT_4, 0, 0}.Encode(&split);
    Request(BUS_MSG_SPLIT_MODE, split);
    ChannelRecord channels[256] = {};
    ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 4);
    ASSERT_EQ(Open(channels[0].channelId, 0, 0), LIVE_OPEN_OK);
    ASSERT_EQ(Open(channels[1].channelId, 0, 1), LIVE_OPEN_OK);

    const std::filesystem::path folder = dir.path() / "records";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> payload;
    for (uint32_t c = 0; c < 3; ++c) {
        LiveRecordRequest r;
        r.folder = folder.string() + "/";
        r.packingTime = 600;
        r.deviceNodeId = c < 2 ? dvr : 424242;
        r.channelNumber = channels[c].channelNumber;
        r.channelId = channels[c].channelId;
        r.name = "dvr";
        ASSERT_TRUE(r.Encode(&payload));
    }
    payload.resize(1100, 0); // a tail shorter than a request is ignored
    const auto statuses = [](const std::vector<uint8_t>& answer) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i + 4 <= answer.size(); i += 4)
            out.push_back(platform::os::GetU32(answer.data() + i));
        return out;
    };
    const std::vector<uint32_t> expected = {0, LiveRecordRequest::kDone, LiveRecordRequest::kDone,
                                            LiveRecordRequest::kRefused};
    std::vector<uint8_t> answer;
    EXPECT_EQ(Request(BUS_MSG_START_RECORD, payload, &answer), 0u);
    EXPECT_EQ(statuses(answer), expected);

    auto files = [&] {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".avi")
                out.push_back(e.path());
        return out;
    };
    // A second and a half of frames (the clip's key frames are a second apart).
    for (int i = 0; i < 40; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const uint64_t decoded = worker->FramesDecoded();
    for (int i = 0; i < 4000 && worker->FramesDecoded() < decoded + 60; ++i) {
        device.Media().Tick(server);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Request(BUS_MSG_STOP_RECORD, payload, &answer), 0u);
    EXPECT_EQ(statuses(answer), expected);

    const auto recorded = files();
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& file : recorded) {
        const auto streams = testing_support::ProbeStreams(file);
        ASSERT_FALSE(streams.empty()) << file;
        EXPECT_EQ(streams[0].at("codec_type"), "video") << file;
        EXPECT_EQ(streams[0].at("codec_name"), "h264") << file;
        EXPECT_GT(std::stoi(streams[0].at("nb_read_frames")), 0) << file;
    }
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

// Live frames travel by channel, so right after a switch frames of the stream
// just closed can still come in. Until the first frame of the type opened,
// frames flagged as the other type are skipped (at most 50 of them); after it
// the record's stream type follows the frames' flags (0x40 main, 0x80 sub).
// The frames here have no start code: a frame the worker takes is counted as
// dropped, a skipped one is not.
TEST_F(LiveWorkerTest, TheClosedStreamsLateFramesDoNotClaimTheNewStream) {
    constexpr uint32_t kMain = 0x40, kSub = 0x80;
    std::vector<uint8_t> junk(64, 0x55);
    _sorvane_frame_info info{};
    info.frameType = 1;
    info.dataLength = static_cast<uint32_t>(junk.size());
    int32_t live = 0;
    auto feed = [&](uint32_t flags, int frames) {
        info.flags = flags;
        for (int i = 0; i < frames; ++i)
            CLiveWorker::OnStreamData(live, info, junk.data(), worker.get());
    };
    auto reopen = [&](uint32_t streamType) {
        std::vector<uint8_t> payload;
        LiveOpenRequest{channel.channelId, 0, 0}.Encode(&payload);
        Request(BUS_MSG_LIVE_CLOSE, payload);
        ASSERT_EQ(Open(channel.channelId, streamType, 0), LIVE_OPEN_OK);
        live = worker->LiveHandleOf(dvr, channel.channelNumber);
        ASSERT_GT(live, 0);
    };
    reopen(0);
    feed(kSub, 3); // the sub stream's last frames
    EXPECT_EQ(Query(channel.channelId).streamType, 0u);
    EXPECT_EQ(worker->FramesDropped(), 0u);
    feed(kMain, 1);
    EXPECT_EQ(worker->FramesDropped(), 1u);
    feed(kSub, 1); // from now on the flags say what travels
    EXPECT_EQ(Query(channel.channelId).streamType, 1u);
    EXPECT_EQ(worker->FramesDropped(), 2u);

    // A stream that sends only the other type is shown after 50 frames.
    reopen(1);
    feed(kMain, 50);
    EXPECT_EQ(Query(channel.channelId).streamType, 1u);
    EXPECT_EQ(worker->FramesDropped(), 2u);
    feed(kMain, 1);
    EXPECT_EQ(Query(channel.channelId).streamType, 0u);
    EXPECT_EQ(worker->FramesDropped(), 3u);
}

// With ISLOG 10 the worker writes one "open video" line to the program's debug log for
// every video format frame it takes; pictures, a format frame too short to read and a frame
// of a handle it does not serve write none.
class OpenVideoLogTest : public LiveWorkerTest {
protected:
    // The program folder and its log switch are set before SetUp starts the library
    // threads, which read the switch too.
    OpenVideoLogTest() { std::ofstream(home.path() / "Config.ini") << "[WRITELOG]\nISLOG=10\n"; }

    int OpenVideoLines() {
        std::ifstream in(platform::os::DebugLogPath("Orvo"));
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            lines += line.find("\topen video:bmpInfoHeader.biWidth,bmpInfoHeader.biHeight") !=
                     std::string::npos;
        return lines;
    }

    testing_support::ProgramFolderScope home;
};

TEST_F(OpenVideoLogTest, OneOpenVideoLinePerFormatFrame) {
    const auto& clip = RedClip();
    ASSERT_GE(clip.size(), 2u) << "ffmpeg could not make the test clip";
    ASSERT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);
    const int32_t live = worker->LiveHandleOf(dvr, channel.channelNumber);
    ASSERT_GT(live, 0);
    EXPECT_EQ(OpenVideoLines(), 0);

    _sorvane_frame_info info{};
    info.width = kWidth;
    info.height = kHeight;
    auto deliver = [&](int32_t handle, uint32_t frameType, std::vector<uint8_t> bytes) {
        info.frameType = frameType;
        info.dataLength = static_cast<uint32_t>(bytes.size());
        CLiveWorker::OnStreamData(handle, info, bytes.data(), worker.get());
    };
    const auto format = dvrsim::DvrSimLiveMedia::VideoFormat(kWidth, kHeight);
    const std::vector<uint8_t> formatBytes(format.begin(), format.end());
    deliver(live, 5, formatBytes);
    EXPECT_EQ(OpenVideoLines(), 1);
    for (size_t i = 0; i < 2; ++i)
        deliver(live, 1, clip[i].bytes);
    deliver(live, 5, std::vector<uint8_t>(formatBytes.begin(), formatBytes.end() - 1));
    deliver(live + 1000, 5, formatBytes);
    EXPECT_EQ(OpenVideoLines(), 1);
    // The stream's next format frame (after a key-frame request) is logged again.
    deliver(live, 5, formatBytes);
    EXPECT_EQ(OpenVideoLines(), 2);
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

// A camera's live stream: its only key frame, the first picture, travels
// inside the camera adapter's format frame; nothing shows unless the worker
// decodes it from there (whole: the window's corner is the picture's end).
class CameraLiveTest : public LiveFixture {
protected:
    void SetUp() override {
        SORVANE::SORVANE_SetIPCBufferTime(0);
        const std::string clip = ClipFile("red", 4, 1000);
        ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
        std::vector<ipcsim::SimFrame> frames = ipcsim::LoadH264(clip);
        // The camera announces the size it streams: the port takes it at the format frame.
        for (ipcsim::SimFrame& f : frames)
            f.resolution = ipcsim::ResolutionCode(176, 144);
        ASSERT_GT(frames.size(), 50u);
        ASSERT_EQ(frames[0].type, 1); // the key frame
        ASSERT_EQ(frames[1].type, 2);
        camera.SetFrames(frames);
        camera.SetLiveLoop(true);
        ASSERT_TRUE(camera.Start());
        LiveFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartWorker(Online("camera", camera.Port(), 1, 1), 1);
    }
    void TearDown() override {
        LiveFixture::TearDown();
        camera.Stop();
        SORVANE::SORVANE_SetIPCBufferTime(300);
    }
    ipcsim::CIpcSimulator camera;
};

TEST_F(CameraLiveTest, TheFirstPictureInsideTheFormatFrameIsShownWhole) {
    ASSERT_EQ(Open(channel.channelId, 0, 0), LIVE_OPEN_OK);
    EXPECT_TRUE(AdvanceUntil([&] { return Shows(0, Colour::Red, true); }, 10))
        << "decoded " << worker->FramesDecoded() << " dropped " << worker->FramesDropped()
        << " pictures " << glue.pictures.load();
}

} // namespace
