#pragma once
/**
 * The search worker's calls into the device tree.
 * Results come back as the bus's wire entries: RecFileEntry 28 bytes,
 * RecEventEntry 20, RecTimeEntry 16, dates one u32 each, little-endian.
 * Threads: any; the tree holds its lock for each search loop.
 */
#include <cstdint>
#include <span>
#include <vector>

class CDeviceTreeManager;

namespace search_tree {

CDeviceTreeManager& Instance();

/** The recording days of a device: {u8, u8, u16} per day as one u32. */
void FindRecDates(CDeviceTreeManager& tree, uint32_t nodeId, std::vector<uint8_t>* out);
/** Appends the entries found for one channel (none without a session). */
void FindFiles(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
               uint32_t end, std::vector<uint8_t>* out);
void FindEvents(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t eventType,
                uint32_t start, uint32_t end, std::vector<uint8_t>* out);
void FindTimes(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
               uint32_t end, std::vector<uint8_t>* out);

enum FileCommand { FILE_LOCK, FILE_UNLOCK, FILE_DELETE };
/** Runs the command on one device for entries of seven words each (the
 *  RecFileEntry words); the wrapper's result (0 without a session). */
int32_t RunFileCommand(CDeviceTreeManager& tree, FileCommand command, uint32_t nodeId,
                       std::span<const uint32_t> entryWords);

} // namespace search_tree
