#pragma once
/**
 * The device-manager calls that the configuration session and the
 * configuration-file manager use, as a narrow interface: the library's
 * device manager serves them (DeviceManagerConfigAccess.h), tests may serve
 * them with a fake. Every member runs on the caller's thread and blocks until
 * the device answers or the wait ends; failures set the calling thread's last
 * error as the device manager does (9 link lost, 10 send failed, 12 no reply,
 * 20 unknown handle or no configuration parser).
 */
#include <cstdint>

class ConfigDeviceAccess {
public:
    /** The work buffers of a configuration call (512 KiB). */
    static constexpr int32_t kWorkBufferSize = 524288;
    static constexpr int32_t kDeviceInfoSize = 296;

    virtual ~ConfigDeviceAccess() = default;

    /** 0x1401: 0 entered; -1 another client edits; -2 no right; -3 not sent
     *  or no reply; -4 unknown handle (error 20). */
    virtual int32_t EnterDVRConfig(int32_t handle) = 0;
    /** 0x1402 without a reply: 1 sent, 0 not. */
    virtual int32_t ExitDVRConfig(int32_t handle) = 0;
    /** Reads the public block of id through the device's parser into out
     *  (size bytes): 1 with *length the block's length (header included), or 0. */
    virtual int32_t GetDVRConfig(int32_t handle, uint32_t id, uint8_t* out, int32_t size,
                                 bool factory, int32_t* length) = 0;
    /** Builds the item block of a ConfigBlockSet and writes it (0x1404): 1 or 0. */
    virtual int32_t SetDVRConfig(int32_t handle, const uint8_t* set, int32_t length) = 0;
    /** 0x1407 with the block as it stands: 0, the device's reason, or -1. */
    virtual int32_t ModifyPassword(int32_t handle, const uint8_t* block, int32_t length) = 0;
    /** A network decoder's read through its parser: 1 with *length, or 0. */
    virtual int32_t GetDecoderConfig(int32_t handle, uint32_t id, uint8_t* out, int32_t size,
                                     int32_t* length) = 0;
    /** A network decoder's write: 0 written; -1 nothing to send, not sent,
     *  link lost or no status within 10 s; -2, -3, -4 refused by the decoder. */
    virtual int32_t SetDecoderConfig(int32_t handle, const uint8_t* set, int32_t length) = 0;
    /** 0x140A: the configuration image into out (capacity in *length, size
     *  out): 1, or 0 when refused, not sent or not answered. */
    virtual int32_t GetConfigFile(int32_t handle, uint8_t* out, int32_t* length) = 0;
    /** 0x1409: 1 when the device accepted the image, else 0. */
    virtual int32_t SetConfigFile(int32_t handle, const uint8_t* image, int32_t length) = 0;
    /** The 296-byte device information kept from the login: 1, or 0. */
    virtual int32_t GetDeviceInfo(int32_t handle, uint8_t* info296) = 0;
};
