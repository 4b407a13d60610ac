#pragma once
/**
 * The records of config/rgn_dev.bin, the device tree file, and the records in
 * which the tree manager hands its contents to callers.
 *
 * File (little-endian, no gaps): the 28-byte DeviceTreeFileHeader, channel
 * record count ChannelRecords (76 bytes), region count RegionRecords (72),
 * device count DeviceRecords (272), group count GroupRecords (16452). Text
 * fields are 64 bytes, UTF-8, NUL-terminated.
 *
 * Each record is encoded and decoded field by field. Decode always leaves
 * the text fields terminated, whatever the bytes held. Pure code; any thread.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace device_tree {

constexpr size_t kTextSize = 64;
constexpr uint32_t kChannelCount = 4096;     ///< entries of the channel table
constexpr uint32_t kGroupSlotCount = 4096;   ///< slots of a group
constexpr uint32_t kEmptySlot = 4096;        ///< group slot value: no channel
constexpr uint32_t kMaxDeviceChannels = 256; ///< the channel number is one byte

constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderConstant = 64;
constexpr char kMagic[4] = {'D', 'H', 'D', 'R'};

constexpr size_t kHeaderSize = 7 * 4;
constexpr size_t kChannelRecordSize = 4 + 4 + 1 + 3 + kTextSize;
constexpr size_t kRegionRecordSize = 4 + 4 + kTextSize;
constexpr size_t kDeviceRecordSize = 4 + 4 + 2 + 2 + 4 * kTextSize + 4;
constexpr size_t kGroupRecordSize = 4 + 4 * kGroupSlotCount + kTextSize;
static_assert(kHeaderSize == 28);
static_assert(kChannelRecordSize == 76);
static_assert(kRegionRecordSize == 72);
static_assert(kDeviceRecordSize == 272);
static_assert(kGroupRecordSize == 16452);

/** A file made empty: the header and 4096 free channel records. */
constexpr size_t kEmptyFileSize = kHeaderSize + kChannelCount * kChannelRecordSize;
static_assert(kEmptyFileSize == 28 + 311296);

/** Ids handed out after a load start above this (at least). */
constexpr uint32_t kFirstLoadedId = 100000;
/** Ids of a tree made from a newly created file start above this. */
constexpr uint32_t kFirstCreatedId = 1000000;

/** Node types of the tree (CTreeNode::GetNodeType). */
constexpr uint32_t kNodeRegion = 0;
constexpr uint32_t kNodeDevice = 1;
constexpr uint32_t kNodeOther = 2; ///< the root; also "no such node"

} // namespace device_tree

struct DeviceTreeFileHeader {
    char magic[4] = {};
    uint32_t version = 0;
    uint32_t constant = 0; ///< 64 when written; not read back
    uint32_t channelRecordCount = 0;
    uint32_t regionCount = 0;
    uint32_t deviceCount = 0;
    uint32_t groupCount = 0;

    bool HasMagic() const;
    void Encode(uint8_t* p) const; ///< writes kHeaderSize bytes
    static DeviceTreeFileHeader Decode(const uint8_t* p);
};

/** One entry of the channel table; its index is the channel id. */
struct ChannelRecord {
    uint32_t deviceId = 0;  ///< node id of the owning device; 0 = free entry
    uint32_t channelId = 0; ///< the entry's own index once it was ever assigned
    uint8_t channelNumber = 0;
    uint8_t reserved[3] = {}; ///< kept as read
    char name[device_tree::kTextSize] = {};

    bool IsFree() const { return deviceId == 0; }
    std::string_view Name() const;
    void Encode(uint8_t* p) const; ///< writes kChannelRecordSize bytes
    static ChannelRecord Decode(const uint8_t* p);
};

struct RegionRecord {
    uint32_t id = 0;
    uint32_t parentId = 0; ///< 0 = top level
    char name[device_tree::kTextSize] = {};

    void Encode(uint8_t* p) const;
    static RegionRecord Decode(const uint8_t* p);
};

/** A device's settings, as stored and as GetDeviceInfo hands them out. The
 *  password is kept as text: the device logins need it. */
struct DeviceRecord {
    uint32_t id = 0;
    uint32_t parentId = 0;
    uint16_t port = 0;
    uint16_t channelCount = 0;
    char address[device_tree::kTextSize] = {};
    char user[device_tree::kTextSize] = {};
    char password[device_tree::kTextSize] = {};
    char name[device_tree::kTextSize] = {};
    uint32_t deviceKind = 0; ///< 0 DVR, 1 IP camera, 2 NVR, 3 SDI DVR

    void Encode(uint8_t* p) const;
    static DeviceRecord Decode(const uint8_t* p);
};

/** A channel group: a name and 4096 slots of channel ids (4096 = empty). */
struct GroupRecord {
    uint32_t groupId = 0;
    std::array<uint32_t, device_tree::kGroupSlotCount> slots;
    char name[device_tree::kTextSize] = {};

    GroupRecord() { slots.fill(device_tree::kEmptySlot); }
    std::string_view Name() const;
    /** True when every slot is a channel id below 4096 or empty. */
    bool SlotsValid() const;
    void Encode(uint8_t* p) const;
    static GroupRecord Decode(const uint8_t* p);
};

/** An element of a node list (CDeviceTreeManager::GetAllNodes). */
struct TreeNodeEntry {
    uint32_t parentId = 0;
    uint32_t nodeId = 0;
    uint32_t nodeType = 0; ///< 0 region, 1 device
    char name[device_tree::kTextSize] = {};
};
