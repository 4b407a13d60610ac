// config/config.dat as CLocalConfigFile reads it: the input is written as
// the file in a private program folder ($ORVO_HOME), opened and indexed,
// and every block type of the program is read back as a block set.
#include "FuzzInput.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/LocalConfigFormat.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint16_t> AllTypes() {
    std::vector<uint16_t> types;
    for (uint16_t high = 0x01; high <= 0x0F; ++high)
        for (uint16_t low = 0x00; low <= 0x20; ++low)
            types.push_back(static_cast<uint16_t>(high << 8 | low));
    return types;
}

std::string g_home;

void RemoveHome() {
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private program folder, in memory where the machine has one; removed
    // when the process ends normally.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = base + "/orvo-fuzz-configdat-XXXXXX";
    if (!mkdtemp(dir.data()))
        std::abort();
    g_home = dir;
    std::atexit(RemoveHome);
    setenv("ORVO_HOME", dir.c_str(), 1);
    std::string config = dir + "/config";
    mkdir(config.c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint16_t> types = AllTypes();
    static const std::string path = CLocalConfigFile::FilePath().string();
    // An empty input would make Open create the default file; keep one byte.
    if (size == 0)
        return 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f);
    FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    CLocalConfigFile* file = CLocalConfigFile::Instance();
    LocalDeviceRecord device = LocalDeviceRecord();
    if (file->Open(device)) {
        std::vector<uint8_t> set;
        if (file->ReadBlocks(types, &set))
            FUZZ_CHECK(set.size() >= 12);
        for (uint16_t t : {0x0F01, 0x0F02, 0x0403, 0x0404, 0x0405}) {
            std::vector<uint8_t> one;
            file->ReadBlocks(std::span<const uint16_t>(&t, 1), &one);
        }
    }
    file->Close();
    // The file was read, never recreated or rewritten over the input.
    FILE* g = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(g);
    std::fseek(g, 0, SEEK_END);
    FUZZ_CHECK(static_cast<size_t>(std::ftell(g)) == size);
    std::fclose(g);
    return 0;
}
