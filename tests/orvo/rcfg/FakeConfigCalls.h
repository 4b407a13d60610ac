/*
 * Answers the configuration view's device calls from maps and plain fields that a test fills, with
 * no network behind them. A test adds nodes and blocks, opens the view, and may change any answer
 * between two steps, since each call looks up its answer when it runs. Block replies carry the
 * 12-byte header that the cache strips, while channel and camera replies are returned as they were
 * set. Writes and commands are logged in order with a copy of their bytes before the answer is
 * chosen, so refused ones appear too. Plain block reads are only counted, which keeps the log
 * short.
 */
#pragma once
// A scripted device for the configuration view: a small tree, a status per
// device, configuration blocks (current and factory) per device, answers to
// set for every call, and a record of what was called, in order.
#include "orvo/rcfg/frame/IConfigDeviceCalls.h"

#include "halbrek/DvrConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rcfg_tests {

using Bytes = std::vector<uint8_t>;

// One logged call. Fields that a call has no use for stay 0 or empty, and data is a copy, so it
// keeps the bytes as they were at the time of the call.
struct CallRecord {
    std::string name;
    uint32_t node = 0;
    uint32_t item = 0;
    int32_t channel = 0;
    Bytes data;
};

// Script and record are open to the test. Assigning a fresh FakeConfigCalls resets both at once
// while the object keeps its address, so pointers to it stay valid.
class FakeConfigCalls : public IConfigDeviceCalls {
public:
    // --- Script ---------------------------------------------------------------
    void AddNode(uint32_t parent, uint32_t id, uint32_t type, const std::string& name,
                 uint32_t kind = 0) {
        TreeNodeEntry e;
        e.parentId = parent;
        e.nodeId = id;
        e.nodeType = type;
        std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
        nodes.push_back(e);
        // Only nodes of type 1 are devices: they get a record and are online (status 1) from the
        // start. Any other type appears in the tree, but GetDeviceInfo answers 0 for it.
        if (type == 1) {
            DeviceRecord r;
            r.id = id;
            r.parentId = parent;
            r.deviceKind = kind;
            std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
            records[id] = r;
            status[id] = 1;
        }
    }
    /** A block of a device: the public block behind a 12-byte header. */
    void SetBlock(uint32_t node, uint32_t id, const Bytes& block, bool factory = false) {
        // The header is all zero. A block of 4 bytes is stored as 16, and GetDVRConfig returns
        // that full length.
        Bytes reply(kDvrConfigHeaderSize, 0);
        reply.insert(reply.end(), block.begin(), block.end());
        (factory ? defaults : current)[node][id] = reply;
    }
    /** A camera's parameter block as the camera library returns it (no header). */
    void SetCameraBlock(uint32_t node, uint32_t id, const Bytes& block) {
        // Goes into the same map as SetBlock, so the later of two calls for one node and id wins.
        current[node][id] = block;
    }
    /** Every block of the load list, current and factory, of its record size
     *  (one record; 0x805-style tables get 16 bytes), filled with a pattern. */
    void FillAllBlocks(uint32_t node) {
        for (uint32_t id : kAllIds) {
            uint32_t size = DvrConfigRecordSize(id);
            if (size == 0)
                size = 16;
            Bytes b(size);
            // The pattern starts at the low byte of the id and wraps at 256: 0x203 gives 03, 04,
            // 05 and so on. Ids with the same low byte, such as 0x103 and 0x203, start alike.
            for (uint32_t i = 0; i < size; ++i)
                b[i] = uint8_t(id + i);
            SetBlock(node, id, b);
            // Factory and current blocks are equal here. A test that must tell them apart sets one
            // of them again afterwards.
            SetBlock(node, id, b, true);
        }
    }

    // --- IConfigDeviceCalls -------------------------------------------------------
    uint32_t GetConfigDeviceId() override { return configDevice; }
    void SetConfigDeviceId(uint32_t id) override {
        configDevice = id;
        Log("SetConfigDeviceId", id);
    }
    int GetAllNodes(std::vector<TreeNodeEntry>* list) override {
        // An empty tree is still a success. Failure needs hasTree to be false and no node to have
        // been added.
        if (nodes.empty() && !hasTree)
            return 0;
        // Appends to the list and leaves what the caller already has in it.
        list->insert(list->end(), nodes.begin(), nodes.end());
        return 1;
    }
    int GetDeviceInfo(uint32_t id, DeviceRecord* out) override {
        const auto it = records.find(id);
        if (it == records.end())
            return 0;
        *out = it->second;
        return 1;
    }
    uint32_t GetDeviceTypeField(uint32_t id) override {
        const auto it = records.find(id);
        return it == records.end() ? 0 : it->second.deviceKind;
    }
    // A node without a status reads as 0, which is the same as offline.
    int32_t GetDeviceStatus(uint32_t id) override {
        const auto it = status.find(id);
        return it == status.end() ? 0 : it->second;
    }
    // The login id is the node id, so the node field of a logged camera call names the device
    // directly. A device set offline keeps its login id; only a node without a status entry gets
    // -1.
    int32_t GetLoginId(uint32_t id) override { return status.count(id) ? int32_t(id) : -1; }
    int32_t GetDeviceInfoFromDevice(uint32_t id, _sorvane_deviceinfo* out) override {
        if (!records.count(id))
            return 0;
        std::memset(out, 0, sizeof *out);
        reinterpret_cast<uint8_t*>(out)[0] = 4;
        // Byte 19 carries the scripted model. A device without one gets 0, because operator[] adds
        // the missing entry.
        reinterpret_cast<uint8_t*>(out)[19] = model[id];
        return 1;
    }
    // 0 lets the session begin and is the answer for a device without a script; the frame treats
    // other values as refusals.
    int32_t EnterDVRConfig(uint32_t id) override {
        Log("EnterDVRConfig", id);
        const auto it = enterAnswer.find(id);
        return it == enterAnswer.end() ? 0 : it->second;
    }
    int32_t GetDVRConfig(uint32_t id, uint32_t item, int32_t channel, void* buffer, uint32_t size,
                         int32_t factory) override {
        // Counted before the hook runs, so onRead sees the number of the read in progress: on the
        // tenth read it finds reads equal to 10.
        ++reads;
        if (onRead)
            onRead(id, item, factory);
        // Channel reads are answered before the status check, so they succeed even for an offline
        // device. The blocks are keyed by item alone: each device and channel gets the same bytes,
        // without a header.
        if (channel >= 0) {
            Log("GetDVRConfigChannel", id, item, channel);
            const auto b = channelBlocks.find(item);
            if (b == channelBlocks.end())
                return 0;
            std::memcpy(buffer, b->second.data(), std::min<size_t>(size, b->second.size()));
            return int32_t(b->second.size());
        }
        // Ids below 0xB000 are left out of the log, since loading one device already makes 116
        // such reads.
        if (item >= 0xB000)
            Log("GetDVRConfig", id, item);
        // Tested after onRead, so a hook that sets the status to 0 makes this very read fail. -1
        // means no link, while 0 below means that the device has no such block.
        if (GetDeviceStatus(id) == 0)
            return -1;
        auto& map = factory ? defaults : current;
        const auto d = map.find(id);
        if (d == map.end())
            return 0;
        const auto b = d->second.find(item);
        if (b == d->second.end())
            return 0;
        // Returns the scripted length and leaves the buffer untouched. This is reached only if the
        // block exists, so a short reply needs a block set for the item too.
        if (shortReply.count(item))
            return shortReply[item];
        std::memcpy(buffer, b->second.data(), std::min<size_t>(size, b->second.size()));
        // Reports the full length of the block even when the buffer was smaller and took only part
        // of it.
        return int32_t(b->second.size());
    }
    int32_t SetDVRConfig(uint32_t id, uint32_t item, int32_t channel, void* buffer,
                         uint32_t size) override {
        const auto* p = static_cast<const uint8_t*>(buffer);
        // Logged before the link drop and the refusal, so a test sees what was sent whatever the
        // outcome.
        Log("SetDVRConfig", id, item, channel, Bytes(p, p + size));
        // Only the status changes. The answer still comes from the fields below, so a write that
        // is also to fail needs setAnswer or setRefuse.
        if (dropLinkOnSet)
            status[id] = 0;
        // An entry for the item takes priority over the general setAnswer.
        const auto refused = setRefuse.find(item);
        return refused == setRefuse.end() ? setAnswer : refused->second;
    }
    int32_t ExitDVRConfig(uint32_t id) override {
        Log("ExitDVRConfig", id);
        return 0;
    }
    int32_t SyncTime(uint32_t id, void* block, uint32_t size) override {
        const auto* p = static_cast<const uint8_t*>(block);
        Log("SyncTime", id, 0, 0, Bytes(p, p + size));
        return syncAnswer;
    }
    // Logs the eight bytes of the value in host order, taken from the function's own copy of the
    // argument.
    int32_t ChangTime(uint32_t id, uint64_t seconds) override {
        Log("ChangTime", id, 0, 0,
            Bytes(reinterpret_cast<uint8_t*>(&seconds), reinterpret_cast<uint8_t*>(&seconds) + 8));
        return changAnswer;
    }
    int32_t ModifyPassword(uint32_t id, uint32_t item, int32_t channel, void* record,
                           uint32_t size) override {
        const auto* p = static_cast<const uint8_t*>(record);
        Log("ModifyPassword", id, item, channel, Bytes(p, p + size));
        return passwordAnswer;
    }
    int32_t RebootDVR(uint32_t id) override {
        Log("RebootDVR", id);
        return 1;
    }
    int32_t GetConfigFile(uint32_t id, const char* path) override {
        // The path is logged without its terminating zero, so data has exactly the length of the
        // text.
        Log("GetConfigFile", id, 0, 0, Bytes(path, path + std::strlen(path)));
        return fileAnswer;
    }
    int32_t SetConfigFile(uint32_t id, const char* path) override {
        Log("SetConfigFile", id, 0, 0, Bytes(path, path + std::strlen(path)));
        return fileAnswer;
    }
    int32_t GetSystemTime(uint32_t id, kv_time_info_t* out) override {
        Log("GetSystemTime", id);
        // A failed read leaves the caller's time as it was.
        if (clockAnswer)
            *out = clock;
        return clockAnswer;
    }
    int32_t SetSystemTime(uint32_t id, const kv_time_info_t& time) override {
        const auto* p = reinterpret_cast<const uint8_t*>(&time);
        Log("SetSystemTime", id, 0, 0, Bytes(p, p + sizeof time));
        return setClockAnswer;
    }
    // The text buffer is not filled, here and in the format and log calls below. Only the return
    // value is scripted.
    int32_t GetHardDiskInfo(uint32_t id, char*) override {
        Log("GetHardDiskInfo", id);
        return diskAnswer;
    }
    int32_t HardDiskFormat(uint32_t id, char*) override {
        Log("HardDiskFormat", id);
        return formatAnswer;
    }
    int32_t HardDiskFormatStatus(uint32_t id, char*) override {
        Log("HardDiskFormatStatus", id);
        return formatAnswer;
    }
    int32_t FindDVRLog(uint32_t id, char*, char*) override {
        Log("FindDVRLog", id);
        return logAnswer;
    }
    uint32_t kv_net_getDeviceType(int32_t) override { return cameraType; }
    int32_t kv_net_getParam(int32_t login, int32_t id, void* buffer, int32_t size) override {
        Log("kv_net_getParam", uint32_t(login), uint32_t(id));
        // The capability bytes are copied whatever capabilityAnswer says, and at most size of
        // them.
        std::memcpy(buffer, capability.data(), std::min<size_t>(size, capability.size()));
        return capabilityAnswer;
    }
    int32_t kv_net_getSystemStatus(int32_t login, kv_system_status_t* out) override {
        Log("kv_net_getSystemStatus", uint32_t(login));
        // Fills the structure with the letter Z. No byte is zero, so a text field in it has no
        // terminator and its reader must limit the length itself.
        std::memset(out, 0x5A, sizeof *out);
        return libraryAnswer;
    }
    int32_t kv_net_getVersionInfo(int32_t login, kv_version_info_t* out) override {
        Log("kv_net_getVersionInfo", uint32_t(login));
        std::memset(out, 0x56, sizeof *out);
        return libraryAnswer;
    }
    int32_t kv_net_queryUserInfo(int32_t login, _msg_user_info_t* out, int32_t capacity) override {
        Log("kv_net_queryUserInfo", uint32_t(login), 0, capacity);
        // Copies no more entries than the caller has room for. The capacity asked for is logged in
        // the channel field.
        const int32_t n = std::min<int32_t>(int32_t(users.size()), capacity);
        for (int32_t i = 0; i < n; ++i)
            out[i] = users[size_t(i)];
        // A scripted answer replaces only the return value; the users have been copied all the
        // same. Without one, the number copied is returned.
        return userAnswer ? *userAnswer : n;
    }
    int32_t kv_net_restartDevice(int32_t login) override {
        Log("kv_net_restartDevice", uint32_t(login));
        return libraryAnswer;
    }
    int32_t kv_net_defaultSetting(int32_t login) override {
        Log("kv_net_defaultSetting", uint32_t(login));
        return libraryAnswer;
    }
    int32_t kv_net_defOutPutSetting(int32_t login) override {
        Log("kv_net_defOutPutSetting", uint32_t(login));
        return libraryAnswer;
    }

    // --- What happened ------------------------------------------------------------
    std::vector<CallRecord> Calls(const std::string& name) const {
        std::vector<CallRecord> out;
        for (const CallRecord& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const CallRecord& c : calls)
            out.push_back(c.name);
        return out;
    }

    // The 58 ids read when a DVR is opened. One pass for current and one for factory blocks makes
    // the 116 reads that the frame tests count.
    static constexpr uint32_t kAllIds[] = {
        0x101, 0x102, 0x103, 0x104, 0x201, 0x202,  0x203,  0x204,  0x301,  0x302, 0x303, 0x304,
        0x401, 0x402, 0x403, 0x404, 0x405, 0x501,  0x502,  0x503,  0x504,  0x505, 0x601, 0x602,
        0x603, 0x604, 0x605, 0x701, 0x801, 0x802,  0x803,  0x804,  0x805,  0x901, 0x902, 0x903,
        0x904, 0x905, 0xA01, 0xA02, 0xA03, 0xA04,  0xB01,  0xB02,  0xB03,  0xB04, 0xC01, 0xC02,
        0xC03, 0xC04, 0xD01, 0xD02, 0xD04, 0x1001, 0x1002, 0x1100, 0x1101, 0x1102};

    std::vector<TreeNodeEntry> nodes;
    bool hasTree = true;
    std::map<uint32_t, DeviceRecord> records;
    std::map<uint32_t, int32_t> status;
    std::map<uint32_t, uint8_t> model;
    std::map<uint32_t, int32_t> enterAnswer;
    // Keyed by node, then by block id. Values are whole replies, so the data from SetBlock begins
    // at byte 12.
    std::map<uint32_t, std::map<uint32_t, Bytes>> current, defaults;
    std::map<uint32_t, Bytes> channelBlocks;
    // Keyed by item only, so a short length applies to each device and to current and factory
    // reads alike.
    std::map<uint32_t, int32_t> shortReply;
    // Runs inside each GetDVRConfig call before the answer is chosen, which lets a test change the
    // script in the middle of a load.
    std::function<void(uint32_t node, uint32_t item, int32_t factory)> onRead;
    uint32_t configDevice = 0;
    int32_t setAnswer = 1;
    std::map<uint32_t, int32_t> setRefuse; ///< the answer for one item
    bool dropLinkOnSet = false;
    int32_t syncAnswer = 1, changAnswer = 1, passwordAnswer = 0, fileAnswer = 1;
    uint32_t cameraType = 0;
    Bytes capability = Bytes(76, 0);
    int32_t capabilityAnswer = 0;
    // The camera side.
    kv_time_info_t clock{2026, 3, 4, 9, 5, 3};
    int32_t clockAnswer = 1, setClockAnswer = 1;
    int32_t diskAnswer = 1, formatAnswer = 0, logAnswer = 0, libraryAnswer = 0;
    std::vector<_msg_user_info_t> users;
    // Left empty, the query returns the number of users copied.
    std::optional<int32_t> userAnswer;
    // Counts all GetDVRConfig calls, including channel reads and those that fail.
    int reads = 0;
    std::vector<CallRecord> calls;

private:
    void Log(const char* name, uint32_t node, uint32_t item = 0, int32_t channel = 0,
             Bytes data = {}) {
        calls.push_back({name, node, item, channel, std::move(data)});
    }
};

} // namespace rcfg_tests
