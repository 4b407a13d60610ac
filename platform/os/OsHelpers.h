#pragma once
/**
 * The OS helper module shared by the DVR library and the program: locks, a
 * manual-reset event, sleeps, thread start and stop with a running flag, the
 * UTC clocks counted from 1970 and the seconds <-> calendar conversions.
 *
 * Every long-lived thread is started with StartThread and stopped with
 * StopThread. Loops test their running flag; a stop clears it and joins.
 * Threads are never abandoned: a thread that is still running 5000 ms after
 * a stop is logged and then waited for, so its owner's state outlives it.
 *
 * Clocks read the replaceable clock of Clock.h, so tests can move time.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>

/** A re-entrant critical section (the same thread may enter it again). */
struct CriticalSection {
    std::recursive_mutex mutex;
};

void CriticalSectionInit(CriticalSection* section);
void CriticalSectionEnter(CriticalSection* section);
void CriticalSectionLeave(CriticalSection* section);
void DestroyLock(CriticalSection* section);

/** Enters a critical section when built, leaves it when destroyed. */
class CScopedLock {
public:
    explicit CScopedLock(CriticalSection& section) : m_section(section) { section.mutex.lock(); }
    ~CScopedLock() { m_section.mutex.unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CriticalSection& m_section;
};

/**
 * A manual-reset event, initially not signalled. Wait resets the event after
 * the wait whatever the wait gave. Any thread may set or wait.
 */
class CEventHandle {
public:
    CEventHandle() = default;
    CEventHandle(const CEventHandle&) = delete;
    CEventHandle& operator=(const CEventHandle&) = delete;

    void Create();
    void Set();
    /** Waits up to ms (on the replaceable monotonic clock); true when signalled. */
    bool Wait(uint32_t ms);
    void Close();
    bool IsOpen() const { return m_open; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_signalled = false;
    bool m_open = false;
};

/** Sleeps ms of real time; a request of 0 sleeps 10 ms. */
void SleepMs(uint32_t ms);

/** One byte per thread, 1 while the thread is meant to run. */
using RunningFlag = std::atomic<uint8_t>;

struct ThreadHandle;
using ThreadEntry = void (*)(void* argument);

/**
 * Sets the flag (when given) to 1, then starts a thread at entry(argument).
 * Returns the handle, or null (flag back to 0) when the thread cannot start.
 */
ThreadHandle* StartThread(ThreadEntry entry, void* argument, RunningFlag* running);

/**
 * Nothing when *handle is null. Else clears the flag (when given), waits for
 * the thread to end and sets *handle to null. A thread still running after
 * 5000 ms is logged to stderr and waited for until it ends.
 */
void StopThread(ThreadHandle** handle, RunningFlag* running);

/** True when called on the thread that the handle runs. */
bool IsCurrentThread(const ThreadHandle* handle);

/** Seconds since 1970 (UTC, replaceable clock). */
int64_t GetUtcSeconds();
/** Microseconds since 1970 (UTC, replaceable clock). */
int64_t GetUtcMicroseconds();

/**
 * The calendar fields of a seconds count read as UTC: no time-zone shift in
 * either direction. Thread-safe. Times before 1970 or after year 3000 are
 * refused (false, fields zeroed).
 */
bool SecondsToCalendar(int64_t seconds, struct tm* fields);
/** Seconds since 1970 of the UTC calendar time given by the fields (second,
 *  minute, hour, day, month from 0, year from 1900; the rest unused). */
int64_t CalendarToSeconds(const struct tm& fields);
