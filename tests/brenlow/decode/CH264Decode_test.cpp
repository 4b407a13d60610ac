// The decoder adapter against ffmpeg's own decode of libx264 streams: YUY2
// and BMP bytes must be identical; damaged input never crashes.
#include "CH264Decode.h"
#include "media/H264Decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "H264TestStreams.h"

namespace brenlow {
namespace {

using brenlow_test::GetStream;
using brenlow_test::H264Format;

TEST(CH264Decode, SetFormatAndOpen) {
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(704, 576), out{};
    EXPECT_EQ(decoder.SetFormat(&in, &out), 0);
    EXPECT_EQ(out.biCompression, kCompressionYuy2);
    EXPECT_EQ(out.biSizeImage, 811008u);
    EXPECT_EQ(out.biWidth, 704);
    EXPECT_EQ(out.biBitCount, 16);
    EXPECT_EQ(decoder.Open(&in, &out), 0);
    const uint32_t* words = decoder.Attributes();
    EXPECT_EQ(words[2], 44u);
    EXPECT_EQ(words[3], 36u);
    EXPECT_EQ(words[4], 4u);
    EXPECT_TRUE(decoder.HasInstance());
    EXPECT_EQ(decoder.Close(), 0);
    EXPECT_FALSE(decoder.HasInstance());

    // Another compression: output equal to input. A bit count of 0 opens too.
    BITMAPINFOHEADER other = H264Format(352, 288, 0);
    other.biCompression = 0x3447504D; // "MPG4"
    decoder.SetFormat(&other, &out);
    EXPECT_EQ(0, std::memcmp(&out, &other, sizeof(out)));
    EXPECT_EQ(decoder.Open(&other, &out), 0);
    EXPECT_EQ(decoder.Attributes()[2], 22u);

    uint8_t dst[64];
    uint32_t count = 0;
    EXPECT_EQ(decoder.ToRGB24(out, nullptr, 0, dst, sizeof(dst), &count), -1); // no picture
}

struct SizeCase {
    uint32_t width, height;             // encoded
    uint32_t formatWidth, formatHeight; // declared by the format frame
    uint32_t frameWidth, frameHeight;   // the record and the output format
    uint32_t outWidth, outHeight;       // rows and columns the picture fills
};

class CH264DecodeSizes : public testing::TestWithParam<SizeCase> {};

// The record and the output format keep a 1088 or 608 format's size; the
// picture's rows fill the top and the 8 rows below are black (Y 16, U and V
// 128: zero bytes would be green).
TEST_P(CH264DecodeSizes, PicturesEqualFfmpegDecode) {
    const SizeCase c = GetParam();
    const brenlow_test::TestStream& stream = GetStream(c.width, c.height, 4, 2);
    ASSERT_EQ(stream.units.size(), 4u);
    ASSERT_EQ(stream.FrameCount(), 4u);
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(c.formatWidth, c.formatHeight), out{};
    decoder.SetFormat(&in, &out);
    ASSERT_EQ(decoder.Open(&in, &out), 0);
    const size_t frameBytes = size_t{c.frameWidth} * c.frameHeight * 2;
    const size_t written = size_t{c.outWidth} * c.outHeight * 2;
    for (size_t i = 0; i < stream.units.size(); ++i) {
        DecodedPicture picture;
        uint32_t pixels = 0;
        const auto& unit = stream.units[i].data;
        ASSERT_EQ(decoder.Decode(unit.data(), static_cast<int32_t>(unit.size()), &picture, &pixels,
                                 nullptr),
                  CH264Decode::kPicture)
            << i;
        ASSERT_EQ(picture.width, c.frameWidth);
        ASSERT_EQ(picture.height, c.frameHeight);
        ASSERT_EQ(picture.size, frameBytes);
        ASSERT_EQ(picture.writtenWidth, c.outWidth);
        ASSERT_EQ(picture.writtenHeight, c.outHeight);
        ASSERT_EQ(pixels, c.outWidth * c.outHeight);
        const auto expected = brenlow_test::ReferenceYuy2(stream, i, c.outWidth, c.outHeight);
        ASSERT_EQ(0, std::memcmp(picture.data.get(), expected.data(), expected.size()))
            << "frame " << i;
        for (size_t b = written; b < frameBytes; ++b)
            ASSERT_EQ(picture.data[b], b % 2 == 0 ? 16 : 128) << "byte " << b;
    }
    BITMAPINFOHEADER format{};
    decoder.GetOutputFormat(&format);
    EXPECT_EQ(format.biWidth, static_cast<int32_t>(c.frameWidth));
    EXPECT_EQ(format.biHeight, static_cast<int32_t>(c.frameHeight));
    EXPECT_EQ(format.biSizeImage, frameBytes);
    format.biWidth = static_cast<int32_t>(c.outWidth);
    format.biHeight = static_cast<int32_t>(c.outHeight);
    const auto expected = brenlow_test::ReferenceBgr(stream, 3, c.outWidth, c.outHeight);
    std::vector<uint8_t> bgr(expected.size());
    uint32_t count = 0;
    ASSERT_EQ(decoder.ToRGB24(format, nullptr, 0, bgr.data(), bgr.size(), &count), 0);
    EXPECT_EQ(count, expected.size());
    EXPECT_TRUE(bgr == expected);
    EXPECT_EQ(decoder.ToRGB24(format, nullptr, 0, bgr.data(), bgr.size() - 1, &count), -1);
    decoder.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CH264DecodeSizes,
    testing::Values(SizeCase{352, 288, 352, 288, 352, 288, 352, 288},         // CIF
                    SizeCase{704, 576, 704, 576, 704, 576, 704, 576},         // D1
                    SizeCase{1280, 720, 1280, 720, 1280, 720, 1280, 720},     // 720p
                    SizeCase{1920, 1080, 1920, 1080, 1920, 1080, 1920, 1080}, // 1080p, cropped
                    SizeCase{1920, 1080, 1920, 1088, 1920, 1088, 1920,
                             1080}, // cropped, 1088 format
                    SizeCase{1920, 1088, 1920, 1088, 1920, 1088, 1920, 1080}, // uncropped
                    SizeCase{1024, 608, 1024, 608, 1024, 608, 1024, 600}));

// A stream whose pictures differ from the format (and a bit count below 16):
// the output follows what is decoded and written.
TEST(CH264Decode, OutputFollowsDecodedSize) {
    const brenlow_test::TestStream& stream = GetStream(704, 576, 4, 2);
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(352, 288, 8), out{};
    decoder.SetFormat(&in, &out);
    EXPECT_EQ(out.biSizeImage, 352u * 288u);
    decoder.Open(&in, &out);
    DecodedPicture picture;
    uint32_t pixels = 0;
    const auto& unit = stream.units[0].data;
    ASSERT_EQ(decoder.Decode(unit.data(), unit.size(), &picture, &pixels, nullptr), 0);
    EXPECT_EQ(picture.width, 704u);
    EXPECT_EQ(picture.size, 704u * 576u * 2);
    decoder.GetOutputFormat(&out);
    EXPECT_EQ(out.biWidth, 704);
    EXPECT_EQ(out.biHeight, 576);
    const auto expected = brenlow_test::ReferenceYuy2(stream, 0, 704, 576);
    EXPECT_EQ(0, std::memcmp(picture.data.get(), expected.data(), expected.size()));
}

// A stream declaring more pixels than the decoder takes is refused without
// a picture (its frames are never allocated); the next stream of a sane size
// decodes in the same context.
TEST(CH264Decode, APictureLargerThanTheLimitIsRefused) {
    const brenlow_test::TestStream& huge = GetStream(4128, 2304, 1, 1);
    ASSERT_GT(int64_t{4128} * 2304, platform::media::H264Decoder::kMaxPicturePixels);
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(352, 288), out{};
    decoder.SetFormat(&in, &out);
    decoder.Open(&in, &out);
    DecodedPicture picture;
    uint32_t pixels = 0;
    const auto& unit = huge.units[0].data;
    EXPECT_NE(decoder.Decode(unit.data(), unit.size(), &picture, &pixels, nullptr), 0);
    EXPECT_EQ(picture.data, nullptr);
    const brenlow_test::TestStream& cif = GetStream(352, 288, 1, 1);
    const auto& next = cif.units[0].data;
    ASSERT_EQ(decoder.Decode(next.data(), next.size(), &picture, &pixels, nullptr), 0);
    EXPECT_EQ(picture.width, 352u);
}

// Cut, flipped and random data: no crash, no picture from the bad frame, and
// the next key frame decodes exactly.
TEST(CH264Decode, DamagedInputRecoversAtKeyFrame) {
    const brenlow_test::TestStream& stream = GetStream(352, 288, 6, 3);
    ASSERT_TRUE(stream.units[0].key && stream.units[3].key);
    std::mt19937 random(7);
    auto randomBytes = [&](size_t n) {
        std::vector<uint8_t> bytes(n);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    };
    std::vector<uint8_t> startCoded = randomBytes(3000);
    for (size_t i = 0; i + 4 < startCoded.size(); i += 500) {
        startCoded[i] = 0, startCoded[i + 1] = 0, startCoded[i + 2] = 1;
    }
    std::vector<std::vector<uint8_t>> damaged = {randomBytes(1), randomBytes(5000), startCoded};
    std::vector<bool> flippedCase(damaged.size(), false); // may still decode to a picture
    // Key and P frames cut at several points, and with bytes flipped.
    for (size_t unit : {0, 1})
        for (size_t eighth = 1; eighth < 8; eighth += 2) {
            const auto& d = stream.units[unit].data;
            damaged.emplace_back(d.begin(), d.begin() + d.size() * eighth / 8);
            std::vector<uint8_t> flipped = d;
            for (size_t i = flipped.size() * eighth / 8; i < flipped.size(); i += 97)
                flipped[i] ^= 0x5A;
            damaged.push_back(std::move(flipped));
            flippedCase.insert(flippedCase.end(), {false, true});
        }
    damaged.emplace_back(stream.units[0].data.begin(), stream.units[0].data.begin() + 12);
    flippedCase.push_back(false);
    // The second key frame as sent, and without its parameter sets (a sender
    // that puts them in the first key frame only).
    const std::vector<uint8_t>& fullKey = stream.units[3].data;
    size_t idr = 0;
    while (idr + 3 < fullKey.size() && !(fullKey[idr] == 0 && fullKey[idr + 1] == 0 &&
                                         fullKey[idr + 2] == 1 && (fullKey[idr + 3] & 0x1F) == 5))
        ++idr;
    ASSERT_GT(idr, 0u);
    const std::vector<uint8_t> bareKey(fullKey.begin() + idr, fullKey.end());
    for (size_t run = 0; run < damaged.size() * 2; ++run) {
        const size_t d = run / 2;
        const std::vector<uint8_t>& key = run % 2 ? bareKey : fullKey;
        CH264Decode decoder;
        BITMAPINFOHEADER in = H264Format(352, 288), out{};
        decoder.SetFormat(&in, &out);
        decoder.Open(&in, &out);
        DecodedPicture picture;
        uint32_t pixels = 0;
        const auto& first = stream.units[0].data;
        ASSERT_EQ(decoder.Decode(first.data(), first.size(), &picture, &pixels, nullptr), 0);
        for (int repeat = 0; repeat < 3; ++repeat) {
            const int result =
                decoder.Decode(damaged[d].data(), damaged[d].size(), &picture, &pixels, nullptr);
            if (!flippedCase[d]) {
                EXPECT_NE(result, CH264Decode::kPicture) << "case " << d;
            }
        }
        ASSERT_EQ(decoder.Decode(key.data(), key.size(), &picture, &pixels, nullptr), 0)
            << "case " << run;
        const auto expected = brenlow_test::ReferenceYuy2(stream, 3, 352, 288);
        EXPECT_EQ(0, std::memcmp(picture.data.get(), expected.data(), expected.size()))
            << "case " << run;
    }
}

// A P frame cut short is reported as damaged, not delivered.
TEST(CH264Decode, TruncatedFrameIsDamaged) {
    const brenlow_test::TestStream& stream = GetStream(352, 288, 6, 3);
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(352, 288), out{};
    decoder.SetFormat(&in, &out);
    decoder.Open(&in, &out);
    DecodedPicture picture;
    uint32_t pixels = 0;
    const auto& first = stream.units[0].data;
    ASSERT_EQ(decoder.Decode(first.data(), first.size(), &picture, &pixels, nullptr), 0);
    const auto& p = stream.units[1].data;
    EXPECT_EQ(decoder.Decode(p.data(), p.size() * 2 / 3, &picture, &pixels, nullptr),
              CH264Decode::kDamaged);
}

/** The NAL units of an Annex-B unit, each with its start code. */
std::vector<std::vector<uint8_t>> NalUnits(const std::vector<uint8_t>& unit) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 <= unit.size(); ++i)
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1)
            starts.push_back(i > 0 && unit[i - 1] == 0 ? i - 1 : i);
    std::vector<std::vector<uint8_t>> nals;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : unit.size();
        nals.emplace_back(unit.begin() + starts[k], unit.begin() + end);
    }
    return nals;
}

uint8_t NalType(const std::vector<uint8_t>& nal) {
    const size_t header = nal[2] == 1 ? 3 : 4;
    return nal.size() > header ? nal[header] & 0x1F : 0;
}

// Found by fuzzing: a stream that sent a sequence set but no picture set,
// then damage (the context is reopened), then a key frame without parameter
// sets. The sets seen are put in front of that key frame, and the empty
// picture set was copied from a null pointer.
TEST(CH264Decode, AKeyFrameAfterDamageWithOnlyASequenceSetSeen) {
    const brenlow_test::TestStream& stream = GetStream(352, 288, 6, 3);
    std::vector<uint8_t> sequenceSet, keySlices;
    for (const auto& nal : NalUnits(stream.units[3].data)) {
        const uint8_t type = NalType(nal);
        if (type == 7)
            sequenceSet = nal;
        else if (type == 5)
            keySlices.insert(keySlices.end(), nal.begin(), nal.end());
    }
    ASSERT_FALSE(sequenceSet.empty());
    ASSERT_FALSE(keySlices.empty());
    CH264Decode decoder;
    BITMAPINFOHEADER in = H264Format(352, 288), out{};
    decoder.SetFormat(&in, &out);
    decoder.Open(&in, &out);
    DecodedPicture picture;
    uint32_t pixels = 0;
    decoder.Decode(sequenceSet.data(), sequenceSet.size(), &picture, &pixels, nullptr);
    std::vector<uint8_t> damage(3000, 0x5A);
    for (size_t i = 0; i + 4 < damage.size(); i += 500)
        damage[i] = 0, damage[i + 1] = 0, damage[i + 2] = 1;
    EXPECT_NE(decoder.Decode(damage.data(), damage.size(), &picture, &pixels, nullptr),
              CH264Decode::kPicture);
    // Without a picture set the key frame cannot decode; it must not fault.
    const int r = decoder.Decode(keySlices.data(), keySlices.size(), &picture, &pixels, nullptr);
    EXPECT_NE(r, CH264Decode::kPicture);
}

} // namespace
} // namespace brenlow
