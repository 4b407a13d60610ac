/*
 * Runs the transport against a simulated device over loopback sockets and checks framing in both
 * directions, keep-alives, dead links, removal, fairness between links and full send rings. The
 * fixture starts both ends; Open connects them under a key and directs received messages to a
 * recorder, which the transport's thread fills while the test polls it. A key names a link on the
 * transport's side and a peer id names it in the simulator. Long silences and send limits are
 * reached by pushing a test clock forward, so the order of clock steps and waits matters in those
 * tests.
 */
#include "CQuib_ConnectProcEx.h"
#include "CQuib_MultiNetComm.h"
#include "DvrSimServer.h"
#include "common/Waiting.h"
#include "net/Socket.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <sys/socket.h>

namespace {

using dvrsim::Bytes;
using platform::os::MonoMillis;
using platform::os::TestClock;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The step of 13 is odd, so the values repeat only after 256 bytes and lost or shifted bytes show.
// Different seeds tell messages apart.
Bytes CommPattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

using testing_support::Eventually;

/** What a receiver was given, per key. */
struct Recorder {
    // Guards the maps: the transport's thread writes them while the test reads.
    std::mutex lock;
    std::map<uint32_t, std::vector<Bytes>> messages;
    std::map<uint32_t, int> deadReports;
    // Optional. Runs on the transport's thread after a message is recorded, but not for a dead
    // report.
    std::function<void(uint32_t, const Bytes&)> onMessage;

    // Static because the transport takes a plain function and a user pointer, which here is the
    // recorder. A negative length reports a dead link and comes without data, so it is handled
    // before anything is copied.
    static int Receive(uint32_t key, void* user, const uint8_t* data, int32_t length) {
        auto* self = static_cast<Recorder*>(user);
        std::function<void(uint32_t, const Bytes&)> hook;
        Bytes copy;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            if (length < 0) {
                EXPECT_EQ(data, nullptr);
                ++self->deadReports[key];
                return 0;
            }
            copy.assign(data, data + length);
            self->messages[key].push_back(copy);
            hook = self->onMessage;
        }
        // The lock is released by now, so the hook may call the transport or read this recorder.
        // std::mutex is not recursive, and Messages called under it would hang.
        if (hook)
            hook(key, copy);
        return 0;
    }
    // Returns a copy, which the caller can compare while more messages arrive. A key not seen
    // before gets an empty list.
    std::vector<Bytes> Messages(uint32_t key) {
        std::lock_guard<std::mutex> guard(lock);
        return messages[key];
    }
    int Dead(uint32_t key) {
        std::lock_guard<std::mutex> guard(lock);
        return deadReports[key];
    }
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Start());
        ASSERT_TRUE(m_transport.Start(m_ringSize));
    }
    void TearDown() override {
        // The transport goes first. The recorder is declared after it and so destroyed before it,
        // and by then no thread may still be delivering messages.
        m_transport.Stop();
        m_sim.Stop();
    }

    /** Connects the transport to the simulator under key; returns the peer id. */
    int Open(uint32_t key) {
        CQuib_ConnectProcEx* connector = QuibCreateConnector("127.0.0.1", m_sim.Port());
        const int socket = connector->Connect(2000);
        QuibDestroyConnector(connector);
        EXPECT_GE(socket, 0);
        if (m_sendBuffer > 0) // a fixed buffer stops the kernel growing it
            ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &m_sendBuffer, sizeof m_sendBuffer);
        // Peer ids are taken to be the count of connections opened so far. Waiting until the
        // simulator has seen this one keeps the two numberings in step for the next call.
        const size_t peers = ++m_opened;
        EXPECT_TRUE(m_sim.WaitForPeers(peers));
        EXPECT_EQ(m_transport.AddConnection(key, socket), 0);
        EXPECT_EQ(m_transport.SetReceiver(key, &Recorder::Receive, &m_recorder), 0);
        // Receiving is switched on last, so no message is read before there is a receiver to take
        // it.
        EXPECT_EQ(m_transport.EnableReceive(key, true), 0);
        return static_cast<int>(peers);
    }

    int64_t LastReceive(uint32_t key) {
        int64_t last = -1;
        m_transport.ConnectionTimes(key, &last, nullptr);
        return last;
    }

    // Read in SetUp, so a derived fixture has to set it in its constructor.
    size_t m_ringSize = CQuib_MultiNetComm::kDefaultRingSize;
    int m_sendBuffer = 0;
    dvrsim::DvrSimServer m_sim;
    CQuib_MultiNetComm m_transport;
    Recorder m_recorder;
    size_t m_opened = 0;
};

TEST_F(TransportTest, FramesAreDeliveredWholeHoweverTheSegmentsFall) {
    const int peer = Open(1);
    const Bytes body16 = CommPattern(16, 1);
    const Bytes big = CommPattern(70000, 2);
    const Bytes header = CommPattern(24, 3);
    const Bytes data = CommPattern(1000, 4);
    // Split into small segments with pauses, then three frames merged in one write.
    m_sim.SendBytes(peer, dvrsim::EncodeFrame(body16), {1, 3, 5}, 1);
    // The first cut, after byte 7, leaves the 8-byte header one byte short; the next two, after
    // bytes 4007 and 34007, fall inside the body.
    m_sim.SendBytes(peer, dvrsim::EncodeFrame(big), {7, 4000, 30000}, 1);
    Bytes merged = dvrsim::EncodeFrame(Text("first"));
    for (const Bytes& part : {dvrsim::EncodeKeepAlive(), dvrsim::EncodeFrame(Text("second")),
                              dvrsim::EncodePiece(header, data)})
        merged.insert(merged.end(), part.begin(), part.end());
    m_sim.SendBytes(peer, merged);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(1).size() >= 5; }));
    const std::vector<Bytes> got = m_recorder.Messages(1);
    ASSERT_EQ(got.size(), 5u); // the keep-alive is not delivered
    EXPECT_EQ(got[0], body16);
    EXPECT_EQ(got[1], big);
    EXPECT_EQ(got[2], Text("first"));
    EXPECT_EQ(got[3], Text("second"));
    ASSERT_EQ(got[4].size(), 1028u);
    EXPECT_EQ(Bytes(got[4].begin(), got[4].begin() + 4), Text("PACK"));
    // The data start at 28, behind the 4 letters and the 24-byte header.
    EXPECT_EQ(Bytes(got[4].begin() + 28, got[4].end()), data);
    EXPECT_EQ(m_recorder.Dead(1), 0);
}

TEST_F(TransportTest, SendFramesEachMessageAndTheSimulatorReadsThemBack) {
    const int peer = Open(2);
    EXPECT_EQ(m_transport.Send(2, "hello", 5), 0);
    // Raw data go out as they stand: here a frame built by the caller.
    const Bytes own = dvrsim::EncodeFrame(Text("own framing"));
    // The first flag lets the call wait for room in the ring, the second sends the bytes without
    // adding a header.
    EXPECT_EQ(m_transport.Send(2, own.data(), int32_t(own.size()), true, true), 0);
    EXPECT_EQ(m_transport.Send(2, "", 0), 0); // an empty body is a keep-alive on the wire
    // Three sends but two frames: the simulator counts keep-alives separately.
    ASSERT_TRUE(m_sim.WaitForFrames(peer, 2));
    const auto frames = m_sim.Frames(peer);
    EXPECT_EQ(frames[0].length, 5);
    EXPECT_EQ(frames[0].body, Text("hello"));
    EXPECT_EQ(frames[1].body, Text("own framing"));
    EXPECT_EQ(m_transport.Send(99, "x", 1), -1); // unknown key, at once
    EXPECT_EQ(m_transport.Send(2, nullptr, 4), -1);
}

TEST_F(TransportTest, KeepAliveRestartsTheSilenceTimerAndSilenceIsReportedDead) {
    const int peer = Open(3);
    // A keep-alive every 10 s for 40 s keeps the link alive.
    for (int i = 0; i < 4; ++i) {
        // Taken before the clock is moved, so the condition below holds only once something was
        // received after the step. Without that wait the four steps could run together into 40 s
        // of silence, enough to have the link reported dead.
        const int64_t before = MonoMillis();
        TestClock::Advance(10000);
        m_sim.SendKeepAlive(peer);
        ASSERT_TRUE(Eventually([&] { return LastReceive(3) >= before + 10000; }));
    }
    EXPECT_EQ(m_recorder.Dead(3), 0);
    EXPECT_TRUE(m_recorder.Messages(3).empty());
    // The transport itself sent keep-alives while it had nothing to send.
    EXPECT_TRUE(m_sim.WaitUntil([&] { return m_sim.KeepAlivesReceived(peer) >= 1; }));
    // 30.5 s of silence: reported dead though the socket is still open.
    TestClock::Advance(30500);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Dead(3) >= 1; }));
    // The report alone closes nothing; the socket stays open until the link is removed.
    EXPECT_FALSE(m_sim.PeerClosed(peer));
    EXPECT_EQ(m_transport.Send(3, "x", 1), -1); // a dead link takes nothing
}

TEST_F(TransportTest, KeepAliveGoesOutAfter7500MsWithoutSending) {
    const int peer = Open(4);
    TestClock::Advance(7000);
    m_sim.SendKeepAlive(peer); // keeps the receive side fresh
    // 7000 + 600 = 7600 ms without sending, just over the limit, while the receive side has been
    // silent for only 600 ms.
    TestClock::Advance(600);
    ASSERT_TRUE(m_sim.WaitUntil([&] { return m_sim.KeepAlivesReceived(peer) >= 1; }));
    EXPECT_TRUE(m_sim.Frames(peer).empty());
}

TEST_F(TransportTest, EachConnectionGetsItsKeepAliveAtItsOwnDeadline) {
    const int early = Open(8);
    TestClock::Advance(5000);
    const int late = Open(9);
    TestClock::Advance(2600); // early: 7600 ms without sending, late: 2600 ms
    ASSERT_TRUE(m_sim.WaitUntil([&] { return m_sim.KeepAlivesReceived(early) >= 1; }));
    EXPECT_EQ(m_sim.KeepAlivesReceived(late), 0);
    // The clock now stands 12600 ms after the start. The late link was due at 12500; the early
    // one, served at 7600, is not due again before 15100.
    TestClock::Advance(5000); // late: 7600 ms, early: 5000 ms since its keep-alive
    ASSERT_TRUE(m_sim.WaitUntil([&] { return m_sim.KeepAlivesReceived(late) >= 1; }));
    EXPECT_EQ(m_sim.KeepAlivesReceived(early), 1);
}

TEST_F(TransportTest, ASilentLinkIsReportedOnEveryPassUntilItIsRemoved) {
    Open(10);
    TestClock::Advance(30500);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Dead(10) >= 2; }));
    EXPECT_EQ(m_transport.RemoveConnection(10), 0);
    // Removal is only queued by the call. Once the count is zero the thread has dropped the link,
    // and the number of reports read next is final.
    ASSERT_TRUE(Eventually([&] { return m_transport.ConnectionCount() == 0; }));
    const int reports = m_recorder.Dead(10);
    // Later passes (a message served on another link) report nothing more.
    const int peer = Open(11);
    m_sim.SendFrame(peer, Text("later"));
    ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(11).size() == 1; }));
    EXPECT_EQ(m_recorder.Dead(10), reports);
}

TEST_F(TransportTest, WallClockSetBackChangesNothing) {
    const int peer = Open(5);
    // Moves only the wall clock, by an hour. Silence is measured on the monotonic clock, so the
    // link must neither die nor stall.
    TestClock::ShiftUtc(-3600 * 1000);
    m_sim.SendFrame(peer, Text("after"));
    ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(5).size() == 1; }));
    EXPECT_EQ(m_transport.Send(5, "ok", 2), 0);
    EXPECT_TRUE(m_sim.WaitForFrames(peer, 1));
    // The clock is shared by the whole process, so the shift is undone for the tests that follow.
    TestClock::ShiftUtc(3600 * 1000);
    EXPECT_EQ(m_recorder.Dead(5), 0);
}

TEST_F(TransportTest, BadMagicDropsEightBytesAndOversizeEndsOnlyThatLink) {
    const int a = Open(6);
    const int b = Open(7);
    Bytes stream = dvrsim::EncodeBadMagic();
    const Bytes next = dvrsim::EncodeFrame(Text("next"));
    stream.insert(stream.end(), next.begin(), next.end());
    m_sim.SendBytes(a, stream);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(6).size() == 1; }));
    EXPECT_EQ(m_recorder.Messages(6)[0], Text("next"));

    Bytes huge = dvrsim::EncodeKeepAlive();
    // Still positive as a signed 32-bit number, so a check of the sign would let it through and
    // only the bound on the length stops it.
    dvrsim::PutLe32(huge.data() + 4, 0x7FFFFFF0u);
    m_sim.SendBytes(a, huge);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Dead(6) >= 1; }));
    // The other link goes on both ways.
    m_sim.SendFrame(b, Text("still here"));
    ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(7).size() == 1; }));
    EXPECT_EQ(m_transport.Send(7, "pong", 4), 0);
    EXPECT_TRUE(m_sim.WaitForFrames(b, 1));
    EXPECT_EQ(m_recorder.Dead(7), 0);
    // Removing the dead link closes its socket.
    m_transport.RemoveConnection(6);
    EXPECT_TRUE(m_sim.WaitUntil([&] { return m_sim.PeerClosed(a); }));
}

TEST_F(TransportTest, PeerCloseIsReportedDead) {
    const int peer = Open(8);
    m_sim.SendFrame(peer, Text("bye"));
    m_sim.ClosePeer(peer);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Dead(8) >= 1; }));
    // Read after the dead report, so the message sent just before the close must have been
    // delivered ahead of it.
    EXPECT_EQ(m_recorder.Messages(8), std::vector<Bytes>{Text("bye")});
}

TEST_F(TransportTest, AfterARemovalTheKeyReachesTheNewConnection) {
    const int oldPeer = Open(9);
    m_transport.RemoveConnection(9);
    EXPECT_EQ(m_transport.Send(9, "x", 1), -1); // queued for removal: skipped
    const int newPeer = Open(9);                // added while the old may still be queued
    EXPECT_EQ(m_transport.Send(9, "new", 3), 0);
    ASSERT_TRUE(m_sim.WaitForFrames(newPeer, 1));
    EXPECT_EQ(m_sim.Frames(newPeer)[0].body, Text("new"));
    EXPECT_TRUE(m_sim.WaitUntil([&] { return m_sim.PeerClosed(oldPeer); }));
    // The old link got none of the sends, neither the refused one nor the one meant for its
    // successor.
    EXPECT_TRUE(m_sim.Frames(oldPeer).empty());
    m_transport.RemoveConnection(12345); // unknown: nothing happens
}

// Both calls are made from inside the transport's own thread. Neither may wait for that thread to
// do something, or the link would hang here.
TEST_F(TransportTest, ReceiversMaySendAndRemoveTheirOwnConnection) {
    const int peer = Open(10);
    m_recorder.onMessage = [&](uint32_t key, const Bytes& body) {
        if (body == Text("bye"))
            m_transport.RemoveConnection(key);
        else
            m_transport.Send(key, body.data(), static_cast<int32_t>(body.size()));
    };
    m_sim.SendFrame(peer, Text("echo me"));
    ASSERT_TRUE(m_sim.WaitForFrames(peer, 1));
    EXPECT_EQ(m_sim.Frames(peer)[0].body, Text("echo me"));
    m_sim.SendFrame(peer, Text("bye"));
    EXPECT_TRUE(m_sim.WaitUntil([&] { return m_sim.PeerClosed(peer); }));
    m_recorder.onMessage = nullptr;
}

TEST_F(TransportTest, LinksReadThroughOneStagingBufferKeepEachTheirOwnMessages) {
    // Two links whose frames (small, larger than a recv, larger than the
    // staging buffer, pieces) arrive in interleaved segments: whole frames are
    // delivered where they stand, cut ones completed per link.
    const int peers[2] = {Open(20), Open(21)};
    // Positions 2 and 5, the 300 and 65536 bytes, go out as pieces and the others as plain frames.
    const size_t sizes[] = {16, 70000, 300, 300000, 5, 65536, 1};
    std::vector<Bytes> want[2];
    Bytes streams[2];
    for (int link = 0; link < 2; ++link) {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            // The seeds are 0 to 6 on one link and 50 to 56 on the other, so a message delivered
            // to the wrong link does not compare equal.
            const Bytes body = CommPattern(sizes[i], uint8_t(link * 50 + i));
            const Bytes frame = i % 3 == 2 ? dvrsim::EncodePiece(CommPattern(24, uint8_t(i)), body)
                                           : dvrsim::EncodeFrame(body);
            streams[link].insert(streams[link].end(), frame.begin(), frame.end());
            if (i % 3 == 2) {
                Bytes pack = Text("PACK");
                pack.insert(pack.end(), frame.begin() + 8, frame.end());
                want[link].push_back(pack);
            } else {
                want[link].push_back(body);
            }
        }
    }
    // Each stream is 435962 bytes long: 435858 of bodies, 7 times 8 of framing and twice 24 of
    // piece headers. That makes 11 segments per link, sent in turn, with cuts at changing places
    // inside the frames.
    constexpr size_t kSegment = 40009;
    for (size_t at = 0; at < std::max(streams[0].size(), streams[1].size()); at += kSegment)
        for (int link = 0; link < 2; ++link)
            if (at < streams[link].size())
                m_sim.SendBytes(peers[link],
                                Bytes(streams[link].begin() + long(at),
                                      streams[link].begin() +
                                          long(std::min(at + kSegment, streams[link].size()))));
    for (int link = 0; link < 2; ++link) {
        const uint32_t key = 20 + uint32_t(link);
        ASSERT_TRUE(
            Eventually([&] { return m_recorder.Messages(key).size() >= want[link].size(); }));
        // Compared inside EXPECT_TRUE so that a failure does not print hundreds of kilobytes.
        EXPECT_TRUE(m_recorder.Messages(key) == want[link]) << "link " << link;
        EXPECT_EQ(m_recorder.Dead(key), 0);
    }
}

TEST_F(TransportTest, TwoHundredConnectionsAreServedByTheOneThread) {
    constexpr uint32_t kCount = 200;
    std::vector<int> peers;
    for (uint32_t key = 100; key < 100 + kCount; ++key)
        peers.push_back(Open(key));
    // All links are given traffic in both directions before anything is checked, so the thread has
    // many of them to serve at once.
    for (uint32_t i = 0; i < kCount; ++i) {
        const std::string text = "to " + std::to_string(i);
        m_sim.SendFrame(peers[i], Text(text));
        ASSERT_EQ(m_transport.Send(100 + i, text.data(), int32_t(text.size())), 0);
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        const Bytes text = Text("to " + std::to_string(i));
        ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(100 + i).size() == 1; })) << i;
        EXPECT_EQ(m_recorder.Messages(100 + i)[0], text);
        ASSERT_TRUE(m_sim.WaitForFrames(peers[i], 1)) << i;
        EXPECT_EQ(m_sim.Frames(peers[i])[0].body, text);
    }
    EXPECT_EQ(m_transport.ConnectionCount(), kCount);
}

/** Counts the messages of a link that floods, checking that each is whole,
 *  and takes a millisecond over each: the transport reads that link slower
 *  than its device end is written, so the socket never runs empty. */
struct SlowFloodReceiver {
    // Atomic because the transport's thread counts while the test polls.
    std::atomic<uint64_t> whole{0};
    std::atomic<uint64_t> wrong{0};
    Bytes expected;

    static int Receive(uint32_t, void* user, const uint8_t* data, int32_t length) {
        auto* self = static_cast<SlowFloodReceiver*>(user);
        if (length < 0)
            return 0;
        const Bytes& want = self->expected;
        // The length is compared first, which keeps the three indexes inside the data. Looking at
        // the first, middle and last byte is enough to notice a frame put together from the wrong
        // parts without comparing a quarter of a megabyte each time.
        const bool ok = length == int32_t(want.size()) && data[0] == want.front() &&
                        data[want.size() / 2] == want[want.size() / 2] &&
                        data[want.size() - 1] == want.back();
        ++(ok ? self->whole : self->wrong);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
};

/** Writes one frame to a blocking socket again and again until destroyed. */
class FloodWriter {
public:
    FloodWriter(int socket, const Bytes& frame)
        : m_thread([this, socket, frame] {
              while (!m_stop.load() &&
                     platform::net::SendAll(socket, frame.data(), frame.size(), 5000)) {
              }
          }) {}
    ~FloodWriter() {
        // The flag is looked at between writes. A write that is stuck ends by its own limit of
        // 5000, so the join returns even if nobody reads the other end.
        m_stop.store(true);
        m_thread.join();
    }

private:
    // Declared before the thread, which starts running while the members are being initialised and
    // reads this flag at once.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(TransportTest, ALinkThatNeverRunsEmptyDoesNotStarveTheOthers) {
    // A pass reads a link until it is empty, up to a bound: a link whose
    // socket always holds more is left after the bound, and the other link is
    // served.
    namespace net = platform::net;
    // This link bypasses the simulator, because the test needs the device's end of the socket for
    // itself to keep it full.
    const int listener = net::CreateListener(0x7F000001, 0, 4);
    ASSERT_GE(listener, 0);
    CQuib_ConnectProcEx connector("127.0.0.1", net::LocalPort(listener));
    const int client = connector.Connect(2000);
    const int device = net::AcceptWait(listener, 2000);
    net::CloseSocket(listener);
    ASSERT_GE(client, 0);
    ASSERT_GE(device, 0);
    // The writer relies on a blocking socket: a full one makes it wait for room.
    net::SetNonBlocking(device, false);
    SlowFloodReceiver flood;
    flood.expected = CommPattern(256 * 1024 + 13, 9); // cut by the recvs at changing places
    ASSERT_EQ(m_transport.AddConnection(40, client), 0);
    ASSERT_EQ(m_transport.SetReceiver(40, &SlowFloodReceiver::Receive, &flood), 0);
    ASSERT_EQ(m_transport.EnableReceive(40, true), 0);
    const int peer = Open(41);
    {
        // The inner block ends the writer, and joins its thread, before the socket it writes to is
        // closed below.
        FloodWriter writer(device, dvrsim::EncodeFrame(flood.expected));
        // Twenty whole messages show that the flood is under way before the other link is tried.
        ASSERT_TRUE(Eventually([&] { return flood.whole.load() >= 20; }));
        for (int i = 0; i < 3; ++i) {
            m_sim.SendFrame(peer, Text("through " + std::to_string(i)));
            ASSERT_TRUE(Eventually([&] { return m_recorder.Messages(41).size() == size_t(i + 1); }))
                << i;
        }
        const uint64_t before = flood.whole.load();
        EXPECT_TRUE(Eventually([&] { return flood.whole.load() > before; })); // still flooding
    }
    EXPECT_EQ(flood.wrong.load(), 0u);
    EXPECT_EQ(m_recorder.Dead(41), 0);
    net::CloseSocket(device);
}

class SmallRingTest : public TransportTest {
protected:
    // The constructor runs before SetUp and Open, which use these values. A small ring and a fixed
    // socket buffer fill up after little data.
    SmallRingTest() {
        m_ringSize = 4096;
        m_sendBuffer = 32768;
    }

    /** Queues chunks without waiting until the ring stays full (the peer does
     *  not read); returns the chunks queued. */
    int FillUntilFull(uint32_t key, const Bytes& chunk) {
        int sent = 0;
        // One refusal is not enough, because the thread may still be moving bytes from the ring to
        // the socket. Only 50 in a row, 2 ms apart and so about 100 ms without room, count as
        // full; a send that succeeds starts the count again.
        for (int misses = 0; misses < 50 && sent < 100000;) {
            if (m_transport.Send(key, chunk.data(), int32_t(chunk.size()), false) == 0) {
                ++sent;
                misses = 0;
            } else {
                ++misses;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return sent;
    }
};

TEST_F(SmallRingTest, AFrameLargerThanTheRingGoesOutWhole) {
    const int peer = Open(20);
    // More than 70 times the ring's 4096 bytes, so the frame can't be queued in the ring as it was
    // set up.
    const Bytes big = CommPattern(300000, 9);
    ASSERT_EQ(m_transport.Send(20, big.data(), int32_t(big.size())), 0);
    ASSERT_EQ(m_transport.Send(20, "after", 5), 0);
    ASSERT_TRUE(m_sim.WaitForFrames(peer, 2));
    const auto frames = m_sim.Frames(peer);
    EXPECT_EQ(frames[0].length, 300000);
    EXPECT_EQ(frames[0].body, big);
    EXPECT_EQ(frames[1].body, Text("after"));
}

TEST_F(SmallRingTest, AFullRingWaitsBoundedAndResumesWhenThePeerReads) {
    const int peer = Open(21);
    // With the peer not reading, its receive buffer fills first, then the socket's send buffer,
    // and at last the ring.
    m_sim.SetReading(peer, false);
    const Bytes chunk = CommPattern(3000, 1);
    // Fill the socket buffers and the ring until sends without wait keep failing.
    const int sent = FillUntilFull(21, chunk);
    ASSERT_GT(sent, 0);
    // With the wait flag the send gives up once 10 s have passed on the clock.
    auto waiting = std::async(std::launch::async,
                              [&] { return m_transport.Send(21, chunk.data(), 3000, true); });
    // Lets the send start waiting before the clock jumps. If it took its start time after the
    // jump, its limit would still lie 10 s ahead.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TestClock::Advance(CQuib_MultiNetComm::kSendWaitMs + 1);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), -1);
    // A waiting send completes as soon as the peer reads again.
    auto resumed =
        std::async(std::launch::async, [&] { return m_transport.Send(21, "last", 4, true); });
    m_sim.SetReading(peer, true);
    EXPECT_EQ(resumed.get(), 0);
    // The chunks queued while filling, plus the last message. The chunk whose send gave up is not
    // among them.
    ASSERT_TRUE(m_sim.WaitForFrames(peer, size_t(sent) + 1, 20000));
    EXPECT_EQ(m_sim.Frames(peer).back().body, Text("last"));
    // The clock was pushed by little more than 10 s, well short of the silence that makes a link
    // dead.
    EXPECT_EQ(m_recorder.Dead(21), 0);
}

TEST_F(SmallRingTest, StopWakesAWaitingSendAndJoins) {
    const int peer = Open(22);
    m_sim.SetReading(peer, false);
    const Bytes chunk = CommPattern(3000, 1);
    ASSERT_GT(FillUntilFull(22, chunk), 0);
    auto waiting = std::async(std::launch::async,
                              [&] { return m_transport.Send(22, chunk.data(), 3000, true); });
    // Gives the send time to reach its wait, so that Stop has something to wake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // TearDown calls Stop once more, so a second call has to be harmless.
    m_transport.Stop();
    // The clock was not pushed here, so it is Stop and not the time limit that ends the wait.
    EXPECT_EQ(waiting.get(), -1);
    EXPECT_EQ(m_transport.ConnectionCount(), 0u);
    // The peer has unread data queued and notices the close only after reading past it.
    m_sim.SetReading(peer, true);
    EXPECT_TRUE(m_sim.WaitUntil([&] { return m_sim.PeerClosed(peer); }));
}

} // namespace
