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
#include "DeviceLoginSdk.h"
#include "DeviceSdkTypes.h"
#include "DeviceSearchEntries.h"
#include "DeviceSession.h"
#include "DeviceTreeFile.h"
#include "DeviceTreeRecords.h"
#include "os/OsHelpers.h"
#include "pemtrix/Pemtrix.h"
#include "sorvane/Sorvane.h"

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
     *  index order. New id, or 0 (also when fewer entries are free than the
     *  device has channels: a device never holds fewer entries than its count). */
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

    // --- Device list export and import (CDeviceTreeManager_File.cpp) ------------
    /**
     * Replaces the whole set by a device list file chosen by the operator. The
     * file must be one the program writes (DeviceTreeFile::DecodeExchange:
     * "DHDR", version 1, 4096 channel records, exactly the length its header
     * counts, every parent and group slot valid); then, under the tree lock,
     * its bytes replace config/rgn_dev.bin (temporary file, rename, 0600) and
     * tree, groups and table are swapped in one step, so other threads see
     * the old set or the new one, never none. The old devices' sessions are
     * logged out; the reconnect thread logs the new ones in. Ids continue
     * above both sets. 1; 0 with file and set unchanged (LastLoadResult says why).
     */
    int ReplaceTreeFromFile(const std::filesystem::path& path);
    /** Writes the set, as a save writes it, to a file chosen by the operator
     *  (temporary file, rename, mode 0600: it holds the devices' passwords), under
     *  the tree lock. 1; 0 (no tree, write failed: an older file there stays). */
    int ExportTreeFile(const std::filesystem::path& path);

    // --- Engine seconds <-> SDK time --------------------------------------------
    /** The calendar of the count read as UTC into the record; the spare byte
     *  is not written. */
    static void SecondsToTimeRecord(uint32_t seconds, _zr_time_* out);
    /** The inverse; a record outside 1970..2106 gives 0 or 0xFFFFFFFF. */
    static uint32_t TimeRecordToSeconds(const _zr_time_& record);

    // --- Reconnect thread (CDeviceTreeManager_Reconnect.cpp) -------------------
    /** The SDK calls of the reconnect thread and of the session closer; null
     *  (the default): Sorvane. Set before StartReconnectThread (tests). */
    void SetLoginSdk(DeviceLoginSdk* sdk);
    /** Starts the thread that logs every device of the tree in: 1 when it runs
     *  (also when it ran already: one thread only), 0 when it could not be
     *  started. When no session closer was set,
     *  dropped sessions are from now on logged out through the login SDK. */
    int StartReconnectThread();
    /** Clears the running flag and joins the thread (a login in flight ends
     *  first); nothing when no thread runs. Not from the thread itself. */
    void StopReconnectThread();
    /** The connect time-outs of the passes: 1600, 3200, then 6400 ms. */
    static constexpr uint32_t kFirstConnectMs = 1600;
    static constexpr uint32_t kLastConnectMs = 6400;
    /** The pause after a pass is waited in steps of this many ms. */
    static constexpr uint32_t kPauseStepMs = 100;

    // --- Session queries (CDeviceTreeManager_Sessions.cpp) ----------------------
    /** The session's device handle; 0 when the id names no logged-in device. */
    uint32_t GetDeviceHandle(uint32_t nodeId) const;
    /** The session's login id; -1 when the id names no logged-in device. */
    int32_t GetLoginId(uint32_t nodeId) const;
    /** The node's device kind (no session needed); 0 when no device. */
    uint32_t GetDeviceTypeField(uint32_t nodeId) const;
    /** The logged-in device whose session holds this login id (the last in tree
     *  order); 0 when none. */
    uint32_t FindDeviceByHandle(int32_t loginId) const;
    uint32_t GetLastError() const;

    // --- Device-SDK wrappers (CDeviceTreeManager_Sdk*.cpp) -----------------------
    // Each takes the tree lock, finds the logged-in device by node id and calls
    // the SDK with the session's device handle (and login id) while holding it;
    // without a logged-in device it calls nothing and returns the value noted.
    // Exceptions: StopLivePlay calls after releasing the lock; the audio decoder
    // calls take a device handle (from GetDeviceHandle when the stream opens)
    // and never touch the tree, as they run on stream-callback threads.
    int32_t RebootDVR(uint32_t nodeId);                                         ///< 1/0; 0
    int32_t GetDeviceInfoFromDevice(uint32_t nodeId, _sorvane_deviceinfo* out); ///< 0
    int32_t GetDeviceStatus(uint32_t nodeId);                                   ///< 1 online; 0
    int32_t GetDownLoadStatus(uint32_t nodeId);                                 ///< 0
    int32_t FindDVRLog(uint32_t nodeId, char* query, char* result);             ///< 0
    int32_t HardDiskFormatStatus(uint32_t nodeId, char* buffer);                ///< 0
    int32_t HardDiskFormat(uint32_t nodeId, char* buffer);                      ///< 0
    int32_t GetHardDiskInfo(uint32_t nodeId, char* buffer);                     ///< 1 when SDK 0; 0
    int32_t GetDeviceType(uint32_t nodeId);  ///< 0 DVR, 1 camera; 0
    int32_t EnterDVRConfig(uint32_t nodeId); ///< -2
    /** The returned size when the SDK result is > 0, else the SDK result; -2. */
    int32_t GetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                         uint32_t size, int32_t wait);
    int32_t SetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                         uint32_t size);                            ///< 1/0; 0
    int32_t ExitDVRConfig(uint32_t nodeId);                         ///< 0
    int32_t SyncTime(uint32_t nodeId, void* buffer, uint32_t size); ///< -1
    int32_t ChangTime(uint32_t nodeId, uint64_t time);              ///< -1
    int32_t ModifyPassword(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                           uint32_t size); ///< -1
    int32_t PTZSetCruise(uint32_t nodeId, int32_t channel, uint8_t cruise,
                         _zr_cruise_point_info* points, uint16_t count); ///< 0
    /** Dispatches on the command code (see PtzSentCode); -3 without a session;
     *  for a code that sends nothing, the SDK type of the device. */
    int32_t PTZControl(uint32_t nodeId, int32_t channel, uint32_t code, uint32_t value,
                       uint32_t speed);
    int32_t LockFile(uint32_t nodeId, _sorvane_rec_file* files, int32_t count);      ///< 0
    int32_t UnlockFile(uint32_t nodeId, _sorvane_rec_file* files, int32_t count);    ///< 0
    int32_t DeleteRecFile(uint32_t nodeId, _sorvane_rec_file* files, int32_t count); ///< 0
    int32_t StopGetFile(uint32_t nodeId, int32_t download);                          ///< 0
    int32_t GetDownloadPos(uint32_t nodeId, int32_t download);                       ///< 0
    int32_t StopPlayBack(uint32_t nodeId, int32_t playback);                         ///< 0
    int32_t StartLiveRecord(uint32_t nodeId, int32_t channel, uint32_t a, uint32_t b,
                            uint32_t length, const char* path, const char* second); ///< -1
    int32_t StopLiveRecord(uint32_t nodeId, int32_t channel);                       ///< 0
    /** -1 when the id names no device, 0 when the device has no session. */
    int32_t StopLivePlay(uint32_t nodeId, int32_t play);
    int32_t GetVideoEffect(uint32_t nodeId, int32_t channel, uint32_t* v1, uint32_t* v2,
                           uint32_t* v3, uint32_t* v4, uint32_t* v5); ///< -1
    int32_t GetDefaultVideoEffect(uint32_t nodeId, uint32_t* v1, uint32_t* v2, uint32_t* v3,
                                  uint32_t* v4, uint32_t* v5); ///< -1
    int32_t SetVideoEffect(uint32_t nodeId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                           uint32_t v4, uint32_t v5); ///< -1
    int32_t SaveVideoEffect(uint32_t nodeId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                            uint32_t v4, uint32_t v5);                                 ///< -1
    int32_t GetConfigFile(uint32_t nodeId, const char* path);                          ///< 0
    int32_t SetConfigFile(uint32_t nodeId, const char* path);                          ///< 0
    int32_t StartVoiceCom(uint32_t nodeId, SORVANE_TalkCallback callback, void* user); ///< -1
    int32_t StopVoiceCom(uint32_t nodeId);                                             ///< 0
    int32_t VoiceComSendData(uint32_t nodeId, uint8_t* data, uint32_t length);         ///< -1
    int32_t InitAudioEncoder(uint32_t nodeId, void* format, int32_t value);            ///< -1
    int32_t EncodeAudioFrame(uint32_t nodeId, int32_t encoder, uint8_t* in, int32_t inLength,
                             uint8_t* out, int32_t* outLength); ///< 0
    /** No lock, no tree: deviceHandle as GetDeviceHandle gave it; -1 for 0. */
    int32_t InitAudioDecoder(uint32_t deviceHandle, void* format, int32_t value);
    int32_t DecodeAudioFrame(uint32_t deviceHandle, int32_t decoder, uint8_t* in, int32_t inLength,
                             uint8_t* out, int32_t* outLength); ///< -1
    void ReleaseAudioDecoder(uint32_t deviceHandle, int32_t decoder);
    /** The channel by its channel id (not a node id): play handle; -1 when the
     *  entry is free or its device is not logged in; the SDK's -2 when live. */
    int32_t LivePlay(uint32_t channelId, uint32_t streamType, SORVANE_FrameCallback callback,
                     void* user);
    /** Searches: 1 and one entry per result appended; 0 without a session or
     *  when the search does not open. */
    int FindRecDate(uint32_t nodeId, std::vector<_zr_date_>* list);
    int FindTime(uint32_t nodeId, int32_t channel, uint32_t start, uint32_t end,
                 std::vector<RecTimeEntry>* list);
    int FindEvent(uint32_t nodeId, int32_t channel, uint32_t eventType, uint32_t start,
                  uint32_t end, std::vector<RecEventEntry>* list);
    int FindFile(uint32_t nodeId, int32_t channel, uint32_t start, uint32_t end,
                 std::vector<RecFileEntry>* list);
    /** Download handle; -1. */
    int32_t GetFileByTime(uint32_t nodeId, int32_t channel, uint32_t start, uint32_t end,
                          const char* path);
    /** Playback handle (a camera gets no end time); -1. */
    int32_t PlayBackByTime(uint32_t nodeId, int32_t* channels, int32_t count, uint32_t start,
                           uint32_t end);
    /** Camera time through the camera library with the login id: 1 when it
     *  answers 0 or more, else 0; 0 without a session. */
    int SetSystemTime(uint32_t nodeId, const kv_time_info_t& time);
    int GetSystemTime(uint32_t nodeId, kv_time_info_t* out);

    /** The code a PTZ command sends for a code from 0xC001 (SDK type 0: a DVR
     *  object gets its own direction codes; a camera the code itself). */
    static uint32_t PtzSentCode(uint32_t code, int32_t sdkType);
    /** Most entries one search appends (a device that never ends a list). */
    static constexpr size_t kMaxSearchEntries = 65536;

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

    // Sessions and the reconnect thread.
    /** The session of a logged-in device; the caller holds the tree lock. */
    const DeviceSession* LockedSession(uint32_t nodeId) const;
    /** Runs call(h, l) under the tree lock with the device's session, or
     *  returns none without calling anything. */
    template <class Call> int32_t WithSession(uint32_t nodeId, int32_t none, Call call) {
        CScopedLock lock(m_treeLock);
        const DeviceSession* s = LockedSession(nodeId);
        if (!s)
            return none;
        return call(static_cast<int32_t>(s->deviceHandle), static_cast<int32_t>(s->loginId));
    }
    DeviceLoginSdk& LoginSdk() const;
    static void ReconnectThreadEntry(void* self);
    int ReconnectLoop();
    void ReconnectPass(uint32_t connectMs);
    void LoginDevice(uint32_t nodeId);
    LoginSdkCloser m_sdkCloser;           // installed by StartReconnectThread
    DeviceLoginSdk* m_loginSdk = nullptr; // null: Sorvane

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
