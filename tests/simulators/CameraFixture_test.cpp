// The camera simulator's full configuration through the real Pemtrix: the
// 27 configuration reads answer with the fixture's values for the model, the
// clock is read and set, a refused parameter stores nothing, restart and PTZ
// commands and the cruise clear are seen by the test, alarm reports reach
// the client's callback.
#include "CIpcSimulator.h"
#include "IpcSimConfiguration.h"

#include "common/Waiting.h"

#include <pemtrix/Pemtrix.h>

#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace simulators_test {
namespace {

using testing_support::Eventually;

// Gives each test its own simulator, configured as the dome model, and a logged-in client, so
// refusals and changed blocks don't carry over to the next test.
class CameraFixture : public testing::Test {
protected:
    // The configuration is loaded before Start, so the first login already meets the finished
    // camera. Start gets no port here; the client asks Port() for the one in use.
    void SetUp() override {
        ipcsim::LoadCameraConfiguration(m_sim, ipcsim::kDomeModel);
        ASSERT_TRUE(m_sim.Start());
        m_handle = kv_net_initServerInfo("127.0.0.1", m_sim.Port(), "admin", "admin");
        ASSERT_GT(m_handle, 0);
        ASSERT_EQ(kv_net_userLogin(m_handle), 0);
    }
    // The client lets go of its handle while the simulator still runs. GoogleTest calls this even
    // after a failed assertion in SetUp.
    void TearDown() override {
        kv_net_deinitServerInfo(m_handle);
        m_sim.Stop();
    }
    ipcsim::CIpcSimulator m_sim;
    int32_t m_handle = 0;
};

TEST_F(CameraFixture, TheConfigurationReadsAnswerForTheModel) {
    // The 27 reads of the camera configuration, with the block sizes it reads.
    const std::pair<int32_t, int32_t> blocks[] = {
        {0xB00E, 20},  {0xB024, 20}, {0xB09A, 20},  {0xB005, 96},  {0xB061, 44},  {0xB015, 16},
        {0xB00A, 228}, {0xB011, 64}, {0xB025, 96},  {0xB014, 136}, {0xB06A, 524}, {0xB018, 620},
        {0xB01C, 248}, {0xB026, 12}, {0xB00C, 408}, {0xB007, 272}, {0xB019, 388}, {0xB02B, 228},
        {0xB308, 12},  {0xB401, 24}, {0xB06B, 32},  {0xB412, 8},   {0xB413, 8},   {0xB501, 12},
        {0xB404, 8},   {0xB009, 16}, {0xB060, 268}, {0xB090, 76},  {0xB402, 512}};
    // This loop checks the result codes alone; the blocks with set values are read again below and
    // compared.
    for (auto [id, size] : blocks) {
        std::vector<uint8_t> block(size_t(size), 0xEE);
        EXPECT_EQ(kv_net_getParam(m_handle, id, block.data(), size), 0) << std::hex << id;
    }
    std::vector<uint8_t> caps(76);
    ASSERT_EQ(kv_net_getParam(m_handle, 0xB090, caps.data(), 76), 0);
    EXPECT_EQ(platform::os::GetU32(caps.data() + 4), ipcsim::kDomeModel);
    std::vector<uint8_t> main(20);
    ASSERT_EQ(kv_net_getParam(m_handle, 0xB00E, main.data(), 20), 0);
    EXPECT_EQ(main[1], 7); // 1280x720, the main stream's size
    std::vector<uint8_t> time(44);
    ASSERT_EQ(kv_net_getParam(m_handle, 0xB061, time.data(), 44), 0);
    EXPECT_EQ(platform::os::GetU32(time.data() + 4), ipcsim::kTimeZone);

    kv_version_info_t version{};
    ASSERT_EQ(kv_net_getVersionInfo(m_handle, &version), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(version.bytes), ipcsim::kVersion);
    kv_system_status_t state{};
    ASSERT_EQ(kv_net_getSystemStatus(m_handle, &state), 0);
    EXPECT_EQ(platform::os::GetU32(state.bytes), 12u);
    // 1024 is the room offered and 3 the number of users returned, in the order
    // LoadCameraConfiguration lists them, so index 1 is the operator.
    std::vector<_msg_user_info_t> users(1024);
    ASSERT_EQ(kv_net_queryUserInfo(m_handle, users.data(), 1024), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(users[1].bytes), "operator");
}

TEST_F(CameraFixture, ClockRefusalsRestartPtzAndCruiseClear) {
    kv_time_info_t clock{};
    ASSERT_EQ(kv_net_getSystemTime(m_handle, 0, &clock), 0);
    EXPECT_EQ(clock.year, 2026u);
    EXPECT_EQ(clock.second, 5u);
    ASSERT_EQ(kv_net_setSystemTime(m_handle, kv_time_info_t{2027, 6, 7, 8, 9, 10}), 0);
    EXPECT_EQ(m_sim.Clock(), (std::vector<uint32_t>{2027, 6, 7, 8, 9, 10}));
    // This refusal stays on for the rest of the test, so a later clock write here would fail too.
    m_sim.SetStatus(0xA802, 1); // a refused clock stays as it was
    EXPECT_NE(kv_net_setSystemTime(m_handle, kv_time_info_t{2030, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(m_sim.Clock()[0], 2027u);

    // One refused parameter: the write fails and the store keeps its block.
    std::vector<uint8_t> time(44, 0), before;
    ASSERT_TRUE(m_sim.Param(0xB061, &before));
    m_sim.SetParamStatus(0xB061, 1);
    EXPECT_EQ(kv_net_setParam(m_handle, 0xB061, time.data(), 44), -1);
    std::vector<uint8_t> after;
    ASSERT_TRUE(m_sim.Param(0xB061, &after));
    EXPECT_EQ(after, before);
    m_sim.SetParamStatus(0xB061, 0);
    // Every write refused.
    m_sim.SetStatus(0xA401, 1);
    EXPECT_EQ(kv_net_setParam(m_handle, 0xB061, time.data(), 44), -1);
    ASSERT_TRUE(m_sim.Param(0xB061, &after));
    EXPECT_EQ(after, before);
    m_sim.SetStatus(0xA401, 0);
    EXPECT_EQ(kv_net_setParam(m_handle, 0xB061, time.data(), 44), 0);
    ASSERT_TRUE(m_sim.Param(0xB061, &after));
    EXPECT_EQ(after, time);
    // The two refused writes count as well as the accepted one. The check has to stay ahead of the
    // cruise clear, which is a further write.
    EXPECT_EQ(m_sim.ParamWrites().size(), 3u);

    EXPECT_EQ(kv_net_restartDevice(m_handle), 0);
    EXPECT_EQ(m_sim.CountOf(0xA843), 1u);

    kv_ptz_block_t ptz{};
    ptz.words[0] = 5; // speed
    EXPECT_EQ(kv_net_ptzControl(m_handle, 0xC001, ptz), 0);
    EXPECT_EQ(kv_net_ptzControl(m_handle, 0xC002, ptz), 0);
    // The requests come back in the order sent, and the payload starts with the first word of the
    // PTZ block, here the speed.
    const std::vector<ipcsim::Request> moves = m_sim.RequestsOf(0xA007);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].subCode, 0xC001);
    EXPECT_EQ(moves[1].subCode, 0xC002);
    EXPECT_EQ(platform::os::GetU32(moves[0].payload.data()), 5u);

    // 0xB403 n clears cruise n of the 0xB402 table; nothing else.
    std::vector<uint8_t> cruises;
    ASSERT_TRUE(m_sim.Param(0xB402, &cruises));
    ASSERT_EQ(cruises[32], 5); // cruise 0 holds points
    // Byte 65 is the preset of point 1 in cruise 1. It serves as a marker that must outlive the
    // clearing of cruise 0 in bytes 0 to 63.
    cruises[64 + 1] = 9;       // and cruise 1 one point
    // Goes straight into the simulator's store, not through the client.
    m_sim.SetParam(0xB402, cruises);
    const uint32_t clear = 0;
    EXPECT_EQ(kv_net_setParam(m_handle, 0xB403, &clear, 4), 0);
    ASSERT_TRUE(m_sim.Param(0xB402, &after));
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 64), std::vector<uint8_t>(64));
    EXPECT_EQ(after[64 + 1], 9);
}

TEST_F(CameraFixture, AlarmReportsReachTheClient) {
    // The callback has no captures and gets a null user pointer, so it can reach only static data.
    // The counter is reset below because statics survive a repeated run in the same process.
    static std::atomic<int> reports{0};
    static kv_alarm_info_t last{};
    reports = 0;
    ASSERT_EQ(kv_net_registerServerAlarmInfoCallback(
                  m_handle,
                  [](kv_alarm_info_t info, void*) -> int32_t {
                      // The report is stored before the counter goes up. The test reads it only
                      // after seeing the count of 1, so the atomic counter orders the two threads.
                      last = info;
                      reports++;
                      return 0;
                  },
                  nullptr),
              0);
    m_sim.Inject(ipcsim::CIpcSimulator::AlarmReport(2, 1, "motion stop"));
    ASSERT_TRUE(Eventually([] { return reports.load() == 1; }));
    EXPECT_EQ(last.channel, 2u);
    EXPECT_EQ(last.alarmType, 1u);
    EXPECT_STREQ(last.text, "motion stop");
}

TEST_F(CameraFixture, RecordingsAreListedByChannelTypeAndDay) {
    // 2026-01-02 10:00:00 UTC and the next day.
    const uint32_t day = 1767348000;
    // Each entry is channel, start, end and type. The first query, for type 1 on January 2,
    // matches the first entry alone: the others differ in channel, day or type.
    m_sim.SetRecordings({{0, day, day + 600, 1},
                         {1, day, day + 600, 1},
                         {0, day + 86400, day + 87000, 1},
                         {0, day + 900, day + 960, 4}});
    kv_file_query_t query{};
    // Word 1 is the type mask, words 3 to 8 are the start and words 9 to 14 the end, each from
    // year down to second.
    const uint32_t words[15] = {0, 0x1, 0, 2026, 1, 2, 0, 0, 0, 2026, 1, 2, 23, 59, 59};
    std::memcpy(query.words, words, sizeof words);
    std::vector<kv_file_time_info_t> files(16);
    ASSERT_EQ(kv_net_queryFileListByTime(m_handle, query, files.data(), 16), 1);
    // The start is six words from byte 16 and the end six from byte 40, so the hour lies 12 bytes
    // in and the minute 16. 600 seconds after 10:00 gives end minute 10. The type follows at 64.
    const uint8_t* e = files[0].bytes;
    EXPECT_EQ(platform::os::GetU32(e + 16), 2026u);
    EXPECT_EQ(platform::os::GetU32(e + 16 + 12), 10u); // start hour
    EXPECT_EQ(platform::os::GetU32(e + 40 + 16), 10u); // end minute
    EXPECT_EQ(platform::os::GetU32(e + 64), 1u);
    uint32_t all[15];
    std::memcpy(all, words, sizeof words);
    // 127 sets bits 0 to 6 and so takes in types 1 and 4. With the end moved to January 3, three
    // entries match; the one on channel 1 still stays out.
    all[1] = 127;
    all[11] = 3; // through the next day
    std::memcpy(query.words, all, sizeof all);
    EXPECT_EQ(kv_net_queryFileListByTime(m_handle, query, files.data(), 16), 3);
}

// Runs without the fixture, which is fixed to the dome model, and builds a simulator for each of
// the other two. The code is checked in the stored capability block and, after a login, in the
// device type: 0xC10 must arrive as 0x564B0C10.
TEST(CameraModels, PlainAndPirModelsCarryTheirCodeInTheLoginAndCapability) {
    for (uint32_t model : {ipcsim::kPirModel, ipcsim::kPlainModel}) {
        ipcsim::CIpcSimulator sim;
        ipcsim::LoadCameraConfiguration(sim, model);
        std::vector<uint8_t> caps;
        ASSERT_TRUE(sim.Param(0xB090, &caps));
        EXPECT_EQ(platform::os::GetU32(caps.data() + 4), model);
        ASSERT_TRUE(sim.Start());
        const int32_t h = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "admin");
        ASSERT_EQ(kv_net_userLogin(h), 0);
        EXPECT_EQ(uint32_t(kv_net_getDeviceType(h)), 0x564B0000u | model);
        kv_net_deinitServerInfo(h);
        sim.Stop();
    }
}

} // namespace
} // namespace simulators_test
