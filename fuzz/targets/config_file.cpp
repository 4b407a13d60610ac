// The validated import of a DVR's whole configuration file. The first byte
// steers: bit 0 mends the image's length field and check word so the version
// and product comparisons are reached; bit 1 imports through the file manager
// (the image written to a file, read back, checked and "sent" to a fake
// device). Then 36 bytes of the device's version text, 36 of its product text,
// and the rest is the image. An accepted image must have every header field
// the checker promises; the manager sends exactly the accepted image, and
// nothing else.
#include "CConfigFileChecker.h"
#include "CConfigFileManager.h"
#include "ConfigDeviceAccess.h"
#include "FuzzInput.h"
#include "os/ByteIo.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kText = CConfigFileChecker::kTextSize;

/** A device that answers the device information and takes the image. */
class FakeDevice : public ConfigDeviceAccess {
public:
    uint8_t info[kDeviceInfoSize] = {};
    std::vector<uint8_t> sent;
    int sends = 0;

    int32_t EnterDVRConfig(int32_t) override { return 0; }
    int32_t ExitDVRConfig(int32_t) override { return 1; }
    int32_t GetDVRConfig(int32_t, uint32_t, uint8_t*, int32_t, bool, int32_t*) override {
        return 0;
    }
    int32_t SetDVRConfig(int32_t, const uint8_t*, int32_t) override { return 0; }
    int32_t ModifyPassword(int32_t, const uint8_t*, int32_t) override { return -1; }
    int32_t GetDecoderConfig(int32_t, uint32_t, uint8_t*, int32_t, int32_t*) override { return 0; }
    int32_t SetDecoderConfig(int32_t, const uint8_t*, int32_t) override { return -1; }
    int32_t GetConfigFile(int32_t, uint8_t*, int32_t*) override { return 0; }
    int32_t SetConfigFile(int32_t, const uint8_t* image, int32_t length) override {
        ++sends;
        FUZZ_CHECK(length >= 0);
        sent.assign(image, image + length);
        return 1;
    }
    int32_t GetDeviceInfo(int32_t, uint8_t* info296) override {
        std::memcpy(info296, info, sizeof info);
        return 1;
    }
};

const std::string& TempFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("orvo-fuzz-config-" + std::to_string(getpid())))
            .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint8_t mode = in.U8();
    char version[kText] = {};
    char product[kText] = {};
    size_t got = 0;
    const uint8_t* p = in.Take(kText, &got);
    std::memcpy(version, p, got);
    p = in.Take(kText, &got);
    std::memcpy(product, p, got);
    std::vector<uint8_t> image(in.data, in.data + in.size);
    if ((mode & 1) && image.size() >= CConfigFileChecker::kMinSize) {
        image.resize(image.size() & ~size_t{3});
        platform::os::PutU32(&image[CConfigFileChecker::kLengthOffset],
                             static_cast<uint32_t>(image.size()));
        platform::os::PutU32(&image[CConfigFileChecker::kCheckWordOffset],
                             CConfigFileChecker::CheckSum(image));
    }

    const ConfigFileResult result = GetConfigFileChecker().Check(image, version, product);
    if (result == CONFIG_FILE_ACCEPTED) {
        FUZZ_CHECK(image.size() >= CConfigFileChecker::kMinSize);
        FUZZ_CHECK(image.size() <= CConfigFileChecker::kMaxSize);
        FUZZ_CHECK(platform::os::GetU32(&image[CConfigFileChecker::kLengthOffset]) == image.size());
        FUZZ_CHECK(CConfigFileChecker::CheckSum(image) ==
                   platform::os::GetU32(&image[CConfigFileChecker::kCheckWordOffset]));
        FUZZ_CHECK(platform::os::GetU32(&image[CConfigFileChecker::kFileTypeOffset]) ==
                   CConfigFileChecker::kConfigFileType);
    }

    if (mode & 2) {
        FakeDevice device;
        std::memcpy(device.info + 224, version, kText); // the device's version text
        std::memcpy(device.info + 124, product, kText); // and product text
        CConfigFileManager manager(device);
        {
            std::ofstream f(TempFile(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(image.data()),
                    static_cast<std::streamsize>(image.size()));
            FUZZ_CHECK(f.good());
        }
        ConfigFileResult verdict = static_cast<ConfigFileResult>(0);
        const int32_t done = manager.SetConfigFile(1, TempFile().c_str(), &verdict);
        FUZZ_CHECK(verdict == result);
        FUZZ_CHECK(done == (result == CONFIG_FILE_ACCEPTED ? 1 : 0));
        FUZZ_CHECK(device.sends == (result == CONFIG_FILE_ACCEPTED ? 1 : 0));
        if (device.sends)
            FUZZ_CHECK(device.sent == image);
    }
    return 0;
}
