/*
 * Turns a device tree, its groups and the channel table into one byte buffer and back. Encode
 * counts the nodes first to size the buffer, then writes header, channels, regions, devices and
 * groups in that order; Decode reads in the same order and hangs each node under a parent it has
 * already made. DecodeExchange puts checks of the header and the length in front of Decode.
 * Nothing is kept between calls, but Decode adds to the root and largestId it finds in the
 * contents object, so each call needs a fresh one.
 */
#include "DeviceTreeFile.h"

#include "CDeviceNode.h"
#include "CRegionNode.h"
#include "GlobalHelpers.h"
#include "os/ByteIo.h"
#include "os/TextField.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

using namespace device_tree;

const char* DeviceTreeResultText(DeviceTreeResult result) {
    switch (result) {
    case DeviceTreeResult::Ok:
        return "ok";
    case DeviceTreeResult::Created:
        return "created empty";
    case DeviceTreeResult::NoTree:
        return "no tree";
    case DeviceTreeResult::FolderFailed:
        return "the config folder could not be made";
    case DeviceTreeResult::CreateFailed:
        return "the empty device tree file could not be written";
    case DeviceTreeResult::ReadFailed:
        return "the device tree file could not be read";
    case DeviceTreeResult::TooLarge:
        return "the device tree file is too large";
    case DeviceTreeResult::Truncated:
        return "the device tree file ends early";
    case DeviceTreeResult::BadMagic:
        return "not a device tree file";
    case DeviceTreeResult::UnknownParent:
        return "a record of the device tree file names no parent area";
    case DeviceTreeResult::BadGroupSlot:
        return "a group of the device tree file names no channel";
    case DeviceTreeResult::WriteFailed:
        return "the device tree file could not be written";
    case DeviceTreeResult::BadVersion:
        return "the device list file has an unknown version";
    case DeviceTreeResult::BadChannelTable:
        return "the device list file has no channel table of 4096 records";
    case DeviceTreeResult::BadLength:
        return "the device list file is not as long as its header says";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "unknown";
}

std::filesystem::path DeviceTreeFile::DefaultPath() {
    return std::filesystem::path(GetAppDirectory()) / "config" / "rgn_dev.bin";
}

namespace {

struct TreeCounts {
    uint32_t regions = 0;
    uint32_t devices = 0;
};

// These counts size the buffer of Encode, so the tests here must pick the same nodes as its two
// writing passes. A node that is neither region nor device is not counted. The const_cast is
// needed only to call ForEach; the callback changes nothing.
TreeCounts CountNodes(const CTreeNode& root) {
    TreeCounts counts;
    auto& top = const_cast<CTreeNode&>(root);
    top.ForEach([&](CTreeNode& n) {
        if (n.AsRegion())
            ++counts.regions;
        else if (n.AsDevice())
            ++counts.devices;
    });
    return counts;
}

// A node without a parent yields 0, the id under which Decode files the root.
uint32_t ParentIdOf(const CTreeNode& node) {
    return node.GetParent() ? node.GetParent()->GetId() : 0;
}

} // namespace

std::vector<uint8_t> DeviceTreeFile::Encode(const CTreeNode& root,
                                            std::span<const GroupRecord> groups,
                                            std::span<const ChannelRecord> table) {
    const TreeCounts counts = CountNodes(root);
    DeviceTreeFileHeader header;
    std::memcpy(header.magic, kMagic, 4);
    header.version = kVersion;
    header.constant = kHeaderConstant;
    header.channelRecordCount = static_cast<uint32_t>(table.size());
    header.regionCount = counts.regions;
    header.deviceCount = counts.devices;
    header.groupCount = static_cast<uint32_t>(groups.size());

    // The writes below move p with no bounds check, so this sum must match them exactly. With 4096
    // channels, 2 regions, 1 device and no group it is 28 + 311296 + 144 + 272 = 311740 bytes.
    const size_t size = kHeaderSize + table.size() * kChannelRecordSize +
                        counts.regions * kRegionRecordSize + counts.devices * kDeviceRecordSize +
                        groups.size() * kGroupRecordSize;
    std::vector<uint8_t> out(size);
    uint8_t* p = out.data();
    header.Encode(p);
    p += kHeaderSize;
    for (const ChannelRecord& c : table) {
        c.Encode(p);
        p += kChannelRecordSize;
    }
    // Regions first, then devices, each in tree order, so every record's
    // parent is written before it.
    auto& top = const_cast<CTreeNode&>(root);
    top.ForEach([&](CTreeNode& n) {
        if (const CRegionNode* region = n.AsRegion()) {
            RegionRecord r;
            r.id = region->GetId();
            r.parentId = ParentIdOf(*region);
            platform::os::SetFieldExact(r.name, kTextSize, region->GetName());
            r.Encode(p);
            p += kRegionRecordSize;
        }
    });
    top.ForEach([&](CTreeNode& n) {
        if (const CDeviceNode* device = n.AsDevice()) {
            device->ToRecord(ParentIdOf(*device)).Encode(p);
            p += kDeviceRecordSize;
        }
    });
    for (const GroupRecord& g : groups) {
        g.Encode(p);
        p += kGroupRecordSize;
    }
    return out;
}

// A lone root gives zero regions and devices, and default channel records are all zero, so the
// result is 28 + 4096 * 76 = 311324 bytes, which is kEmptyFileSize.
std::vector<uint8_t> DeviceTreeFile::EncodeEmpty() {
    CTreeNode root(0);
    const std::vector<ChannelRecord> table(kChannelCount);
    return Encode(root, {}, table);
}

// Reads front to back through one ByteReader, whose null answer means that the bytes ran out.
// Bytes after the last counted group are ignored and still give Ok. The header is stored before
// the magic is tested, so it changes even when the file is refused.
DeviceTreeResult DeviceTreeFile::Decode(std::span<const uint8_t> bytes, uint32_t capacity,
                                        DeviceTreeContents* out) {
    platform::os::ByteReader in(bytes);
    const uint8_t* p = in.take(kHeaderSize);
    if (!p)
        return DeviceTreeResult::Truncated;
    out->header = DeviceTreeFileHeader::Decode(p);
    const DeviceTreeFileHeader& h = out->header;
    if (!h.HasMagic())
        return DeviceTreeResult::BadMagic;

    // Channel records: the first min(count, capacity) are kept, the others
    // skipped, so the regions are read where the layout puts them.
    const uint32_t kept = std::min(h.channelRecordCount, capacity);
    // One test for the whole table, made in 64 bits so that a huge count cannot wrap. It bounds
    // the reserve below and is the reason why the loop can use the result of take without a null
    // test. With a count of 5000 and a capacity of 4096, all 5000 records are consumed and 4096
    // kept, so the regions start at 28 + 5000 * 76 = 380028.
    if (static_cast<uint64_t>(h.channelRecordCount) * kChannelRecordSize > in.remaining())
        return DeviceTreeResult::Truncated;
    out->channels.clear();
    out->channels.reserve(kept);
    for (uint32_t i = 0; i < h.channelRecordCount; ++i) {
        const uint8_t* r = in.take(kChannelRecordSize);
        if (i < kept)
            out->channels.push_back(ChannelRecord::Decode(r));
    }

    // Parent look-up by id; the first node of an id wins, as a tree-order
    // search from the root would find it.
    std::unordered_map<uint32_t, CTreeNode*> nodes;
    // Id 0 is taken by the root before any record is read. As emplace never replaces an entry, a
    // region stored with id 0 joins the tree but cannot become a parent.
    nodes.emplace(0, out->root.get());
    auto parentFor = [&](uint32_t parentId) -> CTreeNode* {
        auto it = nodes.find(parentId);
        if (it == nodes.end() || it->second->AsDevice())
            return nullptr; // nothing to attach to, or a device as parent
        return it->second;
    };
    auto noteId = [&](uint32_t id) { out->largestId = std::max(out->largestId, id); };

    // A parent must come earlier in the file: if region 7 names parent 9 and region 9 follows it,
    // the load ends with UnknownParent at region 7.
    for (uint32_t i = 0; i < h.regionCount; ++i) {
        const uint8_t* r = in.take(kRegionRecordSize);
        if (!r)
            return DeviceTreeResult::Truncated;
        const RegionRecord rec = RegionRecord::Decode(r);
        CTreeNode* parent = parentFor(rec.parentId);
        if (!parent)
            return DeviceTreeResult::UnknownParent;
        noteId(rec.id);
        // The map keeps the pointer that AppendChild returns, not the temporary's address, so
        // nodes must stay where they are while later ones are appended.
        CTreeNode* node =
            parent->AppendChild(CRegionNode(platform::os::FieldText(rec.name, kTextSize), rec.id));
        nodes.emplace(rec.id, node);
    }
    // Devices come after all regions, so a device can name any region of the file, whatever the
    // order of the regions.
    for (uint32_t i = 0; i < h.deviceCount; ++i) {
        const uint8_t* r = in.take(kDeviceRecordSize);
        if (!r)
            return DeviceTreeResult::Truncated;
        const DeviceRecord rec = DeviceRecord::Decode(r);
        CTreeNode* parent = parentFor(rec.parentId);
        if (!parent)
            return DeviceTreeResult::UnknownParent;
        noteId(rec.id);
        CTreeNode* node = parent->AppendChild(*CDeviceNode::FromRecord(rec));
        nodes.emplace(rec.id, node);
    }
    out->groups.clear();
    // The count comes from the file, so the reserve is limited to what the remaining bytes can
    // hold: with 40000 bytes left, at most 40000 / 16452 = 2 groups, whatever the header claims.
    out->groups.reserve(std::min<size_t>(h.groupCount, in.remaining() / kGroupRecordSize));
    for (uint32_t i = 0; i < h.groupCount; ++i) {
        const uint8_t* r = in.take(kGroupRecordSize);
        if (!r)
            return DeviceTreeResult::Truncated;
        GroupRecord rec = GroupRecord::Decode(r);
        if (!rec.SlotsValid())
            return DeviceTreeResult::BadGroupSlot;
        noteId(rec.groupId);
        out->groups.push_back(std::move(rec));
    }
    return DeviceTreeResult::Ok;
}

// Each count is widened before it is multiplied. Even four counts of 4294967295 give a sum of
// about 7.2e13, far inside 64 bits, so a large count cannot wrap round to a plausible length.
uint64_t DeviceTreeFile::FileSizeOf(const DeviceTreeFileHeader& h) {
    return kHeaderSize + uint64_t{h.channelRecordCount} * kChannelRecordSize +
           uint64_t{h.regionCount} * kRegionRecordSize +
           uint64_t{h.deviceCount} * kDeviceRecordSize + uint64_t{h.groupCount} * kGroupRecordSize;
}

DeviceTreeResult DeviceTreeFile::DecodeExchange(std::span<const uint8_t> bytes,
                                                DeviceTreeContents* out) {
    // The header decoder reads 28 bytes from a bare pointer without a check, so this test must
    // come first. Up to the final call nothing is written to *out.
    if (bytes.size() < kHeaderSize)
        return DeviceTreeResult::Truncated;
    const DeviceTreeFileHeader h = DeviceTreeFileHeader::Decode(bytes.data());
    if (!h.HasMagic())
        return DeviceTreeResult::BadMagic;
    if (h.version != kVersion)
        return DeviceTreeResult::BadVersion;
    if (h.channelRecordCount != kChannelCount)
        return DeviceTreeResult::BadChannelTable;
    // With the length exact, Decode cannot run out of bytes; what can still refuse the file there
    // is an unknown parent or a bad group slot.
    if (FileSizeOf(h) != bytes.size())
        return DeviceTreeResult::BadLength;
    return Decode(bytes, kChannelCount, out);
}
