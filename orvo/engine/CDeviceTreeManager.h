#pragma once
/**
 * The one object that holds the operator's device tree (areas and devices),
 * the table of 4096 channel entries through which every channel is named (a
 * channel id is the index of its entry), and the channel groups. Every change
 * is written to config/rgn_dev.bin at once, whole, through a temporary file
 * and a rename, with mode 0600 (the device records hold login passwords; they
 * are kept as text because the file is also the device-list export, and they
 * are never logged).
 *
 * Results follow the program's habit: 1 (or a new id) for success, 0 for
 * failure, unless a member says otherwise. Texts (names, address, user,
 * password) must fit their 64-byte fields with the terminator (63 bytes);
 * longer ones are refused. Comparisons are exact and case-sensitive.
 *
 * Rules: region names are unique among the regions of one parent, device
 * names among the devices of one parent, (address, port) among all devices.
 * Devices sit in regions; regions at the top level or in regions; among the
 * children of a region, regions come before devices. Node and group ids come
 * from one counter and are never reused.
 *
 * Threads: any. Every member takes the tree lock, a re-entrant critical
 * section, so members may call one another; SetConfigDeviceId and
 * GetConfigDeviceId take none. The DeviceSessionCloser is called with the
 * lock held.
 *
 * The device sessions, the reconnect thread and the device-SDK wrappers join
 * as members in their own source files (CDeviceTreeManager_Sessions.cpp and
 * the like): they use m_treeLock, the reconnect thread fields, the node's
 * cached device handle (SetNodeDeviceHandle), its DeviceSession node data
 * (AttachSession) and a DeviceSessionCloser that ends SDK logins.
 */
#include "CTreeNode.h"
#include "DeviceSdkTypes.h"
#include "DeviceSession.h"
#include "DeviceTreeFile.h"
#include "DeviceTreeRecords.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

class CDeviceNode;

class CDeviceTreeManager {
public:
    /** The program's one manager, made on first use. */
    static CDeviceTreeManager* Instance();

    /** A manager of config/rgn_dev.bin in the program folder (looked up at
     *  every load and save). No tree loaded, next id 100000. */
    CDeviceTreeManager();
    /** A manager of the given file (tests, tools). */
    explicit CDeviceTreeManager(std::filesystem::path file);
    /** The tree should have been unloaded; sessions left are freed without
     *  the closer (the SDK may be cleaned up already). */
    ~CDeviceTreeManager();
    CDeviceTreeManager(const CDeviceTreeManager&) = delete;
    CDeviceTreeManager& operator=(const CDeviceTreeManager&) = delete;

    /** Ends SDK logins of dropped sessions; not owned, may be null (then a
     *  dropped session is only freed). */
    void SetSessionCloser(DeviceSessionCloser* closer);

    // --- Loading ------------------------------------------------------------
    /**
     * Reads the file into a new tree, groups and table. A missing file is
     * created empty (the load then succeeds). A damaged file or a folder or
     * create failure: 0, with LastLoadResult saying why; the tree, groups and
     * table in memory stay as they were (also no tree when none was loaded).
     * Replacing a loaded tree drops its sessions as UnloadTree does.
     */
    int LoadTree();
    /** Drops every session, deletes the tree, empties the group list. The
     *  channel table keeps what it holds. */
    void UnloadTree();
    bool IsLoaded() const;
    DeviceTreeResult LastLoadResult() const;
    DeviceTreeResult LastSaveResult() const;

    // --- Queries --------------------------------------------------------------
    /** 0 region, 1 device, 2 when no tree is loaded or the id names no node. */
    uint32_t GetNodeType(uint32_t id) const;
    /** 1 and the device's settings; 0 when the id names no device. */
    int GetDeviceInfo(uint32_t id, DeviceRecord* out) const;
    /** Appends one entry per region and device in tree order; 0 when no tree. */
    int GetAllNodes(std::vector<TreeNodeEntry>* list) const;
    /** 1 and the first entry whose channel id matches (a free one too); 0 when none. */
    int GetChannel(uint32_t channelId, ChannelRecord* out) const;
    /** Copies each entry of the device to out[its channel number]; returns the
     *  highest number + 1, or 1 when the device owns none. out needs room for
     *  256 records; entries that do not fit are skipped. */
    int GetDeviceChannels(uint32_t deviceId, std::span<ChannelRecord> out) const;
    /** Appends a copy of every group; 1. */
    int GetGroups(std::vector<GroupRecord>* list) const;
    /** The table entry of every non-empty slot of the group, in slot order, up
     *  to out.size(); the number copied, 0 when there is no such group. */
    int GetGroupChannels(uint32_t groupId, std::span<ChannelRecord> out) const;
    int RegionNameExists(uint32_t parentId, const char* name) const;
    int DeviceNameExists(uint32_t parentId, const char* name) const;
    int DeviceAddressExists(const char* address, uint16_t port) const;
    /** The device with this address and port (the last in tree order), 0 when none. */
    uint32_t FindDeviceByAddress(const char* address, uint16_t port) const;
    int GroupNameExists(const char* name) const;
    /** The device whose remote configuration is open; GUI thread, no lock. */
    void SetConfigDeviceId(uint32_t id) { m_configDeviceId.store(id); }
    uint32_t GetConfigDeviceId() const { return m_configDeviceId.load(); }

    // --- Edits (each saves the whole set) ----------------------------------------
    /** Parent 0 (top level) or a region. New id, or 0. */
    uint32_t AddRegion(uint32_t parentId, const char* name);
    /** Parent a region; 1 to 256 channels taken from the free entries in
     *  index order. New id, or 0 (also when no entry was free). */
    uint32_t AddDevice(uint32_t parentId, const char* name, const char* address, uint16_t port,
                       const char* user, const char* password, uint32_t channelCount,
                       uint32_t deviceKind);
    int ModifyRegion(uint32_t regionId, const char* name);
    /** Drops the session when address, port, user or password change. */
    int ModifyDevice(uint32_t deviceId, const char* name, const char* address, uint16_t port,
                     const char* user, const char* password);
    /** Deletes a device, or a region with everything below it. */
    int DeleteDevice(uint32_t id);
    int DeleteNode(uint32_t regionId);
    int RenameChannel(uint32_t channelId, const char* name);
    /** New group id, or 0 (no tree, name taken). */
    uint32_t AddGroup(const char* name);
    /** 0 when the name is taken (also by the group itself) or no such group. */
    int RenameGroup(uint32_t groupId, const char* name);
    /** 1, also when there is no such group. */
    int DeleteGroup(uint32_t groupId);
    /** 0 when the channel names no assigned entry, the group does not exist
     *  or already holds the channel. */
    int AddChannelToGroup(uint32_t channelId, uint32_t groupId);
    /** 1, also when the group or the channel in it does not exist. */
    int RemoveChannelFromGroup(uint32_t channelId, uint32_t groupId);

    // --- Sessions (the reconnect thread) ------------------------------------
    /** Keeps the SDK device handle made for a device node: 1, 0 when the id
     *  names no device. */
    int SetNodeDeviceHandle(uint32_t deviceId, uint32_t deviceHandle);
    /** Hangs a session on a device node that has none: 1. 0 when the node is
     *  gone (or already has one); the session is then handed back to the
     *  caller in *session, who logs it out. */
    int AttachSession(uint32_t deviceId, std::unique_ptr<DeviceSession>* session);
    /** True when the id names a device carrying a session. */
    bool HasSession(uint32_t deviceId) const;

    // --- The tree file --------------------------------------------------------
    /** Writes root, groups and table to the file: 1, 0 (no root, empty table,
     *  write failed; the old file then stays whole). */
    int SaveDeviceTree(const CTreeNode* root, std::span<const GroupRecord> groups,
                       std::span<const ChannelRecord> table);
    /** Makes the config folder and an empty file: 1, 0 (no exit). */
    int CreateDeviceTreeFile();
    /**
     * Reads the file into root (its children replaced), groups and the first
     * entries of table: 1, or 0 with nothing changed. A missing file is
     * created empty: every entry of table is then freed and *nextId is
     * 1000000; else *nextId is the largest id read, at least 100000.
     */
    int LoadDeviceTree(CTreeNode* root, std::vector<GroupRecord>* groups,
                       std::span<ChannelRecord> table, uint32_t* nextId);
    std::filesystem::path FilePath() const;

    // --- Engine seconds <-> SDK time --------------------------------------------
    /** The calendar of the count read as UTC into the record; the spare byte
     *  is not written. */
    static void SecondsToTimeRecord(uint32_t seconds, _zr_time_* out);
    /** The inverse; a record outside 1970..2106 gives 0 or 0xFFFFFFFF. */
    static uint32_t TimeRecordToSeconds(const _zr_time_& record);

private:
    CTreeNode* FindNode(uint32_t id) const;
    CDeviceNode* FindDevice(uint32_t id) const;
    int SaveAll();
    /** Frees the device's entries, empties group slots of them, drops its session. */
    void ReleaseDeviceChannels(CDeviceNode& device);
    /** Frees the session (logged out first); when the node leaves the tree also
     *  destroys its SDK device handle. */
    void DropSession(CDeviceNode& device, bool nodeLeaves);
    void DropAllSessions(CTreeNode& top, bool nodesLeave);
    DeviceTreeResult ReadFile(uint32_t capacity, DeviceTreeContents* out);

    DeviceTreeFile m_file;
    bool m_defaultPath = true;
    std::unique_ptr<CTreeNode> m_root;
    std::vector<GroupRecord> m_groups;
    std::vector<ChannelRecord> m_channels; // always kChannelCount entries
    uint32_t m_nextId = device_tree::kFirstLoadedId;

    // The reconnect thread (started and stopped by the session code).
    ThreadHandle* m_reconnectThread = nullptr;
    RunningFlag m_reconnectRunning{0};

    mutable CriticalSection m_treeLock;
    std::atomic<uint32_t> m_configDeviceId{0};
    DeviceSessionCloser* m_sessionCloser = nullptr;
    DeviceTreeResult m_lastLoadResult = DeviceTreeResult::Ok;
    DeviceTreeResult m_lastSaveResult = DeviceTreeResult::Ok;
};
