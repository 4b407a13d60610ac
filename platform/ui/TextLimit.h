#pragma once
/** The typing limit of edit fields (CEdit, the field of a CComboBox). GUI thread. */
#include <QString>

#include <algorithm>

namespace platform::ui::detail {

/** The text after an edit by the operator, with what was inserted cut to the limit;
 *  *cursor is where the cursor goes (after what was kept of the insertion). */
inline QString CutInsertion(const QString& before, const QString& after, int limit, int* cursor) {
    // The inserted run lies between the common start and the common end of both texts.
    int prefix = 0;
    const int shorter = static_cast<int>(std::min(before.size(), after.size()));
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const int inserted = static_cast<int>(after.size()) - prefix - suffix;
    const int kept = static_cast<int>(after.size()) - inserted;
    const int room = std::clamp(limit - kept, 0, inserted);
    *cursor = prefix + room;
    return after.left(prefix) + after.mid(prefix, room) + after.right(suffix);
}

} // namespace platform::ui::detail
