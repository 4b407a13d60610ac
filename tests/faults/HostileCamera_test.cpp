// Hostile cameras next to a well-behaved one: a live stream that never forms
// a frame while its bytes keep coming, and a flood of control replies nobody
// asked for. The library must end the stream that lost step, hold a bounded
// amount of memory, keep the other camera's frames coming and keep the
// hostile camera's control link usable.
#include "CIpcSimulator.h"
#include "Measure.h"

#include "pemtrix/Pemtrix.h"

#include "common/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace {

using testing_support::Eventually;

constexpr size_t kPackBytes = 24 + 1400;

std::vector<uint8_t> Random(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

void CountFrame(int32_t, int32_t, const uint8_t*, int32_t, void* user) {
    ++*static_cast<std::atomic<uint64_t>*>(user);
}

class HostileCamera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_hostile.Start());
        ASSERT_TRUE(m_good.Start());
        std::vector<ipcsim::SimFrame> frames(25);
        frames[0].type = 1;
        for (auto& f : frames)
            f.data.assign(2000, 0x42);
        m_good.SetFrames(frames);
        m_good.SetLiveLoop(true);
        m_good.SetLiveFrameRate(25);
        m_hostileHandle = Login(m_hostile);
        m_goodHandle = Login(m_good);
    }
    void TearDown() override {
        kv_net_closeChannelStream(m_goodHandle, 0, 0, 0);
        kv_net_closeChannelStream(m_hostileHandle, 0, 0, 0);
        kv_net_deinitServerInfo(m_hostileHandle);
        kv_net_deinitServerInfo(m_goodHandle);
        m_hostile.Stop();
        m_good.Stop();
    }
    static int32_t Login(ipcsim::CIpcSimulator& sim) {
        const int32_t handle = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "secret");
        EXPECT_GT(handle, 0);
        EXPECT_EQ(kv_net_userLogin(handle), 0);
        return handle;
    }
    static void OpenStream(int32_t handle, std::atomic<uint64_t>* frames) {
        ASSERT_EQ(kv_net_registerChannelStreamCallback(handle, 0, &CountFrame, frames), 0);
        ASSERT_EQ(kv_net_openChannelStream(handle, 0, 1, 0, 0), 0);
        ASSERT_EQ(kv_net_startChannelStream(handle, 0, 0, 0), 0);
    }

    ipcsim::CIpcSimulator m_hostile;
    ipcsim::CIpcSimulator m_good;
    int32_t m_hostileHandle = 0;
    int32_t m_goodHandle = 0;
};

TEST_F(HostileCamera, ALiveStreamThatNeverFormsAFrameIsEndedAndTheOtherCameraGoesOn) {
    std::mt19937 rng(41);
    // Packs that each start another frame (a new frame id), or carry a header
    // read from inside another pack: no frame ever completes, bytes never stop.
    std::vector<std::vector<uint8_t>> packs;
    for (uint32_t i = 0; i < 64; ++i) {
        const std::vector<uint8_t> data = Random(rng, 1400);
        packs.push_back(ipcsim::BuildPack(1000 + i, 500000, data.data(), data.size(), false));
    }
    m_hostile.SetLivePacks(packs);
    m_hostile.SetLiveLoop(true);
    std::atomic<uint64_t> goodFrames{0}, hostileFrames{0};
    OpenStream(m_goodHandle, &goodFrames);
    ASSERT_TRUE(Eventually([&] { return goodFrames.load() >= 10; }));
    const faults::Probe before = faults::Measure();
    const int senders = m_hostile.LiveSendersDone();
    OpenStream(m_hostileHandle, &hostileFrames);
    // The stream is ended by the library, not by the camera, which would send
    // for ever: its connection is closed, so the camera's sending fails.
    ASSERT_TRUE(Eventually([&] { return kv_net_getChannelStatus(m_hostileHandle, 0) == 0; }));
    EXPECT_EQ(hostileFrames.load(), 0u);
    const uint64_t goodBefore = goodFrames.load();
    EXPECT_TRUE(Eventually([&] { return goodFrames.load() >= goodBefore + 10; }));
    // Three of the largest frames, plus what the socket buffers held; a camera
    // still sending at loopback speed meanwhile would be far beyond it.
    EXPECT_LT(m_hostile.LivePacksSent() * kPackBytes, 16u << 20);
    EXPECT_EQ(m_hostile.LiveSendersDone(), senders); // it never ran to its end
    const faults::Probe after = faults::Measure();
    EXPECT_LT(after.rssKb - before.rssKb, 16 * 1024);
    // The control link is untouched: the camera still answers.
    EXPECT_EQ(kv_net_getHeartbeatStatus(m_hostileHandle), 1);
}

TEST_F(HostileCamera, AFloodOfUnaskedRepliesCostsNoMemory) {
    std::mt19937 rng(43);
    const faults::Probe before = faults::Measure();
    // Replies of every kind, 64 KiB each, to requests never made: 64 MiB.
    for (int batch = 0; batch < 64; ++batch) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 16; ++i) {
            ipcsim::Reply reply;
            reply.command = uint16_t(0xA010 + rng() % 0x40);
            reply.payload = std::vector<uint8_t>(64 * 1024, uint8_t(i));
            const std::vector<uint8_t> message = ipcsim::EncodeMessage(reply);
            bytes.insert(bytes.end(), message.begin(), message.end());
        }
        m_hostile.InjectRaw(bytes);
    }
    // The link stays up and a request made now gets its own answer.
    EXPECT_EQ(kv_net_getHeartbeatStatus(m_hostileHandle), 1);
    kv_version_info_t version{};
    EXPECT_EQ(kv_net_getVersionInfo(m_hostileHandle, &version), 0);
    const faults::Probe after = faults::Measure();
    EXPECT_LT(after.heapBytes - before.heapBytes, 8 << 20);
}

} // namespace
