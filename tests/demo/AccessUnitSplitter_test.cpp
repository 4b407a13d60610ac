// Splitting Annex-B streams into one access unit per picture.
#include "AccessUnitSplitter.h"

#include "common/H264TestStreams.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using video_grid::AccessUnit;
using video_grid::SplitAccessUnits;

namespace {

using Bytes = std::vector<uint8_t>;

// One NAL unit with a 3- or 4-byte start code. Slices take `firstMb0`: whether
// first_mb_in_slice is 0 (the first bit after the header is 1).
Bytes Nal(uint8_t type, bool longStartCode = true, bool firstMb0 = true, size_t body = 5) {
    Bytes b = longStartCode ? Bytes{0, 0, 0, 1} : Bytes{0, 0, 1};
    b.push_back(static_cast<uint8_t>(0x60 | type));
    b.push_back(firstMb0 ? 0x88 : 0x42);
    for (size_t i = 1; i < body; ++i)
        b.push_back(static_cast<uint8_t>(0x10 + i)); // never 00 00 0x
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

constexpr uint8_t kSlice = 1, kIdr = 5, kSei = 6, kSps = 7, kPps = 8, kAud = 9;

} // namespace

TEST(AccessUnitSplitter, GroupsParameterSetsWithTheNextSliceAndSplitsPictures) {
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> units; // expected bytes of each unit
        std::vector<bool> keys;
    };
    const Bytes sps = Nal(kSps), pps = Nal(kPps, false), sei = Nal(kSei), idr = Nal(kIdr);
    const Bytes p1 = Nal(kSlice), p2 = Nal(kSlice, false, true, 9);
    const Bytes second = Nal(kSlice, true, false); // a later slice of the same picture
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"no start code", Bytes{1, 2, 3, 4, 5}, {}, {}},
        {"parameter sets only", Cat({sps, pps, sei}), {}, {}},
        {"key then two predicted",
         Cat({sps, pps, sei, idr, p1, p2}),
         {Cat({sps, pps, sei, idr}), p1, p2},
         {true, false, false}},
        {"repeated headers before the next key",
         Cat({sps, pps, idr, p1, sps, pps, idr}),
         {Cat({sps, pps, idr}), p1, Cat({sps, pps, idr})},
         {true, false, true}},
        {"two slices per picture",
         Cat({Nal(kAud), idr, Nal(kIdr, false, false), Nal(kAud), p1, second}),
         {Cat({Nal(kAud), idr, Nal(kIdr, false, false)}), Cat({Nal(kAud), p1, second})},
         {true, false}},
        {"bytes before the first start code and headers after the last slice",
         Cat({Bytes{9, 9, 9}, idr, p1, sps}),
         {idr, p1},
         {true, false}},
        {"start code with nothing after it", Cat({idr, Bytes{0, 0, 1}}), {idr}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AccessUnit> units = SplitAccessUnits(c.stream);
        ASSERT_EQ(units.size(), c.units.size());
        // A start code (with its leading zero) stays with the NAL unit it starts.
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].bytes, c.units[i]) << "unit " << i;
            EXPECT_EQ(units[i].keyFrame, c.keys[i]) << "unit " << i;
        }
    }
}

TEST(AccessUnitSplitter, TruncatedNalUnitsNeverReadPastTheEnd) {
    const Bytes stream = Cat({Nal(kSps), Nal(kPps), Nal(kIdr), Nal(kSlice), Nal(kSlice)});
    // Every prefix is split without reading beyond it (ASan watches the copy).
    for (size_t n = 0; n <= stream.size(); ++n) {
        const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
        size_t total = 0;
        for (const AccessUnit& u : SplitAccessUnits(prefix))
            total += u.bytes.size();
        EXPECT_LE(total, n);
    }
}

// A real x264 stream with two slices per picture and a key frame every 5.
TEST(AccessUnitSplitter, OneUnitPerPictureOfAnX264Stream) {
    testing_support::TempDir dir;
    const std::string file = (dir.path() / "slices.h264").string();
    ASSERT_TRUE(testing_support::EncodeH264File(
        file, "testsrc", 176, 144, 12, "-bf 0 -g 5 -x264-params slices=2:repeat-headers=1"));
    const Bytes bytes = testing_support::ReadFileBytes(file);
    const std::vector<AccessUnit> units = SplitAccessUnits(bytes);
    ASSERT_EQ(units.size(), 12u);
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(units[i].keyFrame, i % 5 == 0) << "unit " << i;
    size_t total = 0;
    for (const AccessUnit& u : units)
        total += u.bytes.size();
    EXPECT_EQ(total, bytes.size()); // nothing lost: the file starts with a start code
}
