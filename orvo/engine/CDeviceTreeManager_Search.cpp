// The record searches of the search worker: each holds the tree lock for its
// whole run (open, every next entry, close), appends one entry per result and
// closes what it opened. A next-entry call that answers 85 delivers an entry;
// any other answer ends the list.
#include "CDeviceTreeManager.h"

using namespace SORVANE;

namespace {
// The n < kMaxSearchEntries test stands before the next-entry call in each loop, so once the cap
// is reached the SDK is not asked for another entry that would then be dropped.
constexpr int32_t kEntryDelivered = 85;
} // namespace

// Inside the session the result is 1 as soon as a search was opened, even if it delivers no date,
// and 0 when opening fails. Dates are appended, so whatever the caller already had in the list
// stays in front.
int CDeviceTreeManager::FindRecDate(uint32_t id, std::vector<_zr_date_>* list) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        const int32_t search = SORVANE_FindRecDate(h, l);
        // A negative value means no search was opened, so the close call further down must not be
        // reached with it.
        if (search < 0)
            return 0;
        _zr_date_ date{};
        for (size_t n = 0;
             n < kMaxSearchEntries && SORVANE_FindNextRecDate(h, search, &date) == kEntryDelivered;
             ++n) {
            // With a null list the entries are still fetched and discarded; the caller then learns
            // only whether the search could be opened.
            if (list)
                list->push_back(date);
        }
        // Reached both when the list ends and when the cap stops the loop, so an opened search is
        // closed either way.
        SORVANE_FindRecDateClose(h, search);
        return 1;
    });
}

// The SDK takes and returns calendar records, so the limits are converted on the way in and each
// span on the way out; callers deal only in engine seconds.
int CDeviceTreeManager::FindTime(uint32_t id, int32_t channel, uint32_t start, uint32_t end,
                                 std::vector<RecTimeEntry>* list) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        _zr_time_ from{}, to{};
        SecondsToTimeRecord(start, &from);
        SecondsToTimeRecord(end, &to);
        const int32_t search = SORVANE_FindTime(h, l, channel, &from, &to);
        if (search < 0)
            return 0;
        _sorvane_rec_time span{};
        for (size_t n = 0;
             n < kMaxSearchEntries && SORVANE_FindNextTime(h, search, &span) == kEntryDelivered;
             ++n) {
            // The SDK's span is read for its times only; node id and channel are copied from the
            // request so that rows of several searches can share one list.
            if (list)
                list->push_back({id, static_cast<uint32_t>(channel),
                                 TimeRecordToSeconds(span.start), TimeRecordToSeconds(span.end)});
        }
        SORVANE_FindTimeClose(h, search);
        return 1;
    });
}

int CDeviceTreeManager::FindEvent(uint32_t id, int32_t channel, uint32_t eventType, uint32_t start,
                                  uint32_t end, std::vector<RecEventEntry>* list) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        _zr_time_ from{}, to{};
        SecondsToTimeRecord(start, &from);
        SecondsToTimeRecord(end, &to);
        const int32_t search = SORVANE_FindEvent(h, l, channel, eventType, &from, &to);
        if (search < 0)
            return 0;
        _sorvane_rec_event event{};
        for (size_t n = 0;
             n < kMaxSearchEntries && SORVANE_FindNextEvent(h, search, &event) == kEntryDelivered;
             ++n) {
            // The stored kind comes from the delivered event, not from the eventType argument that
            // was passed to the search.
            if (list)
                list->push_back({id, static_cast<uint32_t>(channel),
                                 TimeRecordToSeconds(event.start), TimeRecordToSeconds(event.end),
                                 event.kind});
        }
        SORVANE_FindEventClose(h, search);
        return 1;
    });
}

int CDeviceTreeManager::FindFile(uint32_t id, int32_t channel, uint32_t start, uint32_t end,
                                 std::vector<RecFileEntry>* list) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        _zr_time_ from{}, to{};
        SecondsToTimeRecord(start, &from);
        SecondsToTimeRecord(end, &to);
        const int32_t search = SORVANE_FindFile(h, l, channel, &from, &to);
        if (search < 0)
            return 0;
        _sorvane_rec_file file{};
        for (size_t n = 0;
             n < kMaxSearchEntries && SORVANE_FindNextFile(h, search, &file) == kEntryDelivered;
             ++n) {
            // The braces fill the entry by position, with fileKey2 ahead of fileKey1, so a change
            // of member order in RecFileEntry must be matched here.
            if (list)
                list->push_back({id, static_cast<uint32_t>(channel), file.locked,
                                 TimeRecordToSeconds(file.start), TimeRecordToSeconds(file.end),
                                 file.fileKey2, file.fileKey1});
        }
        // File searches are closed by SORVANE_FindClose, which lacks the "File" that the pattern
        // of the other close calls would suggest.
        SORVANE_FindClose(h, search);
        return 1;
    });
}
