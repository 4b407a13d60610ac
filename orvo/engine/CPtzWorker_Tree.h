#pragma once
/**
 * The PTZ worker's calls into the device tree, in a unit of their own: the
 * tree's header and the bus's payload header both declare search entries
 * named RecFileEntry, RecEventEntry and RecTimeEntry (different layouts), so
 * no unit may include both. This header uses neither.
 * Threads: any; the tree serialises its SDK calls under its own lock.
 */
#include <cstdint>

class CDeviceTreeManager;

namespace ptz_tree {

/** The program's one tree (CDeviceTreeManager::Instance). */
CDeviceTreeManager& Instance();

/** CDeviceTreeManager::PTZControl. */
int32_t Control(CDeviceTreeManager& tree, uint32_t nodeId, int32_t channel, uint32_t code,
                uint32_t value, uint32_t speed);

/** CDeviceTreeManager::PTZSetCruise with count points of three words each
 *  (preset, speed, dwell) read from words (3 * count words). */
int32_t SetCruise(CDeviceTreeManager& tree, uint32_t nodeId, int32_t channel, uint8_t cruise,
                  const uint32_t* words, uint16_t count);

} // namespace ptz_tree
