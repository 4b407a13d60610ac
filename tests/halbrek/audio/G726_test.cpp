/*
 * Runs the G.726 codec at four rates, through the calls that take whole buffers and the ones that
 * take a single code, and judges the result by signal-to-noise ratio or by exact bits. An encoder
 * and its decoder are separate objects with matching settings, because each adapts its own state
 * code by code and they stay in step only if both see the same sequence. TestSignal makes the
 * samples, and AsBytes and AsSamples carry them to and from the byte buffers. Where Reset is
 * called during setup, it comes after SetLaw and SetRate.
 */
#include "SignalToNoise.h"
#include "halbrek/G726.h"

#include "halbrek/G711.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using audio_tests::SnrDb;

// A speech-band test signal: two tones and a slow envelope.
std::vector<int16_t> TestSignal(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / 8000.0;
        const double env = 0.6 + 0.4 * std::sin(2 * M_PI * 3 * t);
        // The envelope moves between 0.2 and 1.0 and the two tones add up to at most 10000, so the
        // cast to int16_t cannot overflow.
        s[i] = int16_t(
            env * (7000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 1270 * t)));
    }
    return s;
}

std::vector<uint8_t> AsBytes(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        // Low byte first: -2000 is 0xF830 and becomes 0x30, 0xF8.
        b[2 * i] = uint8_t(s[i]);
        b[2 * i + 1] = uint8_t(uint16_t(s[i]) >> 8);
    }
    return b;
}

// The division drops an odd byte at the end.
std::vector<int16_t> AsSamples(const std::vector<uint8_t>& b, size_t bytes) {
    std::vector<int16_t> s(bytes / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(b[2 * i] | (b[2 * i + 1] << 8));
    return s;
}

TEST(G726, PcmRoundTripAtEachRate) {
    const auto pcm = TestSignal(8000);
    const auto bytes = AsBytes(pcm);
    struct Case {
        G726::Rate rate;
        double minSnr;
    } cases[] = {{G726::Rate16kBits, 13},
                 {G726::Rate24kBits, 21},
                 {G726::Rate32kBits, 28},
                 {G726::Rate40kBits, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rate));
        G726 enc, dec;
        for (G726* g : {&enc, &dec}) {
            g->SetLaw(G726::PCM16);
            g->SetRate(c.rate);
            g->Reset();
        }
        std::vector<uint8_t> packed(bytes.size() + 8, 0);
        const uint32_t bits = enc.Encode(packed.data(), 0, bytes.data(), uint32_t(bytes.size()));
        // The numeric value of a Rate is the width of its codes in bits, so 8000 samples at 24
        // kbit/s (3 bits) give 24000 bits.
        ASSERT_EQ(bits, uint32_t(c.rate) * pcm.size());
        std::vector<uint8_t> out(bytes.size());
        ASSERT_EQ(dec.Decode(out.data(), packed.data(), 0, bits), bytes.size());
        const auto back = AsSamples(out, bytes.size());
        EXPECT_GT(SnrDb(pcm, back, 400), c.minSnr);
    }
}

TEST(G726, G711LawsRoundTripThroughTheCodec) {
    const auto pcm = TestSignal(4000);
    for (G726::Law law : {G726::uLaw, G726::ALaw}) {
        SCOPED_TRACE(int(law));
        // SetRate and Reset are not called here, so the test relies on the state after
        // construction, whose codes are four bits wide.
        G726 enc, dec;
        enc.SetLaw(law);
        dec.SetLaw(law);
        std::vector<int16_t> back(pcm.size()), direct(pcm.size());
        for (size_t i = 0; i < pcm.size(); ++i) {
            const uint8_t code =
                law == G726::ALaw ? G711::ALawEncode(pcm[i]) : G711::ULawEncode(pcm[i]);
            // The reference is the signal after G.711 alone. Comparing with it instead of the PCM
            // source leaves the companding loss out of the ratio.
            direct[i] =
                int16_t(law == G726::ALaw ? G711::ALawDecode(code) : G711::ULawDecode(code));
            const uint32_t adpcm = enc.Encode(code);
            ASSERT_LT(adpcm, 16u);
            const uint32_t out = dec.Decode(adpcm);
            ASSERT_LT(out, 256u);
            back[i] = int16_t(law == G726::ALaw ? G711::ALawDecode(uint8_t(out))
                                                : G711::ULawDecode(uint8_t(out)));
        }
        EXPECT_GT(SnrDb(direct, back, 400), 27);
    }
}

TEST(G726, BitPackingIsLeastSignificantFirstFromTheOffset) {
    // 10 bytes of PCM at 4 bits: 20 bits; decoding them gives 10 bytes back.
    const std::vector<int16_t> pcm = {1000, -2000, 3000, -4000, 5000};
    const auto bytes = AsBytes(pcm);
    G726 enc;
    enc.SetLaw(G726::PCM16);
    enc.SetRate(G726::Rate32kBits);
    enc.Reset();
    std::vector<uint8_t> packed(8, 0);
    EXPECT_EQ(enc.Encode(packed.data(), 0, bytes.data(), 11), 20u); // odd byte ignored
    // No rate is set: 20 bits come back as five samples only if the default is the 32 kbit/s used
    // by the encoder.
    G726 dec;
    dec.SetLaw(G726::PCM16);
    dec.Reset();
    std::vector<uint8_t> out(16);
    EXPECT_EQ(dec.Decode(out.data(), packed.data(), 0, 20), 10u);
    EXPECT_EQ(dec.Decode(out.data(), packed.data(), 0, 3), 0u); // fewer bits than a code

    // The same codes one by one, packed by hand.
    G726 single;
    single.SetLaw(G726::PCM16);
    single.Reset();
    uint32_t expected = 0;
    for (size_t i = 0; i < pcm.size(); ++i)
        expected |= single.Encode(uint16_t(pcm[i])) << (4 * i);
    EXPECT_EQ(packed[0] | packed[1] << 8 | packed[2] << 16, int(expected));

    // At rate 3 from bit offset 13: the first byte's low 5 bits stay.
    for (G726::Rate rate : {G726::Rate16kBits, G726::Rate24kBits, G726::Rate40kBits}) {
        SCOPED_TRACE(int(rate));
        G726 a, b;
        for (G726* g : {&a, &b}) {
            g->SetLaw(G726::PCM16);
            g->SetRate(rate);
            g->Reset();
        }
        // The target starts as all ones, so the encoder has to clear bits as well as set them.
        std::vector<uint8_t> plain(8, 0), shifted(10, 0xFF);
        const uint32_t n = a.Encode(plain.data(), 0, bytes.data(), 10);
        ASSERT_EQ(n, uint32_t(rate) * 5);
        ASSERT_EQ(b.Encode(shifted.data(), 13, bytes.data(), 10), n);
        EXPECT_EQ(shifted[0], 0xFF);
        // Bit 13 is bit 5 of byte 1, so byte 0 and the low five bits of byte 1 lie before the
        // start and must survive.
        EXPECT_EQ(shifted[1] & 0x1F, 0x1F);
        uint64_t p = 0, s = 0;
        for (int i = 7; i >= 0; --i)
            p = p << 8 | plain[i];
        for (int i = 9; i >= 0; --i)
            s = s << 8 | shifted[i];
        // Loading ten bytes into 64 bits pushes bytes 8 and 9 out at the top. That does no harm:
        // the longest run, 25 bits at 40 kbit/s, ends at bit 37.
        EXPECT_EQ((s >> 13) & ((1ull << n) - 1), p);
        // Decoding from the offset gives the same samples.
        G726 da, db;
        for (G726* g : {&da, &db}) {
            g->SetLaw(G726::PCM16);
            g->SetRate(rate);
            g->Reset();
        }
        std::vector<uint8_t> oa(10), ob(10);
        ASSERT_EQ(da.Decode(oa.data(), plain.data(), 0, n), 10u);
        ASSERT_EQ(db.Decode(ob.data(), shifted.data(), 13, n), 10u);
        EXPECT_EQ(oa, ob);
    }
}

// After 300 shared samples, a and c change the rate and go on, while b also resets. Codes of a and
// c must stay equal, and b must differ at least once, or the rate change would have acted like a
// reset.
TEST(G726, ObjectsResetAlikeAgreeAndRateChangesKeepTheState) {
    const auto pcm = TestSignal(600);
    G726 a, b, c;
    for (G726* g : {&a, &b, &c}) {
        g->SetLaw(G726::PCM16);
        g->Reset();
    }
    for (size_t i = 0; i < 300; ++i) {
        const uint32_t ca = a.Encode(uint16_t(pcm[i]));
        ASSERT_EQ(ca, b.Encode(uint16_t(pcm[i])));
        c.Encode(uint16_t(pcm[i]));
    }
    a.SetRate(G726::Rate24kBits);
    b.SetRate(G726::Rate24kBits);
    b.Reset(); // b starts over, a continues
    c.SetRate(G726::Rate24kBits);
    int differ = 0;
    for (size_t i = 300; i < 600; ++i) {
        const uint32_t ca = a.Encode(uint16_t(pcm[i]));
        ASSERT_LT(ca, 8u);
        ASSERT_EQ(ca, c.Encode(uint16_t(pcm[i])));
        differ += ca != b.Encode(uint16_t(pcm[i]));
    }
    EXPECT_GT(differ, 0);
}

} // namespace
