// The configuration block tables: the input is loaded as a device item block,
// as a public block set and as a public block; whatever loads is written back
// with the block writers and must load again to the same entries.
#include "FuzzInput.h"
#include "config/ConfigBlockHeader.h"
#include "config/ConfigBlockSetWriter.h"
#include "config/ConfigBlockTable.h"
#include "config/ConfigItemBlockWriter.h"
#include "config/ConfigItemTable.h"
#include "config/ItemRequestList.h"

#include <vector>

// Four readers get the same bytes one after another, and a refusal by one skips only its own
// section, so a single input can exercise several formats. The two table sections make a round
// trip of load, rewrite and reload, comparing total length and entry count. The last two check
// that a block's records stay inside its data and that a request list is written at its full size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    ConfigItemTable items;
    if (items.Load(bytes)) {
        FUZZ_CHECK(items.TotalLength() <= size);
        // Sized to the loaded block's own length, so a rewrite that needs more room has nowhere to
        // put it.
        std::vector<uint8_t> out(items.TotalLength());
        ConfigItemBlockWriter writer(out, static_cast<uint32_t>(items.Count()));
        for (const ConfigItemTableEntry& e : items.Entries()) {
            const std::span<const uint8_t> d = items.Data(e);
            FUZZ_CHECK(d.size() == e.dataLength);
            uint8_t* p = writer.AddItem(e.id, e.recordCount, d.size(), e.recordLength);
            FUZZ_CHECK(p);
            // An empty span may hold a null pointer, which memcpy must not be given even for zero
            // bytes.
            if (!d.empty())
                std::memcpy(p, d.data(), d.size());
            std::span<const uint8_t> first;
            // Only success is checked, not which data comes back, so an id that occurs twice does
            // not fail here.
            FUZZ_CHECK(items.Find(e.id, first));
        }
        const size_t n = writer.Finish();
        FUZZ_CHECK(n == items.TotalLength());
        ConfigItemTable again;
        FUZZ_CHECK(again.Load(std::span<const uint8_t>(out.data(), n)));
        FUZZ_CHECK(again.Count() == items.Count());
    }

    ConfigBlockTable blocks;
    if (blocks.Load(bytes)) {
        FUZZ_CHECK(blocks.TotalLength() <= size);
        ConfigBlockSetWriter writer;
        for (const ConfigBlockEntry& e : blocks.Entries()) {
            ConfigBlockHeader h;
            h.id = e.id;
            h.recordCount = e.recordCount;
            h.recordSize = e.recordSize;
            const std::span<const uint8_t> d = blocks.Data(e);
            FUZZ_CHECK(d.size() == e.dataLength);
            FUZZ_CHECK(writer.Add(h, d));
            FUZZ_CHECK(blocks.FindEntry(e.id));
        }
        const std::vector<uint8_t> set = writer.Build();
        FUZZ_CHECK(set.size() == blocks.TotalLength());
        ConfigBlockTable again;
        FUZZ_CHECK(again.Load(set));
        FUZZ_CHECK(again.Count() == blocks.Count());
    }

    ConfigBlockView view;
    if (ReadConfigBlock(bytes, view)) {
        FUZZ_CHECK(view.data.size() == view.header.dataLength);
        // The index ignores the header's record count: in a block of two records, 2 and 3 must
        // give an empty span or one still inside the data.
        for (size_t r = 0; r < 4; ++r) {
            const std::span<const uint8_t> rec = view.Record(r);
            if (!rec.empty())
                FUZZ_CHECK(rec.data() >= view.data.data() &&
                           rec.data() + rec.size() <= view.data.data() + view.data.size());
        }
    }

    std::vector<DvrItemId> ids;
    if (ReadItemRequestList(bytes, ids)) {
        std::vector<uint8_t> out(ids.size() * item_request::kEntrySizeV3);
        FUZZ_CHECK(WriteItemRequestList(ids, out) == static_cast<int>(out.size()));
    }
    return 0;
}
