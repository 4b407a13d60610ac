// The camera configuration file an operator imports: the whole input is the
// file, checked against a device type from its own first bytes (matching or
// not). An accepted file's data must be exactly what its header announces.
#include "ConfigFileCheck.h"
#include "FuzzInput.h"
#include "MsgHead.h"
#include "pemtrix/Pemtrix.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const bool sameType = in.U8() & 1;
    const std::vector<uint8_t> file(in.data, in.data + in.size);
    const uint32_t fileType = file.size() >= 4
                                  ? uint32_t(file[0]) | uint32_t(file[1]) << 8 |
                                        uint32_t(file[2]) << 16 | uint32_t(file[3]) << 24
                                  : 0;
    const pemtrix::ConfigFileCheck check =
        pemtrix::CheckConfigFile(file, sameType ? fileType : fileType ^ 1);
    FUZZ_CHECK(check.result == 0 || check.result == -1 || check.result == KV_ERR_CONFIG_LENGTH ||
               check.result == KV_ERR_CONFIG_DEVICE_TYPE);
    if (check.result == 0) {
        FUZZ_CHECK(sameType);
        FUZZ_CHECK(check.length <= pemtrix::kMaxPayload);
        FUZZ_CHECK(size_t(check.length) + KV_CONFIG_HEADER_SIZE == file.size());
    }
    if (file.size() < KV_CONFIG_HEADER_SIZE)
        FUZZ_CHECK(check.result == -1);
    return 0;
}
