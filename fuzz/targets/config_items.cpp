// The DVR configuration codec. The first byte chooses a DvrConfigId, the next
// ones the device's counts. A device item block is then built from the input
// for exactly the items that id reads (each item: keep flag, record count,
// data length, data), so every conversion sees data of its own items; with a
// mode bit the rest goes in as a raw item block instead. ParseItems must stay
// inside its output and produce a well-formed public block; the block it
// produced, and the rest of the input as records, go back through BuildItems.
#include "CConfigParser_V3.h"
#include "ConfigItemMapV3.h"
#include "FuzzInput.h"
#include "config/ConfigBlockHeader.h"
#include "config/ConfigItemBlockWriter.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

#include <iterator>
#include <vector>

namespace {

const uint32_t kIds[] = {
    0x101, 0x102, 0x103, 0x104, 0x201,  0x202,  0x203,  0x204,  0x301, 0x302, 0x303, 0x304, 0x401,
    0x402, 0x403, 0x404, 0x405, 0x501,  0x502,  0x503,  0x504,  0x505, 0x601, 0x602, 0x603, 0x604,
    0x605, 0x701, 0x801, 0x802, 0x803,  0x804,  0x805,  0x901,  0x902, 0x903, 0x904, 0x905, 0xA01,
    0xA02, 0xA03, 0xA04, 0xB01, 0xB02,  0xB03,  0xB04,  0xC01,  0xC02, 0xC03, 0xC04, 0xD01, 0xD02,
    0xD03, 0xD04, 0xE01, 0xE02, 0x1001, 0x1002, 0x1100, 0x1101, 0x1102};

constexpr int32_t kOut = 512 * 1024;

/** The public block set of one block: {12, 1, 3}, its header, its records. */
std::vector<uint8_t> OneBlockSet(const uint8_t* block, size_t length) {
    std::vector<uint8_t> set(12);
    platform::os::PutU32(&set[0], 12);
    platform::os::PutU32(&set[4], 1);
    platform::os::PutU32(&set[8], 3);
    set.insert(set.end(), block, block + length);
    return set;
}

void CheckBlock(const uint8_t* out, int32_t n, int32_t size) {
    FUZZ_CHECK(n <= size);
    if (n <= 0)
        return;
    ConfigBlockView v;
    FUZZ_CHECK(ReadConfigBlock(std::span<const uint8_t>(out, static_cast<size_t>(n)), v));
    FUZZ_CHECK(v.data.size() + 12 == static_cast<size_t>(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint32_t id = kIds[in.U8() % std::size(kIds)];
    const uint8_t mode = in.U8();
    std::vector<uint8_t> info(296, 0);
    const uint16_t channels = static_cast<uint16_t>(in.U16() % (mode & 0x80 ? 300 : 33));
    platform::os::PutU16(&info[28], channels);
    info[1] = in.U8(); // audio channels
    info[2] = in.U8(); // alarm inputs
    info[3] = in.U8(); // alarm outputs
    CConfigParser_V3 parser;
    parser.SetDeviceInfo(info.data());

    std::vector<uint8_t> block;
    if (mode & 1) {
        block.assign(in.data, in.data + in.size);
        in.size = 0;
    } else {
        const ConfigItemList list = ConfigItemIdsV3(id, channels);
        struct Item {
            DvrItemId id;
            uint16_t count;
            const uint8_t* data;
            size_t length;
        };
        std::vector<Item> items;
        for (size_t i = 0; i < list.count && in.size > 0; ++i) {
            const uint8_t flags = in.U8();
            if (flags & 1)
                continue; // the device left this item out
            Item it{list.ids[i], static_cast<uint16_t>(in.U8()), nullptr, 0};
            it.data = in.Take(in.U16() % 4096, &it.length);
            items.push_back(it);
        }
        block.resize(ConfigItemBlockWriter::BlockLength(items.size(), 0) + 4096 * items.size());
        ConfigItemBlockWriter writer(block, static_cast<uint32_t>(items.size()));
        for (const Item& it : items) {
            const uint16_t rl = static_cast<uint16_t>(it.length / (it.count ? it.count : 1));
            uint8_t* p = writer.AddItem(it.id, it.count, it.length, rl);
            FUZZ_CHECK(p);
            if (it.length)
                std::memcpy(p, it.data, it.length);
        }
        const size_t n = writer.Finish();
        FUZZ_CHECK(n > 0);
        block.resize(n);
    }

    // The work buffers are exactly as long as the size passed, so AddressSanitizer
    // sees any write past it; the large ones are kept between runs.
    static std::vector<uint8_t> large(kOut);
    static std::vector<uint8_t> items(kOut);
    std::vector<uint8_t> small;
    int32_t outSize = kOut;
    uint8_t* out = large.data();
    if (mode & 2) {
        outSize = static_cast<int32_t>(in.U16()) + 1;
        small.resize(static_cast<size_t>(outSize));
        out = small.data();
    }
    const int32_t n =
        parser.ParseItems(block.data(), static_cast<int32_t>(block.size()), out, outSize);
    CheckBlock(out, n, outSize);

    if (n > 0) {
        const std::vector<uint8_t> set = OneBlockSet(out, static_cast<size_t>(n));
        const int32_t m =
            parser.BuildItems(set.data(), static_cast<int32_t>(set.size()), items.data(), kOut);
        FUZZ_CHECK(m <= kOut);
    }
    // The rest of the input as records of a whole-block write of the id.
    if (in.size > 0) {
        std::vector<uint8_t> hdr(12);
        ConfigBlockHeader h;
        h.id = static_cast<uint16_t>(id);
        h.recordCount = 64;
        h.recordSize = static_cast<uint16_t>(in.size);
        h.dataLength = static_cast<uint32_t>(in.size);
        h.Encode(hdr.data());
        hdr.insert(hdr.end(), in.data, in.data + in.size);
        const std::vector<uint8_t> set = OneBlockSet(hdr.data(), hdr.size());
        const int32_t m =
            parser.BuildItems(set.data(), static_cast<int32_t>(set.size()), items.data(), kOut);
        FUZZ_CHECK(m <= kOut);
    }
    uint8_t ids[8 * 64];
    parser.GetItemIds(id, ids, sizeof ids);
    return 0;
}
