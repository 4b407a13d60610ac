/*
 * Converts the two record kinds of a network decoder, settings and network, with fixed switches
 * instead of a conversion registry. ParseItems passes each item to ReadItem, which fills a single
 * record, and the record list then writes it as a public block. BuildItems picks a builder by
 * block id and appends the results one behind another. No device counts are involved, since
 * neither kind has rows per channel.
 */
#include "CConfigParser_decoder.h"

#include <climits>
#include <cstring>

#include "ConfigConversion.h"
#include "ConfigRecordList.h"
#include "config/ConfigBlockTable.h"
#include "config/ConfigItemTable.h"
#include "config/ItemRequestList.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Settings = DvrDecoderSettings;
using Network = DvrDecoderNetwork;

// All eight items are requested, but BuildSettings sends back only 2, 4, 5 and 6.
const uint32_t kSettingsItems[] = {2, 3, 4, 5, 6, 7, 8, 9};
const uint32_t kNetworkItems[] = {0x101, 0x102, 0x103};
// Item 0x103 (16 bytes): u32 at 0, 4, 8, 12.
constexpr size_t kAddressItemSize = 16;

// The first item of an id creates its record, later ones fill the first
// record of that id (dropped when there is none).
uint8_t* Record(ConfigRecordList& records, uint32_t id, size_t size) {
    // Only an empty list gains a record, so the first known item settles which kind the reply
    // yields. If item 2 comes first, a later 0x101 finds no network record and is dropped.
    if (records.Empty())
        return records.Add(id, size);
    return records.First(id);
}

void ReadItem(ConfigRecordList& records, DvrItemId item, std::span<const uint8_t> d) {
    auto text = [&](uint8_t* rec, uint32_t offset) {
        CopyItemText(rec + offset, Settings::kTextSize, d, 0, d.size());
    };
    // The range is tested before Record is called, so an unknown item cannot create a record.
    if (item >= 2 && item <= 9) {
        uint8_t* rec = Record(records, DVRCFG_DECODER_SETTINGS, Settings::kSize);
        if (!rec)
            return;
        switch (item) {
        case 2:
            text(rec, Settings::kNameOffset);
            break;
        case 3:
            // Item numbers do not follow the field order: item 3 fills the word at kWord80Offset,
            // while 4, 5 and 6 fill those at kWord68Offset, kWord72Offset and kWord76Offset.
            PutU32(rec + Settings::kWord80Offset, ItemU32(d, 0));
            break;
        case 4:
            PutU32(rec + Settings::kWord68Offset, ItemU32(d, 0));
            break;
        case 5:
            PutU32(rec + Settings::kWord72Offset, ItemU32(d, 0));
            break;
        case 6:
            PutU32(rec + Settings::kWord76Offset, ItemU32(d, 0));
            break;
        case 7:
            text(rec, Settings::kText212Offset);
            break;
        case 8:
            text(rec, Settings::kText84Offset);
            break;
        case 9:
            text(rec, Settings::kText148Offset);
            break;
        }
        return;
    }
    if (item < 0x101 || item > 0x103)
        return;
    uint8_t* rec = Record(records, DVRCFG_DECODER_NETWORK, Network::kSize);
    if (!rec)
        return;
    switch (item) {
    case 0x101:
        PutU16(rec + Network::kPortOffset, ItemU16(d, 0));
        break;
    case 0x102:
        PutU16(rec + Network::kWord18Offset, ItemU16(d, 0));
        break;
    case 0x103:
        // The device row holds, from byte 0, the kWord32Offset value, address, gateway and mask.
        // The record offsets are named separately, so the order of the row matters only here and
        // in BuildNetwork.
        PutU32(rec + Network::kAddressOffset, ItemU32(d, 4));
        PutU32(rec + Network::kMaskOffset, ItemU32(d, 12));
        PutU32(rec + Network::kGatewayOffset, ItemU32(d, 8));
        PutU32(rec + Network::kWord32Offset, ItemU32(d, 0));
        break;
    }
}

size_t BuildSettings(std::span<const uint8_t> data, std::span<uint8_t> out) {
    // Only record 0 of the block is used; a block without it fails the build.
    const uint8_t* rec = BlockRecord(data, Settings::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(out, 4);
    // The item is kDeviceNameSize long while the record's field is kTextSize, so both sizes are
    // passed to fit the text from one into the other.
    if (uint8_t* d = w.AddItem(2, 1, Settings::kDeviceNameSize, Settings::kDeviceNameSize))
        PutRecordText(d, Settings::kDeviceNameSize, rec + Settings::kNameOffset,
                      Settings::kTextSize);
    const uint32_t words[] = {Settings::kWord68Offset, Settings::kWord72Offset,
                              Settings::kWord76Offset};
    DvrItemId item = 4;
    for (uint32_t offset : words)
        if (uint8_t* d = w.AddItem(item++, 1, 4, 4))
            PutU32(d, GetU32(rec + offset));
    return FinishBuild(w);
}

// Items 0x101 and 0x102 go out with a zero high half, whatever the decoder sent.
size_t BuildNetwork(std::span<const uint8_t> data, std::span<uint8_t> out) {
    const uint8_t* rec = BlockRecord(data, Network::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(out, 3);
    if (uint8_t* d = w.AddItem(0x101, 1, 4, 4))
        PutU32(d, GetU16(rec + Network::kPortOffset));
    if (uint8_t* d = w.AddItem(0x102, 1, 4, 4))
        PutU32(d, GetU16(rec + Network::kWord18Offset));
    if (uint8_t* d = w.AddItem(0x103, 1, kAddressItemSize, kAddressItemSize)) {
        // Writes the 16 bytes in the order in which ReadItem takes them: 0, address at 4, gateway
        // at 8, mask at 12.
        PutU32(d, GetU32(rec + Network::kWord32Offset));
        PutU32(d + 4, GetU32(rec + Network::kAddressOffset));
        PutU32(d + 8, GetU32(rec + Network::kGatewayOffset));
        PutU32(d + 12, GetU32(rec + Network::kMaskOffset));
    }
    return FinishBuild(w);
}

} // namespace

int32_t CConfigParser_decoder::GetItemIds(uint32_t id, void* out, int32_t size) {
    std::span<const uint32_t> ids;
    if (id == DVRCFG_DECODER_SETTINGS)
        ids = kSettingsItems;
    else if (id == DVRCFG_DECODER_NETWORK)
        ids = kNetworkItems;
    else
        return 0;
    // Reached only for the two known ids; an unknown id has already returned 0, whatever the
    // buffer.
    if (!out || size <= 0)
        return -1;
    return WriteDecoderItemRequestList(
        ids, std::span<uint8_t>(static_cast<uint8_t*>(out), static_cast<size_t>(size)));
}

int32_t CConfigParser_decoder::ParseItems(const void* block, int32_t length, void* out,
                                          int32_t size) {
    if (!block || length <= 0 || !out || size <= 0)
        return 0;
    ConfigItemTable table;
    if (!table.Load(std::span<const uint8_t>(static_cast<const uint8_t*>(block),
                                             static_cast<size_t>(length))))
        return 0;
    ConfigRecordList records;
    // Items are taken in the order of the reply, which matters because the first known one creates
    // the record.
    for (const ConfigItemTableEntry& entry : table.Entries()) {
        std::span<const uint8_t> data;
        if (table.Find(entry.id, data))
            ReadItem(records, entry.id, data);
    }
    return static_cast<int32_t>(records.WriteBlock(
        std::span<uint8_t>(static_cast<uint8_t*>(out), static_cast<size_t>(size))));
}

int32_t CConfigParser_decoder::BuildItems(const void* set, int32_t length, void* out,
                                          int32_t size) {
    if (!set || length <= 0 || !out || size <= 0)
        return 0;
    ConfigBlockTable table;
    if (!table.Load(std::span<const uint8_t>(static_cast<const uint8_t*>(set),
                                             static_cast<size_t>(length))))
        return 0;
    const std::span<uint8_t> output(static_cast<uint8_t*>(out), static_cast<size_t>(size));
    size_t total = 0;
    for (const ConfigBlockEntry& entry : table.Entries()) {
        std::span<const uint8_t> data;
        table.Find(entry.id, data);
        // Stays 0 for an id with no builder, so such a block is passed over without failing the
        // set.
        size_t n = 0;
        if (entry.id == DVRCFG_DECODER_SETTINGS)
            n = BuildSettings(data, output.subspan(total));
        else if (entry.id == DVRCFG_DECODER_NETWORK)
            n = BuildNetwork(data, output.subspan(total));
        if (n == kBuildFailed) {
            // Clears the blocks already placed, so the caller is not left with part of a set that
            // looks complete.
            std::memset(output.data(), 0, total);
            return 0;
        }
        total += n;
    }
    // A total that int32_t cannot hold is reported as 0, not as a negative length.
    return total > INT_MAX ? 0 : static_cast<int32_t>(total);
}
