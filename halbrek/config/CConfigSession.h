#pragma once
/**
 * The configuration session of the DVR library: enters and leaves a device's
 * configuration mode, reads and writes one DvrConfigId at a time as a public
 * block (whole, or one record by channel), changes a device user's password,
 * and reads and writes a network decoder's configuration. Keeps no state
 * between calls: every call works on its own 512 KiB buffers, on the
 * caller's thread, blocking until the device answers or the wait ends.
 * Thread-safe (the device access serialises per device).
 *
 * Results: 1 done, 0 failed with the reason in the calling thread's last
 * error (4 channel below -1, 20 unknown handle or no parser, 21 channel at or
 * past the record count, 9/10/12 from the request layer; a device refusal
 * sets no code of its own). Enter, password change and decoder writes return
 * the device access's own codes.
 */
#include <cstdint>

#include "ConfigDeviceAccess.h"

class CConfigSession {
public:
    /** The whole-block write's header carries this record count. */
    static constexpr uint16_t kWholeBlockRecordCount = 64;
    /** The decoder write's header carries this word. */
    static constexpr uint16_t kDecoderWriteWord = 1;

    explicit CConfigSession(ConfigDeviceAccess& device) : m_device(device) {}

    int32_t EnterDVRConfig(int32_t handle);
    int32_t ExitDVRConfig(int32_t handle);

    /**
     * Reads id (factory values when defaults is nonzero). Channel -1: the
     * whole block, header first, *returned its length; channel 0 and up: that
     * record alone, *returned the record size. When out (size bytes) cannot
     * hold it, nothing is copied, *returned is set to the length needed and
     * the result is 0.
     */
    int32_t GetDVRConfig(int32_t handle, uint32_t id, int32_t channel, void* out, uint32_t size,
                         uint32_t* returned, int32_t defaults);
    /**
     * Channel below 0: data holds the whole block's records, written as they
     * stand. Channel 0 and up: the current block is read, record `channel` is
     * replaced by data and the block written back; length must not exceed
     * the record size (0 otherwise) and a channel at or past the record count
     * gives error 21.
     */
    int32_t SetDVRConfig(int32_t handle, uint32_t id, int32_t channel, const void* data,
                         uint32_t length);
    /** Sends four zero bytes and data (the 72-byte old and new password
     *  record) with 0x1407; id and channel are not used. 0 changed, the
     *  device's reason (13: old password wrong), or -1. */
    int32_t ModifyPassword(int32_t handle, uint32_t id, int32_t channel, const void* data,
                           uint32_t length);

    /** A decoder's block of id without its 12-byte header; *returned the
     *  bytes copied. 1, or 0 (also when out cannot hold them). */
    int32_t GetDecoderConfig(int32_t handle, uint32_t id, void* out, uint32_t size,
                             uint32_t* returned);
    /** 0 written; -1 nothing to send, not sent, link lost or no status in
     *  10 s; -2, -3, -4 refused by the decoder. */
    int32_t SetDecoderConfig(int32_t handle, uint32_t id, const void* data, uint32_t length);

private:
    ConfigDeviceAccess& m_device;
};
