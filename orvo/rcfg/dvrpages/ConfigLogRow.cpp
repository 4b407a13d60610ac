/*
 * Turns a page's save results into one operation-log row, composing the text first and writing it
 * only if there is any.
 */
#include "ConfigLogRow.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"

#include <algorithm>

namespace {
std::string Text(int id) {
    return std::string(CLangTable::Instance()->GetText(id));
}
} // namespace

std::string ComposeConfigLogRow(int captionId, std::span<const int> results) {
    if (std::all_of(results.begin(), results.end(), [](int r) { return r == 0; }))
        return {};
    // One 3 is enough: results 0, 3, 1 give text 549, while 0, 1 give 550.
    const bool written = std::any_of(results.begin(), results.end(), [](int r) { return r == 3; });
    return Text(448) + "[" + Text(captionId) + "]: " + Text(written ? 549 : 550);
}

void WriteConfigLogRow(int captionId, std::span<const int> results) {
    const std::string row = ComposeConfigLogRow(captionId, results);
    if (!row.empty())
        WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_CONFIG, row);
}
