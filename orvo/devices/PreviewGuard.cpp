/*
 * Decides whether a tree edit or an import may go on while live views are open. The guards for
 * areas, devices and imports combine data from the tree manager with answers from PreviewQuestions
 * and stop at the first refusal; AskGroups is the group check they share. DeviceRemoved has an
 * effect outside this code, so the order of the calls matters.
 */
#include "PreviewGuard.h"

#include <algorithm>
#include <unordered_map>

#include "orvo/engine/CDeviceTreeManager.h"

namespace {

// Asks about every group in the manager's order; an open one that holds one of
// the channels refuses. With refuseAnyOpen, any open group refuses.
PreviewVerdict AskGroups(CDeviceTreeManager& tree, std::span<const uint32_t> channels,
                         bool refuseAnyOpen, PreviewQuestions& ask) {
    std::vector<GroupRecord> groups;
    tree.GetGroups(&groups);
    // One buffer serves every group; only the first n entries are read after each query.
    std::vector<ChannelRecord> members(device_tree::kGroupSlotCount);
    for (const GroupRecord& g : groups) {
        if (!ask.IsGroupPreviewed(g.groupId))
            continue;
        // Returns before the members are fetched, which is why GuardImport can pass an empty
        // channel list.
        if (refuseAnyOpen)
            return PreviewVerdict::GroupOpen;
        const int n = tree.GetGroupChannels(g.groupId, members);
        for (int i = 0; i < n; ++i) {
            if (std::find(channels.begin(), channels.end(), members[i].channelId) != channels.end())
                return PreviewVerdict::GroupOpen;
        }
    }
    return PreviewVerdict::Free;
}

} // namespace

int PreviewRefusalTextId(PreviewVerdict verdict) {
    switch (verdict) {
    case PreviewVerdict::DeviceOpen:
        return 780;
    case PreviewVerdict::GroupOpen:
        return 779;
    case PreviewVerdict::Free:
        break;
    }
    return 0;
}

std::vector<uint32_t> DevicesBelow(std::span<const TreeNodeEntry> nodes, uint32_t areaId) {
    // Only areas are entered, so a climb ends at the first parent that is not an area. If an id
    // occurs twice, emplace keeps the first parent.
    std::unordered_map<uint32_t, uint32_t> areaParent;
    for (const TreeNodeEntry& n : nodes)
        if (n.nodeType == device_tree::kNodeRegion)
            areaParent.emplace(n.nodeId, n.parentId);
    std::vector<uint32_t> below;
    for (const TreeNodeEntry& n : nodes) {
        if (n.nodeType != device_tree::kNodeDevice)
            continue;
        // Up through the areas; a list never nests deeper than it is long.
        uint32_t at = n.parentId;
        // The bound also ends a climb through areas that form a loop. For a device in area 5,
        // itself in area 2, a search for 2 tries 5 and then 2.
        for (size_t steps = 0; steps <= nodes.size(); ++steps) {
            if (at == areaId) {
                below.push_back(n.nodeId);
                break;
            }
            const auto up = areaParent.find(at);
            if (up == areaParent.end())
                break;
            at = up->second;
        }
    }
    return below;
}

std::vector<uint32_t> DeviceChannelIds(const CDeviceTreeManager& tree, uint32_t deviceId) {
    std::vector<ChannelRecord> records(device_tree::kMaxDeviceChannels);
    const int n = tree.GetDeviceChannels(deviceId, records);
    std::vector<uint32_t> ids;
    for (int i = 0; i < n && i < static_cast<int>(records.size()); ++i) {
        // Numbers the device does not own stay zeroed: no channel id of theirs.
        if (records[i].deviceId == deviceId)
            ids.push_back(records[i].channelId);
    }
    return ids;
}

PreviewVerdict GuardArea(CDeviceTreeManager& tree, uint32_t areaId, PreviewQuestions& ask) {
    std::vector<TreeNodeEntry> nodes;
    tree.GetAllNodes(&nodes);
    const std::vector<uint32_t> devices = DevicesBelow(nodes, areaId);
    // This runs before any refusal, so offline devices are announced even when the area turns out
    // to be open.
    for (uint32_t d : devices)
        if (!ask.IsDeviceOnline(d))
            ask.DeviceRemoved(d);
    if (ask.IsNodePreviewed(areaId))
        return PreviewVerdict::DeviceOpen;
    // Offline devices take part here too, unlike in GuardDevice. An area with no devices below it
    // asks about no group.
    for (uint32_t d : devices) {
        const PreviewVerdict v = AskGroups(tree, DeviceChannelIds(tree, d), false, ask);
        if (v != PreviewVerdict::Free)
            return v;
    }
    return PreviewVerdict::Free;
}

PreviewVerdict GuardDevice(CDeviceTreeManager& tree, uint32_t deviceId,
                           std::span<const uint32_t> channelsUnderTest, PreviewQuestions& ask) {
    if (!ask.IsDeviceOnline(deviceId)) {
        ask.DeviceRemoved(deviceId);
        return PreviewVerdict::Free;
    }
    if (ask.IsNodePreviewed(deviceId))
        return PreviewVerdict::DeviceOpen;
    // With an empty channelsUnderTest the groups are still asked about, but none can refuse.
    return AskGroups(tree, channelsUnderTest, false, ask);
}

PreviewVerdict GuardGroup(uint32_t groupId, PreviewQuestions& ask) {
    return ask.IsGroupPreviewed(groupId) ? PreviewVerdict::GroupOpen : PreviewVerdict::Free;
}

PreviewVerdict GuardImport(CDeviceTreeManager& tree, PreviewQuestions& ask) {
    std::vector<TreeNodeEntry> nodes;
    tree.GetAllNodes(&nodes);
    for (const TreeNodeEntry& n : nodes) {
        if (n.nodeType != device_tree::kNodeDevice)
            continue;
        if (ask.IsNodePreviewed(n.nodeId))
            return PreviewVerdict::DeviceOpen;
        // Inside the loop on purpose of order: an open group is reported after the first device's
        // question, even if a later device is open as well.
        const PreviewVerdict v = AskGroups(tree, {}, true, ask);
        if (v != PreviewVerdict::Free)
            return v;
    }
    return PreviewVerdict::Free;
}
