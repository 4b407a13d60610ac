// The playback worker end to end: the DVR simulator's recording store holds a
// solid-colour clip per channel; a BUS_MSG_PLAYBACK_START sent to mailbox 3
// plays channels of it into windows; the frames go through the worker's
// callback into Brenlow, the decoded pictures into Castrel's ports, and the
// test reads the windows' centres back from an in-memory surface. Then the
// controls, position, audio mask and audio selection (the null audio backend
// records what was played), refusals, and two playbacks on one IP camera.
#include "CIpcSimulator.h"
#include "DvrSimLiveMedia.h"
#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "VideoTestWindow.h"
#include "common/ScopedTimeZone.h"
#include "common/TempDir.h"
#include "media/AudioDevice.h"
#include "media/NullAudio.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace workers_video;

constexpr int32_t kAreaWidth = 352;
constexpr int32_t kAreaHeight = 288;
constexpr uint32_t kClipWidth = 176;
constexpr uint32_t kClipHeight = 144;
constexpr uint32_t kT0 = 1390435200; // 2014-01-23 00:00:00 UTC

std::vector<dvrsim::H264Frame> Clip(const std::string& colour) {
    const std::string file = ClipFile(colour);
    return file.empty() ? std::vector<dvrsim::H264Frame>{} : dvrsim::LoadAnnexB(file);
}

struct UtcZone : testing_support::ScopedTimeZone {
    UtcZone() : ScopedTimeZone("UTC") {}
};

/** The video libraries on an in-memory window, a tree on a temporary file, a
 *  bus and the playback worker on the null audio backend. */
class PlaybackFixture : public VideoFixture {
protected:
    PlaybackFixture() : VideoFixture(kAreaWidth, kAreaHeight, LAYOUT_SPLIT_9) {}
    void SetUp() override {
        VideoFixture::SetUp();
        if (HasFatalFailure())
            return;
        worker = std::make_unique<CPlaybackWorker>(bus, *tree);
    }
    void TearDown() override {
        if (worker)
            worker->Stop();
        worker.reset();
        VideoFixture::TearDown();
    }

    /** SendAndWait from mailbox 0 to the playback worker; the answer's first
     *  word (0xFFFFFFFF when it has none). */
    uint32_t Request(uint32_t id, const std::vector<uint8_t>& payload) {
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_PLAYBACK, 0, id, payload, &out),
                  BUS_WAIT_OK);
        BusWord word;
        const bool ok = BusWord::Decode(out.Payload(), &word);
        CMessageBus::FreeMessage(&out);
        return ok ? word.value : 0xFFFFFFFFu;
    }
    uint32_t StartPlayback(uint32_t node, uint32_t firstWindow, std::vector<uint32_t> channels,
                           uint32_t start, uint32_t end, size_t cutTo = 0) {
        PlaybackStartRequest r;
        r.firstWindow = firstWindow;
        r.start = start;
        r.end = end;
        r.deviceNodeId = node;
        r.channels = std::move(channels);
        std::vector<uint8_t> payload;
        r.Encode(&payload);
        if (cutTo != 0)
            payload.resize(cutTo);
        return Request(BUS_MSG_PLAYBACK_START, payload);
    }
    uint32_t StopPlayback(uint32_t node) {
        std::vector<uint8_t> payload;
        PlaybackStopRequest{node}.Encode(&payload);
        return Request(BUS_MSG_PLAYBACK_STOP, payload);
    }
    uint32_t Word(uint32_t id, uint32_t value) {
        std::vector<uint8_t> payload;
        BusWord{value}.Encode(&payload);
        return Request(id, payload);
    }
    void Audio(uint32_t flags, uint32_t node, uint32_t channel, uint32_t volume, uint32_t mute) {
        std::vector<uint8_t> payload;
        AudioControl{flags, node, channel, volume, mute}.Encode(&payload);
        bus.Post(BUS_BOX_GUI, BUS_BOX_PLAYBACK, 0, 0, BUS_MSG_PLAYBACK_AUDIO, payload.data(),
                 static_cast<uint32_t>(payload.size()));
    }
    platform::media::NullAudioBackend audio;
    platform::media::ScopedAudioBackend audioScope{audio};
    std::unique_ptr<CPlaybackWorker> worker;
};

/** The DVR simulator with a recording store, one logged-in DVR of four channels. */
class DvrPlaybackTest : public PlaybackFixture {
protected:
    void SetUp() override {
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());
        store = std::make_unique<dvrsim::DvrSimRecordStore>(server, device);
        PlaybackFixture::SetUp();
        if (HasFatalFailure())
            return;
        dvr = Online("dvr", server.Port(), 4, 0);
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        PlaybackFixture::TearDown();
        store.reset();
        server.Stop();
    }
    /** A minute of recording of a channel from kT0 + offset. */
    void Record(uint32_t channel, const std::string& colour, uint32_t audioTag = 0,
                uint32_t offset = 0) {
        dvrsim::SimRecording r;
        r.channel = channel;
        r.start = kT0 + offset;
        r.end = kT0 + offset + 60;
        r.width = kClipWidth;
        r.height = kClipHeight;
        r.frames = Clip(colour);
        ASSERT_FALSE(r.frames.empty()) << "ffmpeg could not make the " << colour << " clip";
        r.audioTag = audioTag;
        if (audioTag == 6)
            r.audioFrame = dvrsim::DvrSimLiveMedia::AudioFrame(dvrsim::SimAudio::ALaw, 0);
        store->Add(std::move(r));
    }

    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    std::unique_ptr<dvrsim::DvrSimRecordStore> store;
    uint32_t dvr = 0;
};

TEST_F(DvrPlaybackTest, ThreeChannelsPlayIntoConsecutiveWindowsInRequestOrderAndStop) {
    Record(0, "red");
    Record(1, "0x00FF00");
    Record(2, "blue");
    // Channels 2, 0, 1 from window 4: windows 4, 5, 6 in request order.
    ASSERT_EQ(StartPlayback(dvr, 4, {2, 0, 1}, kT0, kT0 + 60), CPlaybackWorker::kStartOk);
    EXPECT_EQ(worker->PlaybackCount(), 1u);
    const uint32_t want[3][2] = {{4, 2}, {5, 0}, {6, 1}};
    for (const auto& w : want) {
        const _display_port p = Port(static_cast<uint16_t>(w[0]));
        EXPECT_EQ(p.source, 2u) << "window " << w[0];
        EXPECT_EQ(p.deviceId, dvr) << "window " << w[0];
        EXPECT_EQ(p.channel, w[1]) << "window " << w[0];
    }
    EXPECT_EQ(BoundPorts(), 3u);

    // The recorded pictures reach their windows.
    const bool shown = AdvanceUntil(
        [&] { return Shows(4, Colour::Blue) && Shows(5, Colour::Red) && Shows(6, Colour::Green); });
    EXPECT_TRUE(shown) << std::hex << Port(4).x << " " << surface.At(Port(4).x + 58, Port(4).y + 48)
                       << std::dec << " decoded " << worker->FramesDecoded() << " dropped "
                       << worker->FramesDropped() << " pictures " << glue.pictures.load();

    // No recording carries audio: no channel is announced.
    EXPECT_EQ(Request(BUS_MSG_QUERY_AUDIO, {}), 0u);

    // The position lies within the recording.
    const uint32_t position = Word(BUS_MSG_PLAYBACK_OSD_TIME, dvr);
    EXPECT_GE(position, kT0);
    EXPECT_LE(position, kT0 + 60);

    // A speed change reaches the device (code 1, speed 10: the DVR's 0x1505).
    std::vector<uint8_t> control;
    PlaybackControlRequest{dvr, 1, 10}.Encode(&control);
    EXPECT_EQ(Request(BUS_MSG_PLAYBACK_CONTROL, control), 1u);
    EXPECT_TRUE(AdvanceUntil([&] {
        for (const dvrsim::SimStreamControl& c : store->Controls())
            if (c.code == 0x1505 && c.value == 10)
                return true;
        return false;
    }));

    // Stop: the windows are free, the device's stream is closed.
    EXPECT_EQ(StopPlayback(dvr), 0xFFFFFFFFu); // an answer without payload
    EXPECT_EQ(worker->PlaybackCount(), 0u);
    EXPECT_EQ(BoundPorts(), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return store->OpenStreams() == 0; }));
    // Steering a device without a playback: control 0, position 0, stop answers.
    EXPECT_EQ(Request(BUS_MSG_PLAYBACK_CONTROL, control), 0u);
    EXPECT_EQ(Word(BUS_MSG_PLAYBACK_OSD_TIME, dvr), 0u);
    EXPECT_EQ(StopPlayback(dvr), 0xFFFFFFFFu);
}

TEST_F(DvrPlaybackTest, AudioIsAnnouncedAndPlaysOnlyForTheSelectedChannelOfThePlayback) {
    // Channel 3's recording, with audio, begins ten seconds after channel 2's,
    // so its audio format frame comes well after the start.
    Record(2, "red");
    Record(3, "red", 6, 10);
    ASSERT_EQ(StartPlayback(dvr, 0, {2, 3}, kT0, kT0 + 60), CPlaybackWorker::kStartOk);
    EXPECT_EQ(Request(BUS_MSG_QUERY_AUDIO, {}), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return Request(BUS_MSG_QUERY_AUDIO, {}) == 1u << 3; }))
        << "sent " << store->FramesSent() << " open " << store->OpenStreams() << " decoded "
        << worker->FramesDecoded() << " dropped " << worker->FramesDropped();

    // Channel 1 is not part of the playback: nothing is selected, nothing heard,
    // while frames keep coming.
    Audio(AudioControl::kSelect | AudioControl::kVolume, dvr, 1, 100, 0);
    const uint64_t decoded = worker->FramesDecoded();
    EXPECT_TRUE(AdvanceUntil([&] { return worker->FramesDecoded() >= decoded + 30; }));
    EXPECT_EQ(audio.PlayedCount(), 0u);

    // Channel 3 is: its decoded audio plays.
    Audio(AudioControl::kSelect, dvr, 3, 0, 0);
    EXPECT_TRUE(AdvanceUntil([&] { return audio.PlayedCount() >= 320; }));

    // Muted, nothing more is played.
    Audio(AudioControl::kMute, 0, 0, 0, 1);
    Request(BUS_MSG_QUERY_AUDIO, {}); // the posted mute has been handled after this
    // A block of frames the data thread had begun before the mute may still play
    // its audio: count from the end of the next block on.
    const uint64_t muted = worker->FramesDecoded();
    EXPECT_TRUE(AdvanceUntil([&] { return worker->FramesDecoded() >= muted + 2; }));
    const size_t played = audio.PlayedCount();
    const uint64_t later = worker->FramesDecoded();
    EXPECT_TRUE(AdvanceUntil([&] { return worker->FramesDecoded() >= later + 30; }));
    EXPECT_EQ(audio.PlayedCount(), played);

    // Stopping the playback releases its audio decoder and clears the selection.
    EXPECT_EQ(StopPlayback(dvr), 0xFFFFFFFFu);
    EXPECT_EQ(worker->PlaybackCount(), 0u);
}

// Frames handed to the callback directly for a channel of the playback that
// the recording lacks: a frame without a start code and a format frame
// shorter than its header are dropped; a format frame that carries the first
// picture behind its 40-byte header, and pictures with 3-byte start codes,
// reach the channel's window.
TEST_F(DvrPlaybackTest, CallbackDecodesThePictureBehindTheFormatHeaderAndShortStartCodes) {
    Record(0, "red");
    const auto clip = Clip("0x00FF00");
    ASSERT_GE(clip.size(), 3u);
    ASSERT_EQ(StartPlayback(dvr, 0, {0, 1}, kT0, kT0 + 60), CPlaybackWorker::kStartOk);
    const int32_t handle = worker->PlaybackHandleOf(dvr);
    ASSERT_GT(handle, 0);
    // Recorded frames that came before the decoders started were dropped.
    const uint64_t dropped = worker->FramesDropped();

    _sorvane_frame_info info{};
    info.channel = 1;
    info.width = kClipWidth;
    info.height = kClipHeight;
    std::vector<uint8_t> junk(64, 0x55);
    info.frameType = 1;
    info.dataLength = static_cast<uint32_t>(junk.size());
    CPlaybackWorker::OnPlayData(handle, info, junk.data(), worker.get());
    EXPECT_EQ(worker->FramesDropped(), dropped + 1);
    // A format frame shorter than its header changes nothing.
    const dvrsim::Bytes format = dvrsim::SimVideoFormat(kClipWidth, kClipHeight);
    std::vector<uint8_t> shortFormat(format.begin(), format.begin() + 20);
    info.frameType = 5;
    info.dataLength = static_cast<uint32_t>(shortFormat.size());
    CPlaybackWorker::OnPlayData(handle, info, shortFormat.data(), worker.get());

    // The format header followed by the key frame; the descriptor of a format
    // frame gives no size and no key-frame flag.
    std::vector<uint8_t> first(format.begin(), format.end());
    first.insert(first.end(), clip[0].bytes.begin(), clip[0].bytes.end());
    info.width = info.height = 0;
    info.dataLength = static_cast<uint32_t>(first.size());
    CPlaybackWorker::OnPlayData(handle, info, first.data(), worker.get());

    info.frameType = 1;
    info.width = kClipWidth;
    info.height = kClipHeight;
    bool green = false;
    for (size_t i = 1; i < clip.size() && !green; ++i) {
        std::vector<uint8_t> frame(clip[i].bytes.begin(), clip[i].bytes.end());
        ASSERT_GE(frame.size(), 4u);
        if (frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 1)
            frame.erase(frame.begin());
        info.dataLength = static_cast<uint32_t>(frame.size());
        CPlaybackWorker::OnPlayData(handle, info, frame.data(), worker.get());
        for (int w = 0; w < 40 && !green; ++w) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            green = Shows(1, Colour::Green, true);
        }
    }
    EXPECT_TRUE(green) << "decoded " << worker->FramesDecoded() << " dropped "
                       << worker->FramesDropped();
    EXPECT_EQ(worker->FramesDropped(), dropped + 1);
}

TEST_F(DvrPlaybackTest, FailedStartsAnswerFailureAndBindNothing) {
    Record(0, "red");
    // Node id 0 and a node that names no device.
    EXPECT_EQ(StartPlayback(0, 0, {0}, kT0, kT0 + 60), CPlaybackWorker::kStartNotConnected);
    EXPECT_EQ(StartPlayback(dvr + 1000, 0, {0}, kT0, kT0 + 60),
              CPlaybackWorker::kStartNotConnected);
    // A malformed request: the count names more channels than the payload holds.
    EXPECT_EQ(StartPlayback(dvr, 0, {0, 1}, kT0, kT0 + 60, 30), CPlaybackWorker::kStartRefused);
    // The device refuses the record-data stream.
    store->Refuse(0x1502);
    EXPECT_EQ(StartPlayback(dvr, 0, {0}, kT0, kT0 + 60), CPlaybackWorker::kStartRefused);
    store->Refuse(0x1502, false);
    EXPECT_EQ(worker->PlaybackCount(), 0u);
    EXPECT_EQ(BoundPorts(), 0u);

    // A window that does not exist: the start is undone (the first channel's
    // window freed again, the device's stream closed) and refused.
    EXPECT_EQ(StartPlayback(dvr, kPorts + 3, {0, 1}, kT0, kT0 + 60),
              CPlaybackWorker::kStartRefused);
    EXPECT_EQ(worker->PlaybackCount(), 0u);
    EXPECT_EQ(BoundPorts(), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return store->OpenStreams() == 0; }));

    // The worker still starts a good request afterwards; this one-channel
    // payload ends after the channel's first word (28 bytes).
    EXPECT_EQ(StartPlayback(dvr, 0, {0}, kT0, kT0 + 60, 28), CPlaybackWorker::kStartOk);
    EXPECT_EQ(BoundPorts(), 1u);
}

} // namespace

namespace {

/** A 116-byte camera search record from start to end (year, month, day, hour, minute, second). */
std::vector<uint8_t> CameraEntry(const uint32_t start[6], const uint32_t end[6]) {
    std::vector<uint8_t> e(116, 0);
    for (int i = 0; i < 6; ++i) {
        platform::os::PutU32(e.data() + 16 + 4 * i, start[i]);
        platform::os::PutU32(e.data() + 40 + 4 * i, end[i]);
    }
    platform::os::PutU32(e.data() + 64, 1);
    return e;
}

/** The camera simulator with two recordings (found by a file search before the
 *  playbacks, as the playback views do), one logged-in camera of one channel. */
class CameraPlaybackTest : public PlaybackFixture {
protected:
    void SetUp() override {
        SORVANE::SORVANE_SetIPCBufferTime(0);
        // Twenty seconds of pictures (a recording outlasts the test's steps)
        // with one key frame, the first, which the camera adapter delivers
        // inside the format frame: nothing shows unless that one is decoded.
        const std::string clip = ClipFile("red", 20, 1000);
        ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
        std::vector<ipcsim::SimFrame> frames = ipcsim::LoadH264(clip);
        // The camera announces the size it streams: the port takes it at the format frame.
        for (ipcsim::SimFrame& f : frames)
            f.resolution = ipcsim::ResolutionCode(176, 144);
        ASSERT_GT(frames.size(), 400u);
        ASSERT_EQ(frames[0].type, 1);
        ASSERT_EQ(frames[1].type, 2);
        camera.SetFrames(frames);
        const uint32_t a0[6] = {2014, 1, 23, 8, 0, 0}, a1[6] = {2014, 1, 23, 9, 0, 0};
        const uint32_t b0[6] = {2014, 1, 23, 10, 0, 0}, b1[6] = {2014, 1, 23, 11, 0, 0};
        std::vector<uint8_t> list(4, 0);
        platform::os::PutU32(list.data(), 2);
        for (const auto& e : {CameraEntry(a0, a1), CameraEntry(b0, b1)})
            list.insert(list.end(), e.begin(), e.end());
        camera.SetReplyPayload(0xA801, list);
        ASSERT_TRUE(camera.Start());
        PlaybackFixture::SetUp();
        if (HasFatalFailure())
            return;
        cam = Online("camera", camera.Port(), 1, 1);
        ASSERT_EQ(tree->FindFile(cam, 0, kT0, kT0 + 86399, &files), 1);
        ASSERT_EQ(files.size(), 2u);
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        PlaybackFixture::TearDown();
        camera.Stop();
        SORVANE::SORVANE_SetIPCBufferTime(300);
    }

    UtcZone utc; // the camera's recordings are named in local time
    ipcsim::CIpcSimulator camera;
    uint32_t cam = 0;
    std::vector<RecFileEntry> files;
};

TEST_F(CameraPlaybackTest, ASecondStartEndsTheFirstPlaybackAtTheCameraAndInItsWindow) {
    ASSERT_EQ(files[0].start, kT0 + 8 * 3600);
    ASSERT_EQ(StartPlayback(cam, 0, {0}, files[0].start, files[0].end), CPlaybackWorker::kStartOk);
    EXPECT_EQ(Port(0).source, 2u);
    EXPECT_EQ(Port(0).deviceId, cam);
    // The camera's first picture travels inside its format frame.
    EXPECT_TRUE(AdvanceUntil([&] { return Shows(0, Colour::Red, true); }, 10))
        << "decoded " << worker->FramesDecoded() << " dropped " << worker->FramesDropped()
        << " pictures " << glue.pictures.load() << std::hex << " centre "
        << surface.At(Port(0).x + Port(0).width / 2, Port(0).y + Port(0).height / 2) << " corner "
        << surface.At(Port(0).x + Port(0).width - 4, Port(0).y + Port(0).height - 4);
    EXPECT_EQ(camera.PlaybacksOpen(), 1);

    // The second start ends the first playback (its window freed, the
    // camera's playback connection closed) and plays into its own window.
    ASSERT_EQ(StartPlayback(cam, 1, {0}, files[1].start, files[1].end), CPlaybackWorker::kStartOk);
    EXPECT_EQ(worker->PlaybackCount(), 1u);
    EXPECT_NE(worker->PlaybackHandleOf(cam), 0);
    EXPECT_EQ(Port(0).source, 0u);
    EXPECT_EQ(Port(1).source, 2u);
    EXPECT_EQ(Port(1).deviceId, cam);
    EXPECT_EQ(BoundPorts(), 1u);
    EXPECT_EQ(camera.PlaybacksStarted(), 2);
    EXPECT_TRUE(AdvanceUntil([&] { return camera.PlaybacksOpen() == 1; }, 10));
    EXPECT_TRUE(AdvanceUntil([&] { return Shows(1, Colour::Red, true); }, 10));

    // A stop ends the second at the camera too.
    EXPECT_EQ(StopPlayback(cam), 0xFFFFFFFFu);
    EXPECT_EQ(worker->PlaybackCount(), 0u);
    EXPECT_EQ(BoundPorts(), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return camera.PlaybacksOpen() == 0; }, 10));
}

} // namespace
