#pragma once
/**
 * Every version-3 conversion, found by device item id (reading) or by
 * DvrConfigId (building). Each record group lists its conversions in its own
 * file; this registry joins the groups.
 */
#include <span>

#include "ConfigConversion.h"

/** Reading conversion of a device item, or null when the item has none. */
const ItemConversion* FindItemConversion(DvrItemId id);
/** Building conversion of a DvrConfigId, or null when the id has none. */
const BlockConversion* FindBlockConversion(uint32_t id);
/** Conversions that run after the item's own on every entry, repeated ids
 *  included (the PTZ preset and cruise items): one with id 0 sees every
 *  entry, any other only the entries of its id. */
std::span<const ItemConversion> PostItemConversions();

// The groups.
std::span<const ItemConversion> SystemItemConversions();
std::span<const BlockConversion> SystemBlockConversions();
std::span<const ItemConversion> OutputItemConversions();
std::span<const BlockConversion> OutputBlockConversions();
std::span<const ItemConversion> EncodingItemConversions();
std::span<const BlockConversion> EncodingBlockConversions();
std::span<const ItemConversion> NetworkItemConversions();
std::span<const BlockConversion> NetworkBlockConversions();
std::span<const ItemConversion> UserItemConversions();
std::span<const BlockConversion> UserBlockConversions();
std::span<const ItemConversion> AlarmItemConversions();
std::span<const BlockConversion> AlarmBlockConversions();
std::span<const ItemConversion> OtherAlarmItemConversions();
std::span<const BlockConversion> OtherAlarmBlockConversions();
std::span<const ItemConversion> PtzItemConversions();
std::span<const BlockConversion> PtzBlockConversions();
std::span<const ItemConversion> PtzPostItemConversions();

/** Highest frame rate from a capability item's value: (value + 2) / 5 for
 *  kind 1, (value + 3) / 6 for any other kind; at least 1, at most 255. */
uint32_t FrameRateFromDevice(uint32_t value, uint32_t kind);
