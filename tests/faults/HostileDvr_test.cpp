// Hostile DVRs and decoders on one device manager, next to a well-behaved
// DVR: a device that makes up stream ids, floods replies nobody asked for or
// loses step must cost a bounded amount of memory, must not hold up the other
// device's frames, and is logged in again once its link is declared dead.
#include "CDVRNetDevice_V3.h"
#include "CDecoderNetDevice.h"
#include "CDeviceManager.h"
#include "DecoderSimDevice.h"
#include "DvrSimLiveDevice.h"
#include "Measure.h"
#include "RelogManager.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace {

using dvrsim::Bytes;
using dvrsim::DvrSimDevice;
using platform::os::TestClock;
using testing_support::Eventually;

constexpr int64_t kReconnectMs = 1000;

int64_t SteadyMicrosNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Bytes Random(std::mt19937& rng, size_t n) {
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

/** A first piece whose frame header names streamId and whose frame claims
 *  the largest total: 108 bytes on the wire. */
Bytes FirstPiece(uint32_t frameId, uint32_t streamId) {
    dvrsim::SimFrameHeader header;
    header.streamId = streamId;
    const Bytes data = DvrSimDevice::Message(0x0A000001, DvrSimDevice::FrameBytes(header, {}));
    return DvrSimDevice::Piece(frameId, 2, CDVRNetDevice_V3::kMaxFrameSize, 1, data);
}

/**
 * Takes every record of the live ring on its own thread, as the live
 * delivery thread would, and keeps per device handle the frames seen and the
 * largest latency: now less the simulator's queue time in the carried words.
 */
class LiveWatcher {
public:
    LiveWatcher(CStreamBufferManager& streams, uint32_t handle)
        : m_streams(streams), m_handle(handle) {
        m_thread = std::thread([this] { Run(); });
    }
    ~LiveWatcher() {
        m_stop = true;
        m_thread.join();
    }
    uint64_t Frames() const { return m_frames.load(); }
    int64_t MaxLatencyUs() const { return m_maxLatency.load(); }
    void ResetMax() { m_maxLatency = 0; }

private:
    void Run() {
        while (!m_stop.load()) {
            uint8_t* chunk = nullptr;
            int32_t length = 0;
            if (!m_streams.PopChunk(0, &chunk, &length)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const int64_t now = SteadyMicrosNow();
            for (int32_t at = 0; at + int32_t(sizeof(_sorvane_frame_info)) <= length;) {
                _sorvane_frame_info info;
                std::memcpy(&info, chunk + at, sizeof info);
                at += int32_t(sizeof info + info.dataLength);
                if (info.deviceHandle != m_handle || info.frameType != kFrameTypeVideo)
                    continue;
                const int64_t queued = int64_t(uint64_t(info.carried2) << 32 | info.carried1);
                m_maxLatency = std::max<int64_t>(m_maxLatency.load(), now - queued);
                m_frames++;
            }
            m_streams.ReleaseChunk(0, chunk, length);
        }
    }

    CStreamBufferManager& m_streams;
    const uint32_t m_handle;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_frames{0};
    std::atomic<int64_t> m_maxLatency{0};
    std::thread m_thread;
};

class HostileDvr : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_streams.AddStream(0, 4 << 20, false), 1);
        ASSERT_TRUE(m_hostileServer.Start());
        ASSERT_TRUE(m_goodServer.Start());
        ASSERT_TRUE(faults::StartRelogging(m_manager, int32_t(kReconnectMs)));
        std::vector<dvrsim::H264Frame> frames = {{Bytes(3000, 0x65), true}};
        for (int i = 0; i < 24; ++i)
            frames.push_back({Bytes(1200, uint8_t(i)), false});
        m_good.Media().SetSource(true, frames, 352, 288);
        m_hostile.Media().SetSource(true, frames, 352, 288);
    }
    void TearDown() override {
        m_good.Media().Stop();
        m_manager.StopReconnectThread();
        m_manager.StopAll();
        m_goodServer.Stop();
        m_hostileServer.Stop();
        TestClock::Reset();
    }

    int32_t Login(dvrsim::DvrSimServer& server) {
        return m_manager.Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    }
    int HostilePeer() const {
        const std::vector<int> peers = m_hostileServer.Peers();
        return peers.empty() ? 0 : peers.back();
    }
    bool Up(int32_t handle) { return m_manager.GetDeviceStatus(handle) == 1; }
    /** Moves the clock by reconnect intervals until the device is back. */
    bool WaitReconnected(int32_t handle) {
        return Eventually([&] {
            if (Up(handle))
                return true;
            TestClock::Advance(kReconnectMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Up(handle);
        });
    }
    /** The link is reported dead (or the reconnect thread is at it already). */
    bool ReportedDead(int32_t handle, size_t loginsBefore) {
        return Eventually(
            [&] { return !Up(handle) || m_hostile.CountRequests(0x1101) > loginsBefore; });
    }

    dvrsim::DvrSimLiveDevice m_hostile;
    dvrsim::DvrSimServer m_hostileServer{&m_hostile};
    dvrsim::DvrSimLiveDevice m_good;
    dvrsim::DvrSimServer m_goodServer{&m_good};
    CStreamBufferManager m_streams;
    CDeviceManager m_manager{m_streams};
};

TEST_F(HostileDvr, MadeUpStreamIdsHoldNoMemoryAndStallNoOtherDevice) {
    const int32_t hostile = Login(m_hostileServer);
    const int32_t good = Login(m_goodServer);
    ASSERT_GT(hostile, 0);
    ASSERT_GT(good, 0);
    const auto session = m_manager.FindSession(hostile);
    ASSERT_TRUE(session);
    // The hostile device's live stream is open: only stream 0 may be reassembled.
    ASSERT_EQ(m_manager.StartStream(hostile, 0, 1), 1);
    ASSERT_EQ(m_manager.StartStream(good, 0, 1), 1);
    LiveWatcher watcher(m_streams, uint32_t(good));
    m_good.Media().Start(m_goodServer);
    // A calm second first: the latency this machine shows without a hostile device.
    ASSERT_TRUE(Eventually([&] { return watcher.Frames() >= 25; }));
    const int64_t calmUs = watcher.MaxLatencyUs();
    watcher.ResetMax();
    const faults::Probe before = faults::Measure();

    // 256 first pieces on made-up stream ids, each announcing a 4 MiB frame,
    // then 256 on the open live stream, each replacing the one before.
    Bytes flood;
    for (uint32_t id = 1; id <= 256; ++id) {
        const Bytes piece = FirstPiece(id, id);
        flood.insert(flood.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(flood.size(), 27648u);
    for (uint32_t id = 1; id <= 256; ++id) {
        const Bytes piece = FirstPiece(1000 + id, CDVRNetDevice_V3::kLiveStream);
        flood.insert(flood.end(), piece.begin(), piece.end());
    }
    const uint64_t framesBefore = watcher.Frames();
    m_hostileServer.SendBytes(HostilePeer(), flood);
    ASSERT_TRUE(Eventually([&] { return session->DroppedFrames() >= 256 + 255; }));
    EXPECT_EQ(session->UnaskedFrames(), 256u);
    // What the unfinished live frame holds is what arrived, not what it announced.
    EXPECT_LT(session->ReassemblyBytes(), 4096u);
    // The other device went on delivering throughout, and a second beyond.
    ASSERT_TRUE(Eventually([&] { return watcher.Frames() >= framesBefore + 25; }));
    const faults::Probe during = faults::Measure();
    EXPECT_LT(during.rssKb - before.rssKb, 16 * 1024);
    EXPECT_LE(watcher.MaxLatencyUs(), 200000 + calmUs) << "calm latency " << calmUs << " us";

    // The link closes; the library logs in again and holds nothing of the old link.
    const size_t logins = m_hostile.CountRequests(0x1101);
    m_hostileServer.ClosePeer(HostilePeer());
    ASSERT_TRUE(ReportedDead(hostile, logins));
    ASSERT_TRUE(WaitReconnected(hostile));
    EXPECT_EQ(session->ReassemblyBytes(), 0u);
    const faults::Probe after = faults::Measure();
    EXPECT_LT(after.heapBytes - before.heapBytes, 1 << 20);
    EXPECT_LT(after.rssKb - before.rssKb, 16 * 1024);
}

TEST_F(HostileDvr, OnlyStreamsTheSessionOpenedAreReassembled) {
    ASSERT_EQ(m_streams.AddStream(10, 1 << 20, false), 1);
    ASSERT_EQ(m_streams.AddStream(CDVRNetDevice_V3::kDownloadStream, 1 << 20, false), 1);
    const int32_t hostile = Login(m_hostileServer);
    ASSERT_GT(hostile, 0);
    const auto session = m_manager.FindSession(hostile);
    ASSERT_TRUE(session);
    const int peer = HostilePeer();
    m_hostile.Script(0x150C, {{0x50003, {}}});
    m_hostile.Script(0x1B01, {{0xB0001, {}}});
    const _zr_time_ t{};
    const uint32_t channel = 0;
    struct Case {
        const char* name;
        std::function<void()> open;
        uint32_t streamId;
        bool reassembled;
    };
    const std::vector<Case> cases = {
        {"live before any subscription", [] {}, 0, false},
        {"a playback stream never opened", [] {}, 10, false},
        {"live once subscribed", [&] { m_manager.StartStream(hostile, 0, 1); }, 0, true},
        {"a playback stream once opened", [&] { session->PlayBackByTime(&channel, 1, t, t, 10); },
         10, true},
        {"a download once asked for", [&] { session->GetFileByTime(0, t, t); },
         CDVRNetDevice_V3::kDownloadStream, true},
        {"the playback stream once stopped", [&] { session->StopPlayBack(10); }, 10, false},
        {"live once unsubscribed", [&] { m_manager.StopStream(hostile, 0, 1); }, 0, false},
        {"talk audio", [&] { session->StartVoiceCom(); }, 0, true},
        {"talk audio once stopped", [&] { session->StopVoiceCom(); }, 0, false},
        {"a made-up stream id", [] {}, 77, false},
    };
    const Bytes data(5000, 0x5A);
    uint32_t frameId = 1;
    uint32_t disk = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const uint64_t unasked = session->UnaskedFrames();
        dvrsim::SimFrameHeader h;
        h.streamId = c.streamId;
        h.frameNumber = frameId;
        m_hostile.SendMediaPieces(m_hostileServer, peer, frameId++, h, data, 1500);
        // A disk state change behind the pieces tells when they were handled.
        disk ^= 1;
        Bytes state(8, 0);
        state[4] = uint8_t(disk);
        m_hostile.SendMessage(m_hostileServer, peer, 0x09000009, state);
        ASSERT_TRUE(Eventually([&] {
            uint32_t kind = 0, value = 0;
            return session->GetDiskStateChange(&kind, &value) == 1 && value == disk;
        }));
        EXPECT_EQ(session->UnaskedFrames(), unasked + (c.reassembled ? 0 : 1));
        size_t delivered = 0;
        uint8_t* chunk = nullptr;
        int32_t length = 0;
        while (m_streams.PopChunk(c.streamId, &chunk, &length)) {
            for (int32_t at = 0; at + int32_t(sizeof(_sorvane_frame_info)) <= length;) {
                _sorvane_frame_info info;
                std::memcpy(&info, chunk + at, sizeof info);
                at += int32_t(sizeof info + info.dataLength);
                delivered +=
                    info.frameNumber == h.frameNumber &&
                    std::memcmp(chunk + at - info.dataLength, data.data(), data.size()) == 0;
            }
            m_streams.ReleaseChunk(c.streamId, chunk, length);
        }
        EXPECT_EQ(delivered, c.reassembled ? 1u : 0u);
    }
}

TEST_F(HostileDvr, AStreamOutOfStepIsDeclaredDeadAndLoggedInAgain) {
    const int32_t handle = Login(m_hostileServer);
    ASSERT_GT(handle, 0);
    std::mt19937 rng(23);
    struct Case {
        const char* name;
        size_t garbage;    // random bytes, then 3 stray ones, then a good stream
        bool moveTheClock; // few bytes: only the time rule can find it
    };
    const Case cases[] = {
        {"1 MiB of random bytes", 1 << 20, false},
        {"1000 random bytes, then silence but for good frames", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Up(handle));
        const int peer = HostilePeer();
        const size_t logins = m_hostile.CountRequests(0x1101);
        Bytes junk = Random(rng, c.garbage + 3);
        m_hostileServer.SendBytes(peer, junk);
        // A good stream after the stray bytes: read out of step, never as frames.
        for (int i = 0; i < 8; ++i)
            m_hostile.SendMessage(m_hostileServer, peer, 0x09000009, Bytes(8, 0));
        if (c.moveTheClock) {
            // Well before the 30 s silence rule, the 10 s rule ends the link.
            int64_t moved = 0;
            ASSERT_TRUE(Eventually([&] {
                if (!Up(handle))
                    return true;
                TestClock::Advance(500);
                moved += 500;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return !Up(handle);
            }));
            EXPECT_LT(moved, CQuib_MultiNetComm::kDeadAfterMs);
        } else {
            ASSERT_TRUE(ReportedDead(handle, logins));
        }
        ASSERT_TRUE(WaitReconnected(handle));
        // Frames flow on the new link and commands are answered.
        ASSERT_EQ(m_manager.StartStream(handle, 0, 1), 1);
        LiveWatcher watcher(m_streams, uint32_t(handle));
        ASSERT_TRUE(Eventually([&] {
            m_hostile.Media().Tick(m_hostileServer);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return watcher.Frames() >= 3;
        }));
        m_hostile.Script(0x1208, {{0x20004, {}}});
        EXPECT_EQ(m_manager.ChangTime(handle, 1, 0), 1);
        ASSERT_EQ(m_manager.StopStream(handle, 0, 1), 1);
    }
}

class HostileDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(m_manager.StartTransport());
        m_manager.SetConnectTime(1000, 1);
        m_manager.SetParserFactory([](uint32_t) -> std::unique_ptr<CConfigParser> {
            return std::make_unique<faults::PassParser>();
        });
    }
    void TearDown() override {
        m_manager.StopAll();
        m_server.Stop();
    }

    decodersim::DecoderSimDevice m_decoder;
    dvrsim::DvrSimServer m_server{&m_decoder};
    CDeviceManager m_manager;
};

TEST_F(HostileDecoder, AFloodOfUnaskedRepliesIsDroppedAndTheNextCommandGetsItsOwn) {
    uint8_t block[388];
    const int32_t handle =
        m_manager.LoginDecoder("admin", "secret", "127.0.0.1", m_server.Port(), block);
    ASSERT_GT(handle, 0);
    const auto session = m_manager.FindDecoderSession(handle);
    ASSERT_TRUE(session);
    const int peer = m_server.Peers().back();
    // 80 replies of 512 KiB of every kind, beyond the 64 a queue would keep.
    const uint32_t codes[] = {decoder::kCmdSwitch, decoder::kCmdReboot, decoder::kCmdGetUsers,
                              decoder::kCmdUpgradeData};
    const faults::Probe before = faults::Measure();
    const uint64_t droppedBefore = session->DroppedReplies();
    constexpr int kBatches = 20, kPerBatch = 4;
    for (int batch = 0; batch < kBatches; ++batch) {
        Bytes bytes;
        for (int i = 0; i < kPerBatch; ++i) {
            const Bytes frame = dvrsim::EncodeFrame(decodersim::DecoderSimDevice::Reply(
                codes[i % 4], decoder::kStatusOk, Bytes(512 << 10, uint8_t(batch))));
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        m_server.SendBytes(peer, std::move(bytes));
        // Batch by batch, so that the simulator's own output queue stays small.
        ASSERT_TRUE(Eventually([&] {
            return session->DroppedReplies() - droppedBefore >= uint64_t(kPerBatch * (batch + 1));
        }));
    }
    EXPECT_EQ(session->QueuedReplies(), 0u);
    const faults::Probe after = faults::Measure();
    EXPECT_LT(after.heapBytes - before.heapBytes, 8 << 20);
    // The next command gets its own reply, not one of the flood.
    EXPECT_EQ(m_manager.RebootDecoder(handle), 1);
    EXPECT_EQ(session->QueuedReplies(), 0u);
}

} // namespace
