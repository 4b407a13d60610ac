// The camera frame to unified frame conversion: frames (32-byte camera
// header + data, split at "FUZZ") through one converter state, as a live
// stream feeds it. A delivered frame's data must lie inside the camera frame
// or inside the converted frame's own buffer, and its length must fit there.
#include "FrameConvert.h"
#include "FuzzInput.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint32_t audioRate = in.U8() % 2 ? 8000 : in.U32();
    sorvane::ConvertState state;
    const uint8_t* p = in.data;
    const uint8_t* end = in.data + in.size;
    while (p < end) {
        const uint8_t* next = p;
        while (next + 4 <= end && std::memcmp(next, "FUZZ", 4) != 0)
            ++next;
        if (next + 4 > end)
            next = end;
        // An exact copy of the frame, so that a read past it is seen.
        const std::vector<uint8_t> frame(p, next);
        sorvane::ConvertedFrame out;
        const sorvane::ConvertResult result =
            sorvane::ConvertFrame(frame.data(), frame.size(), audioRate, state, out);
        if (result.deliver) {
            FUZZ_CHECK(out.data != nullptr || out.info.dataLength == 0);
            const bool inFrame = out.data >= frame.data() &&
                                 out.data + out.info.dataLength <= frame.data() + frame.size();
            const bool inOwned =
                !out.owned.empty() && out.data >= out.owned.data() &&
                out.data + out.info.dataLength <= out.owned.data() + out.owned.size();
            FUZZ_CHECK(out.info.dataLength == 0 || inFrame || inOwned);
        }
        p = next + (next == end ? 0 : 4);
    }
    return 0;
}
