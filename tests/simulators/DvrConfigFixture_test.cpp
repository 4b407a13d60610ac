// The DVR simulator's full configuration, read and written through the real
// libsorvane.so and DVR library: every configuration block that has device
// items reads, current and factory values differ in exactly the documented
// blocks, the DDNS services hold both special providers, and the request
// hooks the configuration tests need: a refusal, a busy device and a link
// closed in the middle of a write. Also the live device's PTZ and colour
// answers.
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"

#include "common/Waiting.h"

#include <sorvane/Sorvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace simulators_test {
namespace {

using testing_support::Eventually;

// The blocks a DVR serves (the decoder's 0xE01 and 0xE02 are not a DVR's).
constexpr uint32_t kBlocks[] = {
    0x101, 0x102, 0x103, 0x104, 0x201, 0x202, 0x203,  0x204,  0x301,  0x302,  0x303, 0x304,
    0x401, 0x402, 0x403, 0x404, 0x405, 0x501, 0x502,  0x503,  0x504,  0x505,  0x601, 0x602,
    0x603, 0x604, 0x605, 0x701, 0x801, 0x802, 0x803,  0x804,  0x805,  0x901,  0x902, 0x903,
    0x904, 0x905, 0xA01, 0xA02, 0xA03, 0xA04, 0xB01,  0xB02,  0xB03,  0xB04,  0xC01, 0xC02,
    0xC03, 0xC04, 0xD01, 0xD02, 0xD03, 0xD04, 0x1001, 0x1002, 0x1100, 0x1101, 0x1102};
// Blocks without device items: a read always fails.
const std::set<uint32_t> kWithoutItems = {0xA01, 0xA02, 0xB01, 0xC02, 0xC04};
// Blocks whose factory values differ from the current ones.
const std::set<uint32_t> kChangedByDefault = {0x101, 0x103, 0x602, 0x603, 0x901};

class DvrConfigFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SORVANE::SORVANE_Init(), 1); }
    static void TearDownTestSuite() { SORVANE::SORVANE_Cleanup(); }

    void SetUp() override {
        dvrsim::SimDeviceCounts counts;
        m_device.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 108));
        dvrsim::LoadFullConfiguration(m_store, counts);
        m_device.SetConfigStore(&m_store);
        ASSERT_TRUE(m_server.Start());
        m_handle = SORVANE::SORVANE_CreateDeviceHandle(0);
        m_login = SORVANE::SORVANE_Login(m_handle, "127.0.0.1", m_server.Port(), "admin", "secret",
                                         nullptr);
        ASSERT_GT(m_login, 0);
    }
    void TearDown() override {
        SORVANE::SORVANE_Logout(m_handle, m_login);
        SORVANE::SORVANE_DestoryDeviceHandle(m_handle);
        m_server.Stop();
    }
    /** The block (header included), empty when the read fails. */
    std::vector<uint8_t> Read(uint32_t id, bool factory) {
        std::vector<uint8_t> buffer(512 * 1024);
        uint32_t length = 0;
        if (SORVANE::SORVANE_GetDVRConfig(m_handle, m_login, id, -1, buffer.data(),
                                          uint32_t(buffer.size()), &length, factory) != 1)
            return {};
        buffer.resize(length);
        return buffer;
    }

    dvrsim::DvrSimConfigStore m_store;
    dvrsim::DvrSimLiveDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    int32_t m_handle = 0, m_login = 0;
};

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

TEST_F(DvrConfigFixture, EveryBlockReadsAndDefaultsDifferOnlyWhereDocumented) {
    ASSERT_EQ(SORVANE::SORVANE_EnterDVRConfig(m_handle, m_login), 0);
    for (uint32_t id : kBlocks) {
        SCOPED_TRACE(testing::Message() << std::hex << "block 0x" << id);
        const std::vector<uint8_t> current = Read(id, false);
        if (kWithoutItems.count(id)) {
            EXPECT_TRUE(current.empty());
            continue;
        }
        ASSERT_GE(current.size(), 12u);
        const uint32_t records = Le16(current, 2);
        if (id == 0x302) { // requested, never converted: the header alone
            EXPECT_EQ(current.size(), 12u);
            continue;
        }
        EXPECT_GT(records, 0u);
        const uint32_t headerId = id == 0x404                      ? 0x403
                                  : (id == 0x1101 || id == 0x1102) ? 0x1100
                                                                   : id;
        EXPECT_EQ(Le16(current, 0), headerId);
        const std::vector<uint8_t> factory = Read(id, true);
        EXPECT_EQ(factory.size(), current.size());
        EXPECT_EQ(factory != current, kChangedByDefault.count(id) != 0);
    }
    // Per-channel blocks hold one record per channel.
    EXPECT_EQ(Le16(Read(0x301, false), 2), 4);
    EXPECT_EQ(Le16(Read(0xD02, false), 2), 4);
    EXPECT_EQ(Le16(Read(0x701, false), 2), dvrsim::kFixtureUsers);
    EXPECT_EQ(SORVANE::SORVANE_ExitDVRConfig(m_handle, m_login), 1);
}

TEST_F(DvrConfigFixture, DdnsServicesHoldBothSpecialProvidersAndTheSettingsDiffer) {
    ASSERT_EQ(SORVANE::SORVANE_EnterDVRConfig(m_handle, m_login), 0);
    const std::vector<uint8_t> services = Read(0x604, false);
    ASSERT_EQ(services.size(), 12u + 4 * 68);
    std::vector<std::string> names;
    for (size_t r = 0; r < 4; ++r)
        names.emplace_back(reinterpret_cast<const char*>(services.data() + 12 + 68 * r + 4));
    EXPECT_EQ(names[2], dvrsim::kDdnsEmailLoginProvider);
    EXPECT_EQ(names[3], dvrsim::kDdnsFixedDomainProvider);
    EXPECT_EQ(services[12 + 68 * 3], 4); // service number

    const std::vector<uint8_t> ddns = Read(0x603, false), factory = Read(0x603, true);
    ASSERT_EQ(ddns.size(), 12u + 540);
    EXPECT_EQ(Le16(ddns, 12 + 4), 1);
    EXPECT_EQ(Le16(factory, 12 + 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(ddns.data() + 12 + 280), dvrsim::kDdnsHost);
    EXPECT_EQ(factory[12 + 280], 0);
    const std::vector<uint8_t> time = Read(0x103, false), factoryTime = Read(0x103, true);
    EXPECT_EQ(time[12 + 6], dvrsim::kCurrentTimeZone);
    EXPECT_EQ(factoryTime[12 + 6], dvrsim::kFactoryTimeZone);
}

TEST_F(DvrConfigFixture, RefusedBusyAndDroppedRequests) {
    ASSERT_EQ(SORVANE::SORVANE_EnterDVRConfig(m_handle, m_login), 0);
    std::vector<uint8_t> time = Read(0x103, false);
    ASSERT_EQ(time.size(), 12u + 272);
    time[12 + 6] = 7; // another time zone (a write takes the records without the header)
    // A refused write stores nothing; the next one goes through.
    m_store.Refuse(0x1404);
    EXPECT_EQ(SORVANE::SORVANE_SetDVRConfig(m_handle, m_login, 0x103, -1, time.data() + 12,
                                            uint32_t(time.size() - 12)),
              0);
    dvrsim::SimConfigItem zone;
    ASSERT_TRUE(m_store.GetItem(0x10D, &zone));
    EXPECT_EQ(zone.data[0], dvrsim::kCurrentTimeZone);
    m_store.Refuse(0x1404, false);
    EXPECT_EQ(SORVANE::SORVANE_SetDVRConfig(m_handle, m_login, 0x103, -1, time.data() + 12,
                                            uint32_t(time.size() - 12)),
              1);
    ASSERT_TRUE(m_store.GetItem(0x10D, &zone));
    EXPECT_EQ(zone.data[0], 7);
    // Exactly the six items of the time block were written.
    const std::vector<dvrsim::Bytes> writes = m_store.Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(dvrsim::GetLe32(writes.back().data() + 4), 6u);
    EXPECT_EQ(SORVANE::SORVANE_ExitDVRConfig(m_handle, m_login), 1);

    // A busy device refuses the session.
    m_store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kBusy);
    EXPECT_NE(SORVANE::SORVANE_EnterDVRConfig(m_handle, m_login), 0);
    m_store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kAccept);

    // A device that drops the link on a write: the write fails, the link is down.
    ASSERT_EQ(SORVANE::SORVANE_EnterDVRConfig(m_handle, m_login), 0);
    m_device.ClosePeerOn(0x1404);
    EXPECT_EQ(SORVANE::SORVANE_SetDVRConfig(m_handle, m_login, 0x103, -1, time.data() + 12,
                                            uint32_t(time.size() - 12)),
              0);
    EXPECT_TRUE(Eventually([&] { return m_server.PeerClosed(m_server.Peers().front()); }));
    EXPECT_EQ(m_store.Writes().size(), 2u); // the request never reached the store
    EXPECT_EQ(m_device.CountRequests(0x1404), 3u);
}

TEST_F(DvrConfigFixture, PtzCommandsAndColourValuesAreAnsweredAndKept) {
    EXPECT_EQ(SORVANE::SORVANE_PTZControl_Other(m_handle, m_login, 2, 3, 5), 0); // up
    EXPECT_EQ(SORVANE::SORVANE_PTZControl_Other(m_handle, m_login, 2, 0, 5), 0); // stop
    const std::vector<dvrsim::SimPtzCommand> commands = m_device.Ptz().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].channel, 2u);
    EXPECT_EQ(commands[0].command, 3u);
    EXPECT_EQ(commands[0].speed, 5u);
    EXPECT_EQ(commands[1].command, 0u);
    m_device.Ptz().SetRefusal(9);
    EXPECT_NE(SORVANE::SORVANE_PTZControl_Other(m_handle, m_login, 2, 3, 5), 0);

    uint32_t v[5] = {};
    ASSERT_EQ(SORVANE::SORVANE_GetVideoEffect(m_handle, m_login, 1, v, v + 1, v + 2, v + 3, v + 4),
              1);
    EXPECT_EQ(v[0], dvrsim::DvrSimPtz::kDefaultColours >> 24);
    SORVANE::SORVANE_SetVideoEffect(m_handle, m_login, 1, 10, 20, 30, 40, 0);
    EXPECT_TRUE(Eventually(
        [&] { return m_device.Ptz().Colours(1) != dvrsim::DvrSimPtz::kDefaultColours; }));
    EXPECT_EQ(m_device.Ptz().Colours(1) >> 24, 10u);
}

} // namespace
} // namespace simulators_test
