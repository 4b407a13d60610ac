/*
 * Sorts the ticked files into locked and unlocked, then either picks the group the operation works
 * on or returns a refusing text. FileBatches cuts that group into request-sized views.
 */
#include "FileListRules.h"

#include <algorithm>

FileOperationTexts FileOperationTextsOf(FileOperation op) {
    switch (op) {
    case FileOperation::Lock:
        return {818, 819, 820, 908, BUS_MSG_LOCK_FILE};
    case FileOperation::Unlock:
        return {821, 822, 823, 909, BUS_MSG_UNLOCK_FILE};
    case FileOperation::Delete:
        break;
    }
    return {824, 825, 826, 907, BUS_MSG_DELETE_FILE};
}

FileOperationChoice ChooseFiles(FileOperation op, std::span<const RecordFileItem> items,
                                std::span<const bool> ticked) {
    const FileOperationTexts texts = FileOperationTextsOf(op);
    FileOperationChoice choice;
    size_t tickedCount = 0, lockedCount = 0;
    std::vector<RecordFileItem> locked, unlocked;
    // Stops at the shorter of the two spans, so rows without a tick entry are ignored.
    for (size_t i = 0; i < items.size() && i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        ++tickedCount;
        if (items[i].fileWord1 != 0) {
            ++lockedCount;
            locked.push_back(items[i]);
        } else {
            unlocked.push_back(items[i]);
        }
    }
    if (tickedCount == 0) {
        choice.refusalText = texts.noneTicked;
        return choice;
    }
    // With three files ticked and one locked, Lock and Delete send the two unlocked files and
    // Unlock sends the one locked.
    const bool refused =
        op == FileOperation::Unlock ? lockedCount == 0 : lockedCount == tickedCount;
    if (refused) {
        choice.refusalText = texts.refused;
        return choice;
    }
    choice.items = op == FileOperation::Unlock ? std::move(locked) : std::move(unlocked);
    return choice;
}

std::vector<std::span<const RecordFileItem>> FileBatches(std::span<const RecordFileItem> items) {
    // The batches are views into items, which must outlive them. 10000 entries give 4096, 4096 and
    // 1808; no entries give no batch.
    std::vector<std::span<const RecordFileItem>> batches;
    for (size_t at = 0; at < items.size(); at += kFileBatchEntries)
        batches.push_back(items.subspan(at, std::min(kFileBatchEntries, items.size() - at)));
    return batches;
}
