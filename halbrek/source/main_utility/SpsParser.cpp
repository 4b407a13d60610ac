/*
 * Finds the picture size in an H.264 byte stream. ParseSpsSize looks for a start code followed by
 * byte 0x67, then ReadSpsSize walks the fields ahead of the size, because variable-length codes
 * hide where the size begins. The bit readers share one position, a byte index and a bit index
 * from 0 to 7, passed by reference and moved on by each read. A failed read ends the parse and
 * leaves the caller's width and height as they were.
 */
#include "SpsParser.h"

namespace {

// With 31 leading zeros the largest value is 2^32 - 2; one more zero could overflow 32 bits.
constexpr int kMaxUeZeros = 31;

} // namespace

uint32_t BitMask(int n) {
    if (n <= 0)
        return 0;
    // Shifting a 32-bit value by 32 is undefined, so the full mask is returned directly.
    if (n >= 32)
        return 0xFFFFFFFFu;
    return (1u << n) - 1;
}

// Both checks come before the first bit is taken, so a failure leaves position and value
// unchanged. Reading 0 bits succeeds with 0, which ReadUe relies on for the one-bit code "1".
int ReadBits(const uint8_t* data, size_t size, int n, int& byteIndex, int& bitIndex,
             uint32_t& value) {
    if (n < 0 || n > 32 || byteIndex < 0 || bitIndex < 0 || bitIndex > 7)
        return -1;
    // Bits left from the current position to the end of the buffer.
    const uint64_t bitPos = static_cast<uint64_t>(byteIndex) * 8 + bitIndex;
    if (static_cast<uint64_t>(size) * 8 < bitPos + n)
        return -1;
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t bit = (data[byteIndex] >> (7 - bitIndex)) & 1;
        v = (v << 1) | bit;
        if (++bitIndex == 8) {
            bitIndex = 0;
            ++byteIndex;
        }
    }
    value = v;
    return 0;
}

int ReadUe(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, uint32_t& value) {
    int zeros = 0;
    for (;;) {
        uint32_t bit = 0;
        if (ReadBits(data, size, 1, byteIndex, bitIndex, bit) != 0)
            return -1;
        if (bit)
            break;
        if (++zeros > kMaxUeZeros)
            return -1;
    }
    uint32_t v = 0;
    if (ReadBits(data, size, zeros, byteIndex, bitIndex, v) != 0)
        return -1;
    // Example: 00101 has two zeros, then the marker, then 01, giving 3 + 1 = 4.
    value = BitMask(zeros) + v;
    return 0;
}

int ReadSe(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, int32_t& value) {
    uint32_t k = 0;
    if (ReadUe(data, size, byteIndex, bitIndex, k) != 0)
        return -1;
    const int64_t magnitude = (static_cast<int64_t>(k) + 1) / 2;
    // Odd codes are positive and even ones negative: 3 gives 2, 4 gives -2, 0 stays 0.
    value = static_cast<int32_t>(k % 2 == 0 ? -magnitude : magnitude);
    return 0;
}

int SkipScalingList(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, int listSize) {
    int last = 8;
    int next = 8;
    for (int j = 0; j < listSize; ++j) {
        if (next != 0) {
            int32_t delta = 0;
            if (ReadSe(data, size, byteIndex, bitIndex, delta) != 0)
                return -1;
            // The double modulo keeps the result in 0 to 255 for negative sums: 8 - 10 = -2
            // becomes 254. Once it is 0, no further deltas are read for this list.
            next = static_cast<int>(((static_cast<int64_t>(last) + delta) % 256 + 256) % 256);
        }
        if (next != 0)
            last = next;
    }
    return 0;
}

namespace {

bool HasChromaFormatFields(int profile) {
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
    case 144:
        return true;
    default:
        return false;
    }
}

// Reads the SPS fields after the first three bytes (at byte `start`) up to
// the picture size; false on any failed read.
bool ReadSpsSize(const uint8_t* d, size_t size, int profile, int start, uint32_t& widthMbs,
                 uint32_t& heightUnits) {
    int by = start, bi = 0;
    uint32_t v = 0;
    auto ue = [&](uint32_t& out) { return ReadUe(d, size, by, bi, out) == 0; };
    auto bits = [&](int n, uint32_t& out) { return ReadBits(d, size, n, by, bi, out) == 0; };

    if (!ue(v)) // seq_parameter_set_id
        return false;
    // Every profile that carries chroma_format_idc and the bit depths; with
    // only the four classic high profiles a 4:4:4 (244) or scalable/multiview
    // SPS would be read from the wrong bit and give a nonsense size.
    if (HasChromaFormatFields(profile)) {
        uint32_t chroma = 0;
        if (!ue(chroma))
            return false;
        if (chroma == 3 && !bits(1, v))
            return false;
        uint32_t matrix = 0;
        if (!ue(v) || !ue(v) || !bits(1, v) || !bits(1, matrix))
            return false;
        if (matrix) {
            // The first six lists have 16 entries and the rest 64; 4:4:4 carries four more of the
            // large ones.
            const int lists = chroma == 3 ? 12 : 8;
            for (int j = 0; j < lists; ++j) {
                uint32_t present = 0;
                if (!bits(1, present))
                    return false;
                if (present && SkipScalingList(d, size, by, bi, j < 6 ? 16 : 64) != 0)
                    return false;
            }
        }
    }
    uint32_t pocType = 0;
    if (!ue(v) || !ue(pocType)) // log2_max_frame_num_minus4, pic_order_cnt_type
        return false;
    if (pocType == 0) {
        if (!ue(v))
            return false;
    } else if (pocType == 1) {
        int32_t s = 0;
        uint32_t cycle = 0;
        if (!bits(1, v) || ReadSe(d, size, by, bi, s) != 0 || ReadSe(d, size, by, bi, s) != 0 ||
            !ue(cycle))
            return false;
        // Each se(v) takes at least one bit, so a count beyond the buffer fails in the loop.
        for (uint32_t i = 0; i < cycle; ++i)
            if (ReadSe(d, size, by, bi, s) != 0)
                return false;
    }
    if (!ue(v) || !bits(1, v)) // max_num_ref_frames, gaps allowed
        return false;
    return ue(widthMbs) && ue(heightUnits);
}

} // namespace

int ParseSpsSize(const uint8_t* buffer, int length, int* width, int* height) {
    if (buffer == nullptr || length <= 0)
        return 0;
    const size_t size = static_cast<size_t>(length);
    // Written as i + 3 < size because size - 3 would wrap for very short buffers.
    for (size_t i = 0; i + 3 < size; ++i) {
        if (buffer[i] != 0 || buffer[i + 1] != 0 || buffer[i + 2] != 1 || buffer[i + 3] != 0x67)
            continue;
        // Profile, constraint flags and level fill bytes i + 4 to i + 6, so the variable-length
        // fields start at i + 7.
        if (i + 7 > size)
            return 0;
        const int profile = buffer[i + 4];
        uint32_t widthMbs = 0, heightUnits = 0;
        if (!ReadSpsSize(buffer, size, profile, static_cast<int>(i + 7), widthMbs, heightUnits))
            return 0;
        // Sizes are stored as 16-pixel units minus one: 119 and 67 give 1920 x 1088. The 64-bit
        // arithmetic keeps the product from wrapping before the range check.
        const uint64_t w = (static_cast<uint64_t>(widthMbs) + 1) * 16;
        const uint64_t h = (static_cast<uint64_t>(heightUnits) + 1) * 16;
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return 0;
        // Either output may be null when the caller wants only the other.
        if (width)
            *width = static_cast<int>(w);
        if (height)
            *height = static_cast<int>(h);
        return 0;
    }
    return 0;
}
