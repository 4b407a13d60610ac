#pragma once
/**
 * The file list's lock, unlock and delete choices as plain functions: which
 * ticked files an operation sends, which texts refuse it, and the batches the
 * DVR library takes (it refuses a request of more than 4096 entries whole).
 * Pure code; any thread.
 */
#include <cstddef>
#include <span>
#include <vector>

#include "PlaybackRecords.h"

enum class FileOperation { Lock, Unlock, Delete };

/** The texts and the message of one operation. */
struct FileOperationTexts {
    int noneTicked = 0; ///< nothing ticked
    int refused = 0;    ///< the refusal test holds
    int question = 0;
    int logText = 0;
    uint32_t message = 0;
};
FileOperationTexts FileOperationTextsOf(FileOperation op);

/** The outcome of the checks: 0 and the items to send, or the refusing text. */
struct FileOperationChoice {
    int refusalText = 0;
    std::vector<RecordFileItem> items; ///< in row order
};
/**
 * items and ticked run in row order. Lock sends the ticked unlocked files and
 * is refused when every ticked one is locked; Unlock sends the ticked locked
 * ones and is refused when none is locked; Delete sends the ticked unlocked
 * files (a locked file cannot be deleted) and is refused when all are locked.
 */
FileOperationChoice ChooseFiles(FileOperation op, std::span<const RecordFileItem> items,
                                std::span<const bool> ticked);

constexpr size_t kFileBatchEntries = 4096;
/** The request split into batches of at most 4096 entries. */
std::vector<std::span<const RecordFileItem>> FileBatches(std::span<const RecordFileItem> items);
