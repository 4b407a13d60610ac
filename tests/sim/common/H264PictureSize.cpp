/*
 * Finds the picture size in an Annex-B stream. The outer function looks for a sequence parameter
 * set, copies its payload without the emulation-prevention bytes and hands it to the parser, which
 * steps through the fields in order with a bit reader. Fields have no fixed position, so even
 * unused ones must be read. Running out of bits sets a flag that stays set and is checked once
 * before the result is worked out.
 */
#include "H264PictureSize.h"

#include <vector>

namespace simcommon {
namespace {

// Reads bits of a NAL unit payload whose emulation-prevention bytes are removed.
class BitReader {
public:
    explicit BitReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool Ok() const { return !m_overrun; }
    uint32_t Bit() {
        if (m_at >= m_bytes.size() * 8) {
            m_overrun = true;
            return 0;
        }
        // Bits are taken from the highest of a byte down, so bit 0 of the stream is 0x80 of the
        // first byte.
        const uint32_t bit = (m_bytes[m_at / 8] >> (7 - m_at % 8)) & 1;
        ++m_at;
        return bit;
    }
    uint32_t Bits(int n) {
        uint32_t v = 0;
        while (n-- > 0)
            v = v << 1 | Bit();
        return v;
    }
    // Exp-Golomb codes; more than 31 leading zeros cannot be a valid value.
    uint32_t Ue() {
        int zeros = 0;
        while (Ok() && Bit() == 0)
            if (++zeros > 31) {
                m_overrun = true;
                return 0;
            }
        // The bits 00101 are two zeros, the 1 that ends them and then 01, so the value is 4 - 1 +
        // 1 = 4.
        return (uint32_t(1) << zeros) - 1 + Bits(zeros);
    }
    int32_t Se() {
        const uint32_t k = Ue();
        // Codes alternate in sign: 1, 2, 3, 4 stand for 1, -1, 2, -2.
        return k & 1 ? int32_t((k + 1) / 2) : -int32_t(k / 2);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_overrun = false;
};

void SkipScalingList(BitReader& r, int size) {
    int last = 8, next = 8;
    for (int j = 0; j < size && r.Ok(); ++j) {
        // Once next is 0 the rest of the list repeats last and has no more bits in the stream, so
        // nothing further may be read.
        if (next != 0)
            next = (last + r.Se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

bool ParseSps(BitReader r, uint32_t* width, uint32_t* height) {
    const uint32_t profile = r.Bits(8);
    r.Bits(16); // constraint flags, level
    r.Ue();     // seq_parameter_set_id
    // 1 is 4:2:0, which holds for profiles that do not carry the field.
    uint32_t chroma = 1;
    bool separatePlanes = false;
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        chroma = r.Ue();
        if (chroma == 3)
            separatePlanes = r.Bit();
        r.Ue(); // bit depths
        r.Ue();
        r.Bit();
        if (r.Bit())
            for (int i = 0; i < (chroma != 3 ? 8 : 12); ++i)
                if (r.Bit())
                    SkipScalingList(r, i < 6 ? 16 : 64);
        break;
    default:
        break;
    }
    r.Ue(); // log2_max_frame_num_minus4
    const uint32_t pocType = r.Ue();
    if (pocType == 0) {
        r.Ue();
    } else if (pocType == 1) {
        r.Bit();
        r.Se();
        r.Se();
        const uint32_t cycle = r.Ue();
        // The cap and the Ok test keep a corrupt count from looping for long.
        for (uint32_t i = 0; i < cycle && i < 256 && r.Ok(); ++i)
            r.Se();
    }
    r.Ue(); // max_num_ref_frames
    r.Bit();
    const uint32_t widthMbs = r.Ue() + 1;
    const uint32_t heightUnits = r.Ue() + 1;
    const uint32_t frameMbsOnly = r.Bit();
    if (!frameMbsOnly)
        r.Bit();
    r.Bit(); // direct_8x8_inference
    uint32_t crop[4] = {0, 0, 0, 0};
    if (r.Bit())
        for (uint32_t& c : crop)
            c = r.Ue();
    // Reads past the end gave zeros, so no value above counts until Ok is confirmed here. 1024
    // macroblocks are 16384 pixels.
    if (!r.Ok() || chroma > 3 || widthMbs > 1024 || heightUnits > 1024)
        return false;
    const uint32_t arrayType = separatePlanes ? 0 : chroma;
    const uint32_t unitX = arrayType == 0 ? 1 : (chroma == 3 ? 1 : 2);
    const uint32_t unitY = (2 - frameMbsOnly) * (arrayType == 0 ? 1 : (chroma == 1 ? 2 : 1));
    // For 1920x1080 in whole frames: 120 and 68 macroblocks give 1920x1088, and a bottom crop of 4
    // in units of 2 lines takes off 8.
    const uint32_t w = widthMbs * 16, h = (2 - frameMbsOnly) * heightUnits * 16;
    const uint32_t cutX = unitX * (crop[0] + crop[1]), cutY = unitY * (crop[2] + crop[3]);
    if (cutX >= w || cutY >= h)
        return false;
    *width = w - cutX;
    *height = h - cutY;
    return true;
}

} // namespace

bool H264PictureSize(const uint8_t* s, size_t n, uint32_t* width, uint32_t* height) {
    for (size_t i = 0; i + 3 < n; ++i) {
        // The low five bits after the start code are the unit type, and 7 is a sequence parameter
        // set. A four-byte start code matches too, by its last three bytes.
        if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1 || (s[i + 3] & 0x1F) != 7)
            continue;
        // The payload up to the next start code, without emulation-prevention bytes.
        std::vector<uint8_t> rbsp;
        int zeros = 0;
        for (size_t j = i + 4; j < n; ++j) {
            if (zeros >= 2 && s[j] == 1)
                break;
            // In 00 00 03 01 the 3 is dropped and 00 00 01 is kept; the zero count starts again
            // after it.
            if (zeros >= 2 && s[j] == 3) {
                zeros = 0;
                continue;
            }
            zeros = s[j] == 0 ? zeros + 1 : 0;
            rbsp.push_back(s[j]);
        }
        // A set that does not parse is passed over, and the search goes on behind it.
        if (ParseSps(BitReader(std::move(rbsp)), width, height))
            return true;
    }
    return false;
}

} // namespace simcommon
