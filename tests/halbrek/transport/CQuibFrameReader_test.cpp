/*
 * Feeds byte streams made by the simulator's encoders to the frame reader and compares the
 * messages and events that come out with those expected. One helper plays the transport's read: it
 * cuts the stream at given places and, if asked, first takes whole frames where they stand. Later
 * tests cover lengths that are refused from the header alone, and the count of dropped bytes at
 * which a stream is declared out of step.
 */
#include "CQuibFrameReader.h"
#include "SimFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dvrsim::Bytes;
using Event = CQuibFrameReader::Event;

// What one run produced. Messages keep their order, but the other events are only counted, so the
// place of a keep-alive among the messages is not checked.
struct Outcome {
    std::vector<Bytes> messages;
    int keepAlives = 0;
    int badMagic = 0;
    int oversize = 0;
};

/** Feeds the stream cut at cuts; inPlace: as the transport reads, each part's
 *  whole frames first taken where they stand, the rest fed. */
Outcome FeedInParts(const Bytes& stream, const std::vector<size_t>& cuts, bool inPlace = false) {
    // One reader serves all parts, so a frame cut between two of them has to be completed from the
    // state the earlier part left behind.
    CQuibFrameReader reader;
    Outcome out;
    size_t at = 0;
    auto feed = [&](size_t end) {
        Bytes part(stream.begin() + long(at), stream.begin() + long(end));
        size_t taken = 0;
        if (inPlace)
            taken = reader.TakeWholeFrames(
                part.data(), part.size(), [&](const uint8_t* message, size_t length) {
                    // This path marks a keep-alive by a null message, where Feed reports an event.
                    // Both raise the same counter, so the two ways of reading can be held to the
                    // same result.
                    if (message)
                        out.messages.emplace_back(message, message + length);
                    else
                        ++out.keepAlives;
                    return true;
                });
        // Only this path counts bad magic and oversize, so the step above has to stop in front of
        // such a header and leave it here. It must also not take the middle of a cut frame for a
        // new one.
        reader.Feed(part.data() + taken, part.size() - taken, [&](Event e) {
            if (e == Event::Message)
                out.messages.push_back(reader.TakeMessage());
            else if (e == Event::KeepAlive)
                ++out.keepAlives;
            else if (e == Event::BadMagic)
                ++out.badMagic;
            else if (e == Event::Oversize)
                ++out.oversize;
            // Returning false ends the feed. After a refused length there is no telling where the
            // next header starts.
            return e != Event::Oversize;
        });
        at = end;
    };
    for (size_t cut : cuts)
        feed(cut);
    // The last part runs to the end, so an empty list of cuts feeds the stream whole.
    feed(stream.size());
    return out;
}

// The step of 7 is odd, so the values repeat only after 256 bytes and a lost or shifted byte shows
// in a comparison.
Bytes ReaderPattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds what the reader should deliver for a piece: the 8 framing bytes in front give way to the
// 4 letters, so 1000 data bytes become 4 + 24 + 1000 = 1028.
Bytes PackOf(const Bytes& header24, const Bytes& data) {
    Bytes expect = {'P', 'A', 'C', 'K'};
    Bytes piece = dvrsim::EncodePiece(header24, data);
    expect.insert(expect.end(), piece.begin() + 8, piece.end());
    return expect;
}

struct Case {
    const char* name;
    Bytes stream;
    std::vector<Bytes> messages;
    int keepAlives;
    int badMagic;
};

std::vector<Case> Cases() {
    const Bytes body16 = ReaderPattern(16, 1);
    const Bytes header = ReaderPattern(24, 9);
    const Bytes data1000 = ReaderPattern(1000, 3);
    return {
        {"body of 16", dvrsim::EncodeFrame(body16), {body16}, 0, 0},
        {"keep-alive only", dvrsim::EncodeKeepAlive(), {}, 1, 0},
        {"two frames",
         Cat({dvrsim::EncodeFrame(body16), dvrsim::EncodeFrame(ReaderPattern(3, 5))}),
         {body16, ReaderPattern(3, 5)},
         0,
         0},
        {"piece of 1000", dvrsim::EncodePiece(header, data1000), {PackOf(header, data1000)}, 0, 0},
        {"empty piece", dvrsim::EncodePiece(header, {}), {PackOf(header, {})}, 0, 0},
        {"bad magic skips 8 bytes",
         Cat({dvrsim::EncodeBadMagic(), dvrsim::EncodeKeepAlive(), dvrsim::EncodeFrame(body16)}),
         {body16},
         1,
         1},
        {"mixed",
         Cat({dvrsim::EncodeKeepAlive(), dvrsim::EncodePiece(header, ReaderPattern(5, 2)),
              dvrsim::EncodeFrame(body16)}),
         {PackOf(header, ReaderPattern(5, 2)), body16},
         1,
         0},
    };
}

TEST(CQuibFrameReader, EveryCaseGivesTheSameMessagesWhereverTheStreamIsCut) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Whole, at every single cut, and byte by byte.
        std::vector<std::vector<size_t>> splits = {{}};
        // A cut at 0 or at the full size would only add an empty part, so both are left out.
        for (size_t k = 1; k < c.stream.size(); ++k)
            splits.push_back({k});
        std::vector<size_t> bytewise;
        for (size_t k = 1; k < c.stream.size(); ++k)
            bytewise.push_back(k);
        splits.push_back(bytewise);
        for (const auto& cuts : splits) {
            for (bool inPlace : {false, true}) {
                const Outcome out = FeedInParts(c.stream, cuts, inPlace);
                ASSERT_EQ(out.messages, c.messages)
                    << "cuts " << cuts.size() << " in place " << inPlace;
                ASSERT_EQ(out.keepAlives, c.keepAlives);
                ASSERT_EQ(out.badMagic, c.badMagic);
                ASSERT_EQ(out.oversize, 0);
            }
        }
    }
}

TEST(CQuibFrameReader, PieceOf1000IsDelivered1028BytesStartingPack) {
    const Bytes header = ReaderPattern(24, 9);
    const Outcome out = FeedInParts(dvrsim::EncodePiece(header, ReaderPattern(1000, 3)), {});
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].size(), 1028u);
    EXPECT_EQ(std::string(out.messages[0].begin(), out.messages[0].begin() + 4), "PACK");
}

TEST(CQuibFrameReader, LengthsBeyondTheBoundAreRefusedBeforeAllocation) {
    struct Bound {
        const char* name;
        Bytes stream;
        int oversize;
    };
    Bytes hugeL = dvrsim::EncodeKeepAlive();
    dvrsim::PutLe32(hugeL.data() + 4, CQuibFrameReader::kMaxBody + 1);
    Bytes maxL = dvrsim::EncodeKeepAlive();
    // The bound itself is allowed. No body follows, so the reader just waits for more and reports
    // nothing.
    dvrsim::PutLe32(maxL.data() + 4, CQuibFrameReader::kMaxBody);
    Bytes hugeD = dvrsim::EncodePiece({}, {});
    // The data length sits at offset 16 of the piece header, behind 8 framing bytes. A 32-bit sum
    // of this value and the 28 bytes delivered in front would wrap to 12 and look harmless, so the
    // length must be tested by itself.
    dvrsim::PutLe32(hugeD.data() + 8 + 16, 0xFFFFFFF0u);
    Bytes maxPositive = dvrsim::EncodeKeepAlive();
    dvrsim::PutLe32(maxPositive.data() + 4, 0x7FFFFFFFu);
    const std::vector<Bound> cases = {
        {"L one past the bound", hugeL, 1},
        {"L at the bound", maxL, 0},
        {"L of 2^31-1", maxPositive, 1},
        {"D near 4 GiB", hugeD, 1},
    };
    for (const Bound& b : cases) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(FeedInParts(b.stream, {}).oversize, b.oversize);
        EXPECT_EQ(FeedInParts(b.stream, {}, true).oversize, b.oversize);
    }
}

} // namespace

namespace {

TEST(CQuibFrameReader, AStreamOutOfStepIsReportedOnceItsDroppedBytesReachTheBound) {
    const size_t bound = CQuibFrameReader::kMaxDroppedBytes;
    const Bytes good = dvrsim::EncodeFrame(ReaderPattern(40, 3));
    struct Case {
        const char* name;
        Bytes stream;
        bool outOfStep;
    };
    // The zeros that end the first stream make sure the bound is reached after the shifted frames.
    // In the last two, the runs of bound - 8 together pass the bound, so only a fresh count after
    // the frame between them keeps the reader quiet.
    const Case cases[] = {
        // 3 stray bytes put every later header out of step.
        {"stray bytes, then good frames", Cat({Bytes(3, 0x11), good, good, Bytes(bound, 0)}), true},
        {"just below the bound", Bytes(bound - 8, 0x22), false},
        {"exactly the bound", Bytes(bound, 0x22), true},
        // A well-formed frame (a keep-alive too) starts the count afresh.
        {"a keep-alive between",
         Cat({Bytes(bound - 8, 0x33), dvrsim::EncodeKeepAlive(), Bytes(bound - 8, 0x33)}), false},
        {"a message between", Cat({Bytes(bound - 8, 0x33), good, Bytes(bound - 8, 0x33)}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuibFrameReader reader;
        int outOfStep = 0;
        reader.Feed(c.stream.data(), c.stream.size(), [&](Event e) {
            outOfStep += e == Event::OutOfStep;
            // Stopping at the report is what lets the test expect exactly one.
            return e != Event::OutOfStep;
        });
        EXPECT_EQ(outOfStep, c.outOfStep ? 1 : 0);
        // After the report no half-read frame may be left over.
        if (c.outOfStep)
            EXPECT_TRUE(reader.BetweenFrames());
        else
            EXPECT_LT(reader.DroppedBytes(), bound);
    }
}

} // namespace
