// The PTZ worker on mailbox 6: commands reach the DVR simulator as PTZ
// requests (DVR direction codes translated), the device's replies become the
// answer statuses, unknown codes are refused without a request, and a device
// without a session answers "not connected" for commands and cruises.
#include "WorkerFixture.h"
#include "orvo/engine/CPtzWorker.h"
#include "os/ByteIo.h"

using namespace workers_test;

namespace {

constexpr uint32_t kCmdPtz = 0x1702;
constexpr uint32_t kReplyPtzOk = 0x70008;
constexpr uint32_t kReplyPtzRefused = 0x70009;

dvrsim::Bytes Reason(uint32_t reason) {
    dvrsim::Bytes b(4);
    platform::os::PutU32(b.data(), reason);
    return b;
}

std::vector<uint8_t> Command(uint32_t node, uint32_t channel, uint32_t code, uint32_t value = 0,
                             uint32_t speed = 5) {
    std::vector<uint8_t> bytes;
    PtzCommand{node, channel, code, value, speed}.Encode(&bytes);
    return bytes;
}

/** The PTZ requests the simulator received: {channel, speed, command, number}. */
std::vector<std::array<uint32_t, 4>> PtzRequests(const dvrsim::DvrSimDevice& device) {
    std::vector<std::array<uint32_t, 4>> out;
    for (const dvrsim::SimRequest& r : device.Requests()) {
        if (r.code != kCmdPtz || r.payload.size() < 16)
            continue;
        std::array<uint32_t, 4> words{};
        for (size_t i = 0; i < 4; ++i)
            words[i] = platform::os::GetU32(r.payload.data() + 4 * i);
        out.push_back(words);
    }
    return out;
}

class PtzWorkerTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        worker = std::make_unique<CPtzWorker>(bus, tree->Tree());
        ASSERT_TRUE(worker->Init());
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        worker->Stop();
        worker->Cleanup();
        worker.reset();
        WorkerTest::TearDown();
    }
    std::unique_ptr<CPtzWorker> worker;
};

TEST_F(PtzWorkerTest, CommandsReachTheDvrAndRepliesBecomeStatuses) {
    const uint32_t node = OnlineDvr();
    dvrDevice.Script(kCmdPtz, {{kReplyPtzOk, {}}});

    // Up (0xC001) is the DVR's 3; a preset goes with its number; stop is 0.
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 2, 0xC001, 0, 6))),
              PTZ_STATUS_DONE);
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 1, 16, 7, 4))),
              PTZ_STATUS_DONE);
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 3, 0, 0, 2))),
              PTZ_STATUS_DONE);
    auto sent = PtzRequests(dvrDevice);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (std::array<uint32_t, 4>{2, 6, 3, 0}));
    EXPECT_EQ(sent[1], (std::array<uint32_t, 4>{1, 0, 16, 7})); // presets carry no speed
    EXPECT_EQ(sent[2], (std::array<uint32_t, 4>{3, 2, 0, 0}));

    // Unknown codes send nothing and are answered "Invalid Parameter!" (the
    // device type, 0 for a DVR, would read as success).
    for (uint32_t code : {1u, 14u, 24u, 0xC011u, 0xC013u, 0xC020u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 0, code))),
                  PTZ_STATUS_INVALID_PARAMETER);
    }
    EXPECT_EQ(PtzRequests(dvrDevice).size(), 3u);

    // A refusal with reason 9 is status 3; any other refusal is a failure.
    dvrDevice.Script(kCmdPtz, {{kReplyPtzRefused, Reason(9)}});
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 0, 0xC003))),
              PTZ_STATUS_REFUSED);
    dvrDevice.Script(kCmdPtz, {{kReplyPtzRefused, Reason(4)}});
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 0, 0xC003))),
              PTZ_STATUS_FAILED);
    EXPECT_EQ(PtzRequests(dvrDevice).size(), 5u);
}

TEST_F(PtzWorkerTest, EndingAPatternSaveIsDoneWithoutReachingTheDevice) {
    const uint32_t node = OnlineDvr();
    dvrDevice.Script(kCmdPtz, {{kReplyPtzOk, {}}});

    // Starting the save (27) is a device command; ending it (28) is not, and
    // must not read as "Invalid Parameter!" or the page's toggle sticks.
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 1, 27, 0, 4))),
              PTZ_STATUS_DONE);
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(node, 1, 28, 0, 4))),
              PTZ_STATUS_DONE);
    auto sent = PtzRequests(dvrDevice);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 27u);

    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(4242, 1, 28))),
              PTZ_STATUS_FAILED);
}

TEST_F(PtzWorkerTest, DeviceWithoutSessionAndMalformedRequests) {
    const uint32_t offline = 4242;
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(offline, 0, 0xC001))),
              PTZ_STATUS_FAILED);

    std::vector<uint8_t> cruise;
    CruiseRequest{offline, 0, 2, {{1, 5, 10}, {2, 5, 10}}}.Encode(&cruise);
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_SET_CRUISE, cruise)), PTZ_STATUS_FAILED);

    // A short command and a cruise whose point count overruns the message
    // are answered (the sender must not wait) without reaching any device.
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, {1, 2, 3})),
              PTZ_STATUS_INVALID_PARAMETER);
    cruise.resize(CruiseRequest::kFixedSize + 4);
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_SET_CRUISE, cruise)), PTZ_STATUS_FAILED);
    EXPECT_TRUE(PtzRequests(dvrDevice).empty());

    // Other ids are freed without an answer; the worker goes on serving.
    EXPECT_TRUE(bus.Post(0, BUS_BOX_PTZ, 77, 0, BUS_MSG_LIVE_OPEN, nullptr, 0));
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, Command(offline, 0, 15, 1))),
              PTZ_STATUS_FAILED);
    EXPECT_EQ(bus.PendingCount(0), 0u);
}

TEST(PtzWorkerStatus, ResultsMapToStatuses) {
    EXPECT_EQ(CPtzWorker::StatusOf(0), PTZ_STATUS_DONE);
    EXPECT_EQ(CPtzWorker::StatusOf(-3), PTZ_STATUS_FAILED);
    EXPECT_EQ(CPtzWorker::StatusOf(-4), PTZ_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(CPtzWorker::StatusOf(-1), PTZ_STATUS_REFUSED);
    EXPECT_EQ(CPtzWorker::StatusOf(7), 7u);
    EXPECT_EQ(CPtzWorker::StatusOf(-9), static_cast<uint32_t>(-9));
}

} // namespace
