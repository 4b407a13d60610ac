// The decoder write's status wait: results per status, the 10 s limit on the
// replaceable clock, and cancelling.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "CDecoderStatusWait.h"
#include "os/Clock.h"

TEST(CDecoderStatusWait, ResultsPerStatus) {
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0},    {100, 0},  {0xFFFF, -2},
                                                  {201, -3}, {200, -4}, {7, -1}};
    for (auto [status, result] : cases) {
        CDecoderStatusWait wait;
        wait.Arm();
        wait.Post(status);
        EXPECT_EQ(wait.Wait(), result) << status;
    }
}

TEST(CDecoderStatusWait, NoStatusWithinTenSecondsIsAFailure) {
    CDecoderStatusWait wait;
    wait.Arm();
    std::atomic<bool> started{false};
    auto result = std::async(std::launch::async, [&] {
        started = true;
        return wait.Wait();
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Until the deadline passes the wait goes on.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    platform::os::TestClock::Advance(CDecoderStatusWait::kWaitMs + 100);
    EXPECT_EQ(result.get(), -1);
    platform::os::TestClock::Reset();

    // A status posted before the wait began is taken; Arm forgets it.
    wait.Arm();
    wait.Post(100);
    EXPECT_EQ(wait.Wait(), 0);
}

TEST(CDecoderStatusWait, CancelEndsTheWaitAtOnce) {
    CDecoderStatusWait wait;
    wait.Arm();
    auto result = std::async(std::launch::async, [&] { return wait.Wait(); });
    wait.Cancel();
    EXPECT_EQ(result.get(), -1);
    // Cancelled wins over a late status until the next Arm.
    wait.Post(0);
    EXPECT_EQ(wait.Wait(), -1);
}
