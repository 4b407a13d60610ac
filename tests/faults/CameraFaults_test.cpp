// The camera side of the fault run: Pemtrix logins against the camera
// simulator (silence, oversize lengths, garbage, other session ids) and a
// raw camera (answers cut mid-message, lying lengths), fault after fault in a
// loop. Each time the library must report the link dead (heartbeat 0 or a
// failed login), log in again and hold no more memory, descriptors or
// threads late than early.
#include "CIpcSimulator.h"
#include "Measure.h"
#include "RawPeer.h"

#include "pemtrix/Pemtrix.h"

#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <random>
#include <thread>

namespace {

using faults::Bytes;
using faults::RawPeer;
using platform::os::TestClock;

constexpr int kCycles = 112; // nine rounds each: 1008 rounds
constexpr int kWarmUpCycles = 5;
constexpr uint16_t kLogin = 0xA001;
constexpr uint16_t kSessionId = 0xA009;
constexpr uint16_t kHeartbeat = 0xA80C;
constexpr size_t kHead = 16;
constexpr size_t kLoginPayload = 84;

/** Runs fn on another thread and moves the clock by stepMs until it returns. */
template <class Fn> auto WhileAdvancing(Fn fn, int64_t stepMs = 2000) {
    auto future = std::async(std::launch::async, fn);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        TestClock::Advance(stepMs);
    return future.get();
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

/** A control message: u16 command, u16 sub-code, u32 length, u8 status, 7 zeros, payload. */
Bytes Message(uint16_t command, uint8_t status, const Bytes& payload, uint32_t length) {
    Bytes out(kHead, 0);
    out[0] = uint8_t(command);
    out[1] = uint8_t(command >> 8);
    Put32(out.data() + 4, length);
    out[8] = status;
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
Bytes Message(uint16_t command, uint8_t status, const Bytes& payload) {
    return Message(command, status, payload, uint32_t(payload.size()));
}

Bytes Random(std::mt19937& rng, size_t n) {
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

/** What the raw camera does after the login request. */
enum class RawFault {
    CutLoginAnswer,    // half the login answer, then close
    CutHeartbeatReply, // a good login; half the heartbeat answer, then close
    OversizeReply,     // a good login; a heartbeat answer claiming 4 GiB
    DataLink,          // a good login; the data connection's session id is answered
                       // with another id (and a refusal, a lie or a cut)
};

/** How the raw camera answers a data connection. */
enum class DataAnswer {
    OtherIdThenGood,
    OtherIdRefused,
    OtherIdThenOversize,
    OtherIdThenCut,
    OversizeIdAnswer,
    kCount
};

class CameraFaultRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Start());
        ASSERT_TRUE(m_raw.Start([this](RawPeer& peer, int fd) { RawCamera(peer, fd); }));
        m_handle = kv_net_initServerInfo("127.0.0.1", m_sim.Port(), "admin", "secret");
        m_rawHandle = kv_net_initServerInfo("127.0.0.1", m_raw.Port(), "admin", "secret");
        ASSERT_GT(m_handle, 0);
        ASSERT_GT(m_rawHandle, 0);
    }
    void TearDown() override {
        kv_net_deinitServerInfo(m_handle);
        kv_net_deinitServerInfo(m_rawHandle);
        m_raw.Stop();
        m_sim.Stop();
    }

    void RawCamera(RawPeer& peer, int fd) {
        uint8_t request[kHead + kLoginPayload];
        if (!peer.RecvExact(fd, request, kHead))
            return;
        if ((request[0] | request[1] << 8) == kSessionId) {
            RawDataLink(peer, fd);
            return;
        }
        if (!peer.RecvExact(fd, request + kHead, kLoginPayload))
            return;
        const RawFault fault = m_rawFault.load();
        Bytes answerPayload(kLoginPayload, 0);
        Put32(answerPayload.data() + 52, 0xFFFF);
        Put32(answerPayload.data() + 56, ipcsim::CIpcSimulator::kDefaultDeviceType);
        const Bytes answer = Message(kLogin, 0, answerPayload);
        if (fault == RawFault::CutLoginAnswer) {
            const size_t cut = 1 + size_t(m_rawRng()) % (answer.size() - 1);
            RawPeer::SendAll(fd, Bytes(answer.begin(), answer.begin() + long(cut)));
            return;
        }
        Bytes id(4);
        Put32(id.data(), uint32_t(m_rawRng()));
        RawPeer::SendAll(fd, answer);
        RawPeer::SendAll(fd, Message(kSessionId, 0, id));
        if (fault == RawFault::DataLink) {
            peer.DrainUntilClosed(fd);
            return;
        }
        uint8_t heartbeat[kHead];
        if (!peer.RecvExact(fd, heartbeat, sizeof heartbeat))
            return;
        const Bytes count = {1, 0, 0, 0};
        if (fault == RawFault::CutHeartbeatReply) {
            const Bytes reply = Message(kHeartbeat, 0, count, 4);
            const size_t cut = 1 + size_t(m_rawRng()) % (reply.size() - 1);
            RawPeer::SendAll(fd, Bytes(reply.begin(), reply.begin() + long(cut)));
        } else {
            RawPeer::SendAll(fd, Message(kHeartbeat, 0, count, 0xFFFFFFF0u));
            peer.DrainUntilClosed(fd);
        }
    }

    void RawDataLink(RawPeer& peer, int fd) {
        uint8_t id[4];
        if (!peer.RecvExact(fd, id, sizeof id))
            return;
        Bytes other(4);
        Put32(other.data(), uint32_t(m_rawRng()) | 1u);
        const DataAnswer answer = m_dataAnswer.load();
        switch (answer) {
        case DataAnswer::OtherIdRefused:
            RawPeer::SendAll(fd, Message(kSessionId, 1, other));
            return;
        case DataAnswer::OversizeIdAnswer:
            RawPeer::SendAll(fd, Message(kSessionId, 0, other, 0xFFFFFFFFu));
            return;
        default:
            break;
        }
        RawPeer::SendAll(fd, Message(kSessionId, 0, other));
        uint8_t request[kHead];
        if (!peer.RecvExact(fd, request, sizeof request))
            return;
        const Bytes info = Random(m_rawRng, 140);
        if (answer == DataAnswer::OtherIdThenGood) {
            RawPeer::SendAll(fd, Message(0xD011, 0, info));
        } else if (answer == DataAnswer::OtherIdThenOversize) {
            RawPeer::SendAll(fd, Message(0xD011, 0, {}, 0x7FFFFFF0u));
        } else {
            const Bytes whole = Message(0xD011, 0, info);
            RawPeer::SendAll(fd, Bytes(whole.begin(), whole.begin() + 1 + long(m_rawRng() % 150)));
        }
        peer.DrainUntilClosed(fd);
    }

    /** The simulator camera is logged in again and answers. Calls that are to
     *  succeed run on the real clock: moving it could end their waits early. */
    void Relogin() {
        ASSERT_EQ(kv_net_userLogin(m_handle), 0);
        ASSERT_EQ(kv_net_getLoginStatus(m_handle), 1);
        ASSERT_EQ(kv_net_getHeartbeatStatus(m_handle), 1);
    }

    int32_t Heartbeat(int32_t handle) {
        return WhileAdvancing([&] { return kv_net_getHeartbeatStatus(handle); });
    }

    ipcsim::CIpcSimulator m_sim;
    RawPeer m_raw;
    std::atomic<RawFault> m_rawFault{RawFault::CutLoginAnswer};
    std::atomic<DataAnswer> m_dataAnswer{DataAnswer::OtherIdThenGood};
    std::mt19937 m_rawRng{29}; // used by one script at a time
    int32_t m_handle = 0;
    int32_t m_rawHandle = 0;
};

TEST_F(CameraFaultRun, EveryFaultIsReportedAndRecoveredWithoutGrowth) {
    std::mt19937 rng(17);
    Relogin();
    const auto start = std::chrono::steady_clock::now();
    faults::Probe early, late;
    int rounds = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        if (cycle == kWarmUpCycles)
            early = faults::Measure({m_sim.Port(), m_raw.Port()});
        m_sim.ClearRequests(); // the simulator's own record is not the library's memory

        // A silent camera: the heartbeat times out and reports the link down.
        ++rounds;
        m_sim.SetMute(true);
        EXPECT_EQ(Heartbeat(m_handle), 0) << "silent";
        m_sim.SetMute(false);
        Relogin();

        // A length beyond any payload: the control connection is dropped.
        ++rounds;
        m_sim.InjectRaw(Message(uint16_t(rng()), 0, {}, KV_MAX_PAYLOAD + 1 + rng() % 0x7FFFFF00u));
        EXPECT_EQ(Heartbeat(m_handle), 0) << "oversize";
        Relogin();

        // Garbage after a valid login: whatever it parses as, the library
        // survives it and the camera can be logged in again.
        ++rounds;
        Bytes junk = Random(rng, 16 + rng() % 400);
        for (int i = 0; i < 3; ++i) {
            const Bytes framed = Message(uint16_t(rng()), uint8_t(rng()), Random(rng, rng() % 64),
                                         uint32_t(rng() % 64));
            junk.insert(junk.end(), framed.begin(), framed.end());
        }
        m_sim.InjectRaw(junk);
        const int32_t alive = Heartbeat(m_handle);
        EXPECT_TRUE(alive == 0 || alive == 1);
        Relogin();

        // Another session id: a stray session-id message during the login
        // changes nothing; a refused one fails the next login cleanly; a new
        // id on the next login is taken.
        ++rounds;
        Bytes other(4);
        Put32(other.data(), uint32_t(rng()));
        m_sim.Inject({kSessionId, 0, 0, other});
        EXPECT_EQ(kv_net_getHeartbeatStatus(m_handle), 1) << "stray session id";
        m_sim.SetSessionReply(true, uint8_t(1 + rng() % 255), uint32_t(rng()));
        EXPECT_EQ(WhileAdvancing([&] { return kv_net_userLogin(m_handle); }), -1);
        EXPECT_EQ(kv_net_getLoginStatus(m_handle), 0);
        m_sim.SetSessionReply(true, 0, uint32_t(rng()));
        Relogin();

        // A live TCP stream of whole frames, lying packs and a pack cut short:
        // the stream closes (its reader may be waiting inside the cut pack).
        ++rounds;
        {
            std::vector<Bytes> packs;
            uint32_t frameId = uint32_t(rng());
            for (int i = 0; i < 3; ++i) {
                ipcsim::SimFrame frame;
                frame.type = uint8_t(1 + i % 2);
                frame.data = Random(rng, 100 + rng() % 5000);
                for (auto& pack : ipcsim::CutFrame(frameId++, ipcsim::BuildFrame(frame, 7), 1400))
                    packs.push_back(std::move(pack));
            }
            const Bytes lie = Random(rng, 24 + rng() % 200);
            packs.push_back(ipcsim::BuildPack(frameId, uint32_t(rng()), lie.data(), lie.size(),
                                              rng() % 2 == 0));
            ipcsim::SimFrame last;
            last.data = Random(rng, 3000);
            Bytes cut = ipcsim::CutFrame(frameId + 1, ipcsim::BuildFrame(last, 9), 1400)[0];
            cut.resize(1 + rng() % (cut.size() - 1));
            packs.push_back(cut);
            m_sim.SetLivePacks(packs);
            const int senders = m_sim.LiveSendersDone();
            std::atomic<int> frames{0};
            ASSERT_EQ(kv_net_registerChannelStreamCallback(
                          m_handle, 0,
                          [](int32_t, int32_t, const uint8_t*, int32_t, void* user) {
                              ++*static_cast<std::atomic<int>*>(user);
                          },
                          &frames),
                      0);
            ASSERT_EQ(kv_net_openChannelStream(m_handle, 0, 1, 0, 0), 0);
            ASSERT_EQ(kv_net_startChannelStream(m_handle, 0, 0, 0), 0);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_sim.LiveSendersDone() == senders && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_GT(m_sim.LiveSendersDone(), senders);
            EXPECT_EQ(kv_net_closeChannelStream(m_handle, 0, 0, 0), 0);
            EXPECT_EQ(kv_net_getChannelStatus(m_handle, 0), 0);
            EXPECT_EQ(kv_net_registerChannelStreamCallback(m_handle, 0, nullptr, nullptr), 0);
            EXPECT_LE(frames.load(), 4);
        }

        // The raw camera: cut and lying answers.
        for (RawFault fault :
             {RawFault::CutLoginAnswer, RawFault::CutHeartbeatReply, RawFault::OversizeReply}) {
            ++rounds;
            m_rawFault = fault;
            const int32_t login =
                fault == RawFault::CutLoginAnswer
                    ? WhileAdvancing([&] { return kv_net_userLogin(m_rawHandle); })
                    : kv_net_userLogin(m_rawHandle);
            if (fault == RawFault::CutLoginAnswer) {
                EXPECT_EQ(login, -1);
                continue;
            }
            ASSERT_EQ(login, 0);
            EXPECT_EQ(Heartbeat(m_rawHandle), 0) << int(fault);
        }

        // The camera answers a data connection with another session id.
        ++rounds;
        m_rawFault = RawFault::DataLink;
        ASSERT_EQ(kv_net_userLogin(m_rawHandle), 0);
        const DataAnswer answer = DataAnswer(cycle % int(DataAnswer::kCount));
        m_dataAnswer = answer;
        kv_3g_info_t info{};
        if (answer == DataAnswer::OtherIdThenGood)
            EXPECT_EQ(kv_net_get3GModuleInfo(m_rawHandle, &info), 0);
        else
            EXPECT_EQ(WhileAdvancing([&] { return kv_net_get3GModuleInfo(m_rawHandle, &info); }),
                      -1)
                << int(answer);
        EXPECT_EQ(kv_net_userLogout(m_rawHandle), 0);
    }
    faults::PrintHeapProfileIfAsked();
    late = faults::Measure({m_sim.Port(), m_raw.Port()});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("camera fault run: %d rounds in %.1f s; rss %lld -> %lld kB; heap %lld -> %lld B; "
                "fds %d -> %d; library sockets %d -> %d; threads %d -> %d\n",
                rounds, seconds, (long long)early.rssKb, (long long)late.rssKb,
                (long long)early.heapBytes, (long long)late.heapBytes, early.openFds, late.openFds,
                early.clientSockets, late.clientSockets, early.threads, late.threads);

    std::printf("camera fault run: live heap growth %.1f B per round\n",
                double(late.heapBytes - early.heapBytes) / (rounds - kWarmUpCycles * 9));
    // The simulator keeps a record and a thread per connection until it
    // stops, so the bound covers its growth too; a leaked session, stream or
    // reply per round in the library shows far beyond it.
    EXPECT_LE(late.heapBytes - early.heapBytes, 4 << 20);
    EXPECT_LE(late.rssKb - early.rssKb, 512 * 1024);
    // The simulator keeps the descriptors of its ended connections until it
    // stops, so the library's side is counted by the sockets towards the cameras.
    EXPECT_LE(late.clientSockets, early.clientSockets + 1);
    EXPECT_LE(late.threads, early.threads + 4); // a simulator thread may still be ending
}

} // namespace
