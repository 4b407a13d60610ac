// IP-camera media packs into the frame rebuild, as the stream connection's
// receive loops feed it. The first byte steers: bit 0 the UDP path (else
// TCP), bits 1-2 the frame buffer (the live 819200 bytes, or 4096, 256, 33 so
// the size limits are reached), bit 3 (UDP) mends each datagram's pack size
// to the datagram's length. TCP: 24-byte pack headers each followed by its
// pack, as on the stream connection. UDP: each datagram a 16-bit length and
// its bytes. Every pack goes in with exactly its own bytes, so AddressSanitizer
// sees a read past a pack; a model of the frame (the packs gathered since the
// frame began) must equal each complete frame.
#include "CFrameAssembler.h"
#include "FuzzInput.h"
#include "MediaHeads.h"
#include "os/ByteIo.h"

#include <algorithm>
#include <span>
#include <vector>

using namespace pemtrix;

namespace {

struct Checker {
    CFrameAssembler& assembler;
    uint32_t max;
    std::vector<uint8_t> model;
    uint64_t dropped = 0;

    void After(CFrameAssembler::Result r, const PackHead& head, const std::vector<uint8_t>& pack,
               bool whole) {
        FUZZ_CHECK(assembler.Dropped() >= dropped);
        dropped = assembler.Dropped();
        if (r == CFrameAssembler::Result::kDropped) {
            FUZZ_CHECK(!assembler.Gathering() || assembler.Filled() == 0);
            model.clear();
            return;
        }
        FUZZ_CHECK(assembler.Gathering());
        FUZZ_CHECK(assembler.Expected() <= max);
        FUZZ_CHECK(assembler.Expected() == head.frameSize + kFrameHeadSize);
        FUZZ_CHECK(assembler.Filled() <= assembler.Expected());
        FUZZ_CHECK(assembler.FrameId() == head.frameId);
        if (whole || assembler.Filled() == head.packSize)
            model = pack; // the pack began the frame
        else
            model.insert(model.end(), pack.begin(), pack.end());
        FUZZ_CHECK(model.size() == assembler.Filled());
        if (r == CFrameAssembler::Result::kComplete) {
            FUZZ_CHECK(assembler.Complete());
            const std::span<const uint8_t> frame = assembler.Frame();
            FUZZ_CHECK(frame.size() == head.frameSize + kFrameHeadSize);
            FUZZ_CHECK(std::equal(frame.begin(), frame.end(), model.begin(), model.end()));
            if (frame.size() >= kFrameHeadSize)
                (void)DecodeFrameHead(frame.data());
            assembler.Reset();
            model.clear();
        }
    }
};

const uint32_t kMax[] = {kMaxFrameBytes, 4096, 256, 33};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint8_t mode = in.U8();
    const uint32_t max = kMax[(mode >> 1) & 3];
    // One assembler per buffer size, kept between runs (the live buffer is
    // large) and reset: a fresh assembler's state.
    static CFrameAssembler assemblers[] = {CFrameAssembler(kMax[0]), CFrameAssembler(kMax[1]),
                                           CFrameAssembler(kMax[2]), CFrameAssembler(kMax[3])};
    CFrameAssembler& assembler = assemblers[(mode >> 1) & 3];
    assembler.Reset();
    Checker check{assembler, max, {}, assembler.Dropped()};
    std::vector<uint8_t> pack;
    if (!(mode & 1)) {
        // The TCP loop: a header, its pack, on to the end of the stream.
        for (;;) {
            size_t got = 0;
            const uint8_t* raw = in.Take(kPackHeadSize, &got);
            if (got < kPackHeadSize)
                break;
            const PackHead head = DecodePackHead(raw);
            if (head.packSize > kMaxFrameBytes)
                break; // the loop ends the connection
            const uint8_t* bytes = in.Take(head.packSize, &got);
            if (got < head.packSize)
                break;
            pack.assign(bytes, bytes + got);
            CFrameAssembler::Result r;
            if (head.whole) {
                r = assembler.AddWhole(head, pack.data());
            } else if (head.packSize > kMaxPackData) {
                assembler.Reset();
                r = CFrameAssembler::Result::kDropped;
            } else {
                r = assembler.AddPart(head, pack.data());
            }
            check.After(r, head, pack, head.whole);
        }
        return 0;
    }
    // The UDP loop: datagrams of at most 1424 bytes.
    while (in.size > 0) {
        const size_t n = in.U16() % (kMaxDatagram + 1);
        size_t got = 0;
        const uint8_t* bytes = in.Take(n, &got);
        std::vector<uint8_t> datagram(bytes, bytes + got);
        if (datagram.size() < kPackHeadSize)
            continue;
        if (mode & 8)
            platform::os::PutU32(&datagram[8],
                                 static_cast<uint32_t>(datagram.size() - kPackHeadSize));
        const PackHead head = DecodePackHead(datagram.data());
        if (head.packSize != datagram.size() - kPackHeadSize) {
            assembler.Reset();
            check.model.clear();
            continue;
        }
        pack.assign(datagram.begin() + kPackHeadSize, datagram.end());
        check.After(assembler.AddPart(head, pack.data()), head, pack, false);
    }
    return 0;
}
