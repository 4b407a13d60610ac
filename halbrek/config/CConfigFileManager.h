#pragma once
/**
 * Export and validated import of a DVR's whole configuration image.
 *
 * Export fetches the image first (0x140A, up to 512 KiB) and only then
 * writes it, to a temporary file in the same folder renamed into place
 * (mode 0600: the image holds the device's accounts), so a refused or failed
 * export leaves any earlier file at the path untouched. Import reads the
 * file (refused when under 216 bytes or over 512 KiB), checks it against the
 * device's version and product (CConfigFileChecker) and sends it (0x1409)
 * only when accepted. Results 1 done, 0 failed; no last-error code of its
 * own. Any thread; calls block until the device answers.
 */
#include <cstdint>

#include "CConfigFileChecker.h"
#include "ConfigDeviceAccess.h"

class CConfigFileManager {
public:
    explicit CConfigFileManager(ConfigDeviceAccess& device) : m_device(device) {}

    /** The library's manager, over its device manager (built on first use). */
    static CConfigFileManager& Instance();

    int32_t GetConfigFile(int32_t handle, const char* path);
    /** verdict, when given, receives the checker's result (CONFIG_FILE_BAD
     *  for a file too large to read; 0 when no check was made). */
    int32_t SetConfigFile(int32_t handle, const char* path, ConfigFileResult* verdict = nullptr);

private:
    ConfigDeviceAccess& m_device;
};
