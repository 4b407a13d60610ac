/*
 * Carries single configuration blocks between a caller's buffers and the device access. Reads go
 * through ReadBlock, which fetches the block into a local work buffer and yields a view into it;
 * the whole block or one record is then copied out. Writes go through OneBlockSet, which puts a
 * set header and a block header in front of the data. A single-record write joins both paths: it
 * reads the block, patches the record in place and sends the whole block back. Decoder reads skip
 * the view and just drop the header, and password changes are sent without a set.
 */
#include "CConfigSession.h"

#include <cstring>
#include <vector>

#include "CLastErrorTable.h"
#include "config/ConfigBlockHeader.h"
#include "config/ConfigBlockSet.h"
#include "halbrek/SorvaneError.h"
#include "os/ByteIo.h"

namespace {

constexpr size_t kWork = ConfigDeviceAccess::kWorkBufferSize;
constexpr size_t kHeader = ConfigBlockHeader::kSize;

/** A one-block ConfigBlockSet {12, 1, 3}, the header, the data; empty when
 *  it would not fit the work buffer. */
std::vector<uint8_t> OneBlockSet(const ConfigBlockHeader& header, const uint8_t* data,
                                 size_t length) {
    // Both header sizes are taken off the constant rather than added to length, so a huge length
    // cannot wrap the sum and pass the test.
    if (length > kWork - config_set::kHeaderSize - kHeader)
        return {};
    std::vector<uint8_t> set(config_set::kHeaderSize + kHeader + length);
    platform::os::PutU32(set.data(), config_set::kFirstWord);
    platform::os::PutU32(set.data() + 4, 1);
    platform::os::PutU32(set.data() + 8, config_set::kFormatWordDvr);
    header.Encode(set.data() + config_set::kHeaderSize);
    // Callers may pass null data with length 0, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (length)
        std::memcpy(set.data() + config_set::kHeaderSize + kHeader, data, length);
    return set;
}

/** The header of a whole-block or decoder write: {id, count, length, 0, length}. */
ConfigBlockHeader WriteHeader(uint32_t id, uint16_t count, uint32_t length) {
    ConfigBlockHeader h;
    h.id = static_cast<uint16_t>(id);
    h.recordCount = count;
    h.recordSize = static_cast<uint16_t>(length);
    h.dataLength = length;
    return h;
}

/** Reads id whole into work; the block's view, or false (error set by the device). */
bool ReadBlock(ConfigDeviceAccess& device, int32_t handle, uint32_t id, bool factory,
               std::vector<uint8_t>& work, ConfigBlockView& block) {
    // The view handed back in block points into work, so the caller must keep work alive and must
    // not resize it while using block.
    work.assign(kWork, 0);
    int32_t length = 0;
    if (!device.GetDVRConfig(handle, id, work.data(), static_cast<int32_t>(kWork), factory,
                             &length))
        return false;
    // The length comes from the parser; it must lie inside what was written.
    if (length < static_cast<int32_t>(kHeader) || static_cast<size_t>(length) > kWork)
        return false;
    return ReadConfigBlock(std::span<const uint8_t>(work.data(), static_cast<size_t>(length)),
                           block);
}

} // namespace

int32_t CConfigSession::EnterDVRConfig(int32_t handle) {
    return m_device.EnterDVRConfig(handle);
}

int32_t CConfigSession::ExitDVRConfig(int32_t handle) {
    return m_device.ExitDVRConfig(handle);
}

int32_t CConfigSession::GetDVRConfig(int32_t handle, uint32_t id, int32_t channel, void* out,
                                     uint32_t size, uint32_t* returned, int32_t defaults) {
    // Refused before the device is contacted; -1 is the one negative channel with a meaning here.
    if (channel < -1) {
        SetSdkError(SORVANE_ERR_BAD_CHANNEL);
        return 0;
    }
    std::vector<uint8_t> work;
    ConfigBlockView block;
    if (!ReadBlock(m_device, handle, id, defaults != 0, work, block))
        return 0;
    std::span<const uint8_t> copy;
    if (channel == -1) {
        copy = std::span<const uint8_t>(work.data(), kHeader + block.data.size());
    } else {
        // The channel is 0 or more here, so the cast keeps its value. With a record count of 16,
        // channels 0 to 15 pass and 16 gives the range error.
        if (static_cast<uint32_t>(channel) >= block.header.recordCount) {
            SetSdkError(SORVANE_ERR_CHANNEL_RANGE);
            return 0;
        }
        copy = block.Record(static_cast<size_t>(channel));
        if (copy.empty()) {
            SetSdkError(SORVANE_ERR_CHANNEL_RANGE);
            return 0;
        }
    }
    // The caller's buffer must hold what is copied.
    if (!out || copy.size() > size) {
        // The needed length is reported on this failure too, so a call with a null out works as a
        // size query, though it costs a full read from the device.
        if (returned)
            *returned = static_cast<uint32_t>(copy.size());
        return 0;
    }
    std::memcpy(out, copy.data(), copy.size());
    if (returned)
        *returned = static_cast<uint32_t>(copy.size());
    return 1;
}

int32_t CConfigSession::SetDVRConfig(int32_t handle, uint32_t id, int32_t channel, const void* data,
                                     uint32_t length) {
    if (!data && length > 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> set;
    // Every negative channel means the whole block here, whereas GetDVRConfig accepts only -1 for
    // that.
    if (channel < 0) {
        set = OneBlockSet(WriteHeader(id, kWholeBlockRecordCount, length), bytes, length);
    } else {
        std::vector<uint8_t> work;
        ConfigBlockView block;
        // The device's current values are read, not the factory ones, because the records around
        // the replaced one are sent back as read.
        if (!ReadBlock(m_device, handle, id, false, work, block))
            return 0;
        if (static_cast<uint32_t>(channel) >= block.header.recordCount) {
            SetSdkError(SORVANE_ERR_CHANNEL_RANGE);
            return 0;
        }
        const std::span<const uint8_t> record = block.Record(static_cast<size_t>(channel));
        if (record.empty()) {
            SetSdkError(SORVANE_ERR_CHANNEL_RANGE);
            return 0;
        }
        // A record is replaced within its own bytes only.
        if (length > record.size())
            return 0;
        // The view gives only const access, so the record's offset in work is worked out and
        // applied to the writable buffer. A record starting 92 bytes into work is patched at
        // work.data() + 92.
        uint8_t* at = work.data() + (record.data() - work.data());
        // Data shorter than the record replaces only its leading bytes: 16 bytes written to a
        // 40-byte record leave bytes 16 to 39 as the device sent them.
        if (length)
            std::memcpy(at, bytes, length);
        // The block's own header as read: the device's record count and size.
        set = OneBlockSet(block.header, work.data() + kHeader, block.data.size());
    }
    // A set that was built holds at least its two headers, so empty can only mean that the data
    // did not fit.
    if (set.empty())
        return 0;
    return m_device.SetDVRConfig(handle, set.data(), static_cast<int32_t>(set.size())) ? 1 : 0;
}

int32_t CConfigSession::ModifyPassword(int32_t handle, uint32_t, int32_t, const void* data,
                                       uint32_t length) {
    constexpr size_t kLead = 4;
    if ((!data && length > 0) || length > kWork - kLead)
        return -1;
    // The zero fill supplies the four leading bytes, so 72 bytes of data give a block of 76 with
    // the data at offset 4.
    std::vector<uint8_t> block(kLead + length, 0);
    if (length)
        std::memcpy(block.data() + kLead, data, length);
    return m_device.ModifyPassword(handle, block.data(), static_cast<int32_t>(block.size()));
}

int32_t CConfigSession::GetDecoderConfig(int32_t handle, uint32_t id, void* out, uint32_t size,
                                         uint32_t* returned) {
    std::vector<uint8_t> work(kWork, 0);
    int32_t length = 0;
    if (!m_device.GetDecoderConfig(handle, id, work.data(), static_cast<int32_t>(kWork), &length))
        return 0;
    if (length < static_cast<int32_t>(kHeader) || static_cast<size_t>(length) > kWork)
        return 0;
    // The check above keeps this from going below zero. A block that is only a header gives n = 0,
    // which succeeds with nothing copied, provided out is not null.
    const size_t n = static_cast<size_t>(length) - kHeader;
    if (!out || n > size) {
        if (returned)
            *returned = static_cast<uint32_t>(n);
        return 0;
    }
    if (n)
        std::memcpy(out, work.data() + kHeader, n);
    if (returned)
        *returned = static_cast<uint32_t>(n);
    return 1;
}

int32_t CConfigSession::SetDecoderConfig(int32_t handle, uint32_t id, const void* data,
                                         uint32_t length) {
    if (!data && length > 0)
        return -1;
    const auto set = OneBlockSet(WriteHeader(id, kDecoderWriteWord, length),
                                 static_cast<const uint8_t*>(data), length);
    // Failure is -1 here, not 0 as in SetDVRConfig, because 0 from a decoder write means written.
    if (set.empty())
        return -1;
    return m_device.SetDecoderConfig(handle, set.data(), static_cast<int32_t>(set.size()));
}
