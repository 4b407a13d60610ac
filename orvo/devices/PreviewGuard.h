#pragma once
/**
 * The questions the device management view puts to the main window before it
 * changes or removes something the side panel may have open for live view,
 * in the order the view asks them, and what the answers mean.
 *
 * - An area (modify, delete): every device below it that is not logged in is
 *   announced as removed (the main window closes its windows); then the area
 *   is asked about; then, for each device below it, every group is asked
 *   about, and an open group holding one of that device's channels refuses.
 * - A device (delete, modify, a channel rename): a device that is not logged
 *   in is only announced; one that is, is asked about, then every group, and
 *   an open group holding one of the channels under test refuses.
 * - An import: each device is asked about and after it every group; any open
 *   device or group refuses. Without devices nothing is asked.
 *
 * Plain code over the tree manager's queries and the questions' interface;
 * GUI thread (the questions are window messages answered synchronously).
 */
#include <cstdint>
#include <span>
#include <vector>

#include "orvo/engine/DeviceTreeRecords.h"

class CDeviceTreeManager;

/** What the main window answers. */
class PreviewQuestions {
public:
    virtual ~PreviewQuestions() = default;
    /** Is a live channel open below this area or device? */
    virtual bool IsNodePreviewed(uint32_t nodeId) = 0;
    /** Is a channel of this group open in the group page? */
    virtual bool IsGroupPreviewed(uint32_t groupId) = 0;
    /** A device that is not logged in: its windows are closed. */
    virtual void DeviceRemoved(uint32_t deviceId) = 0;
    /** Is the device logged in and reachable now (its status)? */
    virtual bool IsDeviceOnline(uint32_t deviceId) = 0;
};

enum class PreviewVerdict {
    Free,       ///< the edit may go on
    DeviceOpen, ///< text 780
    GroupOpen,  ///< text 779
};

/** 0 for Free, else the refusal text. */
int PreviewRefusalTextId(PreviewVerdict verdict);

/** The devices below an area (at any depth), in list order. */
std::vector<uint32_t> DevicesBelow(std::span<const TreeNodeEntry> nodes, uint32_t areaId);
/** The channel ids of the table entries the device owns, by channel number. */
std::vector<uint32_t> DeviceChannelIds(const CDeviceTreeManager& tree, uint32_t deviceId);

PreviewVerdict GuardArea(CDeviceTreeManager& tree, uint32_t areaId, PreviewQuestions& ask);
PreviewVerdict GuardDevice(CDeviceTreeManager& tree, uint32_t deviceId,
                           std::span<const uint32_t> channelsUnderTest, PreviewQuestions& ask);
PreviewVerdict GuardGroup(uint32_t groupId, PreviewQuestions& ask);
PreviewVerdict GuardImport(CDeviceTreeManager& tree, PreviewQuestions& ask);
