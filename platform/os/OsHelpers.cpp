/*
 * Wraps the standard mutex, condition variable and thread types in plain functions, and reads UTC
 * time through the platform clock. A thread's life runs through its ThreadHandle: StartThread
 * allocates it, RunThread marks it done once the entry function returns, and StopThread waits for
 * that mark, joins and frees it. The running flag belongs to the caller and is only a request, so
 * the entry function has to test it for a stop to take effect.
 */
#include "OsHelpers.h"

#include "Clock.h"

#include <cstdio>
#include <cstring>
#include <thread>

void CriticalSectionInit(CriticalSection*) {}
void CriticalSectionEnter(CriticalSection* section) {
    section->mutex.lock();
}
void CriticalSectionLeave(CriticalSection* section) {
    section->mutex.unlock();
}
void DestroyLock(CriticalSection*) {}

void CEventHandle::Create() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_signalled = false;
}

void CEventHandle::Set() {
    {
        // Set under the mutex so that a waiter cannot miss it between testing the flag and going
        // to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    m_cond.notify_all();
}

bool CEventHandle::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool signalled = platform::os::WaitFor(m_cond, lock, ms, [this] { return m_signalled; });
    m_signalled = false;
    return signalled;
}

void CEventHandle::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_signalled = false;
}

void SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms == 0 ? 10 : ms));
}

struct ThreadHandle {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

struct ThreadStart {
    ThreadEntry entry;
    void* argument;
    ThreadHandle* handle;
};

void RunThread(ThreadStart start) {
    start.entry(start.argument);
    {
        std::lock_guard<std::mutex> lock(start.handle->mutex);
        start.handle->done = true;
    }
    // The handle is still valid here without the lock, because StopThread deletes it only after
    // the join.
    start.handle->ended.notify_all();
}

} // namespace

ThreadHandle* StartThread(ThreadEntry entry, void* argument, RunningFlag* running) {
    // Raised before the thread exists, so its loop cannot find 0 at the first test.
    if (running)
        running->store(1);
    auto* handle = new (std::nothrow) ThreadHandle;
    if (!handle) {
        if (running)
            running->store(0);
        return nullptr;
    }
    try {
        handle->thread = std::thread(RunThread, ThreadStart{entry, argument, handle});
    } catch (...) {
        delete handle;
        if (running)
            running->store(0);
        return nullptr;
    }
    return handle;
}

void StopThread(ThreadHandle** handlePtr, RunningFlag* running) {
    if (!handlePtr || !*handlePtr)
        return;
    ThreadHandle* handle = *handlePtr;
    if (running) {
        // Cleared before the wake, so a loop that wakes and tests the flag finds 0.
        running->store(0);
        platform::os::WakeSleepers(); // a pause of the thread ends now
    }
    // The handle is not deleted on this path: RunThread still locks its mutex after the entry
    // function returns.
    if (handle->thread.get_id() == std::this_thread::get_id()) {
        // A thread stopping itself cannot join: let it end on its own.
        handle->thread.detach();
        *handlePtr = nullptr;
        return;
    }
    {
        // The timed wait only decides whether to log; the join below waits without limit.
        std::unique_lock<std::mutex> lock(handle->mutex);
        if (!handle->ended.wait_for(lock, std::chrono::milliseconds(5000),
                                    [handle] { return handle->done; })) {
            std::fprintf(stderr, "StopThread: thread still running after 5000 ms, waiting\n");
        }
    }
    handle->thread.join();
    delete handle;
    *handlePtr = nullptr;
}

bool IsCurrentThread(const ThreadHandle* handle) {
    return handle && handle->thread.get_id() == std::this_thread::get_id();
}

int64_t GetUtcSeconds() {
    return platform::os::UtcMicros() / 1000000;
}

int64_t GetUtcMicroseconds() {
    return platform::os::UtcMicros();
}

bool SecondsToCalendar(int64_t seconds, struct tm* fields) {
    // Zeroed first, so a refused time leaves no stale fields.
    std::memset(fields, 0, sizeof(*fields));
    // 1970-01-01 to 3000-12-31 23:59:59.
    if (seconds < 0 || seconds > 32535215999LL)
        return false;
    const time_t t = static_cast<time_t>(seconds);
    return gmtime_r(&t, fields) != nullptr;
}

int64_t CalendarToSeconds(const struct tm& fields) {
    // timegm normalises the struct it is given, so it works on a copy.
    struct tm copy = fields;
    copy.tm_isdst = 0;
    return static_cast<int64_t>(timegm(&copy));
}
