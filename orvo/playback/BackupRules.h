#pragma once
/**
 * The remote backup's rules as plain functions: the download requests of the
 * ticked rows, the folder they go to, and what one progress poll shows and
 * whether it ends the run. Pure code; any thread.
 */
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PlaybackRecords.h"

/** The folder with one "/" at its end; "" stays "". */
std::string BackupFolderWithSlash(const std::string& folder);

/**
 * One request per ticked row, in row order, indices 0, 1, ...: the kept
 * segment's start, end and channel, for device. False when a request cannot
 * be encoded (the folder does not fit its 256-byte field) or a file name the
 * worker would make from it (deviceName) had to be cut: the folder is too long.
 */
bool BuildDownloadRequests(const std::string& folder, std::span<const RecordTimeItem> rows,
                           std::span<const int> tickedRows, uint32_t device,
                           const std::string& deviceName, std::vector<DownloadRequest>* out);

/** What one progress answer shows and does. */
struct BackupPoll {
    enum class End { None, Failed, Completed };
    End end = End::None;
    std::string counter; ///< "%d/%d": the file being fetched + 1 (1 when negative), the count
    int filePercent = 0;
    int totalPercent = 0;
};
/** Completed needs an overall 100 and the last file at 100 %: rounding can
 *  bring the overall figure to 100 while the last file still runs. */
BackupPoll ReadBackupProgress(const DownloadProgress& progress, int fileCount);

/** The text of a refused start status; 150 for a status other than 0, 9, 20, 31. */
int BackupStartStatusText(uint32_t status);
