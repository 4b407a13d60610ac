// Network, e-mail and device-user conversions: edge cases and mended faults.
#include <gtest/gtest.h>

#include <string>

#include "ConfigCodecTestUtil.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

// Builds a 300-byte record for id 0x601 in which only the two ports vary, at offsets 296 and 298.
// The four bytes at 20 and at 24, which hold the first bytes of items 0x606 and 0x607 on reading,
// stay zero.
std::vector<uint8_t> AddressRecord(uint16_t http, uint16_t server) {
    std::vector<uint8_t> r(300, 0);
    PutU32(&r[4], 0);
    const uint8_t ip[] = {10, 0, 0, 5}, mask[] = {255, 0, 0, 0}, gw[] = {10, 0, 0, 1};
    std::memcpy(&r[8], ip, 4);
    std::memcpy(&r[12], mask, 4);
    std::memcpy(&r[16], gw, 4);
    PutU32(&r[28], 1);
    std::memcpy(&r[32], "user", 4);
    std::memcpy(&r[164], "pass", 4);
    PutU16(&r[296], http);
    PutU16(&r[298], server);
    return r;
}

} // namespace

TEST(NetworkRecords, AddressWriteSendsPortsFirst) {
    Codec codec(DeviceInfo(4));
    const auto block = codec.Build(0x601, AddressRecord(8080, 6000));
    // The block is a 12-byte header, six 8-byte item entries and 300 bytes of data: 4 + 4 + 16 + 4
    // + 4 + 268.
    ASSERT_EQ(block.size(), 360u);
    Items items(block);
    ASSERT_TRUE(items.ok);
    const uint16_t order[] = {0x603, 0x604, 0x605, 0x606, 0x607, 0x609};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(items.Entry(i).id, order[i]);
    EXPECT_EQ(GetU32(items[0x603].data()), 8080u);
    EXPECT_EQ(GetU32(items[0x604].data()), 6000u);
    // Flag, address, gateway, mask.
    const uint8_t want[16] = {0, 0, 0, 0, 10, 0, 0, 5, 10, 0, 0, 1, 255, 0, 0, 0};
    EXPECT_TRUE(std::equal(want, want + 16, items[0x605].data()));
    // The switch moves from record offset 28 to the start of the item, and the password from 164
    // to 136.
    EXPECT_EQ(GetU32(items[0x609].data()), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(items[0x609].data() + 136)), "pass");
}

TEST(NetworkRecords, AddressWriteWithoutPortsIsRefused) {
    Codec codec(DeviceInfo(4));
    // An empty block is how the codec reports a refusal. Both ports are 0 here, just as they are
    // in a record that was read and not filled in.
    EXPECT_TRUE(codec.Build(0x601, AddressRecord(0, 0)).empty());
    // One port is enough for the caller to have filled them.
    EXPECT_FALSE(codec.Build(0x601, AddressRecord(80, 0)).empty());
    EXPECT_FALSE(codec.Build(0x601, AddressRecord(0, 5000)).empty());
}

TEST(NetworkRecords, PortsWriteSendsTheDataPortOnly) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> r(28, 0);
    PutU16(&r[8], 80);
    PutU16(&r[10], 5000);
    PutU16(&r[12], 7000); // copies of the data port: not written
    PutU16(&r[14], 7001);
    PutU16(&r[18], 16);
    // This field and the two port copies hold values found nowhere in the expected block, so
    // writing any of them would break the comparison.
    PutU32(&r[20], 0xFFFFFFFF);
    EXPECT_EQ(
        codec.Build(0x602, r),
        RawItemBlock({{0x118, 1, U32s({16})}, {0x603, 1, U32s({80})}, {0x604, 1, U32s({5000})}}));
}

TEST(NetworkRecords, LongTextsAreCutToTheirDeviceFields) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> mail(1444, 0);
    const std::string receiver(100, 'r');
    // This is the second receiver: its 260-byte slot has room for all 100 characters, but the
    // device row has only 68 bytes, so 67 remain plus the terminator.
    std::memcpy(&mail[664 + 260], receiver.data(), receiver.size());
    const std::string server(200, 's');
    std::memcpy(&mail[8], server.data(), server.size());
    const auto block = codec.Build(0x605, mail);
    // 412 is the 12-byte header, two 8-byte entries, the 180-byte mail item and three receiver
    // rows of 68 bytes.
    ASSERT_EQ(block.size(), 412u);
    Items items(block);
    const auto rows = items[0x60B];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows.data() + 68)), receiver.substr(0, 67));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(items[0x60A].data() + 8)),
              server.substr(0, 67));
    EXPECT_EQ(items[0x60A][8 + 67], 0);

    std::vector<uint8_t> ddns(540, 0);
    // 259 characters are the longest terminated text that the 260-byte record field can hold. The
    // device field has 132 bytes, which leaves 131 characters.
    const std::string host(259, 'h');
    std::memcpy(&ddns[280], host.data(), host.size());
    Items d(codec.Build(0x603, ddns));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d[0x608].data() + 268)),
              host.substr(0, 131));
}

TEST(NetworkRecords, ProviderRowsFollowTheItemLength) {
    Codec codec(DeviceInfo(4));
    // 150 bytes hold two whole rows; the entry's count is not used.
    const auto block = codec.Parse(RawItemBlock({{0xFC19, 9, std::vector<uint8_t>(150, 1)}}));
    // 150 / 68 gives two rows and 14 spare bytes, which are dropped. The entry's own count of 9
    // would run far past the data.
    EXPECT_EQ(View(block).header.recordCount, 2);
}

// ---- device users ------------------------------------------------------------------

namespace {

// Makes n device entries numbered from 1, each with rights word 1, level 2 and a one-letter name
// at offset 60.
std::vector<uint8_t> Entries(size_t n) {
    std::vector<uint8_t> b(n * 140, 0);
    for (size_t u = 0; u < n; ++u) {
        PutU32(&b[140 * u], static_cast<uint32_t>(u + 1));
        PutU32(&b[140 * u + 4], 1);
        PutU32(&b[140 * u + 8], 2);
        b[140 * u + 60] = static_cast<uint8_t>('a' + u);
    }
    return b;
}

} // namespace

TEST(UserRecords, FiveUsersReadAsFiveRecords) {
    Codec codec(DeviceInfo(4));
    const auto block = codec.Parse(RawItemBlock({{0x116, 5, Entries(5)}}));
    // The block is sized for the users actually present: 12 bytes of header plus 5 * 472 = 2360.
    ASSERT_EQ(block.size(), 12u + 2360u);
    EXPECT_EQ(View(block).header.recordCount, 5);
    EXPECT_EQ(GetU32(&View(block).Record(4)[8]), 5u);
}

TEST(UserRecords, WholeTableWritesSixtyFourEntries) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> table(64 * 472, 0);
    // User 0 an administrator with no switches on; user 1 with two switches,
    // one of them holding 2 (any nonzero byte is on).
    PutU32(&table[12], 1);
    PutU32(&table[472 + 12], 2);
    // The switch bytes do not follow the order of the rights bits: byte 288 is bit 7, while byte
    // 305, the last one, is bit 6.
    table[472 + 288] = 1; // bit 7
    table[472 + 305] = 2; // bit 6
    const std::string longName(40, 'n');
    std::memcpy(&table[472 + 24], longName.data(), longName.size());
    const auto block = codec.Build(0x701, table);
    // 8980 is the 12-byte header, one 8-byte entry and 64 * 140 = 8960 bytes of users.
    ASSERT_EQ(block.size(), 8980u);
    Items items(block);
    EXPECT_EQ(items.Entry(0).recordCount, 64);
    EXPECT_EQ(items.Entry(0).dataLength, 8960);
    const auto e = items[0x116];
    // Level 1 alone yields the full rights word; the switch bytes of this user are all off.
    EXPECT_EQ(GetU32(&e[4]), 0xFFFFFFFFu);
    // Bit 0 is set without any switch asking for it, so the two switches give 1 + 128 + 64 = 0xC1.
    EXPECT_EQ(GetU32(&e[140 + 4]), 1u | 1u << 7 | 1u << 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e[140 + 60])), longName.substr(0, 35));
    // An empty record goes out as a zeroed entry with rights word 1.
    for (size_t i = 0; i < 140; ++i)
        EXPECT_EQ(e[140 * 10 + i], i == 4 ? 1 : 0) << i;
}

TEST(UserRecords, UsersWrittenAreBoundedByTheBlock) {
    Codec codec(DeviceInfo(4));
    // The header's count says 64, the data holds 3 records and a part.
    std::vector<uint8_t> records(3 * 472 + 100, 0);
    Items items(codec.Build(0x701, records));
    ASSERT_TRUE(items.ok);
    // 1516 bytes hold three whole records; the remaining 100 bytes must not become a fourth user.
    EXPECT_EQ(items.Entry(0).recordCount, 3);
    // A set whose header says 2 writes 2, whatever the data holds.
    auto set = WholeBlockSet(0x701, std::vector<uint8_t>(5 * 472, 0));
    // The 16-bit value at offset 14 of the set block is the record count. Lowering it to 2 leaves
    // five records in the data, so the number written is the smaller of the count and what the
    // data holds.
    PutU16(&set[14], 2);
    Items two(codec.BuildSet(set));
    EXPECT_EQ(two.Entry(0).recordCount, 2);
}
