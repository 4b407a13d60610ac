/*
 * Finds the start codes of a byte stream, then gathers the units between them into frames.
 * SplitAnnexB closes the current frame when a unit opens a new one, and once more at the end of
 * the stream; LoadAnnexB feeds it a whole file. Bytes before the first start code are dropped.
 */
#include "H264Frames.h"

#include <fstream>
#include <iterator>

namespace dvrsim {

namespace {
/** Offsets of every start code (00 00 01 or 00 00 00 01), at the first zero. */
std::vector<size_t> StartCodes(const Bytes& s) {
    std::vector<size_t> out;
    for (size_t i = 0; i + 3 <= s.size(); ++i) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            // For 00 00 00 01 the match is at 1 and the offset stored is 0, so the extra zero does
            // not end up in the unit before.
            out.push_back(i > 0 && s[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    return out;
}
} // namespace

std::vector<H264Frame> SplitAnnexB(const Bytes& stream) {
    std::vector<H264Frame> frames;
    const std::vector<size_t> starts = StartCodes(stream);
    H264Frame current;
    bool hasSlice = false;
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t begin = starts[n];
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : stream.size();
        size_t header = begin;
        while (header < end && stream[header] == 0)
            ++header;
        ++header; // the 01
        // A start code with nothing behind it has no type byte to read.
        if (header >= end)
            continue;
        const int type = stream[header] & 0x1F;
        const bool slice = type == 1 || type == 5;
        // Units of type 7, 8, 5, 1 give two frames: 7, 8, 5 as a key frame, then 1, since a slice
        // was already in.
        const bool opens =
            type == 9 || type == 7 || (hasSlice && (slice || type == 6 || type == 8));
        if (opens && !current.bytes.empty()) {
            frames.push_back(std::move(current));
            current = {};
            hasSlice = false;
        }
        current.bytes.insert(current.bytes.end(), stream.begin() + long(begin),
                             stream.begin() + long(end));
        current.key |= type == 5;
        hasSlice |= slice;
    }
    if (!current.bytes.empty())
        frames.push_back(std::move(current));
    return frames;
}

std::vector<H264Frame> LoadAnnexB(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return SplitAnnexB(bytes);
}

} // namespace dvrsim
