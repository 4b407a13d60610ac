// Voice talk through the live worker's mailbox, against the DVR simulator's
// talk (which announces a talk format and echoes every block it receives)
// and the null audio backend, which is fed the microphone's samples and
// keeps what was played: blocks go out encoded, the echo comes back decoded
// and played, mute and the live-audio mute wish, refusals, a second talk with
// another device, and the camera path. CWaveIn on its own at the end.
#include "CIpcSimulator.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "VideoTestWindow.h"
#include "common/TempDir.h"
#include "media/NullAudio.h"
#include "media/WaveFormat.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CVoiceTalk.h"
#include "orvo/engine/CWaveIn.h"
#include "orvo/engine/EngineReport.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::media::NullAudioBackend;
using platform::media::ScopedAudioBackend;

constexpr size_t kBlockSamples = 1600; // 3200 bytes, 200 ms at 8 kHz

using workers_video::AdvanceUntil;

/** An 18-byte wave format block. */
dvrsim::Bytes Format(uint16_t tag, uint32_t rate, uint16_t blockAlign) {
    platform::media::WAVEFORMATEX f;
    f.wFormatTag = tag;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.nAvgBytesPerSec = rate * 2;
    f.nBlockAlign = blockAlign;
    f.wBitsPerSample = 16;
    f.cbSize = 0;
    dvrsim::Bytes bytes(platform::media::kWaveFormatBytes);
    platform::media::EncodeWaveFormat(f, bytes.data());
    return bytes;
}

/** `count` samples of a tone. */
std::vector<int16_t> Tone(size_t count, double step = 0.21) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * step));
    return samples;
}

/** A DVR simulator with talk: accepts, announces `format`, echoes. */
struct TalkDvr {
    explicit TalkDvr(const dvrsim::Bytes& format) {
        device.SetCredentials("admin", "secret");
        device.Talk().SetFormat(format);
    }
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    dvrsim::DvrSimTalk& Talk() { return device.Talk(); }
};

class VoiceTalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        ASSERT_TRUE(dvrA.server.Start());
        tree = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(tree->LoadTree(), 1);
        region = tree->AddRegion(0, "site");
        nodeA = AddOnline("dvr a", dvrA.server.Port(), 0);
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
        dvrA.server.Stop();
        SORVANE::SORVANE_Cleanup();
        orvo::engine::SetEngineErrorReporter(nullptr);
    }

    uint32_t AddOnline(const char* name, uint16_t port, uint32_t kind) {
        const uint32_t id =
            tree->AddDevice(region, name, "127.0.0.1", port, "admin", "secret", 4, kind);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(tree->StartReconnectThread(), 1);
        EXPECT_TRUE(AdvanceUntil([&] { return tree->HasSession(id); }, 50));
        return id;
    }

    /** SendAndWait from mailbox 0; the answer's status word. */
    uint32_t Ask(uint32_t id, const std::vector<uint8_t>& payload) {
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, id, payload, &out), BUS_WAIT_OK);
        BusWord word;
        const bool ok = BusWord::Decode(out.Payload(), &word);
        CMessageBus::FreeMessage(&out);
        return ok ? word.value : 0xFFFFFFFFu;
    }
    uint32_t Talk(uint32_t id, uint32_t node) {
        std::vector<uint8_t> payload;
        TalkRequest{node}.Encode(&payload);
        EXPECT_EQ(payload.size(), TalkRequest::kSize);
        return Ask(id, payload);
    }
    /** Posts an AudioControl, then waits for a query behind it (the worker
     *  handles its mail in order). */
    void Audio(uint32_t id, uint32_t flags, uint32_t volume, uint32_t mute) {
        std::vector<uint8_t> payload;
        AudioControl{flags, 0, 0, volume, mute}.Encode(&payload);
        bus.Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, id, payload.data(),
                 static_cast<uint32_t>(payload.size()));
        std::vector<uint8_t> query;
        LiveQuery{4096, 0}.Encode(&query);
        Ask(BUS_MSG_LIVE_QUERY, query);
    }
    /** Feeds microphone samples and waits until the capture took them all. */
    void Speak(const std::vector<int16_t>& samples) {
        audio.Feed(samples.data(), samples.size());
        EXPECT_TRUE(audio.WaitPendingCapture(0, 10000));
    }
    CVoiceTalk& Session() { return worker->VoiceTalk(); }

    NullAudioBackend audio;
    ScopedAudioBackend scopedAudio{audio};
    testing_support::TempDir dir;
    TalkDvr dvrA{Format(17, 8000, 168)};
    std::unique_ptr<CDeviceTreeManager> tree;
    uint32_t region = 0;
    uint32_t nodeA = 0;
    CMessageBus bus;
    std::unique_ptr<CLiveWorker> worker;
};

TEST_F(VoiceTalkTest, MicrophoneGoesOutEncodedAndTheEchoIsDecodedAndPlayedUnlessMuted) {
    // The operator's live mute wish is 1 before the talk.
    Audio(BUS_MSG_LIVE_AUDIO, AudioControl::kMute, 0, 1);
    EXPECT_EQ(worker->LiveMute(), 1u);

    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_OK);
    EXPECT_TRUE(worker->TalkActive());
    EXPECT_EQ(dvrA.Talk().Starts(), 1u);
    ASSERT_TRUE(AdvanceUntil([&] { return Session().IsReady(); }));
    const auto format = Session().DeviceFormat();
    EXPECT_EQ(dvrsim::Bytes(format.begin(), format.end()), Format(17, 8000, 168));
    EXPECT_GT(Session().DecoderHandle(), 0);
    EXPECT_GT(Session().EncoderHandle(), 0);

    // Two microphone blocks reach the device as two 840-byte talk blocks, and
    // their echo is played: close to what was spoken.
    const std::vector<int16_t> tone = Tone(2 * kBlockSamples);
    Speak(tone);
    ASSERT_TRUE(AdvanceUntil([&] { return dvrA.Talk().Blocks().size() >= 2; }));
    for (const dvrsim::Bytes& block : dvrA.Talk().Blocks())
        EXPECT_EQ(block.size(), CVoiceTalk::kEncodedBufferSize);
    EXPECT_EQ(dvrA.Talk().BadBlocks(), 0u);
    ASSERT_TRUE(AdvanceUntil([&] { return audio.PlayedCount() >= tone.size(); }));
    const std::vector<int16_t> played = audio.Played();
    ASSERT_EQ(played.size(), tone.size());
    double signal = 0, error = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
        signal += double(tone[i]) * tone[i];
        error += (double(played[i]) - tone[i]) * (double(played[i]) - tone[i]);
    }
    EXPECT_LT(error, signal / 16) << "the echo does not sound like the microphone";

    // A block of another size is dropped before the encoder.
    std::vector<uint8_t> odd(CVoiceTalk::kPcmBufferSize - 2, 0x11);
    const uint64_t sent = Session().BlocksSent();
    CVoiceTalk::CaptureCallback(&Session(), odd.data(), static_cast<uint32_t>(odd.size()));
    EXPECT_EQ(Session().BlocksSent(), sent);

    // Muted (TALK_AUDIO flag 4): the echo is decoded, not played.
    Audio(BUS_MSG_TALK_AUDIO, AudioControl::kMute, 0, 1);
    const uint64_t decoded = Session().BlocksDecoded();
    Speak(Tone(kBlockSamples));
    ASSERT_TRUE(AdvanceUntil([&] { return Session().BlocksDecoded() > decoded; }));
    EXPECT_EQ(audio.PlayedCount(), tone.size());
    EXPECT_EQ(dvrA.Talk().Blocks().size(), 3u); // the odd block never went out
    // A volume (flag 2) unmutes.
    Audio(BUS_MSG_TALK_AUDIO, AudioControl::kVolume, 50, 0);
    Speak(Tone(kBlockSamples));
    ASSERT_TRUE(AdvanceUntil([&] { return audio.PlayedCount() >= tone.size() + kBlockSamples; }));

    // Live audio stays muted while talking; the wish changes.
    Audio(BUS_MSG_LIVE_AUDIO, AudioControl::kMute, 0, 0);
    EXPECT_EQ(worker->LiveMute(), 1u);
    EXPECT_EQ(worker->LiveMuteWish(), 0u);

    // Stop: the device is told, capture ends, the wish comes back.
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, nodeA), TALK_STATUS_OK);
    EXPECT_FALSE(worker->TalkActive());
    EXPECT_FALSE(Session().Capture().IsOpen());
    EXPECT_EQ(worker->LiveMute(), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return dvrA.Talk().Stops() == 1; }));
}

TEST_F(VoiceTalkTest, RefusalsLeaveNothingRunningAndStopWithoutTalkStaysLocal) {
    // Stop without a talk: true (status 0), nothing sent to the device. The
    // refused start below travels the same connection after it, so a stop
    // sent here would have been counted before the start.
    EXPECT_EQ(Talk(BUS_MSG_STOP_TALK, nodeA), TALK_STATUS_OK);

    // The device refuses: status 3, the microphone closed again, mute unchanged.
    dvrA.Talk().SetAccept(false);
    EXPECT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_FAILED);
    EXPECT_EQ(dvrA.Talk().Starts(), 1u);
    EXPECT_EQ(dvrA.Talk().Stops(), 0u);
    EXPECT_EQ(audio.CaptureOpens(), 1u);
    EXPECT_FALSE(Session().Capture().IsOpen());
    EXPECT_FALSE(Session().IsActive());
    EXPECT_FALSE(worker->TalkActive());
    EXPECT_EQ(worker->LiveMute(), 0u);

    // The capture thread cannot start: reported, status 3, device not asked.
    std::mutex lock;
    std::vector<std::string> reports;
    orvo::engine::SetEngineErrorReporter([&](const std::string&, const std::string& message) {
        std::lock_guard<std::mutex> guard(lock);
        reports.push_back(message);
    });
    Session().Capture().SetThreadStarter(
        [](ThreadEntry, void*, RunningFlag*) -> ThreadHandle* { return nullptr; });
    dvrA.Talk().SetAccept(true);
    EXPECT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_FAILED);
    EXPECT_EQ(dvrA.Talk().Starts(), 1u);
    EXPECT_FALSE(Session().Capture().IsOpen());
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], "Create Thread Failed!");
    }

    // The microphone does not open: status 3, device not asked.
    Session().Capture().SetThreadStarter(nullptr);
    audio.SetOpenFails(true);
    EXPECT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_FAILED);
    audio.SetOpenFails(false);
    EXPECT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_OK);
    EXPECT_EQ(dvrA.Talk().Starts(), 2u);
    // A second start while talking is refused and keeps the talk.
    EXPECT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_FAILED);
    EXPECT_TRUE(worker->TalkActive());
    EXPECT_EQ(worker->LiveMute(), 1u);
}

TEST_F(VoiceTalkTest, ATalkWithAnotherDeviceSetsUpAfreshAndStoppingTheWorkerEndsTheTalk) {
    TalkDvr dvrB{Format(17, 8000, 84)};
    ASSERT_TRUE(dvrB.server.Start());
    const uint32_t nodeB = AddOnline("dvr b", dvrB.server.Port(), 0);
    const uint32_t handleA = tree->GetDeviceHandle(nodeA);

    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_OK);
    ASSERT_TRUE(AdvanceUntil([&] { return Session().IsReady(); }));
    const int32_t decoderA = Session().DecoderHandle();
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, nodeA), TALK_STATUS_OK);
    // The first talk's decoder is gone.
    uint8_t in[CVoiceTalk::kEncodedBufferSize] = {}, out[CVoiceTalk::kPcmBufferSize];
    int32_t outLength = sizeof out;
    EXPECT_EQ(tree->DecodeAudioFrame(handleA, decoderA, in, sizeof in, out, &outLength), 0);

    // The second device's own format and codecs; its blocks go to it alone.
    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeB), TALK_STATUS_OK);
    ASSERT_TRUE(AdvanceUntil([&] { return Session().IsReady(); }));
    const auto format = Session().DeviceFormat();
    EXPECT_EQ(dvrsim::Bytes(format.begin(), format.end()), Format(17, 8000, 84));
    EXPECT_GT(Session().DecoderHandle(), 0);
    Speak(Tone(kBlockSamples));
    ASSERT_TRUE(AdvanceUntil([&] { return dvrB.Talk().Blocks().size() == 1; }));
    ASSERT_TRUE(AdvanceUntil([&] { return audio.PlayedCount() == kBlockSamples; }));
    EXPECT_TRUE(dvrA.Talk().Blocks().empty());
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, nodeB), TALK_STATUS_OK);

    // A device format of another tag: the talk runs and carries no audio.
    dvrA.Talk().SetFormat(Format(6, 8000, 1));
    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_OK);
    ASSERT_TRUE(AdvanceUntil([&] { return Session().DeviceFormat()[0] == 6; }));
    EXPECT_FALSE(Session().IsReady());
    EXPECT_EQ(Session().DecoderHandle(), 0);
    const uint64_t sent = Session().BlocksSent();
    Speak(Tone(kBlockSamples));
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, nodeA), TALK_STATUS_OK); // joins the capture thread
    EXPECT_EQ(Session().BlocksSent(), sent);

    // A talk left running when the worker stops is stopped with it.
    dvrB.Talk().SetFormat(Format(17, 8000, 84));
    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeB), TALK_STATUS_OK);
    worker->Stop();
    EXPECT_FALSE(worker->TalkActive());
    EXPECT_FALSE(Session().IsActive());
    EXPECT_FALSE(Session().Capture().IsOpen());
    EXPECT_EQ(worker->LiveMute(), 0u);
    EXPECT_TRUE(AdvanceUntil([&] { return dvrB.Talk().Stops() == 2; }));
    worker.reset();
    tree->StopReconnectThread();
    tree->UnloadTree();
    tree.reset();
    dvrB.server.Stop();
}

// Talk format frames handed to the session directly: a frame shorter than the
// format block is ignored; once a format is stored, later ones are too.
TEST_F(VoiceTalkTest, ShortAndLaterFormatFramesAreIgnored) {
    dvrA.Talk().SetFormat({});
    ASSERT_EQ(Talk(BUS_MSG_START_TALK, nodeA), TALK_STATUS_OK);
    _sorvane_frame_info info{};
    info.frameType = kFrameTypeTalkFormat;
    dvrsim::Bytes format = Format(17, 8000, 168);
    info.dataLength = CVoiceTalk::kFormatSize - 1;
    CVoiceTalk::TalkCallback(info, format.data(), &Session());
    EXPECT_FALSE(Session().IsReady());
    EXPECT_EQ(Session().DeviceFormat()[8], 0); // no rate stored
    info.dataLength = CVoiceTalk::kFormatSize;
    CVoiceTalk::TalkCallback(info, format.data(), &Session());
    EXPECT_TRUE(Session().IsReady());
    const int32_t decoder = Session().DecoderHandle();
    dvrsim::Bytes other = Format(17, 16000, 2);
    CVoiceTalk::TalkCallback(info, other.data(), &Session());
    EXPECT_EQ(Session().DecoderHandle(), decoder);
    EXPECT_EQ(Session().DeviceFormat()[4], format[4]);
    // Talk audio of eight blocks decodes no more than the PCM buffer holds.
    const std::vector<int16_t> tone = Tone(kBlockSamples);
    std::vector<uint8_t> block(CVoiceTalk::kEncodedBufferSize);
    int32_t blockLength = static_cast<int32_t>(block.size());
    ASSERT_EQ(tree->EncodeAudioFrame(nodeA, Session().EncoderHandle(),
                                     reinterpret_cast<uint8_t*>(const_cast<int16_t*>(tone.data())),
                                     CVoiceTalk::kPcmBufferSize, block.data(), &blockLength),
              1);
    ASSERT_EQ(blockLength, static_cast<int32_t>(CVoiceTalk::kEncodedBufferSize));
    std::vector<uint8_t> big;
    for (int i = 0; i < 8; ++i)
        big.insert(big.end(), block.begin(), block.end());
    info.frameType = kFrameTypeTalkAudio;
    info.dataLength = static_cast<uint32_t>(big.size());
    CVoiceTalk::TalkCallback(info, big.data(), &Session());
    EXPECT_EQ(Session().BlocksDecoded(), 1u);
    ASSERT_TRUE(AdvanceUntil([&] { return audio.PlayedCount() >= kBlockSamples; }));
    EXPECT_EQ(audio.PlayedCount(), kBlockSamples);
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, nodeA), TALK_STATUS_OK);
}

// The camera path: the SDK's own talk (StartVoiceCom without a callback);
// the session does not run.
TEST_F(VoiceTalkTest, ACameraTalksThroughTheSdksOwnPath) {
    ipcsim::CIpcSimulator camera;
    ASSERT_TRUE(camera.Start());
    const uint32_t cam =
        tree->AddDevice(region, "camera", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
    ASSERT_NE(cam, 0u);
    ASSERT_TRUE(AdvanceUntil([&] { return tree->HasSession(cam); }, 50));
    ASSERT_EQ(tree->GetDeviceType(cam), 1);

    ASSERT_EQ(Talk(BUS_MSG_START_TALK, cam), TALK_STATUS_OK);
    EXPECT_TRUE(worker->TalkActive());
    EXPECT_FALSE(Session().IsActive());
    EXPECT_FALSE(Session().Capture().IsOpen()); // the session's microphone is not used
    EXPECT_EQ(worker->LiveMute(), 1u);
    EXPECT_TRUE(AdvanceUntil([&] { return camera.CountOf(0xD0EF) >= 1; }));
    ASSERT_EQ(Talk(BUS_MSG_STOP_TALK, cam), TALK_STATUS_OK);
    EXPECT_FALSE(worker->TalkActive());
    EXPECT_EQ(worker->LiveMute(), 0u);

    worker->Stop();
    worker.reset();
    tree->StopReconnectThread();
    tree->UnloadTree();
    tree.reset();
    camera.Stop();
}

// CWaveIn alone: 3200-byte blocks of what the microphone heard, on the capture
// thread; the return codes of a second start and a second stop.
TEST(WaveInTest, DeliversWholeBlocksAndKeepsItsReturnCodes) {
    NullAudioBackend audio;
    ScopedAudioBackend scoped(audio);
    struct Sink {
        static void OnBlock(void* context, uint8_t* data, uint32_t length) {
            auto* self = static_cast<Sink*>(context);
            std::lock_guard<std::mutex> guard(self->lock);
            self->blocks.emplace_back(data, data + length);
            self->threads.push_back(std::this_thread::get_id());
        }
        std::mutex lock;
        std::vector<std::vector<uint8_t>> blocks;
        std::vector<std::thread::id> threads;
    } sink;
    platform::media::WAVEFORMATEX pcm = platform::media::PcmWaveFormat(8000, 1);

    CWaveIn in;
    EXPECT_EQ(in.Stop(), CWaveIn::kNothingOpen);
    in.SetBufferSize(3200);
    ASSERT_EQ(in.Start(pcm, &Sink::OnBlock, &sink), CWaveIn::kStarted);
    EXPECT_EQ(in.Start(pcm, &Sink::OnBlock, &sink), CWaveIn::kAlreadyOpen);
    const std::vector<int16_t> tone = Tone(2 * kBlockSamples + 100);
    audio.Feed(tone.data(), tone.size());
    ASSERT_TRUE(audio.WaitPendingCapture(100, 10000));
    EXPECT_EQ(in.Stop(), CWaveIn::kStopped); // joins while the read waits for more
    EXPECT_EQ(in.Stop(), CWaveIn::kNothingOpen);
    ASSERT_EQ(sink.blocks.size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        ASSERT_EQ(sink.blocks[b].size(), 3200u);
        EXPECT_EQ(std::memcmp(sink.blocks[b].data(), tone.data() + b * kBlockSamples, 3200), 0);
        EXPECT_NE(sink.threads[b], std::this_thread::get_id());
    }
    // Not 16-bit PCM: the device does not open.
    pcm.wBitsPerSample = 8;
    EXPECT_EQ(in.Start(pcm, &Sink::OnBlock, &sink), CWaveIn::kOpenFailed);
}

} // namespace
