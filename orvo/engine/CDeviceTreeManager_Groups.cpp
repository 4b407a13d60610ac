// Channel groups: a name and 4096 slots of channel ids (4096 = empty). Group
// names are unique; a channel stands at most once in a group.
#include "CDeviceTreeManager.h"

#include "os/TextField.h"

#include <algorithm>

using namespace device_tree;

namespace {

// Tests for null first, so FitsField is not handed a null name. The limit is the same kTextSize
// that SetFieldExact later gets for the group's name field.
bool FitsGroupName(const char* text) {
    return text && platform::os::FitsField(text, kTextSize);
}

} // namespace

// Returns the new group's id, or 0 when there is no tree or the name is null, too long or taken.
// The id does not say how the save went.
uint32_t CDeviceTreeManager::AddGroup(const char* name) {
    CScopedLock lock(m_treeLock);
    if (!m_root || !FitsGroupName(name) || GroupNameExists(name))
        return 0;
    GroupRecord group;
    // Groups draw on the manager's shared id counter: at 41 this group gets 41 and the counter
    // moves to 42. An import only ever raises the counter, so ids handed out earlier in the run do
    // not come back.
    group.groupId = m_nextId++;
    platform::os::SetFieldExact(group.name, kTextSize, name);
    m_groups.push_back(group);
    SaveAll();
    return group.groupId;
}

// GroupNameExists gets the name without the group id, so it cannot make an exception for this
// group: giving a group the name it already has returns 0 and saves nothing.
int CDeviceTreeManager::RenameGroup(uint32_t groupId, const char* name) {
    CScopedLock lock(m_treeLock);
    if (!FitsGroupName(name) || GroupNameExists(name))
        return 0;
    auto it = std::find_if(m_groups.begin(), m_groups.end(),
                           [&](const GroupRecord& g) { return g.groupId == groupId; });
    if (it == m_groups.end())
        return 0;
    platform::os::SetFieldExact(it->name, kTextSize, name);
    SaveAll();
    return 1;
}

// An unknown id also returns 1, but the file is written only when a group was erased. Channel
// records stay as they are, since a group holds nothing but their ids.
int CDeviceTreeManager::DeleteGroup(uint32_t groupId) {
    CScopedLock lock(m_treeLock);
    auto it = std::find_if(m_groups.begin(), m_groups.end(),
                           [&](const GroupRecord& g) { return g.groupId == groupId; });
    if (it != m_groups.end()) {
        m_groups.erase(it);
        SaveAll();
    }
    return 1;
}

int CDeviceTreeManager::AddChannelToGroup(uint32_t channelId, uint32_t groupId) {
    CScopedLock lock(m_treeLock);
    // A slot holds a table index: larger channel ids (only a damaged file
    // has them) cannot stand in a group.
    if (channelId >= kChannelCount)
        return 0;
    auto entry = std::find_if(m_channels.begin(), m_channels.end(),
                              [&](const ChannelRecord& c) { return c.channelId == channelId; });
    if (entry == m_channels.end() || entry->IsFree())
        return 0;
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const GroupRecord& g) { return g.groupId == groupId; });
    if (group == m_groups.end())
        return 0;
    // A reference, so that the write below changes the group in m_groups and not a copy.
    auto& slots = group->slots;
    if (std::find(slots.begin(), slots.end(), channelId) != slots.end())
        return 0;
    // The first empty slot is taken, which refills holes left by removals: with slots 7, 4096, 9,
    // adding 12 gives 7, 12, 9.
    auto empty = std::find(slots.begin(), slots.end(), kEmptySlot);
    if (empty == slots.end())
        return 0; // full
    *empty = channelId;
    SaveAll();
    return 1;
}

// Returns 1 and saves even when the group or the channel in it was not found.
int CDeviceTreeManager::RemoveChannelFromGroup(uint32_t channelId, uint32_t groupId) {
    CScopedLock lock(m_treeLock);
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const GroupRecord& g) { return g.groupId == groupId; });
    // The empty mark is no channel id; a search for it would match a free slot.
    if (group != m_groups.end() && channelId != kEmptySlot) {
        auto& slots = group->slots;
        auto it = std::find(slots.begin(), slots.end(), channelId);
        if (it != slots.end())
            *it = kEmptySlot;
    }
    SaveAll();
    return 1;
}
