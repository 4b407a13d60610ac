#include "SpsParser.h"

#include "H264TestStream.h"
#include "TempDir.h"
#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace {

// The first key frame of a libx264 stream (SPS, PPS, SEI and the IDR slice).
std::vector<uint8_t> FirstKeyFrame(const std::filesystem::path& dir, int width, int height,
                                   const std::string& options) {
    const auto es = testing_support::MakeH264(dir, "sps", width, height, 1, options);
    const auto frames = testing_support::SplitFrames(es);
    if (frames.empty())
        return {};
    return frames[0].data;
}

TEST(SpsParser, BitReaderReadsMsbFirstAndStopsAtTheEnd) {
    const uint8_t d[] = {0xA5, 0x0F};
    int by = 0, bi = 0;
    uint32_t v = 0;
    ASSERT_EQ(ReadBits(d, 2, 3, by, bi, v), 0);
    EXPECT_EQ(v, 5u); // 101
    ASSERT_EQ(ReadBits(d, 2, 9, by, bi, v), 0);
    EXPECT_EQ(v, 0x50u); // 0 0101 0000 -> across the byte border
    EXPECT_EQ(by, 1);
    EXPECT_EQ(bi, 4);
    v = 77;
    EXPECT_EQ(ReadBits(d, 2, 5, by, bi, v), -1); // only 4 bits left
    EXPECT_EQ(v, 77u);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(bi, 4);
    EXPECT_EQ(ReadBits(d, 2, 4, by, bi, v), 0);
    EXPECT_EQ(v, 0xFu);
    int badBit = 8, zero = 0, negative = -1;
    EXPECT_EQ(ReadBits(d, 2, 1, zero, badBit, v), -1);
    EXPECT_EQ(ReadBits(d, 2, 1, negative, zero, v), -1);
    EXPECT_EQ(ReadBits(d, 2, 33, zero, zero, v), -1);
    EXPECT_EQ(BitMask(0), 0u);
    EXPECT_EQ(BitMask(5), 31u);
    EXPECT_EQ(BitMask(32), 0xFFFFFFFFu);
}

TEST(SpsParser, ExpGolombCodes) {
    // 1 | 010 | 011 | 00100 | 00101 -> ue 0,1,2,3,4 ; as se 0,1,-1,2,-2
    const uint8_t d[] = {0b10100110, 0b01000010, 0b10000000};
    const uint32_t ue[] = {0, 1, 2, 3, 4};
    const int32_t se[] = {0, 1, -1, 2, -2};
    int by = 0, bi = 0;
    for (uint32_t want : ue) {
        uint32_t v = 99;
        ASSERT_EQ(ReadUe(d, sizeof d, by, bi, v), 0);
        EXPECT_EQ(v, want);
    }
    by = bi = 0;
    for (int32_t want : se) {
        int32_t v = 99;
        ASSERT_EQ(ReadSe(d, sizeof d, by, bi, v), 0);
        EXPECT_EQ(v, want);
    }
    // All zeros: an over-long code fails instead of reading past 32 bits.
    const uint8_t zeros[8] = {};
    by = bi = 0;
    uint32_t v = 0;
    EXPECT_EQ(ReadUe(zeros, sizeof zeros, by, bi, v), -1);
}

TEST(SpsParser, LibX264SequenceParameterSetsGiveTheCodedSize) {
    testing_support::TempDir dir;
    struct Case {
        int width, height;
        const char* options;
        int wantWidth, wantHeight;
    } cases[] = {
        {704, 576, "-profile:v main", 704, 576},
        {352, 288, "-profile:v baseline", 352, 288},
        {1920, 1088, "-profile:v high -x264-params cqm=jvt", 1920, 1088},
        {1920, 1080, "-profile:v high", 1920, 1088}, // cropping is not applied
        {1280, 720, "-profile:v high -x264-params cqm=jvt:8x8dct=1", 1280, 720},
        {354, 290, "-profile:v main", 368, 304}, // sizes round up to macroblocks
        {722, 482, "-profile:v high", 736, 496},
        {704, 576, "-pix_fmt yuv444p -profile:v high444", 704, 576}, // profile 244
        {704, 576, "-pix_fmt yuv422p -profile:v high422", 704, 576}, // profile 122
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.options);
        const auto frame = FirstKeyFrame(dir.path(), c.width, c.height, c.options);
        ASSERT_FALSE(frame.empty()) << "ffmpeg with libx264 is needed";
        int w = -1, h = -1;
        EXPECT_EQ(ParseSpsSize(frame.data(), int(frame.size()), &w, &h), 0);
        EXPECT_EQ(w, c.wantWidth);
        EXPECT_EQ(h, c.wantHeight);

        // Cut short anywhere: the size is either untouched or complete.
        for (size_t cut = 0; cut < frame.size() && cut < 400; ++cut) {
            int cw = -1, ch = -1;
            ParseSpsSize(frame.data(), int(cut), &cw, &ch);
            if (cw != -1 || ch != -1) {
                EXPECT_EQ(cw, c.wantWidth) << cut;
                EXPECT_EQ(ch, c.wantHeight) << cut;
            }
        }
    }
}

// Writes H.264 bits most significant first with Exp-Golomb codes.
class BitWriter {
public:
    void Bits(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (m_bit == 0)
                m_out.push_back(0);
            if ((v >> i) & 1)
                m_out.back() |= uint8_t(0x80 >> m_bit);
            m_bit = (m_bit + 1) % 8;
        }
    }
    void Ue(uint32_t v) {
        const uint64_t x = uint64_t(v) + 1;
        int len = 0;
        while ((x >> len) > 1)
            ++len;
        Bits(0, len);
        Bits(uint32_t(x), len + 1);
    }
    void Se(int32_t v) { Ue(v > 0 ? uint32_t(2 * v - 1) : uint32_t(-2 * v)); }
    std::vector<uint8_t> Finish() {
        Bits(1, 1); // rbsp stop bit
        return m_out;
    }

private:
    std::vector<uint8_t> m_out;
    int m_bit = 0;
};

// A high-profile SPS with the scaling matrix in the SPS itself (libx264
// sends its matrices in the PPS): lists 0, 2 and 6 explicit, list 7 cut
// short by a delta that ends it (next = 0).
std::vector<uint8_t> HighSpsWithScalingLists(uint32_t widthMbsMinus1, uint32_t heightMinus1) {
    BitWriter b;
    b.Ue(0);      // seq_parameter_set_id
    b.Ue(1);      // chroma_format_idc
    b.Ue(0);      // bit_depth_luma_minus8
    b.Ue(0);      // bit_depth_chroma_minus8
    b.Bits(0, 1); // transform bypass
    b.Bits(1, 1); // seq_scaling_matrix_present_flag
    for (int j = 0; j < 8; ++j) {
        const bool present = j == 0 || j == 2 || j == 6 || j == 7;
        b.Bits(present, 1);
        if (!present)
            continue;
        const int size = j < 6 ? 16 : 64;
        if (j == 7) {
            b.Se(-8); // next = 0: the list stops reading here
            continue;
        }
        int last = 8;
        for (int k = 0; k < size; ++k) {
            const int want = 6 + (k * 7 + j) % 40;
            int delta = want - last;
            if (delta > 127)
                delta -= 256;
            if (delta < -128)
                delta += 256;
            b.Se(delta);
            last = want;
        }
    }
    b.Ue(0); // log2_max_frame_num_minus4
    b.Ue(0); // pic_order_cnt_type
    b.Ue(2); // log2_max_pic_order_cnt_lsb_minus4
    b.Ue(1); // max_num_ref_frames
    b.Bits(0, 1);
    b.Ue(widthMbsMinus1);
    b.Ue(heightMinus1);
    b.Bits(1, 1); // frame_mbs_only_flag
    b.Bits(1, 1); // direct_8x8_inference_flag
    b.Bits(0, 1); // frame_cropping_flag
    b.Bits(0, 1); // vui_parameters_present_flag
    std::vector<uint8_t> nal = {0, 0, 0, 1, 0x67, 100, 0, 40};
    const auto rbsp = b.Finish();
    // Emulation prevention: no 00 00 0x sequences may appear in the payload.
    for (size_t i = 0; i + 2 < rbsp.size(); ++i)
        if (rbsp[i] == 0 && rbsp[i + 1] == 0 && rbsp[i + 2] <= 3)
            ADD_FAILURE() << "SPS payload needs emulation prevention";
    nal.insert(nal.end(), rbsp.begin(), rbsp.end());
    return nal;
}

TEST(SpsParser, HighProfileScalingListsInTheSpsAreSkipped) {
    testing_support::TempDir dir;
    const auto sps = HighSpsWithScalingLists(119, 67);
    int w = 0, h = 0;
    ParseSpsSize(sps.data(), int(sps.size()), &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1088);

    // FFmpeg's own header parser reads the same SPS (placed before a
    // libx264 stream so that it has a packet to parse) to the same size.
    auto es = testing_support::MakeH264(dir.path(), "hi", 1920, 1088, 1, "-profile:v high");
    ASSERT_FALSE(es.empty());
    es.insert(es.begin(), sps.begin(), sps.end());
    const auto file = dir.path() / "with_sps.h264";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(es.data()), std::streamsize(es.size()));
    }
    const std::string cmd = "ffmpeg -nostdin -v info -f h264 -i '" + file.string() +
                            "' -c copy -bsf:v trace_headers -f null - 2>&1";
    const std::string trace = testing_support::RunAndCapture(cmd);
    const size_t first = trace.find("seq_scaling_matrix_present_flag");
    ASSERT_NE(first, std::string::npos) << trace;
    EXPECT_NE(trace.find("1 = 1", first), std::string::npos);
    const size_t width = trace.find("pic_width_in_mbs_minus1", first);
    const size_t height = trace.find("pic_height_in_map_units_minus1", first);
    ASSERT_NE(width, std::string::npos);
    ASSERT_NE(height, std::string::npos);
    EXPECT_NE(trace.substr(width, 80).find("= 119"), std::string::npos) << trace.substr(width, 80);
    EXPECT_NE(trace.substr(height, 80).find("= 67"), std::string::npos) << trace.substr(height, 80);

    // The height's code ends in one of the last two bytes: any shorter
    // buffer leaves the size as it was.
    for (size_t cut = 0; cut + 2 < sps.size(); ++cut) {
        int cw = -1, ch = -1;
        ParseSpsSize(sps.data(), int(cut), &cw, &ch);
        EXPECT_EQ(cw, -1) << cut;
        EXPECT_EQ(ch, -1) << cut;
    }
}

TEST(SpsParser, OnlyAnSpsNalHeaderAfterAThreeByteStartCodeCounts) {
    // Main profile, pic_width_in_mbs_minus1 = 43, pic_height_in_map_units_minus1 = 35:
    // id 0 (1), log2 frame num 0 (1), poc type 0 (1), lsb 0 (1), ref frames 1 (010),
    // gaps 0, width 43 (00000101100), height 35 (00000100100), then a stop bit.
    const std::vector<uint8_t> sps = {0x00, 0x00,       0x01,       0x67,       77,        0x40,
                                      30,   0b11110100, 0b00000101, 0b10000000, 0b10010010};
    int w = 0, h = 0;
    ParseSpsSize(sps.data(), int(sps.size()), &w, &h);
    EXPECT_EQ(w, 704);
    EXPECT_EQ(h, 576);

    auto other = sps;
    other[3] = 0x27; // other reference priority: not recognised
    w = h = 5;
    EXPECT_EQ(ParseSpsSize(other.data(), int(other.size()), &w, &h), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 5);

    // A start code in the last three bytes is not considered.
    const uint8_t tail[] = {0xFF, 0x00, 0x00, 0x01};
    EXPECT_EQ(ParseSpsSize(tail, 4, &w, &h), 0);
    EXPECT_EQ(w, 5);
}

TEST(SpsParser, RandomBytesAfterAStartCodeNeverReadOutOfBounds) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> buf(4 + rng() % 40);
        for (auto& b : buf)
            b = uint8_t(rng());
        buf[0] = 0, buf[1] = 0, buf[2] = 1, buf[3] = 0x67;
        if (buf.size() > 4)
            buf[4] = (round % 2) ? 100 : 66;
        int w = -1, h = -1;
        EXPECT_EQ(ParseSpsSize(buf.data(), int(buf.size()), &w, &h), 0);
        EXPECT_EQ(w == -1, h == -1);
    }
}

} // namespace
