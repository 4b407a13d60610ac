#pragma once
/**
 * The alarm linkage structures that the alarm-input (0x803-0x805), motion
 * (0x903-0x905) and video-loss (0xB02-0xB04) records share: the 12-byte
 * handling record, the 32-byte channel masks and the per-channel PTZ linkage
 * table, with their device rows. Pure code; one parse or build at a time.
 */
#include <cstddef>
#include <cstdint>

#include "ConfigConversion.h"

namespace alarm_linkage {

/** Device entry of one PTZ linkage action (8 bytes per channel). */
constexpr size_t kPtzDeviceEntrySize = 8;

/** Public PTZ linkage entry (4 bytes) from its 8-byte device entry: the
 *  first of bytes 2, 5 and 6 that is set decides preset, patrol or pattern. */
void PtzEntryFromDevice(uint8_t* entry, std::span<const uint8_t> device);
/** The 8-byte device entry of a public entry; all zero for kind 0 or unknown. */
void DeviceFromPtzEntry(uint8_t* device, const uint8_t* entry);

/** Reads a PTZ linkage item: one record of channels x 4 bytes per row of
 *  channels x 8 device bytes (rows = whole rows the item holds). */
void ReadPtzTable(ItemReadContext& ctx, uint32_t configId);
/** Writes `rows` PTZ linkage records as item `item` ({item, rows x channels,
 *  8 x rows x channels, 8}); kBuildFailed when the block lacks records or the
 *  item would pass 65535 bytes. */
size_t BuildPtzTable(BlockBuildContext& ctx, DvrItemId item, uint32_t rows);

/** Copies the 8 bytes of each row into the record of its row at offset. */
void ReadMaskRows(ItemReadContext& ctx, uint32_t configId, size_t recordSize, size_t offset);
/** Writes the two channel-mask items of `rows` 32-byte records: recordItem
 *  from offset 16, then snapItem from offset 0. */
size_t BuildTriggers(BlockBuildContext& ctx, DvrItemId recordItem, DvrItemId snapItem,
                     uint32_t rows);

/** Reads one u32 per row into a byte field of the 12-byte handling record. */
void ReadHandlingByte(ItemReadContext& ctx, uint32_t configId, size_t offset);
/** Reads a u64 per row as the full-screen channel: its lowest set bit, 255
 *  for none. */
void ReadFullScreen(ItemReadContext& ctx, uint32_t configId);
/** Reads a u64 output mask per row: the low half into the u32 at 4, the high
 *  half into the u32 at 8 when keepHigh, else 0 there. */
void ReadOutputMask(ItemReadContext& ctx, uint32_t configId, bool keepHigh);

/** A field of the handling record and the device item that carries it. */
enum class HandlingField { kBuzzer, kOutputs, kFullScreen, kMail };
struct HandlingItem {
    DvrItemId id;
    HandlingField field;
};
/**
 * Writes the four handling items of `rows` 12-byte records in the order
 * given: buzzer and mail as u32, the full-screen channel as a one-bit u64 (0
 * for none), the output mask as a u64 whose high half is the u32 at 8 when
 * keepHigh, else 0.
 */
size_t BuildHandling(BlockBuildContext& ctx, uint32_t rows, const HandlingItem (&items)[4],
                     bool keepHigh);

} // namespace alarm_linkage
