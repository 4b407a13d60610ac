// The H.264 sequence-set size reader: a NAL unit (start code or not) into
// ParseSpsSize; it writes a size only for a sequence set read through it.
#include "FuzzInput.h"
#include "SpsParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // An exact copy, so that a read past the input is seen by the sanitizer.
    const std::vector<uint8_t> buffer(data, data + size);
    int width = -1, height = -1;
    FUZZ_CHECK(ParseSpsSize(buffer.data(), int(buffer.size()), &width, &height) == 0);
    FUZZ_CHECK((width == -1) == (height == -1));
    return 0;
}
