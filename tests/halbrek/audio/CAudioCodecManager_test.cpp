/*
 * Exercises the codec table through its integer handles: create from a raw format header, code a
 * buffer, release. Creation gives a positive handle, or -1 with error 45 when the format is not
 * supported. Coding with a handle that is not live gives 0 and error 20. The length argument works
 * both ways, carrying the output capacity in and the bytes written out, so the tests set it again
 * before a further call.
 */
#include "CAudioCodecManager.h"

#include "CLastErrorTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Format(uint16_t tag) {
    std::vector<uint8_t> f(18, 0);
    // The tag is stored low byte first and the other 16 bytes stay zero, so the tag alone decides
    // whether the format is accepted.
    f[0] = uint8_t(tag);
    f[1] = uint8_t(tag >> 8);
    return f;
}

int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

TEST(CAudioCodecManager, DecodersForBothTagsAreDistinctAndReleasedApart) {
    CAudioCodecManager m;
    const int32_t alaw = m.CreateDecoder(Format(6).data());
    const int32_t adpcm = m.CreateDecoder(Format(17).data());
    ASSERT_GT(alaw, 0);
    ASSERT_GT(adpcm, 0);
    EXPECT_NE(alaw, adpcm);
    EXPECT_EQ(m.Count(), 2u);

    // An A-law voice frame of 4 samples decodes with the tag-6 decoder.
    const uint8_t frame[] = {1, 0, 2, 0, 0xD5, 0x55, 0xAA, 0x2A};
    std::vector<uint8_t> out(64);
    int32_t outLen = int32_t(out.size());
    EXPECT_EQ(m.Decode(alaw, frame, sizeof frame, out.data(), &outLen), 1);
    ASSERT_EQ(outLen, 8);
    // The payload follows a 4-byte header: 0xD5 decodes to 8 and 0x55 to -8. Four coded bytes make
    // four 16-bit samples, hence the length of 8.
    EXPECT_EQ(int16_t(out[0] | out[1] << 8), 8);
    EXPECT_EQ(int16_t(out[2] | out[3] << 8), -8);
    // The ADPCM decoder refuses a frame of the A-law mode.
    outLen = int32_t(out.size());
    EXPECT_EQ(m.Decode(adpcm, frame, sizeof frame, out.data(), &outLen), 0);

    m.Release(alaw);
    EXPECT_EQ(m.Count(), 1u);
    // Cleared first, so that the 20 read below must come from this call and not from an earlier
    // one.
    SetSdkError(0);
    outLen = int32_t(out.size());
    EXPECT_EQ(m.Decode(alaw, frame, sizeof frame, out.data(), &outLen), 0);
    EXPECT_EQ(LastError(), 20);
    m.Release(alaw); // nothing happens a second time
    m.Release(adpcm);
    EXPECT_EQ(m.Count(), 0u);
}

TEST(CAudioCodecManager, UnsupportedFormatsAreRefusedWithError45) {
    CAudioCodecManager m;
    // Tag 6 belongs in this list although a decoder exists for it: encoding is offered for fewer
    // formats than decoding.
    for (uint16_t tag : {uint16_t(6), uint16_t(1), uint16_t(0), uint16_t(0x55)}) {
        SetSdkError(0);
        EXPECT_EQ(m.CreateEncoder(Format(tag).data()), -1) << tag;
        EXPECT_EQ(LastError(), 45) << tag;
    }
    // The last tag is 0x0111, whose low byte equals the supported 17; a check of one byte alone
    // would let it through.
    for (uint16_t tag : {uint16_t(1), uint16_t(3), uint16_t(0x11 + 256)}) {
        SetSdkError(0);
        EXPECT_EQ(m.CreateDecoder(Format(tag).data()), -1) << tag;
        EXPECT_EQ(LastError(), 45) << tag;
    }
    SetSdkError(0);
    EXPECT_EQ(m.CreateDecoder(nullptr), -1);
    EXPECT_EQ(LastError(), 45);
    EXPECT_EQ(m.Count(), 0u);
}

TEST(CAudioCodecManager, TalkEncodingAndUnknownHandles) {
    CAudioCodecManager m;
    const int32_t enc = m.CreateEncoder(Format(17).data());
    const int32_t dec = m.CreateDecoder(Format(17).data());
    ASSERT_GT(enc, 0);
    ASSERT_GT(dec, 0);
    std::vector<uint8_t> pcm(3200), coded(840), back(3200);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = uint8_t(i * 7);
    int32_t codedLen = int32_t(coded.size());
    EXPECT_EQ(m.Encode(enc, pcm.data(), 3200, coded.data(), &codedLen), 1);
    // 3200 PCM bytes are five frames of 640, each coded to 168 bytes, and 5 x 168 = 840.
    EXPECT_EQ(codedLen, 840);
    int32_t backLen = int32_t(back.size());
    EXPECT_EQ(m.Decode(dec, coded.data(), codedLen, back.data(), &backLen), 1);
    EXPECT_EQ(backLen, 3200);
    // The output size on entry bounds what is written.
    codedLen = 839;
    EXPECT_EQ(m.Encode(enc, pcm.data(), 3200, coded.data(), &codedLen), 0);

    // enc + 0x10000 shares its low 16 bits with a live handle, so a lookup that cut the handle
    // short would wrongly find the encoder.
    for (int32_t bad : {0, -1, enc + 0x10000, 0x7FFFFFFF}) {
        SetSdkError(0);
        int32_t len = 100;
        EXPECT_EQ(m.Encode(bad, pcm.data(), 640, coded.data(), &len), 0) << bad;
        EXPECT_EQ(LastError(), 20) << bad;
    }
    m.Release(enc);
    SetSdkError(0);
    codedLen = int32_t(coded.size());
    EXPECT_EQ(m.Encode(enc, pcm.data(), 640, coded.data(), &codedLen), 0);
    EXPECT_EQ(LastError(), 20);
    m.Release(dec);
}

TEST(CAudioCodecManager, LibraryManagerIsOneObject) {
    EXPECT_EQ(&GetAudioCodecManager(), &GetAudioCodecManager());
}

} // namespace
