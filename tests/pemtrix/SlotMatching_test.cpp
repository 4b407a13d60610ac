// Requests find their replies through the slots: late, duplicate, missing
// and unasked replies never answer a later request.
#include "PemtrixFixture.h"

#include "os/ByteIo.h"

#include <future>

using namespace pemtrix_test;

namespace {

/** The serial number the simulator puts into each version record. */
uint32_t Serial(const kv_version_info_t& info) {
    return platform::os::GetU32(info.bytes);
}

} // namespace

TEST_F(CameraTest, MissingReplyTimesOutAfterFourSeconds) {
    Login();
    sim.SetHold(0xA804, true);
    kv_version_info_t info;
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_getVersionInfo(handle, &info); }), -1);
}

TEST_F(CameraTest, LateReplyIsDroppedAndTheNextRequestGetsItsOwn) {
    Login();
    sim.SetHold(0xA804, true);
    kv_version_info_t info{};
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_getVersionInfo(handle, &info); }), -1);
    sim.ReleaseHeld(); // serial 1 arrives after its requester gave up
    sim.SetHold(0xA804, false);
    // Let the late reply reach the receive thread before the next request.
    kv_net_getHeartbeatStatus(handle);
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 2u);
}

TEST_F(CameraTest, DuplicateReplyDoesNotAnswerTheNextRequest) {
    Login();
    sim.SetDuplicates(0xA804, 2);
    kv_version_info_t info{};
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 1u);
    kv_net_getHeartbeatStatus(handle); // the duplicates have arrived by now
    sim.SetDuplicates(0xA804, 0);
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 2u);
}

TEST_F(CameraTest, SecondAnswerAfterASuccessfulExchangeIsDropped) {
    Login();
    sim.SetDuplicateLater(0xA804, true);
    kv_version_info_t info{};
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 1u);
    sim.SetDuplicateLater(0xA804, false);
    // The copy of serial 1 comes just before the heartbeat's answer, while
    // nobody waits on the version slot.
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 2u);
}

TEST_F(CameraTest, UnaskedReplyIsDropped) {
    Login();
    kv_version_info_t bogus{};
    platform::os::PutU32(bogus.bytes, 999);
    sim.Inject({0xA804, 0, 0, std::vector<uint8_t>(bogus.bytes, bogus.bytes + 184)});
    kv_net_getHeartbeatStatus(handle);
    kv_version_info_t info{};
    ASSERT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(Serial(info), 1u);
}

TEST_F(CameraTest, RepliesOnDifferentSlotsDoNotMeet) {
    Login();
    sim.SetHold(0xA804, true);
    auto version = std::async(std::launch::async, [&] {
        kv_version_info_t info{};
        return kv_net_getVersionInfo(handle, &info) == 0 ? Serial(info) : 0u;
    });
    ASSERT_TRUE(sim.WaitForCount(0xA804, 1, 5000));
    // Other commands go through while the version request waits.
    kv_system_status_t status;
    EXPECT_EQ(kv_net_getSystemStatus(handle, &status), 0);
    uint8_t block[8];
    EXPECT_EQ(kv_net_getParam(handle, 0xB00D, block, sizeof block), 0);
    sim.ReleaseHeld();
    EXPECT_EQ(version.get(), 1u);
}

TEST_F(CameraTest, ManyThreadsOnDifferentSlotsEachGetTheirReply) {
    Login();
    const int32_t ids[] = {0xB005, 0xB007, 0xB009, 0xB00A, 0xB00C, 0xB00D, 0xB00E, 0xB011};
    std::vector<std::future<bool>> workers;
    for (int32_t id : ids)
        workers.push_back(std::async(std::launch::async, [&, id] {
            std::vector<uint8_t> expected;
            sim.Param(static_cast<uint16_t>(id), &expected);
            for (int round = 0; round < 20; ++round) {
                std::vector<uint8_t> got(expected.size());
                if (kv_net_getParam(handle, id, got.data(), static_cast<int32_t>(got.size())) !=
                        0 ||
                    got != expected)
                    return false;
            }
            return true;
        }));
    for (auto& w : workers)
        EXPECT_TRUE(w.get());
}

TEST_F(CameraTest, SlotsOfDifferentSessionsAreIndependent) {
    Login();
    ipcsim::CIpcSimulator other;
    ASSERT_TRUE(other.Start());
    const int32_t second = kv_net_initServerInfo("127.0.0.1", other.Port(), "admin", "x");
    ASSERT_EQ(kv_net_userLogin(second), 0);
    sim.SetHold(0xA804, true);
    auto waiting = std::async(std::launch::async, [&] {
        kv_version_info_t info{};
        return kv_net_getVersionInfo(handle, &info);
    });
    ASSERT_TRUE(sim.WaitForCount(0xA804, 1, 5000));
    // The same slot of another camera answers while the first one waits.
    for (int i = 0; i < 5; ++i) {
        kv_version_info_t info{};
        ASSERT_EQ(kv_net_getVersionInfo(second, &info), 0);
        EXPECT_EQ(Serial(info), static_cast<uint32_t>(i + 1));
    }
    sim.ReleaseHeld();
    EXPECT_EQ(waiting.get(), 0);
    kv_net_deinitServerInfo(second);
    other.Stop();
}
