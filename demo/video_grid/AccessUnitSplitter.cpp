#include "AccessUnitSplitter.h"

namespace video_grid {

namespace {

constexpr uint8_t kNalSliceNonIdr = 1;
constexpr uint8_t kNalSliceIdr = 5;

struct NalUnit {
    size_t begin = 0;   // first byte of its start code
    size_t payload = 0; // first byte after the start code (the NAL header)
    size_t end = 0;     // one past its last byte
};

// Start codes in order; a zero byte before 00 00 01 belongs to the start code.
std::vector<NalUnit> FindNalUnits(std::span<const uint8_t> s) {
    std::vector<NalUnit> units;
    size_t i = 0;
    while (i + 3 <= s.size()) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            const size_t begin = (i > 0 && s[i - 1] == 0) ? i - 1 : i;
            if (!units.empty())
                units.back().end = begin;
            units.push_back({begin, i + 3, s.size()});
            i += 3;
        } else {
            ++i;
        }
    }
    return units;
}

} // namespace

std::vector<AccessUnit> SplitAccessUnits(std::span<const uint8_t> stream) {
    std::vector<AccessUnit> out;
    AccessUnit current;
    bool hasSlice = false;
    auto finish = [&] {
        if (hasSlice)
            out.push_back(std::move(current));
        current = AccessUnit{};
        hasSlice = false;
    };
    for (const NalUnit& nal : FindNalUnits(stream)) {
        if (nal.payload >= nal.end)
            continue; // a start code with nothing after it
        const uint8_t type = stream[nal.payload] & 0x1F;
        const bool slice = type >= kNalSliceNonIdr && type <= kNalSliceIdr;
        if (slice) {
            // first_mb_in_slice is ue(v): its first bit is 1 exactly when it is 0.
            const bool firstSlice =
                nal.payload + 1 < nal.end && (stream[nal.payload + 1] & 0x80) != 0;
            if (hasSlice && firstSlice)
                finish();
        } else if (hasSlice) {
            finish(); // parameter sets, SEI and delimiters open the next picture
        }
        current.bytes.insert(current.bytes.end(), stream.begin() + nal.begin,
                             stream.begin() + nal.end);
        if (slice) {
            hasSlice = true;
            if (type == kNalSliceIdr)
                current.keyFrame = true;
        }
    }
    finish();
    return out;
}

} // namespace video_grid
