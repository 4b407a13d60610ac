/*
 * Keeps a kind and a number per row in two parallel arrays and works out what a smaller set of
 * editors shows over them. Reset sets the row count that the other methods check against. Set
 * stores single values, PickKind and PickNumber apply a choice made in an editor, and Layout only
 * reads, leaving it to the caller to apply the views.
 */
#include "TriggerRows.h"

#include <algorithm>

namespace trigger {

int EditorCountFor(int rowsPerPage, int rowCount) {
    // With 10 rows per page, 50 rows give 11 editors and 6 rows give 6; a negative count gives 0.
    return std::clamp(std::min(rowsPerPage + 1, rowCount), 0, kMaxEditors);
}

void TriggerRows::Reset(int rowCount) {
    m_rowCount = std::clamp(rowCount, 0, kMaxRows);
    std::fill(std::begin(m_kind), std::end(m_kind), 0u);
    std::fill(std::begin(m_number), std::end(m_number), 0u);
}

int TriggerRows::Get(uint32_t row, uint32_t column) const {
    // Reset keeps m_rowCount at 0 or more, so the cast is exact, and a negative row converted to
    // uint32_t fails this test too.
    if (row >= static_cast<uint32_t>(m_rowCount))
        return -1;
    if (column == kKindColumn)
        return static_cast<int>(m_kind[row]);
    if (column == kNumberColumn)
        return static_cast<int>(m_number[row]);
    return -1;
}

int TriggerRows::Set(uint32_t row, uint32_t column, uint32_t value) {
    if (row >= static_cast<uint32_t>(m_rowCount))
        return 0;
    if (column == kKindColumn) {
        if (value > static_cast<uint32_t>(kKinds))
            return 0;
        m_kind[row] = value;
        return 1;
    }
    if (column == kNumberColumn) {
        m_number[row] = value;
        return 1;
    }
    return 0;
}

bool TriggerRows::PickKind(uint32_t row, int s) {
    if (row >= static_cast<uint32_t>(m_rowCount) || s < 0 || s > kKinds ||
        static_cast<uint32_t>(s) == m_kind[row])
        return false;
    m_kind[row] = static_cast<uint32_t>(s);
    // A number is an entry in its kind's list, so the old one means nothing under the new kind.
    m_number[row] = 0;
    return true;
}

void TriggerRows::PickNumber(uint32_t row, int s) {
    if (row < static_cast<uint32_t>(m_rowCount) && s >= 0)
        m_number[row] = static_cast<uint32_t>(s);
}

std::vector<EditorView> TriggerRows::Layout(int topIndex, const std::vector<int>& shownKinds,
                                            int disabledRow) const {
    std::vector<EditorView> views(shownKinds.size());
    if (topIndex < 0 || topIndex >= m_rowCount)
        return {}; // nothing changes
    int r = topIndex;
    for (size_t i = 0; i < views.size() && r < m_rowCount; ++i, ++r) {
        EditorView& v = views[i];
        v.visible = true;
        v.enabled = r != disabledRow;
        const int kind = static_cast<int>(m_kind[r]);
        if (kind < 1) {
            v.kind = 0;
            v.empty = true;
            v.refill = true;
            continue;
        }
        v.kind = kind;
        // Moving from one row of kind 2 to another keeps the loaded list and only changes the
        // number.
        v.refill = shownKinds[i] != kind;
        v.number = static_cast<int>(m_number[r]);
    }
    return views;
}

} // namespace trigger
