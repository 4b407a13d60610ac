#pragma once
/**
 * The version-3 map from a public DvrConfigId to the device items that make
 * up its block, in request order, and the window counts of the output split
 * modes. Pure code; any thread.
 */
#include <cstddef>
#include <cstdint>

#include "config/ConfigItemBlock.h"

/** The device items of one DvrConfigId. */
struct ConfigItemList {
    /** PTZ preset and cruise items are per channel, one item id per channel;
     *  their ids leave room for this many channels. */
    static constexpr uint32_t kMaxPtzChannels = 64;
    static constexpr size_t kCapacity = kMaxPtzChannels;

    DvrItemId ids[kCapacity] = {};
    size_t count = 0;
};

/**
 * Items of id for a device with this many channels; count 0 for an id without
 * items (0xA01, 0xA02, 0xB01, 0xC02, 0xC04 and unknown ids). 0xD02 and 0xD03
 * list 0xF800 + n and 0xF840 + n for each channel n below 64.
 */
ConfigItemList ConfigItemIdsV3(uint32_t id, uint32_t channels);

/** Windows of an output split mode; 1 for any mode not listed (0x10000 among them). */
uint32_t SplitModeWindowCount(uint32_t mode);
