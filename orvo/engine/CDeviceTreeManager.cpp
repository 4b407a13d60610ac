// The tree manager's object, loading and unloading, queries and the session
// hooks of the reconnect thread. Edits: CDeviceTreeManager_Edits.cpp and
// CDeviceTreeManager_Groups.cpp; the file: CDeviceTreeManager_File.cpp.
#include "CDeviceTreeManager.h"

#include "CDeviceNode.h"
#include "CRegionNode.h"
#include "os/TextField.h"

#include <cstring>

using namespace device_tree;
using platform::os::FieldText;

namespace {

// A null pointer becomes an empty view, because building a string_view from null is undefined.
std::string_view Text(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

} // namespace

// The static local is built once, on the first call, even when several threads race to it. It is
// destroyed at program exit, which is when the destructor's rules about the SDK matter.
CDeviceTreeManager* CDeviceTreeManager::Instance() {
    static CDeviceTreeManager instance;
    return &instance;
}

// The table gets its full kChannelCount entries here, so indexing by channel id is valid before
// any tree is loaded.
CDeviceTreeManager::CDeviceTreeManager() : m_channels(kChannelCount) {
    CriticalSectionInit(&m_treeLock);
}

CDeviceTreeManager::CDeviceTreeManager(std::filesystem::path file)
    : m_defaultPath(false), m_channels(kChannelCount) {
    m_file.path = std::move(file);
    CriticalSectionInit(&m_treeLock);
}

CDeviceTreeManager::~CDeviceTreeManager() {
    // A reconnect thread still running is stopped and joined, never abandoned.
    StopReconnectThread();
    // At process exit the SDK may be gone already: sessions still here are
    // only freed, not logged out.
    m_sessionCloser = nullptr;
    UnloadTree();
    // UnloadTree takes this lock, so it can be destroyed only after that call.
    DestroyLock(&m_treeLock);
}

void CDeviceTreeManager::SetSessionCloser(DeviceSessionCloser* closer) {
    // The lock keeps the closer from changing halfway through a session drop on another thread.
    CScopedLock lock(m_treeLock);
    m_sessionCloser = closer;
}

std::filesystem::path CDeviceTreeManager::FilePath() const {
    return m_defaultPath ? DeviceTreeFile::DefaultPath() : m_file.path;
}

// Takes no lock itself: the caller must hold m_treeLock for as long as it uses the pointer, since
// an edit or unload deletes nodes. Id 0 finds the root.
CTreeNode* CDeviceTreeManager::FindNode(uint32_t id) const {
    return m_root ? m_root->FindById(id) : nullptr;
}

CDeviceNode* CDeviceTreeManager::FindDevice(uint32_t id) const {
    CTreeNode* node = FindNode(id);
    return node ? node->AsDevice() : nullptr;
}

// --- Loading ------------------------------------------------------------------

int CDeviceTreeManager::LoadTree() {
    // Held during the file read too, so other threads wait and then see either the old set or the
    // new one.
    CScopedLock lock(m_treeLock);
    auto root = std::make_unique<CTreeNode>(0);
    std::vector<GroupRecord> groups;
    std::vector<ChannelRecord> table = m_channels; // changed only when the load succeeds
    uint32_t nextId = 0;
    if (!LoadDeviceTree(root.get(), &groups, table, &nextId))
        return 0; // m_lastLoadResult says why; memory unchanged
    // Runs only after the read succeeded, so a failed load leaves the running logins alone. The
    // old nodes must still exist here, as they carry the sessions and handles.
    if (m_root)
        DropAllSessions(*m_root, true);
    m_root = std::move(root);
    m_groups = std::move(groups);
    m_channels = std::move(table);
    // The load reports the largest id in use, so the counter starts one above it: 100007 read
    // gives 100008 to the next node.
    m_nextId = nextId + 1;
    return 1;
}

// Expects the tree lock to be held. Taking the data out leaves the node without a session at once;
// the session object itself lives until this function returns, after both closer calls.
void CDeviceTreeManager::DropSession(CDeviceNode& device, bool nodeLeaves) {
    std::unique_ptr<DeviceSession> session = device.TakeData();
    uint32_t handle = device.GetDeviceHandle();
    if (session) {
        if (m_sessionCloser)
            m_sessionCloser->Logout(*session);
        // The node may have no cached handle while its session does; without this fallback that
        // handle would not be destroyed below.
        if (handle == 0)
            handle = session->deviceHandle;
    }
    // Logout comes first because the login was made on this handle. When the node stays, as after
    // ModifyDevice, the handle is kept for the next login.
    if (nodeLeaves && handle != 0) {
        if (m_sessionCloser)
            m_sessionCloser->DestroyDeviceHandle(handle);
        device.SetDeviceHandle(0);
    }
}

void CDeviceTreeManager::DropAllSessions(CTreeNode& top, bool nodesLeave) {
    // The walk below covers only the nodes under top, so top is handled separately.
    if (CDeviceNode* device = top.AsDevice())
        DropSession(*device, nodesLeave);
    top.ForEach([&](CTreeNode& n) {
        if (CDeviceNode* device = n.AsDevice())
            DropSession(*device, nodesLeave);
    });
}

void CDeviceTreeManager::UnloadTree() {
    CScopedLock lock(m_treeLock);
    if (m_root) {
        // Sessions must go before the nodes, because the closer needs the login data and handles
        // stored in them.
        DropAllSessions(*m_root, true);
        m_root.reset();
    }
    m_groups.clear();
}

bool CDeviceTreeManager::IsLoaded() const {
    CScopedLock lock(m_treeLock);
    return m_root != nullptr;
}

DeviceTreeResult CDeviceTreeManager::LastLoadResult() const {
    CScopedLock lock(m_treeLock);
    return m_lastLoadResult;
}

DeviceTreeResult CDeviceTreeManager::LastSaveResult() const {
    CScopedLock lock(m_treeLock);
    return m_lastSaveResult;
}

// --- Queries -------------------------------------------------------------------

uint32_t CDeviceTreeManager::GetNodeType(uint32_t id) const {
    CScopedLock lock(m_treeLock);
    CTreeNode* node = FindNode(id);
    // The root can be found by id 0 but is no region of the operator's, so it is reported like an
    // unknown id.
    if (!node || node == m_root.get())
        return kNodeOther;
    return node->GetNodeType();
}

int CDeviceTreeManager::GetDeviceInfo(uint32_t id, DeviceRecord* out) const {
    CScopedLock lock(m_treeLock);
    const CDeviceNode* device = FindDevice(id);
    if (!device || !out)
        return 0;
    *out = device->ToRecord(device->GetParent() ? device->GetParent()->GetId() : 0);
    return 1;
}

int CDeviceTreeManager::GetAllNodes(std::vector<TreeNodeEntry>* list) const {
    CScopedLock lock(m_treeLock);
    if (!m_root || !list)
        return 0;
    m_root->ForEach([&](CTreeNode& n) {
        TreeNodeEntry e;
        // Top-level nodes report parent 0, the root's own id; the root gets no entry.
        e.parentId = n.GetParent() ? n.GetParent()->GetId() : 0;
        e.nodeId = n.GetId();
        e.nodeType = n.GetNodeType();
        platform::os::SetFieldExact(e.name, kTextSize, n.GetName());
        list->push_back(e);
    });
    return 1;
}

int CDeviceTreeManager::GetChannel(uint32_t channelId, ChannelRecord* out) const {
    CScopedLock lock(m_treeLock);
    for (const ChannelRecord& c : m_channels) {
        // Compares the stored id and not the index. A null out turns the call into a plain
        // existence test.
        if (c.channelId == channelId) {
            if (out)
                *out = c;
            return 1;
        }
    }
    return 0;
}

int CDeviceTreeManager::GetDeviceChannels(uint32_t deviceId, std::span<ChannelRecord> out) const {
    CScopedLock lock(m_treeLock);
    int highest = 0;
    for (const ChannelRecord& c : m_channels) {
        // Released entries have deviceId 0, so without the IsFree test a query for device 0 would
        // match them.
        if (c.deviceId != deviceId || c.IsFree())
            continue;
        if (c.channelNumber < out.size())
            out[c.channelNumber] = c;
        // Counts entries that did not fit in out as well. With channel numbers 0 and 5 the result
        // is 6, and out[1] to out[4] are left as the caller had them.
        highest = std::max(highest, static_cast<int>(c.channelNumber) + 1);
    }
    return highest == 0 ? 1 : highest;
}

int CDeviceTreeManager::GetGroups(std::vector<GroupRecord>* list) const {
    CScopedLock lock(m_treeLock);
    if (list)
        list->insert(list->end(), m_groups.begin(), m_groups.end());
    return 1;
}

int CDeviceTreeManager::GetGroupChannels(uint32_t groupId, std::span<ChannelRecord> out) const {
    CScopedLock lock(m_treeLock);
    for (const GroupRecord& g : m_groups) {
        if (g.groupId != groupId)
            continue;
        // The output is packed: slots 5, 4096, 9 give entries 5 and 9 in out[0] and out[1], and
        // the result is 2. A group without channels returns 0, just like an unknown group.
        size_t copied = 0;
        for (uint32_t slot : g.slots) {
            if (copied >= out.size())
                break;
            // A slot is a table index; empty (4096) and anything larger is skipped.
            if (slot >= kChannelCount)
                continue;
            out[copied++] = m_channels[slot];
        }
        return static_cast<int>(copied);
    }
    return 0;
}

int CDeviceTreeManager::RegionNameExists(uint32_t parentId, const char* name) const {
    CScopedLock lock(m_treeLock);
    const CTreeNode* parent = FindNode(parentId);
    if (!parent || !name)
        return 0;
    for (const CTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
        // Only direct children that are regions count, so a device of the same name does not
        // clash.
        if (c->AsRegion() && c->GetName() == name)
            return 1;
    }
    return 0;
}

int CDeviceTreeManager::DeviceNameExists(uint32_t parentId, const char* name) const {
    CScopedLock lock(m_treeLock);
    const CTreeNode* parent = FindNode(parentId);
    if (!parent || !name)
        return 0;
    for (const CTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->AsDevice() && c->GetName() == name)
            return 1;
    }
    return 0;
}

int CDeviceTreeManager::DeviceAddressExists(const char* address, uint16_t port) const {
    return FindDeviceByAddress(address, port) != 0 ? 1 : 0;
}

uint32_t CDeviceTreeManager::FindDeviceByAddress(const char* address, uint16_t port) const {
    CScopedLock lock(m_treeLock);
    if (!m_root || !address)
        return 0;
    uint32_t found = 0;
    // The walk is not cut short, so a later match overwrites an earlier one.
    m_root->ForEach([&](CTreeNode& n) {
        const CDeviceNode* d = n.AsDevice();
        if (d && d->GetPort() == port && d->GetAddress() == Text(address))
            found = d->GetId();
    });
    return found;
}

int CDeviceTreeManager::GroupNameExists(const char* name) const {
    CScopedLock lock(m_treeLock);
    if (!name)
        return 0;
    for (const GroupRecord& g : m_groups) {
        if (g.Name() == name)
            return 1;
    }
    return 0;
}

// --- Sessions ---------------------------------------------------------------------

int CDeviceTreeManager::SetNodeDeviceHandle(uint32_t deviceId, uint32_t deviceHandle) {
    CScopedLock lock(m_treeLock);
    CDeviceNode* device = FindDevice(deviceId);
    if (!device)
        return 0;
    // This cached handle is the one DropSession destroys when the node leaves the tree.
    device->SetDeviceHandle(deviceHandle);
    return 1;
}

int CDeviceTreeManager::AttachSession(uint32_t deviceId, std::unique_ptr<DeviceSession>* session) {
    CScopedLock lock(m_treeLock);
    CDeviceNode* device = FindDevice(deviceId);
    // All checks come before the move, so on failure the caller still owns the session. Replacing
    // an existing one would lose its login without a logout.
    if (!session || !*session || !device || device->GetData())
        return 0;
    device->SetData(std::move(*session));
    return 1;
}

bool CDeviceTreeManager::HasSession(uint32_t deviceId) const {
    CScopedLock lock(m_treeLock);
    const CDeviceNode* device = FindDevice(deviceId);
    // The answer holds only for the moment of the call; AttachSession checks again under its own
    // lock.
    return device && device->GetData();
}
