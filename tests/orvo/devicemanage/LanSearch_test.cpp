// The add-device dialog's LAN search apart from its dialog: the request, the
// replies it keeps and skips, the kind a reply stands for, the order by
// address, the dropping of repeated answers, the row texts and the record
// handed to the view; and the search itself inside a network namespace with
// simulated devices answering.
#include "CLanCamera.h"
#include "common/NetworkNamespace.h"
#include "common/Waiting.h"
#include "orvo/devices/LanDeviceSearch.h"
#include "orvo/devices/LanSearchReplies.h"
#include "os/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

// Stores x lowest byte first whatever the host's byte order, so 5000 (0x1388) becomes 88 13 00 00.
// The vector must already hold at + 4 bytes, since nothing here grows it.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Copies the characters without a terminating NUL; the text ends only because the record around it
// was filled with zeros. A text as long as its field therefore runs straight into the next one,
// which the row text test does on purpose.
void PutText(std::vector<uint8_t>& v, size_t at, const std::string& text) {
    std::memcpy(v.data() + at, text.data(), text.size());
}

/** A 276-byte device record laid out by its byte offsets. */
std::vector<uint8_t> ReplyRecord(const std::string& ip, uint32_t type = 0x58590002,
                                 uint32_t model = 0) {
    std::vector<uint8_t> r(276, 0);
    Put32(r, 0, 7);
    Put32(r, 4, 5000);
    Put32(r, 8, 9);
    PutText(r, 12, "reported");
    PutText(r, 36, "00:11:22:33:44:55");
    PutText(r, 60, ip);
    PutText(r, 76, "255.255.255.0");
    PutText(r, 92, "10.0.0.1");
    Put32(r, 200, type);
    Put32(r, 204, model);
    return r;
}

/** A reply datagram: header (command 0xA851, the payload's length) and payload. */
std::vector<uint8_t> Datagram(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> d(16, 0);
    d[0] = 0x51, d[1] = 0xA8;
    // The length word counts the payload alone, not the 16 header bytes: a whole record gives 276
    // here and a datagram of 292 bytes.
    Put32(d, 4, static_cast<uint32_t>(payload.size()));
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

// Sends the record through ReadSearchReply, so the tests below work on structures the reader
// itself filled. A refused record fails the test but does not stop it, and the caller then gets
// the zeroed structure.
kv_search_device_info_t Read(const std::vector<uint8_t>& record) {
    kv_search_device_info_t out{};
    EXPECT_TRUE(ReadSearchReply(Datagram(record), &out));
    return out;
}

TEST(LanSearchReplies, TheRequestIsABareSearchHeader) {
    const auto request = SearchRequest();
    // The length word at offset 4 stays 0, because no payload follows the request's header.
    std::vector<uint8_t> expected(16, 0);
    expected[0] = 0x51, expected[1] = 0xA8;
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()), expected);
}

TEST(LanSearchReplies, RecordsAreReadByTheirOffsetsAndOddDatagramsAreSkipped) {
    const kv_search_device_info_t r = Read(ReplyRecord("10.0.0.20", 0x58590003, 4));
    EXPECT_EQ(r.dataPort, 5000u);
    EXPECT_EQ(ReplyText(r.deviceName), "reported");
    EXPECT_EQ(ReplyText(r.ip), "10.0.0.20");
    EXPECT_EQ(ReplyText(r.mac), "00:11:22:33:44:55");
    EXPECT_EQ(r.deviceType, 0x58590003u);
    EXPECT_EQ(r.deviceSubType, 4u);

    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        bool kept;
    };
    const std::vector<uint8_t> record = ReplyRecord("10.0.0.20");
    std::vector<uint8_t> longer = record;
    // Datagram() writes 300 into the header, so header and size agree and only the surplus 24
    // bytes are out of the ordinary.
    longer.resize(300, 0xEE);
    std::vector<uint8_t> saysMore = Datagram(record);
    // The header now claims 277 bytes while 276 follow, so the record is refused although it is
    // complete.
    Put32(saysMore, 4, 277);
    const Case cases[] = {
        {"whole", Datagram(record), true},
        {"a longer payload: its first 276 bytes", Datagram(longer), true},
        {"empty", {}, false},
        {"a header alone, payload 0", Datagram({}), false},
        {"a payload too short for a record",
         Datagram(std::vector<uint8_t>(record.begin(), record.begin() + 200)), false},
        {"a header that counts one byte more", saysMore, false},
        {"15 bytes", std::vector<uint8_t>(15, 0), false},
    };
    for (const Case& c : cases) {
        kv_search_device_info_t out{};
        // The fill pattern makes a write visible: dataPort still reads 0x5A5A5A5A only if a
        // refused datagram left it alone. A zeroed structure could not show a stray write of 0.
        std::memset(&out, 0x5A, sizeof out);
        EXPECT_EQ(ReadSearchReply(c.datagram, &out), c.kept) << c.what;
        if (!c.kept) {
            EXPECT_EQ(out.dataPort, 0x5A5A5A5Au) << c.what << ": left untouched";
        }
    }
}

TEST(LanSearchReplies, KindAndChannelsByTypeAndModel) {
    struct Case {
        uint32_t type, model;
        const char* text;
        uint32_t kind, channels;
    };
    // In these rows the model matters only for type 0x58590002: 110 makes it an SDI DVR, and 104
    // to 109 set the channel count, while an NVR with model 110 keeps its 16 channels. Type
    // 0x564B0002 shares its low half with the DVR type and is still an IPC, so the whole word
    // decides. A type of 0 falls to IPC with one channel as well.
    const Case cases[] = {
        {0x58590002, 110, "SDI DVR", 3, 4}, {0x58590002, 104, "DVR", 0, 16},
        {0x58590002, 107, "DVR", 0, 16},    {0x58590002, 108, "DVR", 0, 16},
        {0x58590002, 109, "DVR", 0, 16},    {0x58590002, 105, "DVR", 0, 8},
        {0x58590002, 106, "DVR", 0, 4},     {0x58590002, 0, "DVR", 0, 4},
        {0x58590003, 110, "NVR", 2, 16},    {0x58590001, 105, "IPC", 1, 1},
        {0x564B0002, 104, "IPC", 1, 1},     {0, 0, "IPC", 1, 1},
    };
    for (const Case& c : cases) {
        const auto row = SearchRowTexts(Read(ReplyRecord("1.2.3.4", c.type, c.model)), 0);
        EXPECT_EQ(row[kColType], c.text) << std::hex << c.type << " " << std::dec << c.model;
        EXPECT_EQ(row[kColKind], std::to_string(c.kind)) << c.model;
        EXPECT_EQ(row[kColChannels], std::to_string(c.channels)) << c.model;
    }
}

TEST(LanSearchReplies, AddressesSortByTheirFourNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"10.0.0.9", "10.0.0.10", -1},
        {"10.0.0.10", "10.0.0.9", 1},
        {"10.0.0.9", "10.0.0.9", 0},
        {"9.0.0.0", "10.0.0.0", -1},
        {"10.0.0", "10.0.0.0", 0},
        {"10.0.0.1.7", "10.0.0.1", 0},
        {"", "0.0.0.0", 0},
        {"10.0.1", "10.0.0.255", 1},
    };
    for (const Case& c : cases) {
        const int r = CompareAddresses(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so CompareAddresses is held to its sign only and not
        // to a particular magnitude.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    std::vector<kv_search_device_info_t> replies;
    for (const char* ip : {"192.168.1.10", "192.168.1.9", "10.1.1.1", "192.168.1.100"})
        replies.push_back(Read(ReplyRecord(ip)));
    // Two of one address keep the order they came in.
    kv_search_device_info_t second = Read(ReplyRecord("10.1.1.1"));
    second.dataPort = 6000;
    replies.push_back(second);
    SortByAddress(replies);
    std::vector<std::string> order;
    for (const auto& r : replies)
        order.push_back(ReplyText(r.ip) + ":" + std::to_string(r.dataPort));
    EXPECT_EQ(order, (std::vector<std::string>{"10.1.1.1:5000", "10.1.1.1:6000", "192.168.1.9:5000",
                                               "192.168.1.10:5000", "192.168.1.100:5000"}));
}

TEST(LanSearchReplies, ARepeatIsAReplyThatAgreesInEveryComparedField) {
    const std::vector<uint8_t> base = ReplyRecord("10.0.0.5");
    struct Case {
        const char* what;
        size_t offset;
        bool repeat;
    };
    const Case cases[] = {
        {"identical", 0, true},
        {"word 0", 0, false},
        {"data port", 4, false},
        {"word 8", 8, false},
        {"name", 12, false},
        {"MAC", 36 + 20, false},
        {"address", 60 + 12, false},
        {"mask", 76, false},
        {"gateway", 92 + 15, false},
        {"first compared spare field", 108, false},
        {"its last byte", 131, false},
        {"between the spare fields", 150, true},
        {"second compared spare field", 176 + 23, false},
        {"device type", 200, true},
        {"model", 204, true},
        {"the last bytes", 275, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> changed = base;
        // The identical case shares offset 0 with "word 0", so its name is what spares it from the
        // flipped bit.
        if (std::string(c.what) != "identical")
            changed[c.offset] ^= 0x01;
        // The changed reply stands between two equal ones. If it counts as a repeat, one reply is
        // left; if not, two are, because the third must be matched with the first although they
        // are not neighbours.
        const std::vector<kv_search_device_info_t> replies = {Read(base), Read(changed),
                                                              Read(base)};
        const size_t kept = WithoutRepeats(replies).size();
        EXPECT_EQ(kept, c.repeat ? 1u : 2u) << c.what;
    }
}

TEST(LanSearchReplies, RowTextsStopAtTheirFieldsAndTheFoundRecordIsCut) {
    std::vector<uint8_t> record = ReplyRecord("");
    // An address of 16 bytes without its NUL runs into the mask's field.
    PutText(record, 60, "192.168.100.1000");
    // The second argument is a row index counted from 0. The number column shows index + 1, padded
    // to two places, so 8 gives " 9" and 41 gives "42".
    const auto row = SearchRowTexts(Read(record), 8);
    EXPECT_EQ(row[kColNumber], " 9");
    EXPECT_EQ(row[kColAddress], "192.168.100.1000");
    EXPECT_EQ(row[kColMask], "255.255.255.0");
    EXPECT_EQ(row[kColPort], "5000");
    EXPECT_EQ(row[kColName], "reported");
    EXPECT_EQ(row[kColGateway], "10.0.0.1");
    EXPECT_EQ(row[kColMac], "00:11:22:33:44:55");
    EXPECT_EQ(SearchRowTexts(Read(record), 41)[kColNumber], "42");

    const std::string e = "\xC3\xA9";
    std::string longName;
    for (int i = 0; i < 12; ++i)
        longName += e; // 24 bytes
    // Each text is one that does not fit. The name's 24 bytes are cut to 22, since 23 would leave
    // half of the twelfth two-byte character. The address loses its sixteenth character, and user
    // and password stop at 31.
    const FoundDeviceRecord f = MakeFoundDeviceRecord(
        1, longName, "192.168.100.1000", 80, std::string(40, 'u'), std::string(32, 'p'), 16);
    EXPECT_EQ(std::string(f.name), longName.substr(0, 22)); // 11 whole characters
    EXPECT_EQ(std::string(f.address), "192.168.100.100");
    EXPECT_EQ(std::string(f.user), std::string(31, 'u'));
    EXPECT_EQ(std::string(f.password), std::string(31, 'p'));
    EXPECT_EQ(f.port, 80);
    EXPECT_EQ(f.channelCount, 16u);
    EXPECT_EQ(f.deviceKind, 1u);
}

// --- The search on a network of its own ------------------------------------------------

class LanSearchRunTest : public ::testing::Test {
protected:
    // Search() moves the test clock forward; without the reset that shift would carry over into
    // the next test.
    void TearDown() override { platform::os::TestClock::Reset(); }

    /** A search on a thread of its own: once answered() holds (every answer is queued
     *  for the search), the clock moves on until the search has ended. */
    int Search(std::vector<kv_search_device_info_t>* out, const std::function<bool()>& answered,
               size_t max = 4096) {
        std::atomic<bool> done{false};
        int count = 0;
        // Broadcast() returns only when the search is over, so it needs its own thread while this
        // one moves the clock. count is a plain int because it is read only after join().
        std::thread t([&] {
            count = LanDeviceSearch::Broadcast(out, max, nullptr, -1);
            done = true;
        });
        // The answers must be in before the clock moves. Otherwise the quiet time could run out
        // first and the search would return too few.
        EXPECT_TRUE(testing_support::Eventually(answered));
        testing_support::AdvanceUntil([&] { return done.load(); }, 100, 2000, 2);
        t.join();
        return count;
    }

    ipcsim::CLanCamera dvr{"dvr", "00:11:22:33:44:01", "10.0.0.10", 0x58590002};
    ipcsim::CLanCamera cam{"cam", "00:11:22:33:44:02", "10.0.0.9", 0x58590001};
};

TEST_F(LanSearchRunTest, EveryDeviceAnswersEachOfTheThreeRequests) {
    if (testing_support::RunInNetworkNamespace())
        return;
    // Model 105 gives this DVR 8 channels, the value read back from its row below.
    dvr.SetSubType(105);
    ASSERT_TRUE(dvr.Start());
    ASSERT_TRUE(cam.Start());
    std::vector<kv_search_device_info_t> found;
    // Two devices answering three requests make six replies. Broadcast() hands over repeats as
    // well; dropping them is left to WithoutRepeats().
    ASSERT_EQ(Search(&found, [&] { return dvr.Answered() == 3 && cam.Answered() == 3; }), 6);
    SortByAddress(found);
    const auto rows = WithoutRepeats(found);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ReplyText(rows[0].ip), "10.0.0.9");
    EXPECT_EQ(SearchRowTexts(rows[1], 1)[kColChannels], "8");
    // The maximum ends the collection.
    found.clear();
    // Answered() counts on across searches and stood at six after the first, so eight means two
    // new answers. More may arrive, hence >=, but the maximum of 2 caps the result.
    EXPECT_EQ(Search(
                  &found, [&] { return dvr.Answered() + cam.Answered() >= 8; }, 2),
              2);
}

TEST_F(LanSearchRunTest, OddAnswersAreSkippedAndATakenPortFindsNothing) {
    if (testing_support::RunInNetworkNamespace())
        return;
    cam.SetAnswerShape(ipcsim::CLanCamera::AnswerShape::kLengthMismatch);
    ipcsim::CLanCamera cut{"cut", "00:11:22:33:44:03", "10.0.0.11", 0x58590001};
    cut.SetAnswerShape(ipcsim::CLanCamera::AnswerShape::kShort);
    ASSERT_TRUE(cam.Start());
    ASSERT_TRUE(cut.Start());
    ASSERT_TRUE(dvr.Start());
    std::vector<kv_search_device_info_t> found;
    // The odd answers count as answered too, so the wait covers them and their absence from found
    // shows that the search skipped them.
    const auto all = [&] {
        return cam.Answered() == 3 && cut.Answered() == 3 && dvr.Answered() == 3;
    };
    EXPECT_EQ(Search(&found, all), 3); // the DVR's three answers, whatever came between them
    for (const auto& r : found)
        EXPECT_EQ(ReplyText(r.ip), "10.0.0.10");

    // Another search holds the port.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The zeroed address is the wildcard, so this socket occupies the port on every interface and
    // the search cannot bind it.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(LanDeviceSearch::kLocalPort);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    found.clear();
    // No device will be asked, so the condition holds at once. The -1 sets a search that could not
    // run apart from the 0 of one that heard nothing.
    EXPECT_EQ(Search(&found, [] { return true; }), -1);
    EXPECT_TRUE(found.empty());
    ::close(fd);
}

TEST_F(LanSearchRunTest, SilenceEndsTheSearchAfterThreeSecondsAndStopEndsItAtOnce) {
    if (testing_support::RunInNetworkNamespace())
        return;
    cam.SetSilent(true);
    ASSERT_TRUE(cam.Start());
    std::vector<kv_search_device_info_t> found;
    // Taken from the clock that Search() moves, so the quiet time is measured in shifted time and
    // need not be waited out.
    const int64_t before = platform::os::MonoMillis();
    // A silent camera still records what it receives, so the wait is for the three requests and
    // not for answers.
    EXPECT_EQ(Search(&found, [&] { return cam.Received().size() == 3; }), 0);
    EXPECT_GE(platform::os::MonoMillis() - before, LanDeviceSearch::kQuietMs);

    // Stopped while it waits: the thread ends and is joined, nothing is taken.
    LanDeviceSearch search;
    ASSERT_TRUE(search.Start(nullptr, 0));
    EXPECT_FALSE(search.Start(nullptr, 0)); // one at a time
    // Received() still holds the three requests of the first search, so six means that this search
    // has sent all of its own and is waiting when Stop() comes.
    ASSERT_TRUE(testing_support::Eventually([&] { return cam.Received().size() == 6; }));
    search.Stop();
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(search.Take(&found), 0);
    EXPECT_TRUE(found.empty());
}

} // namespace
