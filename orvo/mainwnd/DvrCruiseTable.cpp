/*
 * Turns the cruise table into its byte block and back, and edits it in memory. Decode fills a
 * table, the free functions below read or change it, and Encode gives the bytes to write back.
 * Functions that take a cruise number go through Entry, whose null result makes them do nothing.
 * The table's count and an entry's point count may exceed their arrays after a read, so they are
 * clamped before use.
 */
#include "DvrCruiseTable.h"

#include "DvrPresetTable.h"

#include <algorithm>

std::vector<uint8_t> DvrCruiseTable::Encode() const {
    std::vector<uint8_t> out;
    out.reserve(kSize);
    platform::os::EncodeFields(*this, &out); // texts are cut, so the writer cannot fail
    return out;
}

bool DvrCruiseTable::Decode(std::span<const uint8_t> in, DvrCruiseTable* out) {
    // A longer buffer is accepted and its tail ignored; a shorter one is refused before out is
    // touched.
    if (in.size() < kSize)
        return false;
    return platform::os::DecodeFields(in.first(kSize), out);
}

DvrCruiseEntry* DvrCruiseTable::Entry(int number) {
    if (number < 0 || static_cast<size_t>(number) >= kEntries)
        return nullptr;
    return &entries[static_cast<size_t>(number)];
}

const DvrCruiseEntry* DvrCruiseTable::Entry(int number) const {
    return const_cast<DvrCruiseTable*>(this)->Entry(number);
}

namespace {

size_t ClampedCount(const DvrCruiseTable& table) {
    return std::min<size_t>(table.count, DvrCruiseTable::kEntries);
}

} // namespace

std::vector<CruiseRow> ListedCruises(const DvrCruiseTable& table) {
    const size_t limit = ClampedCount(table);
    std::vector<CruiseRow> rows;
    // The count limits how many rows are listed, not which indexes are searched, since enabled
    // entries may have gaps: with entries 0, 3 and 5 enabled and a count of 2, the rows are 0 and
    // 3.
    for (size_t i = 0; i < DvrCruiseTable::kListedEntries && rows.size() < limit; ++i) {
        const DvrCruiseEntry& e = table.entries[i];
        if (e.enabled == 1)
            rows.push_back({static_cast<uint32_t>(i), e.name});
    }
    return rows;
}

void EnableListedCruises(DvrCruiseTable* table, std::span<const CruiseRow> rows) {
    for (const CruiseRow& row : rows) {
        // A row number too large for int turns negative here, so Entry returns null and the row is
        // skipped.
        DvrCruiseEntry* e = table->Entry(static_cast<int>(row.number));
        if (!e)
            continue;
        e->enabled = 1;
        e->number = row.number;
        e->name = CutAtCharacter(row.name, DvrCruiseEntry::kNameSize - 1);
    }
}

int AddCruise(DvrCruiseTable* table) {
    for (size_t i = 0; i < DvrCruiseTable::kListedEntries; ++i) {
        DvrCruiseEntry& e = table->entries[i];
        if (e.enabled == 1)
            continue;
        // A disabled entry can still hold an old name and points, so it is reset before being
        // filled.
        e = DvrCruiseEntry{};
        e.enabled = 1;
        e.number = static_cast<uint32_t>(i);
        e.name = "Patrol";
        table->count =
            static_cast<uint32_t>(std::min(ClampedCount(*table) + 1, DvrCruiseTable::kEntries));
        return static_cast<int>(i);
    }
    return -1;
}

std::vector<uint32_t> EditorCruiseNumbers(const DvrCruiseTable& table) {
    const size_t limit = ClampedCount(table);
    std::vector<uint32_t> numbers;
    for (size_t i = 0; i < DvrCruiseTable::kEntries && numbers.size() < limit; ++i)
        if (table.entries[i].enabled == 1)
            numbers.push_back(static_cast<uint32_t>(i));
    return numbers;
}

void SetCruiseName(DvrCruiseTable* table, int number, const std::string& name) {
    if (DvrCruiseEntry* e = table->Entry(number))
        e->name = CutAtCharacter(name, DvrCruiseEntry::kNameSize - 1);
}

bool AddCruisePoint(DvrCruiseTable* table, int number, const DvrCruisePoint& point) {
    DvrCruiseEntry* e = table->Entry(number);
    if (!e)
        return false;
    const size_t n = e->Points();
    // A stored point count of 40 reads as 32 through Points, so the entry counts as full and
    // nothing is written past the array.
    if (n >= DvrCruiseEntry::kMaxPoints)
        return false;
    e->points[n] = point;
    e->pointCount = static_cast<uint32_t>(n + 1);
    return true;
}

bool DeleteCruisePoint(DvrCruiseTable* table, int number, int index) {
    DvrCruiseEntry* e = table->Entry(number);
    if (!e || index < 0 || static_cast<size_t>(index) >= e->Points())
        return false;
    const size_t n = e->Points();
    // With 5 points and index 1, points 2 to 4 move to 1 to 3, point 4 is zeroed and the count
    // becomes 4. For the last point the moved range is empty.
    std::move(e->points.begin() + index + 1, e->points.begin() + static_cast<ptrdiff_t>(n),
              e->points.begin() + index);
    e->points[n - 1] = DvrCruisePoint{};
    e->pointCount = static_cast<uint32_t>(n - 1);
    return true;
}

int MoveCruisePoint(DvrCruiseTable* table, int number, int index, CruiseMove move) {
    DvrCruiseEntry* e = table->Entry(number);
    if (!e)
        return -1;
    // Only the used points take part, so Bottom puts the point at the end of those in use, not in
    // slot 31.
    return MoveInRange(e->points.begin(), static_cast<int>(e->Points()), index, move);
}

bool DeleteCruise(DvrCruiseTable* table, int number) {
    DvrCruiseEntry* e = table->Entry(number);
    if (!e)
        return false;
    *e = DvrCruiseEntry{};
    const size_t n = ClampedCount(*table);
    table->count = static_cast<uint32_t>(n > 0 ? n - 1 : 0);
    return true;
}
