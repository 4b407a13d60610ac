// Edits of the tree and of the channel table. Each holds the tree lock for
// its whole run (checks, id step and change together, so two threads cannot
// both pass a uniqueness check) and ends with a save of the whole set.
#include "CDeviceTreeManager.h"

#include "CDeviceNode.h"
#include "CRegionNode.h"
#include "os/TextField.h"

#include <algorithm>
#include <cstdio>

using namespace device_tree;
using platform::os::FitsField;

namespace {

bool Fits(const char* text) {
    return text && FitsField(text, kTextSize);
}

// A region may sit at the top level (below the root) or in a region.
bool CanHoldRegion(const CTreeNode* parent) {
    return parent && !parent->AsDevice();
}

} // namespace

int CDeviceTreeManager::SaveAll() {
    return SaveDeviceTree(m_root.get(), m_groups, m_channels);
}

uint32_t CDeviceTreeManager::AddRegion(uint32_t parentId, const char* name) {
    CScopedLock lock(m_treeLock);
    if (!m_root)
        return 0;
    const uint32_t id = m_nextId++; // taken also when the add fails
    CTreeNode* parent = FindNode(parentId);
    if (!CanHoldRegion(parent) || !Fits(name) || RegionNameExists(parentId, name))
        return 0;
    // Regions come before the devices of their parent.
    const CRegionNode region(name, id);
    if (CTreeNode* firstDevice = parent->FindFirstChildOfType(kNodeDevice))
        parent->InsertBefore(firstDevice, region);
    else
        parent->AppendChild(region);
    SaveAll();
    return id;
}

uint32_t CDeviceTreeManager::AddDevice(uint32_t parentId, const char* name, const char* address,
                                       uint16_t port, const char* user, const char* password,
                                       uint32_t channelCount, uint32_t deviceKind) {
    if (parentId == 0)
        return 0; // a device cannot sit at the top level
    CScopedLock lock(m_treeLock);
    CTreeNode* parent = FindNode(parentId);
    if (!parent || !parent->AsRegion())
        return 0;
    if (!Fits(name) || !Fits(address) || !Fits(user) || !Fits(password))
        return 0;
    // The channel number is one byte: more than 256 channels cannot be numbered.
    if (channelCount > kMaxDeviceChannels)
        return 0;
    if (DeviceNameExists(parentId, name) || DeviceAddressExists(address, port))
        return 0;

    const uint32_t id = m_nextId++; // used up also when no entry is free
    // Every channel needs its entry: a device with fewer entries than its
    // count would show channels that cannot be opened.
    const auto freeEntries = static_cast<uint32_t>(std::count_if(
        m_channels.begin(), m_channels.end(), [](const ChannelRecord& c) { return c.IsFree(); }));
    if (channelCount == 0 || freeEntries < channelCount)
        return 0;
    CDeviceNode device(name, id);
    device.SetAddress(address, port);
    device.SetCredentials(user, password);
    device.SetChannelCount(static_cast<uint16_t>(channelCount));
    device.SetDeviceKind(deviceKind);

    uint32_t taken = 0;
    for (uint32_t i = 0; i < kChannelCount && taken < channelCount; ++i) {
        ChannelRecord& c = m_channels[i];
        if (!c.IsFree())
            continue;
        c.deviceId = id;
        c.channelNumber = static_cast<uint8_t>(taken);
        c.channelId = i;
        char text[kTextSize];
        std::snprintf(text, sizeof text, "channel %02u", taken + 1);
        platform::os::SetFieldExact(c.name, kTextSize, text);
        ++taken;
    }
    parent->AppendChild(device);
    SaveAll();
    return id;
}

int CDeviceTreeManager::ModifyRegion(uint32_t regionId, const char* name) {
    CScopedLock lock(m_treeLock);
    CTreeNode* node = FindNode(regionId);
    if (!node || !node->AsRegion() || !Fits(name))
        return 0;
    const uint32_t parentId = node->GetParent()->GetId();
    if (node->GetName() != name && RegionNameExists(parentId, name))
        return 0;
    node->SetName(name);
    SaveAll();
    return 1;
}

int CDeviceTreeManager::ModifyDevice(uint32_t deviceId, const char* name, const char* address,
                                     uint16_t port, const char* user, const char* password) {
    CScopedLock lock(m_treeLock);
    CDeviceNode* device = FindDevice(deviceId);
    if (!device || !Fits(name) || !Fits(address) || !Fits(user) || !Fits(password))
        return 0;
    const uint32_t parentId = device->GetParent()->GetId();
    if (device->GetName() != name && DeviceNameExists(parentId, name))
        return 0;
    const bool addressChanged = device->GetAddress() != address || device->GetPort() != port;
    if (addressChanged && DeviceAddressExists(address, port))
        return 0;
    const bool loginChanged =
        addressChanged || device->GetUser() != user || device->GetPassword() != password;
    device->SetName(name);
    device->SetAddress(address, port);
    device->SetCredentials(user, password);
    // New connection settings: the old login ends; the reconnect thread logs
    // the device in again with the same device handle.
    if (loginChanged)
        DropSession(*device, false);
    SaveAll();
    return 1;
}

void CDeviceTreeManager::ReleaseDeviceChannels(CDeviceNode& device) {
    const uint32_t id = device.GetId();
    for (ChannelRecord& c : m_channels) {
        if (c.deviceId != id)
            continue;
        c.deviceId = 0;
        for (GroupRecord& g : m_groups) {
            for (uint32_t& slot : g.slots) {
                if (slot == c.channelId)
                    slot = kEmptySlot;
            }
        }
    }
    DropSession(device, true);
}

int CDeviceTreeManager::DeleteDevice(uint32_t id) {
    CScopedLock lock(m_treeLock);
    CTreeNode* node = FindNode(id);
    if (!node || !node->GetParent())
        return 0; // nothing, or the root
    // The node itself and every device below it give their channels back.
    if (CDeviceNode* device = node->AsDevice())
        ReleaseDeviceChannels(*device);
    node->ForEach([&](CTreeNode& n) {
        if (CDeviceNode* device = n.AsDevice())
            ReleaseDeviceChannels(*device);
    });
    node->GetParent()->RemoveChild(node);
    SaveAll();
    return 1;
}

int CDeviceTreeManager::DeleteNode(uint32_t regionId) {
    return DeleteDevice(regionId);
}

int CDeviceTreeManager::RenameChannel(uint32_t channelId, const char* name) {
    CScopedLock lock(m_treeLock);
    if (channelId >= kChannelCount || m_channels[channelId].channelId != channelId || !Fits(name))
        return 0;
    platform::os::SetFieldExact(m_channels[channelId].name, kTextSize, name);
    SaveAll();
    return 1;
}
