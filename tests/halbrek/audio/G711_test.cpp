/*
 * Checks the A-law and mu-law conversions against fixed code values, then over the whole input
 * range, and last in their buffer forms. The single-value functions serve as the reference: the
 * buffer forms must give the same result element by element. Conversions between the two laws are
 * compared as decoded sample values, since the code bytes of the laws are not comparable.
 */
#include "halbrek/G711.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(G711, KnownCodeValues) {
    EXPECT_EQ(G711::ULawDecode(0x00), -32124);
    EXPECT_EQ(G711::ULawDecode(0x80), 32124);
    EXPECT_EQ(G711::ULawDecode(0xFF), 0);
    EXPECT_EQ(G711::ULawDecode(0xFE), 8);
    EXPECT_EQ(G711::ALawDecode(0x55), -8);
    EXPECT_EQ(G711::ALawDecode(0xD5), 8);
    EXPECT_EQ(G711::ALawDecode(0xAA), 32256);
    EXPECT_EQ(G711::ALawDecode(0x2A), -32256);
    // A-law has no zero level: silence becomes 0xD5, which decodes to 8, while mu-law codes it as
    // 0xFF and gets 0 back.
    EXPECT_EQ(G711::ALawEncode(int16_t(0)), 0xD5);
    EXPECT_EQ(G711::ALawEncode(int16_t(32767)), 0xAA);
    // -32768 has no positive counterpart in 16 bits, so an encoder that negates its input in that
    // width would go wrong here.
    EXPECT_EQ(G711::ALawEncode(int16_t(-32768)), 0x2A);
    EXPECT_EQ(G711::ULawEncode(int16_t(0)), 0xFF);
    EXPECT_EQ(G711::ULawEncode(int16_t(32767)), 0x80);
    EXPECT_EQ(G711::ULawEncode(int16_t(-32768)), 0x00);
    EXPECT_EQ(G711::ALawToULaw(0xD5), 0xFE); // +8 in both laws
    EXPECT_EQ(G711::ULawToALaw(0xFE), 0xD5);
}

// Encoding every 16-bit value: the decoded value lies in the same segment
// (re-encoding it gives the same code), has the same sign, and grows with
// the input.
TEST(G711, EveryValueDecodesIntoItsOwnInterval) {
    struct Law {
        // The pointer types pick the single-value overloads out of functions that also have buffer
        // forms.
        uint8_t (*encode)(int16_t);
        int32_t (*decode)(uint8_t);
        // The extremes come close to the limit: in A-law -32768 returns as -32256, off by 512; in
        // mu-law as -32124, off by 644.
        int maxError;
    } laws[] = {{&G711::ALawEncode, &G711::ALawDecode, 512},
                {&G711::ULawEncode, &G711::ULawDecode, 1024}};
    for (const Law& law : laws) {
        // Lower than either law can decode to, so the first comparison passes.
        int32_t previous = -40000;
        for (int x = -32768; x <= 32767; ++x) {
            const uint8_t code = law.encode(int16_t(x));
            const int32_t y = law.decode(code);
            ASSERT_EQ(law.encode(int16_t(y)), code) << x;
            // Equality is allowed because neighbouring inputs share a code.
            ASSERT_GE(y, previous) << x;
            ASSERT_LE(std::abs(y - x), law.maxError) << x;
            // Values from -8 to 8 are left out, since there a sample may decode to 0 or, as 0 does
            // in A-law, to 8.
            if (x > 8) {
                ASSERT_GT(y, 0) << x;
            }
            if (x < -8) {
                ASSERT_LT(y, 0) << x;
            }
            previous = y;
        }
    }
}

TEST(G711, LawConversionKeepsTheNearestValue) {
    for (int c = 0; c < 256; ++c) {
        const int32_t a = G711::ALawDecode(uint8_t(c));
        const int32_t viaU = G711::ULawDecode(G711::ALawToULaw(uint8_t(c)));
        // mu-law's steps are at most twice A-law's at the same level.
        EXPECT_LE(std::abs(viaU - a), std::max(16, std::abs(a) / 16)) << c;
        const int32_t u = G711::ULawDecode(uint8_t(c));
        const int32_t viaA = G711::ALawDecode(G711::ULawToALaw(uint8_t(c)));
        // The floor of 16 covers quiet levels, where a sixteenth would be too strict: at 32 it
        // would allow 2, while at 32000 it allows 2000.
        EXPECT_LE(std::abs(viaA - u), std::max(16, std::abs(u) / 16)) << c;
    }
}

TEST(G711, BufferFormsCodeEachElementAndReturnByteCounts) {
    const std::vector<int16_t> pcm = {0, 100, -100, 32767, -32768, 5};
    std::vector<uint8_t> a(6), u(6), conv(6);
    // Lengths are in bytes on both sides: 13 bytes of PCM hold six samples and give six codes, and
    // decoding those returns 12.
    EXPECT_EQ(G711::ALawEncode(a.data(), pcm.data(), 13), 6u); // odd byte ignored
    EXPECT_EQ(G711::ULawEncode(u.data(), pcm.data(), 12), 6u);
    std::vector<int16_t> back(6);
    EXPECT_EQ(G711::ALawDecode(back.data(), a.data(), 6), 12u);
    for (size_t i = 0; i < pcm.size(); ++i) {
        EXPECT_EQ(a[i], G711::ALawEncode(pcm[i]));
        EXPECT_EQ(u[i], G711::ULawEncode(pcm[i]));
        EXPECT_EQ(back[i], G711::ALawDecode(a[i]));
    }
    EXPECT_EQ(G711::ULawDecode(back.data(), u.data(), 6), 12u);
    EXPECT_EQ(back[3], G711::ULawDecode(u[3]));
    EXPECT_EQ(G711::ALawToULaw(conv.data(), a.data(), 6), 6u);
    EXPECT_EQ(conv[1], G711::ALawToULaw(a[1]));
    EXPECT_EQ(G711::ULawToALaw(conv.data(), u.data(), 6), 6u);
    EXPECT_EQ(conv[2], G711::ULawToALaw(u[2]));
}

} // namespace
