// The pages' loads: each read runs on a thread of its own, only the newest
// load's result is taken (an older one that finishes later is dropped, as is
// every load before a cancel), and the threads are joined.
#include "orvo/mainwnd/SheetPageLoad.h"

#include "common/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

using testing_support::Eventually;

/** Read functions that return their number once the test lets them. */
class HeldReads {
public:
    std::function<int()> Read(int number) {
        return [this, number] {
            std::unique_lock<std::mutex> lock(m_lock);
            m_cv.wait(lock, [&] { return m_let.count(number) != 0; });
            return number;
        };
    }
    void Let(int number) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_let.insert(number);
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::set<int> m_let;
};

TEST(SheetPageLoad, OnlyTheNewestLoadIsTaken) {
    HeldReads reads;
    SheetPageLoad<int> load;
    const uint32_t first = load.Start(nullptr, 0, reads.Read(1));
    const uint32_t second = load.Start(nullptr, 0, reads.Read(2));
    EXPECT_NE(first, second);
    EXPECT_FALSE(load.Idle());

    reads.Let(2);
    std::optional<int> taken;
    ASSERT_TRUE(Eventually([&] { return (taken = load.Take(second)).has_value(); }));
    EXPECT_EQ(*taken, 2);
    EXPECT_NE(load.ReadThread(), std::this_thread::get_id());
    EXPECT_EQ(load.ApplyThread(), std::this_thread::get_id());

    // The older load ends later: its result is not kept.
    reads.Let(1);
    ASSERT_TRUE(Eventually([&] { return load.Idle(); }));
    EXPECT_FALSE(load.Take(first).has_value());
    EXPECT_FALSE(load.Take(second).has_value()); // taken once

    // A cancel drops the loads before it.
    const uint32_t third = load.Start(nullptr, 0, reads.Read(3));
    load.Cancel();
    reads.Let(3);
    ASSERT_TRUE(Eventually([&] { return load.Idle(); }));
    EXPECT_FALSE(load.Take(third).has_value());
}

TEST(SheetPageLoad, DestructionWaitsForARunningRead) {
    HeldReads reads;
    std::atomic<bool> returned{false};
    std::thread letLater;
    {
        SheetPageLoad<int> load;
        load.Start(nullptr, 0, [&] {
            const int n = reads.Read(7)();
            returned = true;
            return n;
        });
        letLater = std::thread([&] { reads.Let(7); });
    } // joins the read
    EXPECT_TRUE(returned.load());
    letLater.join();
}

} // namespace
