// The DVR side of the fault run: one device manager with its reconnect thread
// against the DVR simulator (and a raw peer for greetings followed by
// garbage), fault after fault in a loop. Each round breaks the link in one
// way; the library must report it dead, log in again under the same handle
// and hold no more memory, descriptors or threads late than early.
#include "CDeviceManager.h"
#include "DvrSimDevice.h"
#include "Measure.h"
#include "RawPeer.h"
#include "RelogManager.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <random>
#include <thread>

namespace {

using dvrsim::Bytes;
using dvrsim::DvrSimDevice;
using platform::os::TestClock;

constexpr int kCycles = 100;     // each cycle runs every fault once: 1000 rounds
constexpr int kWarmUpCycles = 5; // the early probe is taken after these
constexpr int64_t kReconnectMs = 1000;

using testing_support::Eventually;

Bytes Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Random(std::mt19937& rng, size_t n) {
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

enum class Fault {
    CutMidFrame,     // half a message, then the peer closes
    CutMidPiece,     // a stream piece cut inside its data
    Silent,          // nothing arrives for longer than the dead-link time
    Garbage,         // random bytes (some behind a valid magic) after the login
    OversizeFrame,   // a frame length beyond the bound
    OversizePiece,   // a piece whose data length is beyond the bound
    LyingMessage,    // messages whose inner lengths and piece counts lie
    GreetingGarbage, // a raw peer: valid greeting, then garbage instead of a login reply
    InFlightCut,     // the link is cut while a command waits for its reply
    StreamCut,       // the link is cut inside a live frame's pieces
    kCount
};

const char* Name(Fault f) {
    static const char* const names[] = {
        "cut mid-frame",       "cut mid-piece",          "silent",        "garbage",
        "oversize frame",      "oversize piece",         "lying message", "greeting then garbage",
        "cut under a command", "cut inside a live frame"};
    return names[int(f)];
}

class DvrFaultRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_streams.AddStream(0, 1 << 20, true), 1);
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(faults::StartRelogging(m_manager, int32_t(kReconnectMs)));
    }
    void TearDown() override {
        m_manager.StopReconnectThread();
        m_manager.StopAll();
        m_server.Stop();
        m_raw.Stop();
    }

    /** The simulator's newest peer: the library's current link. */
    int CurrentPeer() const {
        const std::vector<int> peers = m_server.Peers();
        return peers.empty() ? 0 : peers.back();
    }

    bool Up() { return m_manager.GetDeviceStatus(m_handle) == 1; }

    /** Moves the clock by reconnect intervals until the device is back. */
    bool WaitReconnected() {
        return Eventually([&] {
            if (Up())
                return true;
            TestClock::Advance(kReconnectMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Up();
        });
    }

    /** Breaks the current link in one way. */
    void Inflict(Fault fault, std::mt19937& rng) {
        const int peer = CurrentPeer();
        const Bytes message = DvrSimDevice::Message(0x30001, Random(rng, 200));
        const Bytes frame = dvrsim::EncodeFrame(message);
        switch (fault) {
        case Fault::CutMidFrame: {
            const size_t cut = 1 + rng() % (frame.size() - 1);
            m_server.SendBytes(peer, Bytes(frame.begin(), frame.begin() + long(cut)));
            m_server.ClosePeer(peer);
            break;
        }
        case Fault::CutMidPiece: {
            SendPieceStart(peer, rng);
            const Bytes piece = DvrSimDevice::Piece(7, 3, 3000, 1, Random(rng, 1000));
            m_server.SendBytes(peer, Bytes(piece.begin(), piece.begin() + long(piece.size() / 2)));
            m_server.ClosePeer(peer);
            break;
        }
        case Fault::Silent:
            // Between the dead-link time and the time after which the transport
            // takes the gap for a suspended machine and starts counting afresh.
            TestClock::Advance(CQuib_MultiNetComm::kDeadAfterMs + 2000);
            break;
        case Fault::Garbage: {
            Bytes junk = Random(rng, 64 + rng() % 512);
            for (int i = 0; i < 3; ++i) {
                Bytes framed = Cat({'A', 'A', 'A', 'A'}, Le32(uint32_t(rng() % 300)));
                junk = Cat(junk, Cat(framed, Random(rng, rng() % 300)));
            }
            m_server.SendBytes(peer, junk, {size_t(1 + rng() % 64)});
            m_server.ClosePeer(peer);
            break;
        }
        case Fault::OversizeFrame:
            m_server.SendBytes(
                peer, Cat({'A', 'A', 'A', 'A'}, Le32(0x7FFFFFF0u - uint32_t(rng() % 0x10000000))));
            break;
        case Fault::OversizePiece: {
            Bytes header(24, 0);
            const uint32_t d = 0x80000000u + uint32_t(rng() % 0x7FFFFFFF);
            std::memcpy(header.data() + 16, &d, 4);
            m_server.SendBytes(peer, Cat(Cat({'A', 'A', 'A', 'A'}, Le32(0xFFFFFFFFu)), header));
            break;
        }
        case Fault::LyingMessage: {
            // A header that claims far more payload than the frame holds, a
            // reply shorter than its header, and pieces with impossible counts.
            Bytes lying = message;
            const uint32_t claim = 0x7FFFFFFFu - uint32_t(rng() % 1000);
            std::memcpy(lying.data() + 12, &claim, 4);
            m_server.SendFrame(peer, lying);
            m_server.SendFrame(peer, Bytes(message.begin(), message.begin() + long(rng() % 16)));
            m_server.SendFrame(peer, DvrSimDevice::Message(0x0A000001, Random(rng, rng() % 80)));
            m_server.SendBytes(peer, DvrSimDevice::Piece(uint32_t(rng()), 0xFFFFFFFFu, 0xFFFFFFF0u,
                                                         0xFFFFFFFEu, Random(rng, 100)));
            m_server.SendBytes(peer, DvrSimDevice::Piece(9, 2, 10, 5, Random(rng, 100)));
            m_server.ClosePeer(peer);
            break;
        }
        case Fault::InFlightCut: {
            // The waiting command ends when the link dies, not after the
            // reply wait: the clock is not moved until it has returned.
            const size_t asked = m_device.CountRequests(0x1301);
            auto waiting = std::async(std::launch::async, [&] {
                uint8_t v[4];
                return m_manager.GetVideoEffect(m_handle, 0, v, v + 1, v + 2, v + 3);
            });
            EXPECT_TRUE(Eventually([&] { return m_device.CountRequests(0x1301) > asked; }));
            m_server.ClosePeer(peer);
            EXPECT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            EXPECT_EQ(waiting.get(), 0);
            break;
        }
        case Fault::StreamCut: {
            EXPECT_EQ(m_manager.StartStream(m_handle, 0, 1), 1);
            dvrsim::SimFrameHeader header;
            header.keyFrame = 1;
            header.frameNumber = uint32_t(rng());
            m_device.SendMediaMessage(m_server, peer, header, Random(rng, 100 + rng() % 2000));
            const Bytes data = Random(rng, 3000 + rng() % 20000);
            const Bytes pieces = Cat(DvrSimDevice::Piece(11, 4, uint32_t(data.size()), 0,
                                                         DvrSimDevice::FrameBytes(header, data)),
                                     DvrSimDevice::Piece(11, 4, uint32_t(data.size()), 1, data));
            m_server.SendBytes(
                peer, Bytes(pieces.begin(), pieces.begin() + long(1 + rng() % (pieces.size() - 1))),
                {size_t(1 + rng() % 1500)});
            m_server.ClosePeer(peer);
            break;
        }
        case Fault::GreetingGarbage:
        case Fault::kCount:
            break;
        }
    }

    /** Takes what reached the live ring, so that it never fills. */
    void DrainStream() {
        uint8_t* chunk = nullptr;
        int32_t length = 0;
        while (m_streams.PopChunk(0, &chunk, &length))
            m_streams.ReleaseChunk(0, chunk, length);
    }

    void SendPieceStart(int peer, std::mt19937& rng) {
        dvrsim::SimFrameHeader header;
        const Bytes first = DvrSimDevice::FrameBytes(header, Random(rng, 500));
        m_server.SendBytes(peer, DvrSimDevice::Piece(7, 3, 3000, 0, first));
    }

    /** A login against the raw peer: greeting, then garbage; must fail cleanly. */
    void GreetingThenGarbage() {
        const size_t devices = m_manager.DeviceCount();
        auto login = std::async(std::launch::async, [&] {
            return m_manager.Login("127.0.0.1", m_raw.Port(), "admin", "secret", nullptr);
        });
        // Jumps beyond the transport's silence-reset time: the simulator's
        // link, silent meanwhile, is never left just short of its dead-link
        // time for the next round, and the login's reply wait runs out.
        while (login.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            TestClock::Advance(CQuib_MultiNetComm::kSilenceResetMs + 1000);
        EXPECT_EQ(login.get(), -1);
        EXPECT_EQ(m_manager.DeviceCount(), devices);
    }

    DvrSimDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    faults::RawPeer m_raw;
    CStreamBufferManager m_streams;
    CDeviceManager m_manager{m_streams};
    int32_t m_handle = 0;
};

TEST_F(DvrFaultRun, EveryFaultIsReportedAndRecoveredWithoutGrowth) {
    std::mt19937 rng(17);
    ASSERT_TRUE(m_raw.Start([&](faults::RawPeer& peer, int fd) {
        std::mt19937 local(uint32_t(peer.Accepted()));
        faults::RawPeer::SendAll(fd, DvrSimDevice::Greeting());
        // Garbage, then a frame with a valid magic and a random body.
        faults::RawPeer::SendAll(fd, Random(local, 16 + local() % 200));
        faults::RawPeer::SendAll(fd, dvrsim::EncodeFrame(Random(local, 1 + local() % 200)));
        peer.DrainUntilClosed(fd);
    }));
    m_handle = m_manager.Login("127.0.0.1", m_server.Port(), "admin", "secret", nullptr);
    ASSERT_GT(m_handle, 0);

    const auto start = std::chrono::steady_clock::now();
    faults::Probe early, late;
    int rounds = 0;
    int earlyRounds = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // The simulator's own records of ended links and old requests are
        // not the library's memory.
        m_server.ForgetClosedPeers();
        m_device.ClearRequests();
        if (cycle == kWarmUpCycles) {
            ASSERT_TRUE(Eventually([&] { return m_server.Peers().size() <= 2; }));
            early = faults::Measure({m_server.Port(), m_raw.Port()});
            earlyRounds = rounds;
        }
        for (int f = 0; f < int(Fault::kCount); ++f) {
            const Fault fault = Fault(f);
            SCOPED_TRACE(testing::Message() << "cycle " << cycle << ", " << Name(fault));
            ++rounds;
            if (fault == Fault::GreetingGarbage) {
                GreetingThenGarbage();
                ASSERT_TRUE(WaitReconnected());
                continue;
            }
            ASSERT_TRUE(Up());
            const size_t logins = m_device.CountRequests(0x1101);
            Inflict(fault, rng);
            // The library reports the link dead (the reconnect thread may
            // already be logging in again when this looks), then logs in again.
            ASSERT_TRUE(
                Eventually([&] { return !Up() || m_device.CountRequests(0x1101) > logins; }));
            ASSERT_TRUE(WaitReconnected());
            ASSERT_GT(m_device.CountRequests(0x1101), logins);
            DrainStream();
        }
        // The handle still works after every kind of fault.
        m_device.Script(0x1208, {{0x20004, {}}});
        ASSERT_EQ(m_manager.ChangTime(m_handle, 1, 0), 1);
    }
    m_server.ForgetClosedPeers();
    m_device.ClearRequests();
    ASSERT_TRUE(Eventually([&] { return m_server.Peers().size() <= 2; }));
    faults::PrintHeapProfileIfAsked();
    late = faults::Measure({m_server.Port(), m_raw.Port()});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("dvr fault run: %d rounds in %.1f s; rss %lld -> %lld kB; heap %lld -> %lld B; "
                "fds %d -> %d; library sockets %d -> %d; threads %d -> %d\n",
                rounds, seconds, (long long)early.rssKb, (long long)late.rssKb,
                (long long)early.heapBytes, (long long)late.heapBytes, early.openFds, late.openFds,
                early.clientSockets, late.clientSockets, early.threads, late.threads);

    EXPECT_EQ(m_manager.DeviceCount(), 1u);
    EXPECT_LE(m_manager.Transport().ConnectionCount(), 2u);
    // Once warmed up, the live heap grows less than 64 bytes per round on
    // average: a leaked reply, buffer or record per round shows beyond it.
    const int measured = rounds - earlyRounds;
    std::printf("dvr fault run: live heap growth %.1f B per round over %d rounds\n",
                double(late.heapBytes - early.heapBytes) / measured, measured);
    EXPECT_LT(late.heapBytes - early.heapBytes, int64_t(64) * measured);
    EXPECT_LE(late.rssKb - early.rssKb, 512 * 1024);
    EXPECT_LE(late.openFds, early.openFds + 2);
    EXPECT_LE(late.clientSockets, early.clientSockets + 1);
    EXPECT_LE(late.threads, early.threads + 4); // a simulator thread may still be ending
    EXPECT_EQ(m_manager.Logout(m_handle), 1);
}

} // namespace
