/*
 * Packs the camera's cruise table into 512 bytes, unpacks it, and edits single slots or whole
 * cruises in memory. A time of 0 marks a slot as empty, and the listing, setting and clearing
 * functions all rely on that. The editing functions check cruise and slot first and change nothing
 * when they return false.
 */
#include "IpcCruiseTable.h"

#include <algorithm>

std::vector<uint8_t> IpcCruiseTable::Encode() const {
    std::vector<uint8_t> out;
    out.reserve(kSize);
    for (const Cruise& c : cruises) {
        // All 32 presets come before the 32 times; Decode relies on the same order.
        out.insert(out.end(), c.preset.begin(), c.preset.end());
        out.insert(out.end(), c.seconds.begin(), c.seconds.end());
    }
    return out;
}

bool IpcCruiseTable::Decode(std::span<const uint8_t> in, IpcCruiseTable* out) {
    if (in.size() < kSize)
        return false;
    for (size_t c = 0; c < kCruises; ++c) {
        // The size check above keeps each block inside the input: cruise 2 starts at byte 128 and
        // its times at byte 160.
        const auto block = in.subspan(c * kCruiseSize, kCruiseSize);
        std::copy_n(block.begin(), kSlots, out->cruises[c].preset.begin());
        std::copy_n(block.begin() + kSlots, kSlots, out->cruises[c].seconds.begin());
    }
    return true;
}

IpcCruiseTable::Cruise* IpcCruiseTable::At(int cruise) {
    if (cruise < 0 || static_cast<size_t>(cruise) >= kCruises)
        return nullptr;
    return &cruises[static_cast<size_t>(cruise)];
}

const IpcCruiseTable::Cruise* IpcCruiseTable::At(int cruise) const {
    return const_cast<IpcCruiseTable*>(this)->At(cruise);
}

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < IpcCruiseTable::kSlots;
}

} // namespace

std::vector<IpcCruiseRow> IpcCruiseRows(const IpcCruiseTable& table, int cruise) {
    std::vector<IpcCruiseRow> rows;
    const IpcCruiseTable::Cruise* c = table.At(cruise);
    if (!c)
        return rows;
    for (size_t p = 0; p < IpcCruiseTable::kSlots; ++p)
        if (c->seconds[p] != 0)
            rows.push_back({static_cast<uint32_t>(p), c->preset[p], c->seconds[p]});
    return rows;
}

bool SetIpcCruiseSlot(IpcCruiseTable* table, int cruise, int slot, uint32_t preset,
                      uint32_t seconds) {
    IpcCruiseTable::Cruise* c = table->At(cruise);
    // Both values must fit one byte: without the upper limit, a time of 256 would be stored as 0
    // and the slot would read as empty.
    if (!c || !ValidSlot(slot) || seconds == 0 || seconds > 0xFF || preset > 0xFF)
        return false;
    c->preset[static_cast<size_t>(slot)] = static_cast<uint8_t>(preset);
    c->seconds[static_cast<size_t>(slot)] = static_cast<uint8_t>(seconds);
    return true;
}

bool ClearIpcCruiseSlot(IpcCruiseTable* table, int cruise, int slot) {
    IpcCruiseTable::Cruise* c = table->At(cruise);
    if (!c || !ValidSlot(slot))
        return false;
    // Later slots keep their places, unlike the points in DeleteCruisePoint, which close the gap.
    c->preset[static_cast<size_t>(slot)] = 0;
    c->seconds[static_cast<size_t>(slot)] = 0;
    return true;
}

bool ClearIpcCruise(IpcCruiseTable* table, int cruise) {
    IpcCruiseTable::Cruise* c = table->At(cruise);
    if (!c)
        return false;
    *c = IpcCruiseTable::Cruise{};
    return true;
}
