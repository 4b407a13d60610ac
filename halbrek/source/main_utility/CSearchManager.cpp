/*
 * Runs record searches against a login's session, stores the complete result list in a holder and
 * hands it out one record per call. A find call looks up the session, lets it fill the list that
 * fits the holder's kind and turns the holder into a handle through Keep. The next calls go
 * through Next, which advances the position stored in the holder, and the close calls go through
 * Close. Locking, unlocking and deleting record files skip the holders and go straight to the
 * session.
 */
#include "CSearchManager.h"

#include <cstring>

CSearchManager::CSearchManager(SessionLookup lookup) : m_lookup(std::move(lookup)) {}

// Takes over a filled holder and returns its handle. The find calls come here only after the
// session succeeded, so a failed search leaves no handle to close.
int32_t CSearchManager::Keep(std::shared_ptr<SearchHolder> holder) {
    const int32_t handle = m_holders.Add(std::move(holder));
    // The table's failure values are folded into the -1 that callers test for.
    if (handle <= 0) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    return handle;
}

// The kind check keeps a handle from one search type out of another's calls: a file search handle
// given to FindNextEvent yields null here, as an unknown handle does. The returned shared pointer
// keeps the holder alive for the caller even if the handle is closed meanwhile.
std::shared_ptr<CSearchManager::SearchHolder> CSearchManager::Holder(int32_t handle,
                                                                     Kind kind) const {
    std::shared_ptr<SearchHolder> holder = m_holders.Get(handle);
    return holder && holder->kind == kind ? holder : nullptr;
}

// The member pointer selects which of the holder's lists to read, so one body serves all five
// record types. It must match kind, because the other lists of that holder were never filled.
template <class Record>
int32_t CSearchManager::Next(int32_t handle, Kind kind, std::vector<Record> SearchHolder::*list,
                             Record* out) {
    std::shared_ptr<SearchHolder> holder = Holder(handle, kind);
    if (!holder)
        return kSearchNoHandle;
    // Reading the position, copying the record and advancing happen under one lock, so two threads
    // sharing a handle get different records.
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<Record>& records = (*holder).*list;
    // An empty list is told apart from a finished one: a search without results gives
    // kSearchNothing on each call, while one with 3 records gives three entries and then
    // kSearchNoMore.
    if (records.empty())
        return kSearchNothing;
    if (holder->position >= records.size())
        return kSearchNoMore;
    if (!out)
        return kSearchNoMore; // nowhere to write: nothing is consumed
    std::memcpy(static_cast<void*>(out), &records[holder->position++], sizeof(Record));
    return kSearchEntry;
}

bool CSearchManager::Close(int32_t handle, Kind kind) {
    // Checked before removal so that a close call of the wrong kind leaves the other search open.
    if (!Holder(handle, kind))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // The answer comes from the removal itself, not from the earlier check, as another thread may
    // have closed the handle in between.
    return m_holders.Remove(handle) != nullptr;
}

void CSearchManager::ReleaseLogin(int32_t loginHandle) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A next call already running on one of these searches has its own shared pointer, so removing
    // the handle does not free the records it is reading.
    for (const auto& [handle, holder] : m_holders.Snapshot())
        if (holder->login == loginHandle)
            m_holders.Remove(handle);
}

// ---- dates

int32_t CSearchManager::FindRecDate(int32_t loginHandle) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session)
        return -1;
    auto holder = std::make_shared<SearchHolder>();
    holder->kind = Kind::Dates;
    holder->login = loginHandle;
    if (!session->FindRecDate(holder->dates))
        return -1;
    return Keep(std::move(holder));
}

// Unlike the other next calls, this one stores its result as the last error in every case, also
// when a date was returned.
int32_t CSearchManager::FindNextRecDate(int32_t searchHandle, _zr_date_* date) {
    const int32_t result = Next(searchHandle, Kind::Dates, &SearchHolder::dates, date);
    SetSdkError(result);
    return result;
}

int CSearchManager::FindRecDateClose(int32_t searchHandle) {
    if (Close(searchHandle, Kind::Dates))
        return 1;
    SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
    return 0;
}

// ---- files, events, spans

int32_t CSearchManager::FindFile(int32_t loginHandle, int32_t channel, const _zr_time_* start,
                                 const _zr_time_* end) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    // The times are tested here because they are dereferenced for the session call below.
    if (!session || !start || !end)
        return -1;
    auto holder = std::make_shared<SearchHolder>();
    holder->kind = Kind::Files;
    holder->login = loginHandle;
    // A failure keeps the session's error: 86 refused, 9 link lost, 12 no reply.
    if (!session->FindFile(uint32_t(channel), 0xFFFFFFFFu, *start, *end, holder->files))
        return -1;
    // If the session succeeds with an empty list the caller still gets a handle, which has to be
    // closed like any other.
    return Keep(std::move(holder));
}

int32_t CSearchManager::FindNextFile(int32_t searchHandle, _sorvane_rec_file* file) {
    return Next(searchHandle, Kind::Files, &SearchHolder::files, file);
}

int CSearchManager::FindClose(int32_t searchHandle) {
    return Close(searchHandle, Kind::Files) ? 1 : 0;
}

int32_t CSearchManager::FindEvent(int32_t loginHandle, int32_t channel, uint32_t eventKind,
                                  const _zr_time_* start, const _zr_time_* end) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session || !start || !end)
        return -1;
    auto holder = std::make_shared<SearchHolder>();
    holder->kind = Kind::Events;
    holder->login = loginHandle;
    // The session fills the holder's list directly; on failure the holder is dropped together with
    // whatever was put in it.
    if (!session->FindEvent(uint32_t(channel), eventKind, *start, *end, holder->events))
        return -1;
    return Keep(std::move(holder));
}

int32_t CSearchManager::FindNextEvent(int32_t searchHandle, _sorvane_rec_event* event) {
    return Next(searchHandle, Kind::Events, &SearchHolder::events, event);
}

int CSearchManager::FindEventClose(int32_t searchHandle) {
    return Close(searchHandle, Kind::Events) ? 1 : 0;
}

int32_t CSearchManager::FindTime(int32_t loginHandle, int32_t channel, const _zr_time_* start,
                                 const _zr_time_* end) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session || !start || !end)
        return -1;
    auto holder = std::make_shared<SearchHolder>();
    holder->kind = Kind::Spans;
    holder->login = loginHandle;
    if (!session->FindTime(uint32_t(channel), 0xFFFFFFFFu, *start, *end, holder->spans))
        return -1;
    return Keep(std::move(holder));
}

int32_t CSearchManager::FindNextTime(int32_t searchHandle, _sorvane_rec_time* span) {
    return Next(searchHandle, Kind::Spans, &SearchHolder::spans, span);
}

int CSearchManager::FindTimeClose(int32_t searchHandle) {
    return Close(searchHandle, Kind::Spans) ? 1 : 0;
}

// ---- log

int32_t CSearchManager::FindDVRLog(int32_t loginHandle, uint32_t logKind, const _zr_time_* start,
                                   const _zr_time_* end) {
    // The log search belongs to the whole login and takes no channel, unlike the file, event and
    // time searches.
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session || !start || !end)
        return -1;
    auto holder = std::make_shared<SearchHolder>();
    holder->kind = Kind::Logs;
    holder->login = loginHandle;
    if (!session->FindDVRLog(logKind, *start, *end, holder->logs))
        return -1;
    return Keep(std::move(holder));
}

int32_t CSearchManager::FindNextLog(int32_t searchHandle, _sorvane_log* log) {
    return Next(searchHandle, Kind::Logs, &SearchHolder::logs, log);
}

int CSearchManager::FindLogClose(int32_t searchHandle) {
    return Close(searchHandle, Kind::Logs) ? 1 : 0;
}

// ---- record files

int CSearchManager::LockFile(int32_t loginHandle, const _sorvane_rec_file* files, int32_t count) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    // Files and count are passed on unchecked, so their validity is for the session to judge.
    return session ? session->LockFile(files, count) : 0;
}

int CSearchManager::UnlockFile(int32_t loginHandle, const _sorvane_rec_file* files, int32_t count) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    return session ? session->UnlockFile(files, count) : 0;
}

int CSearchManager::DeleteRecFile(int32_t loginHandle, const _sorvane_rec_file* files,
                                  int32_t count) {
    auto session = FindRecordSession(m_lookup, loginHandle);
    return session ? session->DeleteRecFile(files, count) : 0;
}
