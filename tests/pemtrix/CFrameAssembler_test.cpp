// The pack-to-frame rebuild as a pure parser: tables of pack sequences.
#include "CBitRateMeter.h"
#include "CFrameAssembler.h"

#include <gtest/gtest.h>

#include <vector>

using pemtrix::CFrameAssembler;
using pemtrix::PackHead;
using Result = CFrameAssembler::Result;

namespace {

/** A frame of n data bytes: a 32-byte header (length at 4) and bytes seed + i. */
std::vector<uint8_t> Frame(uint32_t n, uint8_t seed) {
    std::vector<uint8_t> f(32 + n, 0);
    // The length goes in low byte first and leaves out the header: 300 is stored as 44, 1, 0.
    // Three bytes are written, so n must stay below 2^24.
    f[4] = n & 0xFF, f[5] = (n >> 8) & 0xFF, f[6] = (n >> 16) & 0xFF;
    for (uint32_t i = 0; i < n; ++i)
        f[32 + i] = static_cast<uint8_t>(seed + i);
    return f;
}

// A slice of a frame, header included: offset 32 is the first data byte. The frame is not owned
// and must outlive the pack.
struct Pack {
    uint32_t id;
    const std::vector<uint8_t>* frame;
    size_t at, size;
};

/** Feeds packs; returns the frames completed. */
std::vector<std::vector<uint8_t>> Feed(CFrameAssembler& a, const std::vector<Pack>& packs) {
    std::vector<std::vector<uint8_t>> out;
    for (const Pack& p : packs) {
        PackHead h;
        h.frameId = p.id;
        h.frameSize = static_cast<uint32_t>(p.frame->size() - 32);
        h.packSize = static_cast<uint32_t>(p.size);
        if (a.AddPart(h, p.frame->data() + p.at) == Result::kComplete) {
            // The bytes are copied out before Reset() makes the assembler ready for the next
            // frame.
            out.emplace_back(a.Frame().begin(), a.Frame().end());
            a.Reset();
        }
    }
    return out;
}

} // namespace

TEST(CFrameAssembler, EverySplitOfAFrameRebuildsIt) {
    const auto f = Frame(200, 3);
    // The cuts run from 1 to 231 of 232 bytes, so neither pack is empty and the first 31 cuts fall
    // inside the header.
    for (size_t cut = 1; cut < f.size(); ++cut) {
        CFrameAssembler a;
        const auto out = Feed(a, {{1, &f, 0, cut}, {1, &f, cut, f.size() - cut}});
        ASSERT_EQ(out.size(), 1u) << cut;
        EXPECT_EQ(out[0], f);
    }
}

TEST(CFrameAssembler, PacksOutOfOrderAcrossFrames) {
    const auto f1 = Frame(100, 1), f2 = Frame(60, 2), f3 = Frame(10, 3);
    struct Case {
        const char* name;
        std::vector<Pack> packs;
        std::vector<std::vector<uint8_t>> frames;
        uint64_t dropped;
    };
    // With headers the frames take 132, 92 and 42 bytes. In "new id midway" the 50 and 82 bytes of
    // frame 1 never meet, as another frame comes after each, which gives two drops. In "overrun"
    // 100 + 100 exceeds 132; in "lost middle pack" only 40 + 52 = 92 of 132 arrive.
    const std::vector<Case> cases = {
        {"in order", {{1, &f1, 0, 50}, {1, &f1, 50, 82}, {2, &f2, 0, 92}}, {f1, f2}, 0},
        {"new id midway",
         {{1, &f1, 0, 50}, {2, &f2, 0, 92}, {1, &f1, 50, 82}, {3, &f3, 0, 42}},
         {f2, f3},
         2},
        {"overrun", {{1, &f1, 0, 100}, {1, &f1, 0, 100}, {2, &f2, 0, 92}}, {f2}, 1},
        {"lost middle pack", {{1, &f1, 0, 40}, {1, &f1, 80, 52}, {2, &f2, 0, 92}}, {f2}, 1},
    };
    for (const Case& c : cases) {
        // A new assembler for each case, so that the drop count starts at zero.
        CFrameAssembler a;
        EXPECT_EQ(Feed(a, c.packs), c.frames) << c.name;
        EXPECT_EQ(a.Dropped(), c.dropped) << c.name;
    }
}

TEST(CFrameAssembler, LengthsBeyondTheBufferAreDropped) {
    CFrameAssembler a(1000);
    std::vector<uint8_t> data(1000, 1);
    PackHead h;
    h.frameId = 1;
    h.frameSize = 1000 - 32 + 1; // one byte more than the buffer
    h.packSize = 10;
    EXPECT_EQ(a.AddPart(h, data.data()), Result::kDropped);
    // In 32 bits, adding the 32-byte header would wrap to 31 and seem to fit.
    h.frameSize = 0xFFFFFFFF; // no overflow of the size sum
    EXPECT_EQ(a.AddPart(h, data.data()), Result::kDropped);
    h.whole = true;
    // 968 + 32 fills the 1000-byte buffer exactly, which is still accepted.
    h.frameSize = 968;
    h.packSize = 1000;
    EXPECT_EQ(a.AddWhole(h, data.data()), Result::kComplete);
    h.packSize = 999; // differs from frame size + 32
    EXPECT_EQ(a.AddWhole(h, data.data()), Result::kDropped);
}

TEST(CBitRateMeter, CountsPerSecondAsTheCameraDoes) {
    pemtrix::CBitRateMeter m;
    m.Count(1000, 5);
    m.Count(1000, 5);
    // The rate stays 0 until a count arrives with a new second.
    EXPECT_EQ(m.Rate(), 0);
    // The count that brings the new second is added to the one it closes: 8 x 2548 + 192 = 20576.
    m.Count(500, 6); // 8 x (2 x 1024 + 500) + 192
    EXPECT_EQ(m.Rate(), 8 * (2 * 1024 + 500) + 192);
    m.Count(100, 6); // starts a new second
    m.Count(100, 7);
    // The 500 went into the previous result and is not counted again: 8 x 224 + 192 = 1984.
    EXPECT_EQ(m.Rate(), 8 * (124 + 100) + 192);
}
