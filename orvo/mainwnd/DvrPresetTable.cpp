/*
 * Converts the preset table to and from its byte block and derives the page and editor rows from
 * it. It also holds the UTF-8 cut that preset and cruise names share.
 */
#include "DvrPresetTable.h"

#include "SheetNumbers.h"

#include <algorithm>

std::vector<uint8_t> DvrPresetTable::Encode() const {
    std::vector<uint8_t> out;
    out.reserve(kSize);
    platform::os::EncodeFields(*this, &out); // texts are cut, so the writer cannot fail
    return out;
}

bool DvrPresetTable::Decode(std::span<const uint8_t> in, DvrPresetTable* out) {
    if (in.size() < kSize)
        return false;
    return platform::os::DecodeFields(in.first(kSize), out);
}

std::vector<PresetRow> PresetRowsInUse(const DvrPresetTable& table, bool limitToCount) {
    const size_t limit = limitToCount ? std::min<size_t>(table.count, DvrPresetTable::kEntries)
                                      : DvrPresetTable::kEntries;
    std::vector<PresetRow> rows;
    for (size_t n = 0; n < DvrPresetTable::kEntries && rows.size() < limit; ++n) {
        const DvrPresetEntry& e = table.entries[n];
        if (e.inUse == 1)
            rows.push_back({e.number, e.name});
    }
    return rows;
}

size_t PresetEditorRowCount(const DvrPresetTable& table) {
    return std::min<size_t>(table.count, DvrPresetTable::kEntries);
}

int PresetNumberOfRowText(const std::string& text) {
    return RowTextNumber(text, static_cast<int>(DvrPresetTable::kEntries));
}

std::string CutAtCharacter(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    size_t n = maxBytes;
    // text[n] is the first byte dropped; while it is a continuation byte (10xxxxxx), the cut would
    // split a character, so it moves back. For bytes 61 62 C3 A9 and a limit of 3, n goes from 3
    // to 2 and "ab" remains.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

void SetPresetName(DvrPresetEntry* entry, const std::string& name) {
    entry->name = CutAtCharacter(name, DvrPresetEntry::kNameSize - 1);
}
