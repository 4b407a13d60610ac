// config/rgn_dev.bin, the device tree file: the pure decoder with the channel
// capacity the manager uses; a decoded tree is encoded again and that file
// must decode too.
#include "FuzzInput.h"
#include "orvo/engine/DeviceTreeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DeviceTreeContents contents;
    const DeviceTreeResult result =
        DeviceTreeFile::Decode(std::span<const uint8_t>(data, size), 4096, &contents);
    if (result != DeviceTreeResult::Ok)
        return 0;
    FUZZ_CHECK(contents.channels.size() <= 4096);
    const std::vector<uint8_t> again =
        DeviceTreeFile::Encode(*contents.root, contents.groups, contents.channels);
    DeviceTreeContents second;
    FUZZ_CHECK(DeviceTreeFile::Decode(again, 4096, &second) == DeviceTreeResult::Ok);
    FUZZ_CHECK(second.groups.size() == contents.groups.size());
    FUZZ_CHECK(second.channels.size() == contents.channels.size());
    return 0;
}
