#pragma once
/**
 * DvrPresetTable: a DVR channel's named preset table, configuration item
 * 0xD02 (10256 bytes), encoded and decoded explicitly: u32 block size, u32
 * device word, u32 channel, u32 count (entries the DVR reported), then 256
 * entries of 40 bytes {u16 preset number, u16 in use, char name[36]}, entry n
 * for preset n. Names are UTF-8, at most 35 bytes and always terminated when
 * written. With the rules of the preset page and its editor on it. Pure data
 * and functions; any thread.
 */
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "halbrek/DvrConfig.h"
#include "os/RecordFields.h"

struct DvrPresetEntry {
    static constexpr size_t kSize = 40;
    static constexpr size_t kNameSize = 36;
    uint16_t number = 0;
    uint16_t inUse = 0; ///< 1 in use, 0 free
    std::string name;
    template <class IO> void Fields(IO& io) {
        io.u16(number);
        io.u16(inUse);
        io.text(name, kNameSize, platform::os::TextFit::Cut);
    }
    bool operator==(const DvrPresetEntry&) const = default;
};

struct DvrPresetTable {
    static constexpr uint32_t kItemId = DVRCFG_PTZ_PRESETS;
    static constexpr size_t kSize = 10256;
    static constexpr size_t kEntries = 256;
    static constexpr size_t kChannelOffset = 8;
    static constexpr size_t kCountOffset = 12;
    static constexpr size_t kEntriesOffset = 16;

    uint32_t size = kSize;
    uint32_t device = 0;  ///< written as the device node id before a save
    uint32_t channel = 0; ///< selects the channel's table on a write
    uint32_t count = 0;   ///< entries the DVR reported
    std::array<DvrPresetEntry, kEntries> entries{};

    template <class IO> void Fields(IO& io) {
        io.u32(size);
        io.u32(device);
        io.u32(channel);
        io.u32(count);
        for (DvrPresetEntry& e : entries)
            e.Fields(io);
    }
    /** The 10256 bytes. */
    std::vector<uint8_t> Encode() const;
    /** From the bytes a read gave; false (out unchanged) when fewer than 10256. */
    static bool Decode(std::span<const uint8_t> in, DvrPresetTable* out);
    bool operator==(const DvrPresetTable&) const = default;
};
static_assert(DvrPresetTable::kSize == DvrPtzPresets::kSize);
static_assert(DvrPresetTable::kChannelOffset == DvrPtzPresets::kChannelOffset);
static_assert(DvrPresetTable::kCountOffset == DvrPtzPresets::kCountOffset);
static_assert(DvrPresetTable::kEntriesOffset == DvrPtzPresets::kSlotsOffset);
static_assert(DvrPresetEntry::kSize == DvrPtzPresets::kSlotSize);
static_assert(DvrPresetEntry::kNameSize == DvrPtzPresets::kNameSize);
static_assert(DvrPresetTable::kEntriesOffset + DvrPresetTable::kEntries * DvrPresetEntry::kSize ==
              DvrPresetTable::kSize);

/** One row of the preset page: the preset number (0-based) and its name. */
struct PresetRow {
    uint32_t number = 0;
    std::string name;
    bool operator==(const PresetRow&) const = default;
};

/**
 * The rows of the preset page: the entries in use in table order, as many as
 * the table's count at most; limitToCount false lists every entry in use (the
 * page after an edit). The count is clamped to the 256 entries.
 */
std::vector<PresetRow> PresetRowsInUse(const DvrPresetTable& table, bool limitToCount = true);

/** The rows of the editor: entries 0 to count - 1, the count clamped to 256. */
size_t PresetEditorRowCount(const DvrPresetTable& table);

/** The preset number of a row text ("%2d" of number + 1): number, or -1 when
 *  the text is no number from 1 to 256. */
int PresetNumberOfRowText(const std::string& text);

/** Stores a name in an entry: at most 35 bytes, cut at a character boundary. */
void SetPresetName(DvrPresetEntry* entry, const std::string& name);

/** A UTF-8 text cut to at most maxBytes at a character boundary. */
std::string CutAtCharacter(const std::string& text, size_t maxBytes);
