#pragma once
/**
 * DvrCruiseTable: a DVR channel's cruise (patrol) table, configuration item
 * 0xD03 (6928 bytes), encoded and decoded explicitly: u32 as read, u32 device
 * word, u32 channel, u32 cruise count, then 16 entries of 432 bytes {u32
 * enabled, u32 cruise number, u32 point count, char name[36], 32 points of
 * three u32 (preset 0-based, rate 1 to 8, dwell seconds)}. With the rules of
 * the cruise page and the cruise editor on it: every count read from a device
 * is clamped to its array, and an index outside the table does nothing.
 * Pure data and functions; any thread.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "halbrek/DvrConfig.h"
#include "os/RecordFields.h"

struct DvrCruisePoint {
    static constexpr size_t kSize = 12;
    uint32_t preset = 0; ///< 0-based
    uint32_t rate = 0;   ///< 1 to 8
    uint32_t dwell = 0;  ///< seconds
    template <class IO> void Fields(IO& io) {
        io.u32(preset);
        io.u32(rate);
        io.u32(dwell);
    }
    bool operator==(const DvrCruisePoint&) const = default;
};

struct DvrCruiseEntry {
    static constexpr size_t kSize = 432;
    static constexpr size_t kNameSize = 36;
    static constexpr size_t kMaxPoints = 32;
    static constexpr size_t kPointsOffset = 48;
    uint32_t enabled = 0; ///< 1: the cruise exists
    uint32_t number = 0;  ///< 0-based, the entry's index
    uint32_t pointCount = 0;
    std::string name;
    std::array<DvrCruisePoint, kMaxPoints> points{};
    template <class IO> void Fields(IO& io) {
        io.u32(enabled);
        io.u32(number);
        io.u32(pointCount);
        io.text(name, kNameSize, platform::os::TextFit::Cut);
        for (DvrCruisePoint& p : points)
            p.Fields(io);
    }
    /** The point count clamped to the 32 points. */
    size_t Points() const { return pointCount < kMaxPoints ? pointCount : kMaxPoints; }
    bool operator==(const DvrCruiseEntry&) const = default;
};

struct DvrCruiseTable {
    static constexpr uint32_t kItemId = DVRCFG_PTZ_CRUISES;
    static constexpr size_t kSize = 6928;
    static constexpr size_t kEntries = 16;
    /** The page lists, and an added cruise takes, entries among the first 8. */
    static constexpr size_t kListedEntries = 8;
    static constexpr size_t kChannelOffset = 8;
    static constexpr size_t kCountOffset = 12;
    static constexpr size_t kEntriesOffset = 16;

    uint32_t first = 0;
    uint32_t device = 0;  ///< written as the device node id before a save
    uint32_t channel = 0; ///< selects the channel's table on a write
    uint32_t count = 0;   ///< cruises in use
    std::array<DvrCruiseEntry, kEntries> entries{};

    template <class IO> void Fields(IO& io) {
        io.u32(first);
        io.u32(device);
        io.u32(channel);
        io.u32(count);
        for (DvrCruiseEntry& e : entries)
            e.Fields(io);
    }
    std::vector<uint8_t> Encode() const;
    /** From the bytes a read gave; false (out unchanged) when fewer than 6928. */
    static bool Decode(std::span<const uint8_t> in, DvrCruiseTable* out);
    /** The entry of a cruise number; null outside the table. */
    DvrCruiseEntry* Entry(int number);
    const DvrCruiseEntry* Entry(int number) const;
    bool operator==(const DvrCruiseTable&) const = default;
};
static_assert(DvrCruiseTable::kSize == DvrPtzCruises::kSize);
static_assert(DvrCruiseTable::kChannelOffset == DvrPtzCruises::kChannelOffset);
static_assert(DvrCruiseTable::kCountOffset == DvrPtzCruises::kCountOffset);
static_assert(DvrCruiseTable::kEntriesOffset == DvrPtzCruises::kSlotsOffset);
static_assert(DvrCruiseTable::kEntries == DvrPtzCruises::kSlots);
static_assert(DvrCruiseEntry::kSize == DvrPtzCruises::kSlotSize);
static_assert(DvrCruiseEntry::kPointsOffset == DvrPtzCruises::kSlotPointsOffset);
static_assert(DvrCruiseEntry::kNameSize == DvrPtzCruises::kNameSize);
static_assert(DvrCruiseEntry::kMaxPoints == DvrPtzCruises::kMaxPoints);
static_assert(DvrCruisePoint::kSize == DvrPtzCruises::kPointSize);
static_assert(4 * 3 + DvrCruiseEntry::kNameSize == DvrCruiseEntry::kPointsOffset);
static_assert(DvrCruiseEntry::kPointsOffset + DvrCruiseEntry::kMaxPoints * DvrCruisePoint::kSize ==
              DvrCruiseEntry::kSize);
static_assert(DvrCruiseTable::kEntriesOffset + DvrCruiseTable::kEntries * DvrCruiseEntry::kSize ==
              DvrCruiseTable::kSize);

/** One row of the cruise page: the cruise number (0-based) and its name. */
struct CruiseRow {
    uint32_t number = 0;
    std::string name;
    bool operator==(const CruiseRow&) const = default;
};

/** The page's rows: the enabled entries among the first 8, in order, as many
 *  as the table's cruise count (clamped to 16) at most. */
std::vector<CruiseRow> ListedCruises(const DvrCruiseTable& table);

/** Brings the table in line with the page's rows: each row's entry enabled,
 *  with its number and the row's name (at most 35 bytes). Rows outside the
 *  table are skipped. */
void EnableListedCruises(DvrCruiseTable* table, std::span<const CruiseRow> rows);

/** Add mode: the first of entries 0 to 7 not enabled becomes cruise "Patrol"
 *  with no points and the count grows by one (at most 16); its number, or -1
 *  when the first 8 are all enabled. */
int AddCruise(DvrCruiseTable* table);

/** The editor's cruise numbers: every enabled entry from 0 to 15, stopping
 *  once the cruise count (clamped to 16) has been listed. */
std::vector<uint32_t> EditorCruiseNumbers(const DvrCruiseTable& table);

/** Sets a cruise's name (at most 35 bytes, cut at a character boundary);
 *  nothing outside the table. */
void SetCruiseName(DvrCruiseTable* table, int number, const std::string& name);

/** Appends a point; false (nothing added) when the cruise has 32 points or
 *  lies outside the table. */
bool AddCruisePoint(DvrCruiseTable* table, int number, const DvrCruisePoint& point);

/** Removes point index: the later points move up one place, the freed last
 *  point is zero-filled, the count falls by one. False outside the points. */
bool DeleteCruisePoint(DvrCruiseTable* table, int number, int index);

/** The editor's four moves of the point at index. */
enum class CruiseMove { Top, Up, Down, Bottom };

/**
 * One move of element index among the first count elements from first: top
 * and bottom take it out and put it first or last, up and down exchange it
 * with its neighbour. Its new index, or -1 when nothing moved (index outside,
 * the first one up, the last one down). The editor moves its points and its
 * rows' texts alike.
 */
template <class It> int MoveInRange(It first, int count, int index, CruiseMove move) {
    if (index < 0 || index >= count)
        return -1;
    const int last = count - 1;
    switch (move) {
    case CruiseMove::Top:
        std::rotate(first, first + index, first + index + 1);
        return 0;
    case CruiseMove::Up:
        if (index == 0)
            return -1;
        std::iter_swap(first + index, first + index - 1);
        return index - 1;
    case CruiseMove::Down:
        if (index == last)
            return -1;
        std::iter_swap(first + index, first + index + 1);
        return index + 1;
    case CruiseMove::Bottom:
        std::rotate(first + index, first + index + 1, first + count);
        return last;
    }
    return -1;
}
/** Moves the point; its new index, or -1 when nothing moved (no such point,
 *  the first point up, the last point down). */
int MoveCruisePoint(DvrCruiseTable* table, int number, int index, CruiseMove move);

/** The dwell times of the point dialog's time combo, in seconds. */
inline constexpr std::array<uint32_t, 6> kCruiseDwellSeconds = {5, 10, 15, 20, 30, 60};

/** Removes a cruise (its entry zero-filled, the count one lower, never below
 *  0); false outside the table. */
bool DeleteCruise(DvrCruiseTable* table, int number);
