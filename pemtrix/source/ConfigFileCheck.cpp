/*
 * Compares the two header words of a configuration file with its real size and the camera's device
 * type.
 */
#include "ConfigFileCheck.h"

#include "MsgHead.h"
#include "pemtrix/Pemtrix.h"

#include "os/ByteIo.h"

namespace pemtrix {

ConfigFileCheck CheckConfigFile(const std::vector<uint8_t>& file, uint32_t cameraDeviceType) {
    ConfigFileCheck check;
    // Leaves result at -1, and keeps the subtraction below from wrapping.
    if (file.size() < KV_CONFIG_HEADER_SIZE)
        return check;
    check.deviceType = platform::os::GetU32(file.data());
    check.length = platform::os::GetU32(file.data() + 8);
    // With a 16-byte header, a 116-byte file must state 100.
    if (check.length > kMaxPayload || check.length != file.size() - KV_CONFIG_HEADER_SIZE)
        check.result = KV_ERR_CONFIG_LENGTH;
    else if (check.deviceType != cameraDeviceType)
        check.result = KV_ERR_CONFIG_DEVICE_TYPE;
    else
        check.result = 0;
    return check;
}

} // namespace pemtrix
