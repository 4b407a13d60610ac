/*
 * Tests sleeping, threads with a running flag, events, calendar conversion and the clocks. Long
 * waits are not sat out: TestClock moves the clock past their deadline, or StopThread clears the
 * flag and wakes the sleeper. Where a clock is moved from another thread, the deadline is read
 * first or the move is repeated, so the outcome does not hang on which thread runs first.
 */
#include "os/Clock.h"
#include "os/OsHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

TEST(OsHelpers, SleepOfZeroSleepsTenMilliseconds) {
    const auto start = Steady::now();
    SleepMs(0);
    EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(10));
}

void SpinUntilStopped(void* arg) {
    auto* flag = static_cast<RunningFlag*>(arg);
    // Looks at the flag about once a millisecond. StopThread has to clear it before joining, or
    // the join would not return.
    while (*flag)
        SleepMs(1);
}

TEST(OsHelpers, StartSetsFlagBeforeThreadAndStopJoins) {
    RunningFlag running{0};
    ThreadHandle* handle = StartThread(SpinUntilStopped, &running, &running);
    ASSERT_NE(handle, nullptr);
    // Read straight after the start, when the new thread may not have run yet, so the flag has to
    // be set by StartThread itself.
    EXPECT_EQ(running.load(), 1);
    StopThread(&handle, &running);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(running.load(), 0);
    StopThread(&handle, &running); // no handle: nothing happens
}

TEST(OsHelpers, StopRightAfterStartEndsTheThread) {
    // Repeated because the stop often comes before the new thread has run at all. If the thread
    // set the flag itself, it could overwrite the 0 of the stop and spin on, and the join would
    // hang.
    for (int i = 0; i < 50; ++i) {
        RunningFlag running{0};
        ThreadHandle* handle = StartThread(SpinUntilStopped, &running, &running);
        StopThread(&handle, &running);
        EXPECT_EQ(handle, nullptr);
    }
}

TEST(OsHelpers, EventWaitResetsAfterWait) {
    CEventHandle event;
    event.Create();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)); // reset by the first wait
}

TEST(OsHelpers, EventWaitEndsWhenTheClockMovesPastTheDeadline) {
    CEventHandle event;
    event.Create();
    // The clock is moved until the wait has ended, so a wait that starts after
    // a first move still sees one.
    std::atomic<bool> ended{false};
    std::thread mover([&ended] {
        while (!ended.load()) {
            SleepMs(20);
            platform::os::TestClock::Advance(60000);
        }
    });
    const auto start = Steady::now();
    EXPECT_FALSE(event.Wait(60000));
    // The wait asks for 60 seconds, so ending in under 10 shows that the moved clock ended it and
    // not real time.
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(10));
    ended.store(true);
    mover.join();
}

TEST(OsHelpers, ClocksAgree) {
    const int64_t us = GetUtcMicroseconds();
    const int64_t s = GetUtcSeconds();
    // The microseconds are read first, so the seconds can only be equal or, when a second ends
    // between the two calls, one more.
    EXPECT_LE(us / 1000000, s);
    EXPECT_LE(s - us / 1000000, 1);
}

TEST(OsHelpers, CalendarOfZeroIs1970InAnyZone) {
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    struct tm fields;
    ASSERT_TRUE(SecondsToCalendar(0, &fields));
    EXPECT_EQ(fields.tm_year, 70);
    EXPECT_EQ(fields.tm_mon, 0);
    EXPECT_EQ(fields.tm_mday, 1);
    EXPECT_EQ(fields.tm_hour, 0);
    EXPECT_EQ(CalendarToSeconds(fields), 0);
    ::unsetenv("TZ");
    ::tzset();
}

TEST(OsHelpers, CalendarRoundTripsAndRefusesOutOfRange) {
    struct tm fields;
    for (int64_t s : {int64_t{951782400}, int64_t{1299078425}, int64_t{4102444799}}) {
        ASSERT_TRUE(SecondsToCalendar(s, &fields));
        EXPECT_EQ(CalendarToSeconds(fields), s);
    }
    // A negative time and one too far ahead are refused instead of giving wrong fields.
    EXPECT_FALSE(SecondsToCalendar(-1, &fields));
    EXPECT_FALSE(SecondsToCalendar(40000000000LL, &fields));
}

TEST(Clock, UtcCanGoBackMonotonicCannot) {
    platform::os::TestClock::Reset();
    const int64_t mono = platform::os::MonoMillis();
    const int64_t utc = platform::os::UtcMillis();
    platform::os::TestClock::ShiftUtc(-3600000);
    // The shift is 3600000 ms back, but 3000000 is asked for, which leaves ten minutes of slack
    // for time passing between the two readings.
    EXPECT_LT(platform::os::UtcMillis(), utc - 3000000);
    EXPECT_GE(platform::os::MonoMillis(), mono);
    platform::os::TestClock::Reset();
    EXPECT_GE(platform::os::UtcMillis(), utc);
}

// A pause of an hour: the thread ends only because the stop wakes it (or, at
// worst, because its sleep is cut into slices).
void SleepAnHour(void* arg) {
    auto* flag = static_cast<RunningFlag*>(arg);
    EXPECT_FALSE(platform::os::SleepUntil(platform::os::MonoMillis() + 3600000, flag));
}

TEST(Clock, StopEndsAThreadInItsLongPause) {
    RunningFlag running{0};
    ThreadHandle* handle = StartThread(SleepAnHour, &running, &running);
    ASSERT_NE(handle, nullptr);
    StopThread(&handle, &running);
    EXPECT_EQ(handle, nullptr);
}

TEST(Clock, SleepsEndAtTheirDeadlineOrAtOnceWhenAlreadyStopped) {
    const RunningFlag running{1}, stopped{0};
    EXPECT_TRUE(platform::os::SleepUntilMicros(platform::os::MonoMicros() + 2000, &running));
    // A deadline already 5 ms past counts as reached, so the answer is true; the cleared flag on
    // the next line gives false.
    EXPECT_TRUE(platform::os::SleepUntil(platform::os::MonoMillis() - 5, &running));
    EXPECT_FALSE(platform::os::SleepUntil(platform::os::MonoMillis() + 3600000, &stopped));
    // The deadline is read before the clock can move, whichever thread runs first.
    const int64_t inAnHour = platform::os::MonoMillis() + 3600000;
    std::thread mover([] { platform::os::TestClock::Advance(7200000); });
    EXPECT_TRUE(platform::os::SleepUntil(inAnHour, static_cast<const bool*>(nullptr)));
    mover.join();
}

TEST(Clock, WaitsOnTheirOwnConditionsEndWhenTheClockMovesPastTheirDeadlines) {
    struct Waiter {
        std::mutex lock;
        std::condition_variable cond;
        bool ready = false, result = true;
    };
    // Made at full size and not resized later: a mutex and a condition variable cannot be moved,
    // and the threads hold references to the elements.
    std::vector<Waiter> waiters(3);
    std::vector<std::thread> threads;
    const int64_t deadline = platform::os::MonoMillis() + 3600000;
    for (Waiter& w : waiters)
        threads.emplace_back([&w, deadline] {
            std::unique_lock<std::mutex> lock(w.lock);
            w.result = platform::os::WaitUntil(w.cond, lock, deadline, [&] { return w.ready; });
        });
    // One millisecond past the shared deadline. A thread that begins its wait after this finds the
    // deadline already past, and ready is never set, so false can come only from the deadline.
    platform::os::TestClock::Advance(3600001);
    for (std::thread& t : threads)
        t.join();
    for (const Waiter& w : waiters)
        EXPECT_FALSE(w.result);
}

} // namespace
