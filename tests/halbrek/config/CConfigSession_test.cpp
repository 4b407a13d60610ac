// The configuration session against the simulated DVR: enter, reads whole and
// by record, writes whole and by record, exit, password change, refusals and
// time-outs; the decoder calls through a fake device access.
#include <future>
#include <string>

#include "CConfigSession.h"
#include "ConfigSessionFixture.h"
#include "ConfigTestBlocks.h"

using dvrsim::Bytes;
using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

// Appends one 36-byte field per name, so row n starts at byte 36 * n, the offset NameOf reads
// from.
Bytes Names(std::initializer_list<const char*> names) {
    Bytes b;
    for (const char* n : names) {
        const auto field = Text(n, 36);
        b.insert(b.end(), field.begin(), field.end());
    }
    return b;
}

// Seeds the simulated store with four channels, each having a name in item 0x201 and a word in
// item 0x202. Both items are stored twice: the current values, and a second set stored with the
// extra true argument, which the tests see as the factory values.
class ConfigSessionTest : public ConfigSessionFixture {
protected:
    void SetUp() override {
        ConfigSessionFixture::SetUp();
        m_store.SetItem(0x201, 4, Names({"cam0", "cam1", "cam2", "cam3"}));
        m_store.SetItem(0x202, 4, U32s({1, 0, 1, 0}));
        m_store.SetItem(0x201, 4, Names({"f0", "f1", "f2", "f3"}), true);
        m_store.SetItem(0x202, 4, U32s({1, 1, 1, 1}), true);
        m_handle = Login();
        // A fatal failure here makes gtest skip the test body, so no test runs with an unusable
        // handle.
        ASSERT_GT(m_handle, 0);
    }
    // Looks in the simulated store directly instead of reading back through the session, so a
    // write is checked without relying on the read conversion. The row must exist in the stored
    // item, and its text must end in a zero byte or the string runs on into the next row.
    std::string NameOf(size_t row) {
        dvrsim::SimConfigItem item;
        EXPECT_TRUE(m_store.GetItem(0x201, &item));
        return std::string(reinterpret_cast<const char*>(item.data.data() + 36 * row));
    }

    CConfigSession m_session{m_access};
    int32_t m_handle = 0;
};

} // namespace

TEST_F(ConfigSessionTest, EnterReadWriteAndExit) {
    EXPECT_EQ(m_session.EnterDVRConfig(m_handle), 0);

    std::vector<uint8_t> out(4096, 0xEE);
    uint32_t returned = 0;
    ASSERT_EQ(m_session.GetDVRConfig(m_handle, 0x301, -1, out.data(), 4096, &returned, 0), 1);
    // A whole read is a 12-byte header and four 140-byte records, 572 bytes. Record 1 starts at
    // 152 and its name 8 bytes further on, at 160.
    EXPECT_EQ(returned, 12u + 4 * 140);
    EXPECT_EQ(GetU16(&out[0]), 0x301);
    EXPECT_EQ(GetU16(&out[2]), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[12 + 140 + 8])), "cam1");

    // A read of one channel comes without the block header, so a buffer of exactly 140 bytes is
    // enough and the name is at offset 8.
    ASSERT_EQ(m_session.GetDVRConfig(m_handle, 0x301, 2, out.data(), 140, &returned, 0), 1);
    EXPECT_EQ(returned, 140u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[8])), "cam2");
    // The word at offset 4 comes from item 0x202, seeded as 1, 0, 1, 0, so channel 2 has 1.
    EXPECT_EQ(GetU32(&out[4]), 1u);

    // Factory values come with 0x1405.
    ASSERT_EQ(m_session.GetDVRConfig(m_handle, 0x301, 3, out.data(), 140, &returned, 1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[8])), "f3");
    // A count of one also shows that the two reads of current values before it did not use this
    // request.
    EXPECT_EQ(m_device.CountRequests(0x1405), 1u);

    // One record replaced; the others go back as read.
    std::vector<uint8_t> rec(140, 0);
    // Only five bytes are copied; the zero-filled record supplies the terminator.
    std::memcpy(&rec[8], "porch", 5);
    PutU32(&rec[4], 1);
    ASSERT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 1, rec.data(), 140), 1);
    EXPECT_EQ(NameOf(1), "porch");
    EXPECT_EQ(NameOf(0), "cam0");
    EXPECT_EQ(NameOf(3), "cam3");

    // Whole block: any negative channel.
    std::vector<uint8_t> all(4 * 140, 0);
    // Each channel gets a different one-letter name, A to D, so a record stored in the wrong row
    // would show.
    for (int c = 0; c < 4; ++c)
        all[140 * c + 8] = static_cast<uint8_t>('A' + c);
    ASSERT_EQ(m_session.SetDVRConfig(m_handle, 0x301, -7, all.data(), 560), 1);
    EXPECT_EQ(NameOf(2), "C");

    EXPECT_EQ(m_session.ExitDVRConfig(m_handle), 1);
    // The count is polled, so the check does not depend on the request being counted by the time
    // ExitDVRConfig returns.
    EXPECT_TRUE(Eventually([&] { return m_device.CountRequests(0x1402) == 1; }));
}

TEST_F(ConfigSessionTest, ChannelAndSizeChecks) {
    std::vector<uint8_t> out(4096, 0xEE);
    uint32_t returned = 0;
    // Reads are stricter than writes here: -2 is refused with error 4, while a whole-block write
    // accepts -7.
    EXPECT_EQ(m_session.GetDVRConfig(m_handle, 0x301, -2, out.data(), 4096, &returned, 0), 0);
    EXPECT_EQ(LastError(), 4);
    // Channels run from 0 to 3, so 4 is the first one past the end. It gives error 21, not the
    // error 4 of a bad negative channel.
    EXPECT_EQ(m_session.GetDVRConfig(m_handle, 0x301, 4, out.data(), 4096, &returned, 0), 0);
    EXPECT_EQ(LastError(), 21);

    // A buffer too small for the block or the record: nothing copied, the
    // length needed reported.
    EXPECT_EQ(m_session.GetDVRConfig(m_handle, 0x301, -1, out.data(), 571, &returned, 0), 0);
    // The block needs 12 + 4 * 140 = 572 bytes and the buffer was offered as 571, one byte short.
    EXPECT_EQ(returned, 572u);
    EXPECT_EQ(m_session.GetDVRConfig(m_handle, 0x301, 0, out.data(), 139, &returned, 0), 0);
    EXPECT_EQ(returned, 140u);
    // The buffer was filled once at the top, so this covers all four failed reads above, not just
    // the last.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; }));

    // A one-record write past the count, or longer than the record, sends nothing.
    std::vector<uint8_t> rec(200, 0);
    EXPECT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 4, rec.data(), 140), 0);
    EXPECT_EQ(LastError(), 21);
    EXPECT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 0, rec.data(), 141), 0);
    EXPECT_EQ(m_device.CountRequests(0x1404), 0u);
    // A shorter one replaces the record's first bytes only.
    ASSERT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 0, "\0\0\0\0\0\0\0\0ab", 10), 1);
    // The ten bytes sent were eight zeros and "ab". The letters land on name bytes 0 and 1 of
    // "cam0", and the "m0" behind them stays.
    EXPECT_EQ(NameOf(0), "abm0");
}

TEST_F(ConfigSessionTest, IdsWithoutItemsSendNothing) {
    std::vector<uint8_t> out(4096);
    uint32_t returned = 0;
    for (uint32_t id : {0xA01u, 0xA02u, 0xB01u, 0xC02u, 0xC04u})
        EXPECT_EQ(m_session.GetDVRConfig(m_handle, id, -1, out.data(), 4096, &returned, 0), 0);
    // A result of 0 alone could also mean a refusal by the device; the request count shows that
    // the session stopped before sending.
    EXPECT_EQ(m_device.CountRequests(0x1403), 0u);
}

TEST_F(ConfigSessionTest, RefusalsAndUnknownHandles) {
    m_store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kBusy);
    EXPECT_EQ(m_session.EnterDVRConfig(m_handle), -1);
    m_store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kNoRight);
    EXPECT_EQ(m_session.EnterDVRConfig(m_handle), -2);
    // The device is still set to answer with no right, so getting -4 instead of -2 shows that an
    // unknown handle is decided without that answer.
    EXPECT_EQ(m_session.EnterDVRConfig(m_handle + 1), -4);
    EXPECT_EQ(LastError(), 20);

    std::vector<uint8_t> out(4096);
    uint32_t returned = 0;
    m_store.Refuse(0x1403);
    EXPECT_EQ(m_session.GetDVRConfig(m_handle, 0x301, -1, out.data(), 4096, &returned, 0), 0);
    // A one-record write needs the read first.
    EXPECT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 0, out.data(), 140), 0);
    // A refusal stays in force until it is switched off. Reads must work again here, or the next
    // write would fail at its read and never reach the refused 0x1404.
    m_store.Refuse(0x1403, false);
    m_store.Refuse(0x1404);
    EXPECT_EQ(m_session.SetDVRConfig(m_handle, 0x301, 0, out.data(), 140), 0);
    // Two writes failed but only the second sent 0x1404; the first ended when its read was
    // refused.
    EXPECT_EQ(m_device.CountRequests(0x1404), 1u);

    EXPECT_EQ(m_session.GetDVRConfig(m_handle + 1, 0x301, -1, out.data(), 4096, &returned, 0), 0);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(ConfigSessionTest, ReadWithoutReplyTimesOut) {
    m_store.Silence(0x1403);
    auto read = std::async(std::launch::async, [&] {
        std::vector<uint8_t> out(4096);
        uint32_t returned = 0;
        const int32_t r =
            m_session.GetDVRConfig(m_handle, 0x301, -1, out.data(), 4096, &returned, 0);
        // The error is taken on the thread that made the call, straight after it.
        return std::make_pair(r, LastError());
    });
    // The clock may only move once the request is out. Advanced earlier, the wait could start from
    // the later time and its deadline would never be reached.
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1403) == 1; }));
    platform::os::TestClock::Advance(CDVRNetDevice_V3::kReplyWaitMs + 1);
    const auto [result, error] = read.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 12);
}

TEST_F(ConfigSessionTest, WholeUserTableWritesSixtyFourUsers) {
    std::vector<uint8_t> table(64 * 472, 0);
    std::memcpy(&table[24], "admin", 5);
    PutU32(&table[12], 1);
    ASSERT_EQ(m_session.SetDVRConfig(m_handle, 0x701, -1, table.data(), uint32_t(table.size())), 1);
    dvrsim::SimConfigItem users;
    ASSERT_TRUE(m_store.GetItem(0x116, &users));
    // Every one of the 64 rows is stored, the 63 empty ones included. Each takes 140 bytes on the
    // device against 472 in the public table: 64 * 140 = 8960.
    EXPECT_EQ(users.recordCount, 64);
    EXPECT_EQ(users.data.size(), 8960u);
    // The input set only a name and a 1 at offset 12 for this user, so the all-ones word is
    // produced by the conversion, not copied.
    EXPECT_EQ(GetU32(&users.data[4]), 0xFFFFFFFFu);
}

TEST_F(ConfigSessionTest, PasswordChange) {
    // The record is two 36-byte text fields, the current password and then the new one.
    uint8_t record[72] = {};
    std::memcpy(record, "secret", 6);
    std::memcpy(record + 36, "n3w", 3);
    // The id and channel are not used.
    EXPECT_EQ(m_session.ModifyPassword(m_handle, 0x1234, 99, record, 72), 0);
    EXPECT_EQ(m_store.Password(), "n3w");
    // This is a local copy of the request list, and it must outlive the reference to its last
    // element taken below.
    const auto requests = m_device.Requests();
    const auto& sent = requests.back();
    ASSERT_EQ(sent.code, 0x1407u);
    // The payload is a zero word followed by the 72 record bytes unchanged, 4 + 72 = 76.
    ASSERT_EQ(sent.payload.size(), 76u);
    EXPECT_EQ(GetU32(sent.payload.data()), 0u);
    EXPECT_TRUE(std::equal(record, record + 72, sent.payload.begin() + 4));

    // The record still names "secret" as the current password, but the call above changed it to
    // "n3w", so the same record now gives 13.
    EXPECT_EQ(m_session.ModifyPassword(m_handle, 0x701, -1, record, 72), 13);
    m_store.Refuse(0x1407);
    // Six bytes are written so that the tail of "secret" is cleared as well. With the current
    // password right again, the result of 1 comes from the refusal.
    std::memcpy(record, "n3w\0\0\0", 6);
    EXPECT_EQ(m_session.ModifyPassword(m_handle, 0x701, -1, record, 72), 1);
    EXPECT_EQ(m_session.ModifyPassword(m_handle + 1, 0x701, -1, record, 72), -1);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(ConfigSessionTest, CruiseTableRewrittenByTheLiveSessionIsStoredAndRead) {
    // The block the live session writes for 0xF840: its own header, the
    // count and length it updated, a record length left as it was.
    const auto block = RawItemBlock(
        {{0xF840, 1,
          Concat({U32s({0, 2}), Text("cruise01", 36), U32s({48}), {1, 2, 3, 0}, {4, 5, 6, 0}}),
          7}});
    std::vector<std::pair<uint32_t, Bytes>> replies;
    // The block goes straight into the store and past the session, as a write by another client
    // would.
    ASSERT_TRUE(m_store.Handle(0x1404, block, replies));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].first, 0x40001u);

    std::vector<uint8_t> out(8 * 6928);
    uint32_t returned = 0;
    ASSERT_EQ(m_session.GetDVRConfig(m_handle, 0xD03, 0, out.data(), 6928, &returned, 0), 1);
    EXPECT_EQ(GetU32(&out[16 + 8]), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[16 + 12])), "cruise01");
    // Points take 4 bytes each on the device and 12 in the public record, with values widened to
    // 32 bits. The second point therefore starts at 16 + 48 + 12, and its first value is 4.
    EXPECT_EQ(GetU32(&out[16 + 48 + 12]), 4u);
}

TEST_F(ConfigSessionTest, PresetsOfFiftyTwoChannelsFailCleanly) {
    // The channel count comes with the device information given at login, so the fixture's login
    // has to be replaced.
    m_manager.Logout(m_handle);
    auto info = DeviceInfo(52);
    info[0] = 52;
    for (uint16_t c = 0; c < 52; ++c)
        m_store.SetItem(static_cast<uint16_t>(0xF800 + c), 0, {});
    const int32_t handle = Login(info);
    ASSERT_GT(handle, 0);
    std::vector<uint8_t> out(ConfigDeviceAccess::kWorkBufferSize);
    uint32_t returned = 0;
    EXPECT_EQ(
        m_session.GetDVRConfig(handle, 0xD02, -1, out.data(), uint32_t(out.size()), &returned, 0),
        0);
    // The read was sent once and not repeated. The failure is one of size: 52 channels need 12 +
    // 52 * 10256 = 533324 bytes, 51 need 523068.
    EXPECT_EQ(m_device.CountRequests(0x1403), 1u);
    // 51 channels fit.
    m_manager.Logout(handle);
    info = DeviceInfo(51);
    const int32_t fits = Login(info);
    ASSERT_EQ(
        m_session.GetDVRConfig(fits, 0xD02, -1, out.data(), uint32_t(out.size()), &returned, 0), 1);
    EXPECT_EQ(returned, 12u + 51 * 10256);
}

// ---- the decoder calls, through a fake device access ---------------------------------

namespace {

// Stands in for the device so the decoder calls can be checked alone. The read makes up a
// one-record block, the write keeps what it was given and returns the result chosen by the test,
// and the other calls just report fixed failure values.
class FakeDecoderAccess : public ConfigDeviceAccess {
public:
    int32_t EnterDVRConfig(int32_t) override { return -4; }
    int32_t ExitDVRConfig(int32_t) override { return 0; }
    int32_t GetDVRConfig(int32_t, uint32_t, uint8_t*, int32_t, bool, int32_t*) override {
        return 0;
    }
    int32_t SetDVRConfig(int32_t, const uint8_t*, int32_t) override { return 0; }
    int32_t ModifyPassword(int32_t, const uint8_t*, int32_t) override { return -1; }
    int32_t GetDecoderConfig(int32_t, uint32_t id, uint8_t* out, int32_t size,
                             int32_t* length) override {
        if (size < 12 + 36)
            return 0;
        std::memset(out, 0, 48);
        out[0] = static_cast<uint8_t>(id);
        out[1] = static_cast<uint8_t>(id >> 8);
        out[2] = 1;
        out[4] = 36;
        out[8] = 36;
        // A marker at record byte 16. Once the session has dropped the 12-byte header, the caller
        // finds it at out[16].
        out[12 + 16] = 0x90;
        *length = 48;
        return 1;
    }
    int32_t SetDecoderConfig(int32_t, const uint8_t* set, int32_t length) override {
        // The bytes are copied because the session's buffer need not outlive the call.
        lastSet.assign(set, set + length);
        return result;
    }
    int32_t GetConfigFile(int32_t, uint8_t*, int32_t*) override { return 0; }
    int32_t SetConfigFile(int32_t, const uint8_t*, int32_t) override { return 0; }
    int32_t GetDeviceInfo(int32_t, uint8_t*) override { return 0; }

    std::vector<uint8_t> lastSet;
    int32_t result = 0;
};

} // namespace

TEST(ConfigSessionDecoder, ReadsWithoutHeaderAndWritesOneBlockSets) {
    FakeDecoderAccess fake;
    CConfigSession session(fake);
    std::vector<uint8_t> out(64, 0xEE);
    uint32_t returned = 0;
    ASSERT_EQ(session.GetDecoderConfig(5, 0xE02, out.data(), 64, &returned), 1);
    EXPECT_EQ(returned, 36u);
    EXPECT_EQ(out[16], 0x90);
    EXPECT_EQ(session.GetDecoderConfig(5, 0xE02, out.data(), 35, &returned), 0);

    std::vector<uint8_t> rec(36, 7);
    EXPECT_EQ(session.SetDecoderConfig(5, 0xE02, rec.data(), 36), 0);
    // The set is a 12-byte set header, a 12-byte block header and the 36-byte record, 60 bytes.
    // The block header therefore starts at offset 12, where the id, count and sizes are checked
    // below.
    ASSERT_EQ(fake.lastSet.size(), 60u);
    EXPECT_EQ(GetU32(&fake.lastSet[0]), 12u);
    EXPECT_EQ(GetU32(&fake.lastSet[4]), 1u);
    EXPECT_EQ(GetU32(&fake.lastSet[8]), 3u);
    EXPECT_EQ(GetU16(&fake.lastSet[12]), 0xE02);
    EXPECT_EQ(GetU16(&fake.lastSet[14]), 1);
    EXPECT_EQ(GetU16(&fake.lastSet[16]), 36);
    EXPECT_EQ(GetU32(&fake.lastSet[20]), 36u);
    // The access result must reach the caller unchanged, not folded into a plain failure.
    fake.result = -3;
    EXPECT_EQ(session.SetDecoderConfig(5, 0xE02, rec.data(), 36), -3);
}
