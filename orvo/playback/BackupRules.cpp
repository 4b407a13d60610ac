/*
 * Turns ticked rows into download requests and progress answers into display values, without
 * touching windows or the bus. The backup page normalises the folder first, then builds the
 * requests from it; a refused start is mapped to a message text.
 */
#include "BackupRules.h"

#include "orvo/engine/CDownloadWorker.h"

#include <algorithm>
#include <cstdio>

std::string BackupFolderWithSlash(const std::string& folder) {
    // An empty folder must not become "/", the root; the backup page tests for empty to detect a
    // missing setting.
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

bool BuildDownloadRequests(const std::string& folder, std::span<const RecordTimeItem> rows,
                           std::span<const int> tickedRows, uint32_t device,
                           const std::string& deviceName, std::vector<DownloadRequest>* out) {
    // After a false return, out still holds the requests built before the failing row, so the
    // caller must not send it.
    out->clear();
    std::vector<uint8_t> scratch;
    for (const int row : tickedRows) {
        if (row < 0 || static_cast<size_t>(row) >= rows.size())
            continue;
        const RecordTimeItem& s = rows[static_cast<size_t>(row)];
        DownloadRequest r;
        r.folder = folder;
        // Numbered by requests built, not by row: ticked rows 2 and 5 become 0 and 1, and a
        // skipped row leaves no gap.
        r.itemNumber = static_cast<uint32_t>(out->size());
        r.start = s.start;
        r.end = s.end;
        r.deviceNodeId = device;
        r.channelNumber = s.channelNumber;
        scratch.clear();
        if (!r.Encode(&scratch))
            return false;
        // The worker cuts the device name to keep the path within its limit;
        // a cut name means the folder leaves too little room.
        const std::string safe = CDownloadWorker::SafeNamePart(deviceName);
        // The uncut length is the cleaned name plus the path made with no name: 12 + 60 = 72. A
        // real path of 70 shows that the name was cut.
        const size_t full = safe.size() + CDownloadWorker::FileName(folder, std::string(),
                                                                    s.channelNumber, s.start, s.end)
                                              .size();
        if (CDownloadWorker::FileName(folder, deviceName, s.channelNumber, s.start, s.end).size() <
            full)
            return false;
        out->push_back(std::move(r));
    }
    return true;
}

BackupPoll ReadBackupProgress(const DownloadProgress& p, int fileCount) {
    BackupPoll poll;
    // A failed poll leaves the counter empty and both percentages at 0, so test end before showing
    // them.
    if (p.percent == -1) {
        poll.end = BackupPoll::End::Failed;
        return poll;
    }
    const int index = static_cast<int32_t>(p.itemNumber);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", index < 0 ? 1 : index + 1, fileCount);
    poll.counter = text;
    poll.filePercent = p.percent;
    // Capped while still unsigned, as a huge value could turn negative in an int.
    poll.totalPercent = static_cast<int>(std::min<uint32_t>(p.overallPercent, 1000));
    if (p.overallPercent >= 100 && index + 1 >= fileCount && p.percent >= 100)
        poll.end = BackupPoll::End::Completed;
    return poll;
}

int BackupStartStatusText(uint32_t status) {
    switch (status) {
    case 0:
        return 0;
    case 9:
        return 765;
    case 20:
        return 760;
    case 31:
        return 766;
    default:
        return 150;
    }
}
