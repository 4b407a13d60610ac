// Round trips of the network, DDNS, e-mail and device-user ids.
#include "ConfigRoundTrip.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

// Item 0x605: flag, address, gateway, mask, in network byte order.
const std::vector<uint8_t> kAddressItem = {1,   0,   0, 0, 192, 168, 1,   20,
                                           192, 168, 1, 1, 255, 255, 255, 0};

// The item is 268 bytes: the switch word at 0, the account at 4 and the password at 136.
std::vector<uint8_t> PppoeItem() {
    return Concat({U32s({1}), Text("acct@isp", 132), Text("pppoe-pw", 132)});
}

// The four leading bytes come before texts at 4, 136 and 268. The second and third byte differ (3
// and 5) because the record holds them in the opposite order: 5 at offset 8 and 3 at offset 12.
std::vector<uint8_t> DdnsItem() {
    std::vector<uint8_t> d = {1, 3, 5, 0};
    return Concat({d, Text("ddns-user", 132), Text("ddns-pw", 132), Text("cam.example.net", 132)});
}

// The item is 180 bytes: switch and port as words, then the server at 8, the sender at 76 and the
// password at 144. The record stores the first two as 16-bit values and the other way round, the
// port at 4 and the switch at 6.
std::vector<uint8_t> MailItem() {
    return Concat({U32s({1, 465}), Text("smtp.example.net", 68), Text("dvr@example.net", 68),
                   Text("mail-pw", 36)});
}

// A 140-byte device user entry.
std::vector<uint8_t> UserEntry(uint32_t number, uint32_t rights, uint32_t level,
                               const std::string& name, const std::string& password,
                               uint8_t maskSeed) {
    // Six masks of 8 bytes follow the three leading words, which puts the name at 12 + 48 = 60,
    // the password at 96 and the hardware address at 132. Two zero bytes pad the address to 8,
    // making 140 in all.
    std::vector<uint8_t> masks = Pattern(48, maskSeed);
    std::vector<uint8_t> mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    return Concat({U32s({number, rights, level}), masks, Text(name, 36), Text(password, 36), mac});
}

// Each row gives the device's items, the id, count and size of the records they should become, a
// check of the record bytes and what writing back should produce. The rows are built afresh on
// every call, so the two tests below share no state.
std::vector<RoundTrip> NetworkCases() {
    std::vector<RoundTrip> t;
    const auto ch4 = DeviceInfo(4);

    // Reading leaves the two ports 0, so writing the block as read is refused.
    t.push_back({"network address",
                 0x601,
                 ch4,
                 {{0x605, 1, kAddressItem},
                  {0x606, 1, {8, 8, 8, 8}},
                  {0x607, 1, {1, 1, 1, 1}},
                  {0x609, 1, PppoeItem()}},
                 0,
                 0x601,
                 1,
                 300,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU32(&r[4]), 1u);
                     // The item holds address, gateway, mask, while the record holds address,
                     // mask, gateway. The mask and gateway differ here so that a plain 12-byte
                     // copy would fail.
                     const uint8_t ip[] = {192, 168, 1, 20}, mask[] = {255, 255, 255, 0},
                                   gw[] = {192, 168, 1, 1};
                     EXPECT_TRUE(std::equal(ip, ip + 4, &r[8]));
                     EXPECT_TRUE(std::equal(mask, mask + 4, &r[12]));
                     EXPECT_TRUE(std::equal(gw, gw + 4, &r[16]));
                     EXPECT_EQ(r[20], 8);
                     EXPECT_EQ(r[24], 1);
                     EXPECT_EQ(GetU32(&r[28]), 1u);
                     EXPECT_EQ(TextAt(r, 32), "acct@isp");
                     EXPECT_EQ(TextAt(r, 164), "pppoe-pw");
                     // None of the four items carries a port, so both stay 0.
                     EXPECT_EQ(GetU16(&r[296]), 0);
                     EXPECT_EQ(GetU16(&r[298]), 0);
                 },
                 std::vector<uint8_t>{}});

    t.push_back(
        {"network ports",
         0x602,
         ch4,
         {{0x118, 1, U32s({10})},
          {0x603, 1, U32s({80})},
          {0x604, 1, U32s({5000})},
          {0x60D, 1, {239, 0, 0, 9}},
          {0xFC13, 1, U32s({32})}},
         0,
         0x602,
         1,
         28,
         [](const ConfigBlockView& v) {
             auto r = v.Record(0);
             EXPECT_EQ(GetU16(&r[8]), 80);
             // The single data port from item 0x604 fills offset 10 and is repeated at 12 and 14.
             EXPECT_EQ(GetU16(&r[10]), 5000);
             EXPECT_EQ(GetU16(&r[12]), 5000);
             EXPECT_EQ(GetU16(&r[14]), 5000);
             EXPECT_EQ(GetU16(&r[16]), 32);
             EXPECT_EQ(GetU16(&r[18]), 10);
             EXPECT_EQ(r[20], 239);
             EXPECT_EQ(r[23], 9);
             // No item supplies this word, so it has to read as 0.
             EXPECT_EQ(GetU32(&r[24]), 0u);
         },
         // Only the online users, the HTTP port and the data port go back.
         RawItemBlock({{0x118, 1, U32s({10})}, {0x603, 1, U32s({80})}, {0x604, 1, U32s({5000})}})});

    t.push_back({"ddns",
                 0x603,
                 ch4,
                 {{0x608, 1, DdnsItem()}, {0x60E, 1, U32s({7})}},
                 0,
                 0x603,
                 1,
                 540,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU16(&r[4]), 1);
                     EXPECT_EQ(GetU16(&r[6]), 7);
                     EXPECT_EQ(GetU32(&r[8]), 5u);
                     EXPECT_EQ(GetU32(&r[12]), 3u);
                     EXPECT_EQ(TextAt(r, 16), "ddns-user");
                     EXPECT_EQ(TextAt(r, 148), "ddns-pw");
                     EXPECT_EQ(TextAt(r, 280), "cam.example.net");
                 },
                 std::nullopt});

    // Two provider rows of 68 bytes each. The seven copied bytes include the terminator, because
    // the name is laid over pattern bytes that would otherwise run on behind it.
    std::vector<uint8_t> providers = Pattern(136, 1);
    providers[0] = 2;
    std::memcpy(&providers[4], "dyndns\0", 7);
    t.push_back(
        {"ddns providers",
         0x604,
         ch4,
         {{0xFC19, 2, providers}},
         0,
         0x604,
         2,
         68,
         [providers](const ConfigBlockView& v) {
             for (size_t i = 0; i < 2; ++i) {
                 auto r = v.Record(i);
                 // Only the first 28 bytes of a row reach the record. The other 40 must be zero
                 // even though the source row carries pattern bytes there.
                 EXPECT_TRUE(std::equal(r.begin(), r.begin() + 28, providers.begin() + 68 * i));
                 EXPECT_TRUE(
                     std::all_of(r.begin() + 28, r.end(), [](uint8_t b) { return b == 0; }));
             }
             EXPECT_EQ(TextAt(v.Record(0), 4), "dyndns");
         },
         std::vector<uint8_t>{}});

    t.push_back(
        {"e-mail",
         0x605,
         ch4,
         {{0x60A, 1, MailItem()},
          {0x60B, 3, Concat({Text("a@example.net", 68), Text("b@example.net", 68), Text("", 68)})}},
         0,
         0x605,
         1,
         1444,
         [](const ConfigBlockView& v) {
             auto r = v.Record(0);
             EXPECT_EQ(GetU16(&r[4]), 465);
             EXPECT_EQ(GetU16(&r[6]), 1);
             EXPECT_EQ(TextAt(r, 8), "smtp.example.net");
             EXPECT_EQ(TextAt(r, 268), "dvr@example.net");
             EXPECT_EQ(TextAt(r, 528), "mail-pw");
             // The count is the number of receiver rows, so the empty third one is included. Rows
             // of 68 bytes in the item widen to 260 in the record: 664, 924 and 1184, ending
             // exactly at 1444.
             EXPECT_EQ(GetU32(&r[660]), 3u);
             EXPECT_EQ(TextAt(r, 664), "a@example.net");
             EXPECT_EQ(TextAt(r, 924), "b@example.net");
             EXPECT_EQ(TextAt(r, 1184), "");
         },
         std::nullopt});

    // An administrator (group 1, every right) and a user with rights 3 and 9.
    const auto users = Concat({UserEntry(1, 0xFFFFFFFFu, 1, "admin", "secret", 10),
                               UserEntry(2, 1 | 1u << 3 | 1u << 9, 2, "guard", "pw2", 90)});
    // The check captures its own copy of the users, because it runs after this function has
    // returned and its locals are gone. Each 140-byte entry grows to a 472-byte record, mainly
    // through wider texts, one byte per right and wider masks.
    t.push_back({"device users",
                 0x701,
                 ch4,
                 {{0x116, 2, users}},
                 0,
                 0x701,
                 2,
                 472,
                 [users](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     auto b = v.Record(1);
                     EXPECT_EQ(GetU32(&a[4]), 1u);
                     EXPECT_EQ(GetU32(&a[8]), 1u);
                     EXPECT_EQ(GetU32(&a[12]), 1u);
                     EXPECT_EQ(a[16], 0x00);
                     EXPECT_EQ(a[21], 0x55);
                     EXPECT_EQ(TextAt(a, 24), "admin");
                     EXPECT_EQ(TextAt(a, 156), "secret");
                     // The user's level, the third word of the device entry, lands at record
                     // offset 12, behind the user number at 8.
                     EXPECT_EQ(GetU32(&b[12]), 2u);
                     EXPECT_EQ(TextAt(b, 24), "guard");
                     // Bit 3 is record byte 302, bit 9 byte 296; nothing else.
                     for (int off = 288; off <= 305; ++off)
                         EXPECT_EQ(b[off], off == 302 || off == 296 ? 1 : 0) << off;
                     // Each 8-byte mask takes a 16-byte slot whose upper half is zero. For the
                     // second user and m = 2, entry bytes 28 to 35 go to record bytes 344 to 351,
                     // and 352 to 359 are zero.
                     for (int m = 0; m < 6; ++m) {
                         EXPECT_TRUE(std::equal(&b[312 + 16 * m], &b[320 + 16 * m],
                                                users.begin() + 140 + 12 + 8 * m))
                             << m;
                         EXPECT_TRUE(std::all_of(&b[320 + 16 * m], &b[328 + 16 * m],
                                                 [](uint8_t x) { return x == 0; }));
                     }
                 },
                 std::nullopt});
    return t;
}

} // namespace

TEST(NetworkRoundTrip, EveryIdReadsAndWritesItsItems) {
    for (const RoundTrip& c : NetworkCases())
        CheckRoundTrip(c);
}

// The same table feeds both tests, so a row added for a new id is covered for its conversions and
// for its item list.
TEST(NetworkRoundTrip, ItemListsFollowTheMap) {
    for (const RoundTrip& c : NetworkCases())
        CheckItemList(c);
}
