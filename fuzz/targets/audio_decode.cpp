// Device audio decoding: G.711 A-law and u-law, G.726 at every rate and law
// from a bit offset, and the voice-engine codec in a mode Init accepts. Each
// output is sized exactly to what the input can give, so that a write past
// it is seen by the sanitizer.
#include "CHisi_AudioCodec.h"
#include "FuzzInput.h"
#include "halbrek/G711.h"
#include "halbrek/G726.h"

#include <vector>

namespace {

const uint16_t kModes[] = {1,  2,  3,  4,  5,  6,  7,  35, 36, 37,
                           38, 39, 65, 66, 67, 68, 97, 98, 99, 100};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint8_t choice = in.U8();
    const uint16_t mode = kModes[in.U8() % (sizeof kModes / sizeof kModes[0])];
    const uint32_t capacity = in.U16();
    const uint8_t* bytes = in.data;
    const uint32_t length = static_cast<uint32_t>(in.size);
    switch (choice % 3) {
    case 0: {
        std::vector<int16_t> pcm(length);
        FUZZ_CHECK(G711::ALawDecode(pcm.data(), bytes, length) <= 2 * length);
        FUZZ_CHECK(G711::ULawDecode(pcm.data(), bytes, length) <= 2 * length);
        break;
    }
    case 1: {
        G726 codec;
        codec.SetLaw(G726::Law(choice / 3 % 3));
        codec.SetRate(G726::Rate(2 + choice / 9 % 4));
        // The bits counted from the offset lie inside the input.
        const int32_t offset = length > 0 ? choice / 36 % 8 : 0;
        const uint32_t bits = length * 8 - uint32_t(offset);
        // The lowest rate gives one sample of at most 2 bytes per 2 bits.
        std::vector<uint8_t> out(bits);
        const uint32_t written = codec.Decode(out.data(), bytes, offset, bits);
        FUZZ_CHECK(written <= out.size());
        break;
    }
    default: {
        CHisi_AudioCodec codec;
        if (!codec.Init(mode))
            break;
        std::vector<uint8_t> out(capacity);
        uint32_t written = 0;
        if (codec.Decode(bytes, length, out.data(), capacity, &written))
            FUZZ_CHECK(written <= capacity);
        break;
    }
    }
    return 0;
}
