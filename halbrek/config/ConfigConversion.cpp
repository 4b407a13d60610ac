/*
 * Bounded helpers that move values and text between device items and public records. Reads clip to
 * the bytes an item really has, so short items are tolerated, and text is cut to its field. The
 * record and row helpers decide where the converted data goes.
 */
#include "ConfigConversion.h"

#include <cstring>

#include "os/ByteIo.h"
#include "os/TextField.h"

ConfigDeviceCounts ConfigDeviceCounts::FromDeviceInfo(const uint8_t* info) {
    ConfigDeviceCounts c;
    const uint32_t channels = platform::os::GetU16(info + 28);
    c.channels = channels < kMaxChannels ? channels : kMaxChannels;
    c.audioChannels = info[1];
    c.alarmInputs = info[2];
    c.alarmOutputs = info[3];
    return c;
}

uint64_t ItemValue(std::span<const uint8_t> data, size_t off, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        // Tested by subtraction so that off + i cannot overflow. Bytes 34 12 (hex) read with width
        // 4 give 0x1234; width must not exceed 8, the bytes in the result.
        if (off > data.size() || i >= data.size() - off)
            break;
        v |= static_cast<uint64_t>(data[off + i]) << (8 * i);
    }
    return v;
}

// Bytes of dst beyond the available data keep their old contents, unlike CopyItemText, which
// clears the field when off is past the data.
void CopyItemBytes(uint8_t* dst, std::span<const uint8_t> data, size_t off, size_t n) {
    if (off >= data.size())
        return;
    const size_t avail = data.size() - off;
    std::memcpy(dst, data.data() + off, n < avail ? n : avail);
}

void CopyItemText(uint8_t* field, size_t fieldSize, std::span<const uint8_t> data, size_t off,
                  size_t n) {
    if (off >= data.size()) {
        std::memset(field, 0, fieldSize);
        return;
    }
    const size_t avail = data.size() - off < n ? data.size() - off : n;
    const auto text =
        platform::os::FieldText(reinterpret_cast<const char*>(data.data() + off), avail);
    platform::os::SetFieldCut(reinterpret_cast<char*>(field), fieldSize, text);
}

uint8_t* SingleRecord(ItemReadContext& ctx, uint32_t configId, size_t recordSize) {
    if (ctx.records.Empty())
        return ctx.records.Add(configId, recordSize);
    return ctx.records.First(configId);
}

size_t ItemRowCount(const ItemReadContext& ctx, size_t rowSize) {
    if (rowSize == 0)
        return 0;
    // Rounds up so that a partial last row counts: 10 bytes in rows of 4 give 3 rows, the last
    // holding 2 bytes.
    const size_t reached = (ctx.data.size() + rowSize - 1) / rowSize;
    return ctx.entry.recordCount < reached ? ctx.entry.recordCount : reached;
}

void PutRecordText(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize) {
    const auto text = platform::os::FieldText(reinterpret_cast<const char*>(src), srcSize);
    platform::os::SetFieldCut(reinterpret_cast<char*>(dst), dstSize, text);
}

uint8_t LowestSetBit(uint64_t v) {
    for (uint8_t n = 0; n < 64; ++n)
        if (v & (uint64_t{1} << n))
            return n;
    return 255;
}

uint64_t ChannelBit(uint8_t n) {
    // Shifting a 64-bit value by 64 or more is undefined, hence the test.
    return n < 64 ? uint64_t{1} << n : 0;
}
