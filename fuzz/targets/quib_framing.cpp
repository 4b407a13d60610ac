// The transport's "AAAA" framing reader: a byte stream cut into receive
// chunks (sizes from the first byte) goes in through both the Space/Commit
// path and Feed; every delivered message must match its frame's lengths.
#include "CQuibFrameReader.h"
#include "FuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const size_t chunk = 1 + in.U8() % 64;
    auto check = [](CQuibFrameReader& reader, CQuibFrameReader::Event e) {
        if (e == CQuibFrameReader::Event::Message) {
            const std::vector<uint8_t>& m = reader.Message();
            FUZZ_CHECK(!m.empty());
            FUZZ_CHECK(m.size() <=
                       CQuibFrameReader::kMaxBody + CQuibFrameReader::kPieceBlockHeader);
        }
        if (e == CQuibFrameReader::Event::BadMagic)
            FUZZ_CHECK(reader.DroppedBytes() < CQuibFrameReader::kMaxDroppedBytes);
        if (e == CQuibFrameReader::Event::Oversize || e == CQuibFrameReader::Event::OutOfStep) {
            reader.Reset(); // the caller ends the link; a new one starts clean
            FUZZ_CHECK(reader.BetweenFrames());
        }
    };
    // As the receive thread does it: recv straight into Space().
    CQuibFrameReader direct;
    const uint8_t* p = in.data;
    size_t left = in.size;
    while (left > 0) {
        std::span<uint8_t> space = direct.Space();
        FUZZ_CHECK(!space.empty());
        size_t n = space.size() < chunk ? space.size() : chunk;
        if (n > left)
            n = left;
        std::memcpy(space.data(), p, n);
        p += n;
        left -= n;
        check(direct, direct.Commit(n));
    }
    // Feed with the same chunks.
    CQuibFrameReader fed;
    for (size_t at = 0; at < in.size; at += chunk) {
        const size_t n = in.size - at < chunk ? in.size - at : chunk;
        fed.Feed(in.data + at, n, [&](CQuibFrameReader::Event e) {
            check(fed, e);
            return true;
        });
    }
    return 0;
}
