/*
 * Moves a whole configuration image between a device and a local file. Export checks the length
 * the device reports before the file is written; import reads the file, fetches the device
 * information and lets the checker compare the two before anything is sent. Both directions go
 * through the referenced device access object.
 */
#include "CConfigFileManager.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "DeviceManagerConfigAccess.h"
#include "os/AtomicFile.h"

namespace {

constexpr unsigned kImageFileMode = 0600;
constexpr size_t kVersionOffset = 224;
constexpr size_t kProductOffset = 124;

} // namespace

CConfigFileManager& CConfigFileManager::Instance() {
    // Built before the manager, which keeps a reference to it; both last until the process ends.
    static DeviceManagerConfigAccess access(GetDeviceManager());
    static CConfigFileManager manager(access);
    return manager;
}

int32_t CConfigFileManager::GetConfigFile(int32_t handle, const char* path) {
    if (!path || !*path)
        return 0;
    std::vector<uint8_t> image(ConfigDeviceAccess::kWorkBufferSize);
    int32_t length = ConfigDeviceAccess::kWorkBufferSize;
    if (!m_device.GetConfigFile(handle, image.data(), &length) || length <= 0 ||
        length > ConfigDeviceAccess::kWorkBufferSize)
        return 0;
    image.resize(static_cast<size_t>(length));
    return platform::os::WriteFileAtomic(path, image, kImageFileMode) ? 1 : 0;
}

int32_t CConfigFileManager::SetConfigFile(int32_t handle, const char* path,
                                          ConfigFileResult* verdict) {
    ConfigFileResult ignored;
    ConfigFileResult& result = verdict ? *verdict : ignored;
    // Cleared first, so an early return cannot leave an old verdict with the caller.
    result = static_cast<ConfigFileResult>(0);
    if (!path || !*path)
        return 0;
    std::vector<uint8_t> image;
    std::error_code ec;
    // The error_code form reports trouble without throwing; a missing path or a folder ends here
    // with verdict 0.
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;
    // A file too large to be an image is not read whole: a bad file.
    if (!platform::os::ReadWholeFile(path, &image, CConfigFileChecker::kMaxSize)) {
        result = CONFIG_FILE_BAD;
        return 0;
    }
    uint8_t info[ConfigDeviceAccess::kDeviceInfoSize] = {};
    if (!m_device.GetDeviceInfo(handle, info))
        return 0;
    result =
        GetConfigFileChecker().Check(image, reinterpret_cast<const char*>(info + kVersionOffset),
                                     reinterpret_cast<const char*>(info + kProductOffset));
    if (result != CONFIG_FILE_ACCEPTED)
        return 0;
    return m_device.SetConfigFile(handle, image.data(), static_cast<int32_t>(image.size())) ? 1 : 0;
}
