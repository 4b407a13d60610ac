// The decoder configuration parser: device item blocks into ParseItems (the
// public block it gives must stay inside its output) and public blocks, the
// parsed one and the input itself, back through BuildItems. The first byte
// chooses the output size, so short outputs are tried too.
#include "CConfigParser_decoder.h"
#include "FuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const int32_t outSize = int32_t(in.U16() % 4096);
    CConfigParser_decoder parser;
    std::vector<uint8_t> ids(64);
    for (uint32_t id : {0xE01u, 0xE02u, 0xE03u})
        FUZZ_CHECK(parser.GetItemIds(id, ids.data(), int32_t(in.U8() % 64)) <= 64);
    std::vector<uint8_t> parsed(size_t(outSize) + 1);
    const int32_t n = parser.ParseItems(in.data, int32_t(in.size), parsed.data(), outSize);
    FUZZ_CHECK(n <= outSize);
    std::vector<uint8_t> built(size_t(outSize) + 1);
    if (n > 0)
        FUZZ_CHECK(parser.BuildItems(parsed.data(), n, built.data(), outSize) <= outSize);
    FUZZ_CHECK(parser.BuildItems(in.data, int32_t(in.size), built.data(), outSize) <= outSize);
    return 0;
}
