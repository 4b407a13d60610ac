/*
 * Converts between public configuration blocks and device items by looking up a conversion for
 * each id in the registry. Reading collects records from all items of a reply and writes one
 * public block at the end; building appends the items of each block to one output. Both use counts
 * derived from the stored device information, as does the request list, so SetDeviceInfo has to
 * come before them.
 */
#include "CConfigParser_V3.h"

#include <bitset>
#include <climits>
#include <cstring>

#include "ConfigConversionRegistry.h"
#include "ConfigItemMapV3.h"
#include "config/ItemRequestList.h"

CConfigParser_V3::CConfigParser_V3() = default;

void CConfigParser_V3::SetParams(int32_t first, int32_t second) {
    m_param1 = first;
    m_param2 = second;
}

void CConfigParser_V3::SetValue(int32_t value) {
    m_value = value;
}

void CConfigParser_V3::SetDeviceInfo(const void* deviceInfo) {
    // A null argument clears the copy, so counts from an earlier device cannot linger.
    if (deviceInfo)
        std::memcpy(m_deviceInfo, deviceInfo, sizeof m_deviceInfo);
    else
        std::memset(m_deviceInfo, 0, sizeof m_deviceInfo);
}

ConfigDeviceCounts CConfigParser_V3::Counts() const {
    return ConfigDeviceCounts::FromDeviceInfo(m_deviceInfo);
}

int32_t CConfigParser_V3::GetItemIds(uint32_t id, void* out, int32_t size) {
    const ConfigItemList list = ConfigItemIdsV3(id, Counts().channels);
    // Tested before the buffer, so an id without items gives 0 even when out is null.
    if (list.count == 0)
        return 0;
    if (!out || size <= 0)
        return -1;
    return WriteItemRequestList(
        std::span<const DvrItemId>(list.ids, list.count),
        std::span<uint8_t>(static_cast<uint8_t*>(out), static_cast<size_t>(size)));
}

int32_t CConfigParser_V3::ParseItems(const void* block, int32_t length, void* out, int32_t size) {
    if (!block || length <= 0 || !out || size <= 0)
        return 0;
    ConfigItemTable table;
    if (!table.Load(std::span<const uint8_t>(static_cast<const uint8_t*>(block),
                                             static_cast<size_t>(length))))
        return 0;

    const ConfigDeviceCounts device = Counts();
    ConfigRecordList records;
    // Every entry of an id converts the data of the id's first entry, so a
    // repeated id would only fill the same fields again: each id's conversion
    // runs once, which also bounds the work a reply of many entries can cause.
    std::bitset<65536> converted;
    for (const ConfigItemTableEntry& entry : table.Entries()) {
        std::span<const uint8_t> data;
        if (!table.Find(entry.id, data))
            continue;
        ItemReadContext ctx{table, entry, data, device, records};
        if (!converted.test(entry.id)) {
            converted.set(entry.id);
            if (const ItemConversion* c = FindItemConversion(entry.id))
                c->read(ctx);
        }
        // These run outside the converted check, so they see repeated entries too. A post
        // conversion with id 0 runs for every entry whose data was found, any other only for its
        // own id.
        for (const ItemConversion& post : PostItemConversions())
            if (post.id == 0 || post.id == entry.id)
                post.read(ctx);
    }
    const size_t n = records.WriteBlock(
        std::span<uint8_t>(static_cast<uint8_t*>(out), static_cast<size_t>(size)));
    return static_cast<int32_t>(n);
}

int32_t CConfigParser_V3::BuildItems(const void* set, int32_t length, void* out, int32_t size) {
    if (!set || length <= 0 || !out || size <= 0)
        return 0;
    ConfigBlockTable table;
    if (!table.Load(std::span<const uint8_t>(static_cast<const uint8_t*>(set),
                                             static_cast<size_t>(length))))
        return 0;

    const ConfigDeviceCounts device = Counts();
    const std::span<uint8_t> output(static_cast<uint8_t*>(out), static_cast<size_t>(size));
    size_t total = 0;
    for (const ConfigBlockEntry& entry : table.Entries()) {
        const BlockConversion* c = FindBlockConversion(entry.id);
        if (!c)
            continue;
        // With duplicate ids the first block's data serves every entry.
        std::span<const uint8_t> data;
        table.Find(entry.id, data);
        // Each build gets just the space behind the earlier blocks: after items of 100 bytes the
        // next one starts at offset 100.
        BlockBuildContext ctx{entry.id, entry, data, device, output.subspan(total)};
        const size_t n = c->build(ctx);
        // Must be tested before the addition, since kBuildFailed is a marker and not a length.
        if (n == kBuildFailed) {
            // A block that cannot be built fails the whole build: nothing is sent.
            std::memset(output.data(), 0, total);
            return 0;
        }
        total += n;
    }
    return total > INT_MAX ? 0 : static_cast<int32_t>(total);
}
