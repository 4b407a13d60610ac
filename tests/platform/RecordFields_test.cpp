#include "os/RecordFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::os::DecodeFields;
using platform::os::EncodeFields;
using platform::os::FieldSize;
using platform::os::TextFit;

namespace {

struct Entry {
    uint16_t a = 0;
    uint8_t b = 0;
    template <class IO> void Fields(IO& io) {
        io.u16(a);
        io.u8(b);
        io.unread(1);
    }
    bool operator==(const Entry&) const = default;
};

/** Every field kind once: {u64, i32, text 8 (cut), 2 zero bytes, count,
 *  text 4 (exact), entries of 4 bytes whose last byte need not be present}. */
struct Sample {
    uint64_t big = 0;
    int32_t signedWord = 0;
    std::string label;
    std::vector<Entry> entries;
    std::string code;
    template <class IO> void Fields(IO& io) {
        io.u64(big);
        io.i32(signedWord);
        io.text(label, 8, TextFit::Cut);
        io.zeros(2);
        io.count(entries);
        io.text(code, 4, TextFit::Exact);
        io.entries(entries);
    }
    bool operator==(const Sample&) const = default;
};

TEST(RecordFieldsTest, OneListWritesReadsAndMeasures) {
    Sample s{0x0102030405060708ull, -2, "label", {{0x1122, 3}, {0x3344, 4}}, "abc"};
    std::vector<uint8_t> bytes = {0xEE};
    ASSERT_TRUE(EncodeFields(s, &bytes));
    const std::vector<uint8_t> expected = {0xEE,                                 // already there
                                           8,    7,    6,    5,    4,   3, 2, 1, // u64
                                           0xFE, 0xFF, 0xFF, 0xFF,               // i32 -2
                                           'l',  'a',  'b',  'e',  'l', 0, 0, 0, // text of 8
                                           0,    0,                              // zeros(2)
                                           2,    0,    0,    0,                  // count
                                           'a',  'b',  'c',  0,                  // text of 4
                                           0x22, 0x11, 3,    0,  // entry 1 (its last byte unread)
                                           0x44, 0x33, 4,    0}; // entry 2
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(FieldSize<Sample>(), 30u);

    const std::span<const uint8_t> payload(bytes.data() + 1, bytes.size() - 1);
    Sample back;
    ASSERT_TRUE(DecodeFields(payload, &back));
    EXPECT_EQ(back, s);
    // The last entry may stop before its unread byte; no shorter cut is read.
    ASSERT_TRUE(DecodeFields(payload.first(payload.size() - 1), &back));
    EXPECT_EQ(back, s);
    for (size_t n = 0; n + 1 < payload.size(); ++n) {
        Sample untouched;
        untouched.big = 1;
        EXPECT_FALSE(DecodeFields(payload.first(n), &untouched)) << n;
        EXPECT_EQ(untouched.big, 1u) << "a refused record leaves its output alone";
    }
}

TEST(RecordFieldsTest, TextsAndCountsThatDoNotFit) {
    std::vector<uint8_t> bytes = {1, 2};
    Sample tooLong{0, 0, "", {}, "abcd"}; // exact text of 4 bytes with its terminator
    EXPECT_FALSE(EncodeFields(tooLong, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2})) << "a refused record writes nothing";

    Sample cut{0, 0, "long label", {}, ""};
    ASSERT_TRUE(EncodeFields(cut, &bytes));
    Sample back;
    ASSERT_TRUE(DecodeFields(std::span<const uint8_t>(bytes).subspan(2), &back));
    EXPECT_EQ(back.label, "long la");

    // A count beyond the bytes that remain is refused before anything is read.
    std::vector<uint8_t> forged(30, 0);
    forged[22] = 0xFF;
    forged[23] = 0xFF;
    forged[24] = 0xFF;
    forged[25] = 0xFF;
    EXPECT_FALSE(DecodeFields(forged, &back));
}

} // namespace
