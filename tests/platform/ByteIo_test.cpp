/*
 * Checks the edges of the bounded byte writer and reader and of the fixed-size text fields. Writer
 * and reader move through a buffer and keep a flag that turns false at the first step past the
 * end.
 */
#include "os/ByteIo.h"
#include "os/TextField.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::os;

TEST(ByteIo, LittleEndianFieldsAndBoundedReads) {
    uint8_t buf[16] = {};
    ByteWriter w(buf, sizeof buf);
    w.u16(0x1234);
    w.u32(0xA1B2C3D4);
    w.u64(0x0102030405060708ULL);
    EXPECT_TRUE(w.ok());
    w.u32(1); // 14 + 4 > 16
    EXPECT_FALSE(w.ok());
    // The low byte comes first, so 0x1234 begins with 0x34.
    EXPECT_EQ(buf[0], 0x34);
    EXPECT_EQ(buf[2], 0xD4);

    // The reader is told of 14 bytes although the array has 16, so the extra read fails on the
    // given limit.
    ByteReader r(buf, 14);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0xA1B2C3D4u);
    EXPECT_EQ(r.u64(), 0x0102030405060708ULL);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u8(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(TextField, ExactRefusesOverlongAndCutKeepsCharacters) {
    char field[6];
    std::memset(field, 'x', sizeof field);
    EXPECT_TRUE(SetFieldExact(field, sizeof field, "abcde"));
    EXPECT_EQ(FieldText(field, sizeof field), "abcde");
    // Six characters would leave no room for the terminator.
    EXPECT_FALSE(SetFieldExact(field, sizeof field, "abcdef"));
    EXPECT_EQ(FieldText(field, sizeof field), "abcde"); // unchanged

    // "aé€" is 1 + 2 + 3 bytes; 5 bytes of room cut before the euro sign.
    EXPECT_EQ(SetFieldCut(field, sizeof field, "a\xC3\xA9\xE2\x82\xAC"), 3u);
    // The field held "abcde" before, so the cut text must be terminated or the old "de" would
    // show.
    EXPECT_EQ(FieldText(field, sizeof field), "a\xC3\xA9");
}

} // namespace
