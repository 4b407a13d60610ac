// Session queries: what the rest of the program learns about a device's
// login, always under the tree lock.
#include "CDeviceTreeManager.h"

#include "CDeviceNode.h"

// Takes no lock itself: the caller must hold m_treeLock and finish with the pointer before
// releasing it. Null means an unknown node or a device without session data.
const DeviceSession* CDeviceTreeManager::LockedSession(uint32_t nodeId) const {
    const CDeviceNode* device = FindDevice(nodeId);
    return device ? device->GetData() : nullptr;
}

uint32_t CDeviceTreeManager::GetDeviceHandle(uint32_t nodeId) const {
    CScopedLock lock(m_treeLock);
    const DeviceSession* s = LockedSession(nodeId);
    return s ? s->deviceHandle : 0;
}

// Without a session the answer is -1, not the 0 that GetDeviceHandle gives, so callers must test
// the two differently.
int32_t CDeviceTreeManager::GetLoginId(uint32_t nodeId) const {
    CScopedLock lock(m_treeLock);
    const DeviceSession* s = LockedSession(nodeId);
    return s ? static_cast<int32_t>(s->loginId) : -1;
}

// Read from the node rather than its session, so it needs no session data.
uint32_t CDeviceTreeManager::GetDeviceTypeField(uint32_t nodeId) const {
    CScopedLock lock(m_treeLock);
    const CDeviceNode* device = FindDevice(nodeId);
    return device ? device->GetDeviceKind() : 0;
}

// Compares login ids, not the deviceHandle field; 0 means no match.
uint32_t CDeviceTreeManager::FindDeviceByHandle(int32_t loginId) const {
    CScopedLock lock(m_treeLock);
    if (!m_root)
        return 0;
    uint32_t found = 0;
    m_root->ForEach([&](CTreeNode& n) {
        const CDeviceNode* d = n.AsDevice();
        if (d && d->GetData() && static_cast<int32_t>(d->GetData()->loginId) == loginId)
            found = d->GetId(); // the last in tree order wins
    });
    return found;
}

// Unlike the queries above, this touches no tree node and takes no lock.
uint32_t CDeviceTreeManager::GetLastError() const {
    return SORVANE::SORVANE_GetLastError();
}
