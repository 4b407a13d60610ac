// The DVR session's record searches, log search and record-file commands.
#include "CDVRNetDevice_V3.h"

#include "CLastErrorTable.h"
#include "DvrRecordItems.h"
#include "halbrek/SorvaneError.h"

namespace {
/** Most files one lock, unlock or delete request carries. */
constexpr int32_t kMaxFilesPerCommand = 4096;
} // namespace

bool CDVRNetDevice_V3::RecordSearch(uint32_t kind, uint32_t channel, uint32_t type,
                                    const _zr_time_& start, const _zr_time_& end,
                                    std::vector<uint8_t>* payload) {
    // The date search sends a query of zeros and ignores channel, type and times, so the channel
    // limit applies to the other kinds only. It is checked before anything is sent; 63 is the
    // highest channel accepted.
    if (kind != dvr::kSearchDates && channel >= 64) {
        SetSdkError(SORVANE_ERR_CHANNEL_RANGE);
        return false;
    }
    const std::vector<uint8_t> query =
        kind == dvr::kSearchDates
            ? std::vector<uint8_t>(dvr::kRecordQuerySize, 0)
            : dvr::BuildSearchQuery(kind, channel, type, dvr::TimeToSeconds(start),
                                    dvr::TimeToSeconds(end));
    ReplyEntry reply;
    if (!Transact(dvr::kCmdRecordSearch, query.data(), uint32_t(query.size()),
                  {dvr::kReplySearchResults, dvr::kReplySearchRefused}, &reply))
        return false; // the session's own error (9, 10, 12) stays
    // Waiting for the refusal code too ends the search as soon as the device answers. A refusal is
    // reported as nothing found, so callers see a failure with SORVANE_SEARCH_NOTHING.
    if (reply.code != dvr::kReplySearchResults) {
        SetSdkError(SORVANE_SEARCH_NOTHING);
        return false;
    }
    *payload = std::move(reply.payload);
    return true;
}

int CDVRNetDevice_V3::FindRecDate(std::vector<_zr_date_>& out) {
    std::vector<uint8_t> payload;
    const _zr_time_ none{};
    if (!RecordSearch(dvr::kSearchDates, 0, 0, none, none, &payload))
        return 0;
    // Results are appended, so entries already in out stay; a failed search leaves it untouched.
    for (const _zr_date_& d : dvr::ReadDateItems(payload))
        out.push_back(d);
    return 1;
}

int CDVRNetDevice_V3::FindTime(uint32_t channel, uint32_t type, const _zr_time_& start,
                               const _zr_time_& end, std::vector<_sorvane_rec_time>& out) {
    std::vector<uint8_t> payload;
    if (!RecordSearch(dvr::kSearchSpans, channel, type, start, end, &payload))
        return 0;
    // An answer that yields no items still returns 1 and adds nothing; 0 is kept for a search that
    // failed or was refused.
    for (const auto& r : dvr::ReadSpanItems(payload))
        out.push_back(r);
    return 1;
}

int CDVRNetDevice_V3::FindFile(uint32_t channel, uint32_t type, const _zr_time_& start,
                               const _zr_time_& end, std::vector<_sorvane_rec_file>& out) {
    std::vector<uint8_t> payload;
    if (!RecordSearch(dvr::kSearchFiles, channel, type, start, end, &payload))
        return 0;
    for (const auto& r : dvr::ReadFileItems(payload))
        out.push_back(r);
    return 1;
}

int CDVRNetDevice_V3::FindEvent(uint32_t channel, uint32_t type, const _zr_time_& start,
                                const _zr_time_& end, std::vector<_sorvane_rec_event>& out) {
    std::vector<uint8_t> payload;
    // The payload is parsed by the reader that matches the search kind, so the kind and the Read
    // function must change together.
    if (!RecordSearch(dvr::kSearchEvents, channel, type, start, end, &payload))
        return 0;
    for (const auto& r : dvr::ReadEventItems(payload))
        out.push_back(r);
    return 1;
}

int CDVRNetDevice_V3::FindDVRLog(uint32_t kind, const _zr_time_& start, const _zr_time_& end,
                                 std::vector<_sorvane_log>& out) {
    // Log searches have their own command and reply codes and no channel, so they do not go
    // through RecordSearch, but a refusal ends with the same error.
    const std::vector<uint8_t> query =
        dvr::BuildLogQuery(kind, dvr::TimeToSeconds(start), dvr::TimeToSeconds(end));
    ReplyEntry reply;
    if (!Transact(dvr::kCmdLogSearch, query.data(), uint32_t(query.size()),
                  {dvr::kReplyLogResults, dvr::kReplyLogRefused}, &reply))
        return 0;
    if (reply.code != dvr::kReplyLogResults) {
        SetSdkError(SORVANE_SEARCH_NOTHING);
        return 0;
    }
    for (const auto& r : dvr::ReadLogItems(reply.payload))
        out.push_back(r);
    return 1;
}

int CDVRNetDevice_V3::FileCommand(uint32_t code, const _sorvane_rec_file* files, int32_t count,
                                  bool unlocking) {
    // Arguments are checked before the item list is built, because a negative count would become a
    // huge size_t. 4096 files pass; 4097 return 0 with no error set here.
    if (!files || count <= 0 || count > kMaxFilesPerCommand)
        return 0;
    const std::vector<uint8_t> items = dvr::BuildFileItems(files, size_t(count), unlocking);
    // Either search reply acknowledges the command; a missing reply keeps
    // the session's error (9, 10, 12).
    if (!Transact(code, items.data(), uint32_t(items.size()),
                  {dvr::kReplySearchResults, dvr::kReplySearchRefused}, nullptr))
        return 0;
    // 1 means the device answered, not that it carried the command out: the refusal code counts
    // too, and the reply is not handed back.
    return 1;
}

int CDVRNetDevice_V3::DeleteRecFile(const _sorvane_rec_file* files, int32_t count) {
    return FileCommand(dvr::kCmdDeleteFiles, files, count, false);
}

int CDVRNetDevice_V3::LockFile(const _sorvane_rec_file* files, int32_t count) {
    return FileCommand(dvr::kCmdLockFiles, files, count, false);
}

int CDVRNetDevice_V3::UnlockFile(const _sorvane_rec_file* files, int32_t count) {
    // Unlocking is the one command that builds its items with the flag set; delete and lock pass
    // false.
    return FileCommand(dvr::kCmdUnlockFiles, files, count, true);
}
