#pragma once
/**
 * Record, event, span, date and log searches of a DVR, and the locking,
 * unlocking and deleting of record files. A search runs at once in the
 * caller's thread (one device request); its results are kept in a holder
 * and read one by one with the find-next calls until the holder is closed.
 * Search handles come from a handle table (positive 31-bit ids): a stale or
 * forged handle finds nothing (88), also a handle of another kind.
 *
 * Every member is thread-safe; the lock is held only while holders are
 * looked up or changed, never while the device is asked.
 */
#include "RecordSessionLookup.h"
#include "halbrek/HalbrekRecords.h"
#include "os/HandleTable.h"

#include <mutex>
#include <vector>

class CSearchManager {
public:
    explicit CSearchManager(SessionLookup lookup);

    /** Search handle, or -1 (last error: the session's, 86 refused, 20 no session). */
    int32_t FindRecDate(int32_t loginHandle);
    /** SearchResult, also stored as the thread's last error (85 included). */
    int32_t FindNextRecDate(int32_t searchHandle, _zr_date_* date);
    /** 1, or 0 with last error 20. */
    int FindRecDateClose(int32_t searchHandle);

    int32_t FindFile(int32_t loginHandle, int32_t channel, const _zr_time_* start,
                     const _zr_time_* end);
    int32_t FindNextFile(int32_t searchHandle, _sorvane_rec_file* file);
    int FindClose(int32_t searchHandle);

    int32_t FindEvent(int32_t loginHandle, int32_t channel, uint32_t eventKind,
                      const _zr_time_* start, const _zr_time_* end);
    int32_t FindNextEvent(int32_t searchHandle, _sorvane_rec_event* event);
    int FindEventClose(int32_t searchHandle);

    int32_t FindTime(int32_t loginHandle, int32_t channel, const _zr_time_* start,
                     const _zr_time_* end);
    int32_t FindNextTime(int32_t searchHandle, _sorvane_rec_time* span);
    int FindTimeClose(int32_t searchHandle);

    int32_t FindDVRLog(int32_t loginHandle, uint32_t logKind, const _zr_time_* start,
                       const _zr_time_* end);
    int32_t FindNextLog(int32_t searchHandle, _sorvane_log* log);
    int FindLogClose(int32_t searchHandle);

    /** The session's result; 0 with last error 20 when the login has no session. */
    int LockFile(int32_t loginHandle, const _sorvane_rec_file* files, int32_t count);
    int UnlockFile(int32_t loginHandle, const _sorvane_rec_file* files, int32_t count);
    int DeleteRecFile(int32_t loginHandle, const _sorvane_rec_file* files, int32_t count);

    /** Frees every open search of a login handle; the facade calls it at logout. */
    void ReleaseLogin(int32_t loginHandle);
    void OnLogout(int32_t loginHandle) { ReleaseLogin(loginHandle); }
    /** Open searches of every kind. */
    size_t OpenSearches() const { return m_holders.Count(); }

private:
    enum class Kind { Dates, Files, Events, Spans, Logs };
    struct SearchHolder {
        Kind kind;
        int32_t login = 0;
        size_t position = 0;
        std::vector<_zr_date_> dates;
        std::vector<_sorvane_rec_file> files;
        std::vector<_sorvane_rec_event> events;
        std::vector<_sorvane_rec_time> spans;
        std::vector<_sorvane_log> logs;
    };

    int32_t Keep(std::shared_ptr<SearchHolder> holder);
    std::shared_ptr<SearchHolder> Holder(int32_t handle, Kind kind) const;
    template <class Record>
    int32_t Next(int32_t handle, Kind kind, std::vector<Record> SearchHolder::*list, Record* out);
    bool Close(int32_t handle, Kind kind);

    SessionLookup m_lookup;
    mutable std::mutex m_lock; // read positions
    platform::os::HandleTable<SearchHolder> m_holders;
};
