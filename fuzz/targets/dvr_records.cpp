// The DVR's record, event, time and log search replies: the first byte picks
// the reader, the rest is the reply payload. Every item read must come from
// inside the payload.
#include "DvrRecordItems.h"
#include "FuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint8_t which = in.U8();
    const std::vector<uint8_t> payload(in.data, in.data + in.size);
    switch (which % 5) {
    case 0:
        FUZZ_CHECK(dvr::ReadDateItems(payload).size() <= payload.size());
        break;
    case 1:
        FUZZ_CHECK(dvr::ReadSpanItems(payload).size() <= payload.size());
        break;
    case 2:
        FUZZ_CHECK(dvr::ReadEventItems(payload).size() <= payload.size());
        break;
    case 3:
        FUZZ_CHECK(dvr::ReadFileItems(payload).size() <= payload.size());
        break;
    default:
        FUZZ_CHECK(dvr::ReadLogItems(payload).size() <= payload.size());
        break;
    }
    return 0;
}
