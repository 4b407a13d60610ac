// Live streams over TCP, UDP and multicast against the camera simulator, and
// the local recordings written by the stream thread.
#include "MediaFixture.h"

#include "CChannelStream.h"
#include "CFrameAssembler.h"

#include "common/H264TestStreams.h"
#include "os/ByteIo.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace pemtrix_test;

using testing_support::ReadFileBytes;

namespace {

/** A frame of n data bytes, each byte = seed + i. */
std::vector<uint8_t> MakeFrame(uint8_t type, size_t n, uint8_t seed) {
    // The built frame is longer than n: the 50-byte case further down gives 82 bytes, so 32 bytes
    // come on top of the data. The sink's items are compared with these full bytes, not with the
    // data alone.
    ipcsim::SimFrame f;
    f.type = type;
    f.data.resize(n);
    // The cast wraps at 256, so seed 1 gives 1, 2, ... 255, 0, 1. Frames with different seeds
    // differ from their first data byte.
    for (size_t i = 0; i < n; ++i)
        f.data[i] = static_cast<uint8_t>(seed + i);
    return ipcsim::BuildFrame(f, 7);
}

// The sink's address goes to the library as the callback's user pointer, and frames from each
// channel opened through these helpers end up in the one sink, whose count runs on for the whole
// test.
class StreamTest : public CameraTest {
protected:
    /** Registers the sink and opens the channel's stream, not yet started. */
    void Open(int transport, int channel = 0) {
        // The callback is registered before the stream is opened, so no frame can arrive while
        // there is nobody to take it.
        ASSERT_EQ(kv_net_registerChannelStreamCallback(handle, channel, &FrameSink::StreamCallback,
                                                       &sink),
                  0);
        ASSERT_EQ(kv_net_openChannelStream(handle, channel, transport, 0, 0), 0);
    }
    void OpenAndStart(int transport, int channel = 0) {
        // A failed ASSERT in Open returns from Open only; this wrapper makes the failure end the
        // present helper as well, before it starts a stream that was never opened.
        ASSERT_NO_FATAL_FAILURE(Open(transport, channel));
        // The status is already 1 after the open, before the stream is started, so it can't be
        // used to tell whether frames are flowing.
        EXPECT_EQ(kv_net_getChannelStatus(handle, channel), 1);
        ASSERT_EQ(kv_net_startChannelStream(handle, channel, 0, 0), 0);
    }
    FrameSink sink;
};

/** Each transport; multicast runs inside a network namespace of its own. */
class StreamTransport : public StreamTest, public ::testing::WithParamInterface<int> {
protected:
    /** True when the caller is to return (the test ran, or was skipped, elsewhere). */
    bool Elsewhere() {
        // Transport 3 is multicast, the one value that needs a network of its own; TCP (1) and UDP
        // (2) go on in the current process.
        if (GetParam() != 3)
            return false;
        if (RunInNetworkNamespace())
            return true;
        // The parameter has to be in place before the test logs in and opens the stream, as the
        // group is worked out from it.
        sim.SetParam(0xB005, std::vector<uint8_t>(96, 0)); // the group from the address
        return false;
    }
};

} // namespace

TEST_P(StreamTransport, ClipArrivesAsWholeFramesInOrder) {
    if (Elsewhere())
        return;
    const auto& clip = TestClip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg with libx264 is needed to make the test clip";
    sim.SetFrames(clip);
    Login();
    OpenAndStart(GetParam());
    const auto expected = ClipFrames(clip);
    // Waiting gives the count only. The comparison of the whole lists then shows a frame that is
    // lost, changed, doubled or out of order.
    ASSERT_TRUE(sink.WaitFor(expected.size()));
    EXPECT_EQ(sink.Items(), expected);
    EXPECT_EQ(kv_net_closeChannelStream(handle, 0, 0, 0), 0);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
    // The simulator counts the message on its own side of the connection, perhaps after the close
    // has returned, so the test waits up to five seconds instead of reading the count once.
    EXPECT_TRUE(sim.WaitForCount(0xA004, 1, 5000));
}

TEST_P(StreamTransport, PackOfANewFrameMidwayDropsTheUnfinishedFrame) {
    if (Elsewhere())
        return;
    // Frame 1 is cut short by frame 2's packs; frame 3 follows whole.
    const auto f1 = MakeFrame(1, 3000, 1), f2 = MakeFrame(2, 2000, 2), f3 = MakeFrame(2, 900, 3);
    // At 1400 bytes a pack, f1 makes three packs, f2 two and f3 one. The script relies on these
    // numbers when it indexes p1[2], p2[1] and p3[0], so the frame sizes can't be changed freely.
    auto p1 = ipcsim::CutFrame(1, f1, 1400), p2 = ipcsim::CutFrame(2, f2, 1400),
         p3 = ipcsim::CutFrame(3, f3, 1400);
    std::vector<std::vector<uint8_t>> script = {p1[0], p1[1], p2[0], p2[1], p1[2], p3[0]};
    sim.SetLivePacks(script);
    Login();
    OpenAndStart(GetParam());
    ASSERT_TRUE(sink.WaitFor(2));
    // Frame 2 completes, then the stray last pack of frame 1 starts a frame that
    // never completes and is replaced by frame 3.
    ASSERT_TRUE(sim.WaitForCount(0xA005, 1, 5000));
    std::vector<std::vector<uint8_t>> items;
    // The condition fetches the items anew on each pass, so the loop stops as soon as two are
    // there, or after 100 waits of 10 ms.
    for (int i = 0; i < 100 && (items = sink.Items()).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly two: a third item would mean that one of the pieces of frame 1 had been handed on as
    // a frame.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], f2);
    EXPECT_EQ(items[1], f3);
}

TEST_P(StreamTransport, PacksBeyondTheirLimitsDropOnlyTheirFrame) {
    if (Elsewhere())
        return;
    const auto good = MakeFrame(1, 500, 9);
    std::vector<std::vector<uint8_t>> script;
    // A partial pack of more than 1400 bytes (TCP) or a datagram over 1424
    // bytes (UDP), a frame announcing more than 819,200 bytes, a pack that
    // overruns its announced frame, then a good frame.
    const auto big = MakeFrame(2, 1500, 1);
    script.push_back(ipcsim::BuildPack(1, 1500, big.data(), 1450, false));
    std::vector<uint8_t> some(100, 7);
    // The announced size leaves out the 32 extra bytes, so 819200 stands for a frame of 819232
    // bytes, above the limit, although the pack itself carries just 100.
    script.push_back(ipcsim::BuildPack(2, 819200, some.data(), some.size(), false));
    const auto small = MakeFrame(2, 50, 3);
    script.push_back(ipcsim::BuildPack(3, 50, small.data(), 60, false)); // 60 of 82, fine
    script.push_back(ipcsim::BuildPack(3, 50, small.data(), 60, false)); // 120 > 82: overrun
    for (auto& p : ipcsim::CutFrame(4, good, 1400))
        script.push_back(p);
    // The good frame goes last, so its arrival shows that the three bad ones before it neither
    // ended the stream nor left a half-filled frame in its way.
    sim.SetLivePacks(script);
    Login();
    OpenAndStart(GetParam());
    ASSERT_TRUE(sink.WaitFor(1));
    ASSERT_TRUE(sim.WaitForCount(0xA005, 1, 5000));
    // A dropped frame can't be waited for. The pause gives one that was wrongly kept the time to
    // reach the sink before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(sink.Count(), 1u);
    EXPECT_EQ(sink.Items()[0], good);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 1); // the stream goes on
}

INSTANTIATE_TEST_SUITE_P(Transports, StreamTransport, ::testing::Values(1, 2, 3),
                         [](const auto& info) {
                             // The name becomes the end of the test's name, such as
                             // Transports/StreamTransport.ClipArrivesAsWholeFramesInOrder/Udp,
                             // which is what a test filter has to match.
                             return info.param == 1 ? "Tcp" : info.param == 2 ? "Udp" : "Multicast";
                         });

TEST_F(StreamTest, WholeFramePacksOverTcpAndTheirSizeCheck) {
    const auto f1 = MakeFrame(1, 4000, 1), f2 = MakeFrame(2, 100, 2);
    std::vector<std::vector<uint8_t>> script;
    // The last argument marks a pack that holds a whole frame. Such a pack may be longer than the
    // 1400 bytes allowed for a partial one: this one carries more than 4000.
    script.push_back(ipcsim::BuildPack(1, 4000, f1.data(), f1.size(), true));
    // One byte less than the announced frame needs. The pack is dropped but the stream stays in
    // step, so the same frame sent in full as number 3 still arrives and is the second item.
    script.push_back(ipcsim::BuildPack(2, 100, f2.data(), f2.size() - 1, true)); // size differs
    script.push_back(ipcsim::BuildPack(3, 100, f2.data(), f2.size(), true));
    sim.SetLivePacks(script);
    Login();
    OpenAndStart(1);
    ASSERT_TRUE(sink.WaitFor(2));
    EXPECT_EQ(sink.Items(), (std::vector<std::vector<uint8_t>>{f1, f2}));
}

TEST_F(StreamTest, WholePackAboveTheFrameBufferEndsTheTcpStream) {
    // A bare 24-byte pack header with no payload behind it, so the stream has to end on the header
    // alone. The fields at 4 and 8 agree with each other, 819169 + 32 = 819201, and the total is
    // one byte above the 819200 limit. Byte 20 marks the pack as whole.
    std::vector<uint8_t> head(24, 0);
    platform::os::PutU32(head.data() + 4, 819201 - 32);
    platform::os::PutU32(head.data() + 8, 819201);
    head[20] = 1;
    sim.SetLivePacks({head});
    Login();
    OpenAndStart(1);
    // The stream ends on its own thread, so the status is polled for at most 500 waits of 10 ms,
    // about five seconds.
    for (int i = 0; i < 500 && kv_net_getChannelStatus(handle, 0) == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
    // Closing a stream that has already ended by itself still succeeds.
    EXPECT_EQ(kv_net_closeChannelStream(handle, 0, 0, 0), 0);
}

TEST_F(StreamTest, SpoofedDatagramIsIgnored) {
    // Both frames are well formed and of the same size; they differ in their data alone, so
    // nothing but the sender's address can tell them apart.
    const auto real = MakeFrame(1, 300, 1), fake = MakeFrame(1, 300, 99);
    sim.SetLivePacks(ipcsim::CutFrame(5, real, 1400));
    Login();
    // Opened but not started: the socket can receive while the camera sends nothing yet, which
    // lets the foreign datagram come first.
    ASSERT_NO_FATAL_FAILURE(Open(2));
    // A whole, valid frame from 127.0.0.2 before the camera's own.
    sim.SendSpoofedDatagram(ipcsim::CutFrame(4, fake, 1400)[0]);
    // Gives the foreign datagram time to reach the socket before the camera is told to start.
    // Without it the order of the two frames would be left to chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exactly one item: had the foreign frame been accepted, it would stand in front of the real
    // one.
    EXPECT_EQ(sink.Items(), std::vector<std::vector<uint8_t>>{real});
}

TEST_F(StreamTest, BadTransportOrChannelOpensNothing) {
    Login();
    // Pairs are channel first, then transport. The first element spells out std::pair because the
    // type of the list is deduced from it; the plain braces after it can't give one.
    for (auto [channel, transport] : {std::pair{0, 0}, {0, 4}, {0, -1}, {89, 1}, {-1, 1}}) {
        EXPECT_EQ(kv_net_openChannelStream(handle, channel, transport, 0, 0), -1)
            << channel << " " << transport;
    }
    // The bad arguments are refused locally: no open message has reached the camera.
    EXPECT_EQ(sim.CountOf(0xA003), 0u);
    EXPECT_EQ(kv_net_closeChannelStream(handle, 89, 0, 0), -1);
    EXPECT_EQ(kv_net_registerChannelStreamCallback(handle, 89, nullptr, nullptr), -1);
}

TEST_F(StreamTest, RefusedOrUnansweredOpenFails) {
    Login();
    sim.SetStatus(0xA003, 1);
    EXPECT_EQ(kv_net_openChannelStream(handle, 0, 1, 0, 0), -1);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
    // The status is put back to 0 first, so that the second failure comes from the silence alone
    // and not from the refusal before it.
    sim.SetStatus(0xA003, 0);
    sim.SetMute(true);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_openChannelStream(handle, 0, 2, 0, 0); }), -1);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
}

TEST_F(StreamTest, LogoutStopsOpenStreams) {
    // The looped frame keeps both streams busy, so the logout meets them while frames are still
    // being delivered.
    sim.SetLiveLoop(true);
    sim.SetLiveRate(2000000);
    sim.SetFrames({ipcsim::SimFrame{1, std::vector<uint8_t>(2000, 1)}});
    Login();
    OpenAndStart(1);
    // The second argument is the channel: UDP on channel 3 runs beside TCP on channel 0, and both
    // feed the same sink.
    OpenAndStart(2, 3);
    ASSERT_TRUE(sink.WaitFor(2));
    EXPECT_EQ(kv_net_userLogout(handle), 0);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 3), 0);
    // Read after the logout has returned. A higher count 50 ms later would mean that a callback
    // can still run once the session is over.
    const size_t after = sink.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sink.Count(), after);
}

TEST(MulticastGroup, FormulaFromTheAddressAndFromTheNetworkBlock) {
    using pemtrix::CChannelStream;
    // In the three cases here the last byte equals 16 times the last argument plus the third one:
    // 16 + 0 = 16, 0 + 2 = 2 and 16 + 1 = 17.
    EXPECT_EQ(CChannelStream::MulticastGroup(nullptr, "192.168.1.100", 0, 1), "237.105.204.16");
    uint8_t block[92] = {};
    // A block whose byte 55 is zero gives the same first three bytes as no block at all: both take
    // them from the address string.
    EXPECT_EQ(CChannelStream::MulticastGroup(block, "192.168.1.100", 2, 0), "237.105.204.2");
    // With byte 55 set, the address comes from bytes 4 to 7 of the block. The address string is
    // the same as before, yet the group changes.
    block[55] = 1;
    block[4] = 10, block[5] = 20, block[6] = 30, block[7] = 36; // sum 96: 96 % 16 = 0
    EXPECT_EQ(CChannelStream::MulticastGroup(block, "192.168.1.100", 1, 1), "223.60.66.17");
}

class MulticastTest : public StreamTest {};

TEST_F(MulticastTest, SpoofedMulticastDatagramIsIgnoredAnd223GroupFails) {
    if (RunInNetworkNamespace())
        return;
    std::vector<uint8_t> block(96, 0);
    sim.SetParam(0xB005, block);
    const auto real = MakeFrame(1, 300, 1), fake = MakeFrame(1, 300, 99);
    sim.SetLivePacks(ipcsim::CutFrame(5, real, 1400));
    Login();
    ASSERT_NO_FATAL_FAILURE(Open(3));
    // The camera must have seen the open before the foreign datagram is sent, so that the datagram
    // comes within the life of the stream.
    ASSERT_TRUE(sim.WaitForCount(0xA003, 1, 5000));
    sim.SendSpoofedDatagram(ipcsim::CutFrame(4, fake, 1400)[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sink.Items(), std::vector<std::vector<uint8_t>>{real});
    EXPECT_EQ(kv_net_closeChannelStream(handle, 0, 0, 0), 0);

    // A network block whose formula gives 223.x: reported and refused.
    block[55] = 1;
    sim.SetParam(0xB005, block);
    EXPECT_EQ(kv_net_openChannelStream(handle, 0, 3, 0, 0), -1);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
}

// ---- Recording -------------------------------------------------------------

class RecordTest : public StreamTest {
protected:
    testing_support::TempDir dir;
};

TEST_F(RecordTest, RawRecordingStartsAtTheFirstKeyFrame) {
    const auto p = MakeFrame(2, 700, 1), k = MakeFrame(1, 900, 2), a = MakeFrame(3, 64, 3),
               k2 = MakeFrame(10, 300, 4);
    std::vector<std::vector<uint8_t>> script;
    uint32_t id = 1;
    // Each frame fits in one pack, so the ids run from 1 to 6. The two leading P-frames are the
    // ones that must not get into the file.
    for (const auto* f : {&p, &p, &k, &a, &p, &k2})
        for (auto& pack : ipcsim::CutFrame(id++, *f, 1400))
            script.push_back(pack);
    sim.SetLivePacks(script);
    Login();
    ASSERT_NO_FATAL_FAILURE(Open(1));
    const std::string path = (dir.path() / "rec.raw").string();
    // Recording begins between the open and the start, so it sees the stream from its very first
    // frame and has to skip the leading ones itself.
    ASSERT_EQ(kv_net_startRecord(handle, 0, path.c_str(), KV_FILE_RAW), 0);
    EXPECT_EQ(kv_net_getRecordStatus(handle, 0), KV_RECORD_ON);
    EXPECT_TRUE(sim.WaitForCount(0xA830, 1, 5000)); // a key frame is asked for
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    // All six frames reach the sink, including the two that are not recorded. Stopping the
    // recording any earlier could cut the file short.
    ASSERT_TRUE(sink.WaitFor(6));
    EXPECT_EQ(kv_net_stopRecord(handle, 0), 0);
    std::vector<uint8_t> expected;
    for (const auto* f : {&k, &a, &p, &k2})
        expected.insert(expected.end(), f->begin(), f->end());
    // A raw file is the frames joined end to end, each with its own header bytes and with nothing
    // added between them.
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(kv_net_getRecordStatus(handle, 0), KV_RECORD_IDLE);
}

TEST_F(RecordTest, FailedWriteStopsTheRecordingAndIsReported) {
    sim.SetLivePacks(ipcsim::CutFrame(1, MakeFrame(1, 500, 1), 1400));
    Login();
    OpenAndStart(1);
    // /dev/full takes the open and refuses every write, as a full disk does.
    ASSERT_EQ(kv_net_startRecord(handle, 0, "/dev/full", KV_FILE_RAW), 0);
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(kv_net_getRecordStatus(handle, 0), KV_RECORD_WRITE_FAILED);
    // Stopping a recording that has already failed still succeeds, and the stream itself stays
    // open: a failed write ends the file, not the live picture.
    EXPECT_EQ(kv_net_stopRecord(handle, 0), 0);
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 1);
}

TEST_F(RecordTest, RecordingRefusals) {
    Login();
    // Each call spoils one thing while the rest stays valid: the file kind, the directory, the
    // channel, then the handle.
    EXPECT_EQ(kv_net_startRecord(handle, 0, (dir.path() / "x").c_str(), 2), -1);
    EXPECT_EQ(kv_net_startRecord(handle, 0, "/nonexistent-dir/x.raw", KV_FILE_RAW), -1);
    EXPECT_EQ(kv_net_startRecord(handle, 89, (dir.path() / "x").c_str(), KV_FILE_RAW), -1);
    EXPECT_EQ(kv_net_startRecord(0, 0, (dir.path() / "x").c_str(), KV_FILE_RAW), -1);
}

TEST_F(RecordTest, AviRecordingOfTheClipPlaysInFfprobe) {
    const auto& clip = TestClip();
    ASSERT_FALSE(clip.empty());
    // Two P-frames first: the file starts at the first key frame.
    std::vector<ipcsim::SimFrame> frames(clip.begin() + 3, clip.begin() + 5);
    // The whole clip follows the two extra frames, so the sink gets two frames more than the file
    // should hold. Taking elements 3 and 4 needs a clip of at least five frames.
    frames.insert(frames.end(), clip.begin(), clip.end());
    sim.SetFrames(frames);
    Login();
    ASSERT_NO_FATAL_FAILURE(Open(1));
    const std::string path = (dir.path() / "rec.avi").string();
    ASSERT_EQ(kv_net_startRecord(handle, 0, path.c_str(), KV_FILE_AVI), 0);
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(frames.size()));
    EXPECT_EQ(kv_net_stopRecord(handle, 0), 0);
    // The probe's text is codec, width, height and frame count. A count of clip.size() shows that
    // the two leading frames were left out and no later one was lost.
    EXPECT_EQ(ProbeVideo(path), "h264,160,120," + std::to_string(clip.size()));
}

TEST_F(RecordTest, ASecondStartKeepsTheOpenFileAndAReopenWaitsForTheNextKeyFrame) {
    const auto k = MakeFrame(1, 200, 1), p = MakeFrame(2, 100, 2);
    std::vector<std::vector<uint8_t>> script;
    uint32_t id = 1;
    for (const auto* f : {&k, &p})
        for (auto& pack : ipcsim::CutFrame(id++, *f, 1400))
            script.push_back(pack);
    sim.SetLivePacks(script);
    Login();
    const std::string first = (dir.path() / "first.raw").string();
    const std::string second = (dir.path() / "second.raw").string();
    ASSERT_NO_FATAL_FAILURE(Open(1));
    ASSERT_EQ(kv_net_startRecord(handle, 0, first.c_str(), KV_FILE_RAW), 0);
    ASSERT_EQ(kv_net_startRecord(handle, 0, second.c_str(), KV_FILE_RAW), 0);
    EXPECT_FALSE(std::filesystem::exists(second)); // only the path was stored
    // The start replays the two-pack script, and the sink goes on counting across the reopen: two
    // frames after this start, four after the next.
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(2));
    // Reopening the stream clears the recording flag but keeps the file.
    ASSERT_EQ(kv_net_openChannelStream(handle, 0, 1, 0, 0), 0);
    EXPECT_EQ(kv_net_getRecordStatus(handle, 0), KV_RECORD_IDLE);
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    ASSERT_TRUE(sink.WaitFor(4));
    EXPECT_EQ(kv_net_stopRecord(handle, 0), 0);
    // The file holds k and p once although the sink got each of them twice: the second pair came
    // while the recording flag was cleared.
    std::vector<uint8_t> expected(k);
    expected.insert(expected.end(), p.begin(), p.end());
    EXPECT_EQ(ReadFileBytes(first), expected);
}

namespace {
// Calls back into the library from the stream's own thread and leaves the results for the test
// thread, which is why they are atomic. Both start at 99, a value the test expects from neither
// call, to mean not called yet. The close result is stored last, so once it has changed the logout
// result is there as well.
struct SelfClose {
    int32_t handle = 0;
    std::atomic<int> closeResult{99};
    std::atomic<int> logoutResult{99};
    static void OnFrame(int32_t, int32_t channel, const uint8_t*, int32_t, void* user) {
        auto* self = static_cast<SelfClose*>(user);
        // The looped stream may deliver more frames; only the first one makes the two calls.
        if (self->closeResult.load() != 99)
            return;
        // The logout is tried before the close and must be refused, because the close that follows
        // still needs the session.
        self->logoutResult.store(kv_net_userLogout(self->handle));
        self->closeResult.store(kv_net_closeChannelStream(self->handle, channel, 0, 0));
    }
};
} // namespace

TEST_F(StreamTest, AFrameCallbackMayCloseItsStreamButNotEndTheSession) {
    sim.SetLiveLoop(true);
    sim.SetLiveRate(1000000);
    sim.SetFrames({ipcsim::SimFrame{1, std::vector<uint8_t>(500, 1)}});
    Login();
    SelfClose self;
    self.handle = handle;
    ASSERT_EQ(kv_net_registerChannelStreamCallback(handle, 0, &SelfClose::OnFrame, &self), 0);
    ASSERT_EQ(kv_net_openChannelStream(handle, 0, 1, 0, 0), 0);
    ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    for (int i = 0; i < 500 && self.closeResult.load() == 99; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(self.logoutResult.load(), -1);
    EXPECT_EQ(self.closeResult.load(), 0);
    // The close was called on the thread that it ends, so the status is polled and not expected to
    // be 0 at once.
    for (int i = 0; i < 500 && kv_net_getChannelStatus(handle, 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(kv_net_getChannelStatus(handle, 0), 0);
    // The thread that closed itself is joined by the next open.
    EXPECT_EQ(kv_net_openChannelStream(handle, 0, 1, 0, 0), 0);
    // Ends the session while self is still in scope, as the registered callback holds its address.
    EXPECT_EQ(kv_net_userLogout(handle), 0);
}
