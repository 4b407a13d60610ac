/*
 * Checks how replies pass from a pushing thread to waiting ones through numbered slots. A waiter
 * marks its slot before the reply can come, takes the reply with WaitTake and unmarks the slot
 * afterwards; a push to an unmarked slot is refused. A marked slot holds just the newest reply, so
 * a late waiter never gets a stale one. A wait can also end by timeout, by another waiter taking
 * the reply, or by Close().
 */
#include "CReplySlots.h"

#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace pemtrix;

namespace {

// The tag is the single payload byte, by which a test tells which of several replies it was given.
ControlMessage Msg(uint8_t tag) {
    ControlMessage m;
    m.head.command = 0xA804;
    m.payload = {tag};
    return m;
}

} // namespace

TEST(CReplySlots, RepliesWithoutWaiterAreDropped) {
    CReplySlots slots;
    EXPECT_FALSE(slots.Push(3, Msg(1)));
    EXPECT_EQ(slots.Queued(3), 0u);
    EXPECT_FALSE(slots.Push(-1, Msg(1)));
    EXPECT_FALSE(slots.Push(500, Msg(1)));
}

TEST(CReplySlots, TakesTheNewestAndDropsOlderOnes) {
    CReplySlots slots;
    ASSERT_TRUE(slots.Mark(7));
    EXPECT_TRUE(slots.Push(7, Msg(1)));
    EXPECT_TRUE(slots.Push(7, Msg(2)));
    ControlMessage out;
    EXPECT_EQ(slots.WaitTake(7, 4000, false, &out), TakeResult::kTaken);
    EXPECT_EQ(out.payload[0], 2);
    EXPECT_EQ(slots.Queued(7), 0u);
    slots.Unmark(7);
}

TEST(CReplySlots, AFloodOnAWaitedSlotKeepsOnlyTheNewestReply) {
    CReplySlots slots;
    ASSERT_TRUE(slots.Mark(7));
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(slots.Push(7, Msg(uint8_t(i))));
    EXPECT_EQ(slots.Queued(7), 1u);
    ControlMessage out;
    EXPECT_EQ(slots.WaitTake(7, 4000, false, &out), TakeResult::kTaken);
    // The tag wraps at 256, so the last push carries 999 - 3 x 256 = 231.
    EXPECT_EQ(out.payload[0], uint8_t(999));
    slots.Unmark(7);
}

TEST(CReplySlots, LastWaiterLeavingStopsTheSlotAcceptingReplies) {
    CReplySlots slots;
    slots.Mark(7);
    slots.Push(7, Msg(1));
    ControlMessage out;
    slots.WaitTake(7, 4000, false, &out);
    slots.Unmark(7);
    // A duplicate of the answer arriving now is dropped...
    EXPECT_FALSE(slots.Push(7, Msg(1)));
    // ...and the next request waits for its own answer.
    slots.Mark(7);
    EXPECT_EQ(slots.Queued(7), 0u);
    slots.Push(7, Msg(9));
    EXPECT_EQ(slots.WaitTake(7, 4000, false, &out), TakeResult::kTaken);
    EXPECT_EQ(out.payload[0], 9);
    slots.Unmark(7);
}

TEST(CReplySlots, TimesOutOnTheReplaceableClock) {
    CReplySlots slots;
    slots.Mark(1);
    auto wait = std::async(std::launch::async, [&] {
        ControlMessage out;
        return slots.WaitTake(1, 4000, false, &out);
    });
    // Each 5 ms of real waiting moves the test clock by 500, so a 4000 timeout needs at least
    // eight steps. Looping until the result is ready also covers a thread that starts its wait
    // late.
    while (wait.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        platform::os::TestClock::Advance(500);
    EXPECT_EQ(wait.get(), TakeResult::kTimedOut);
    slots.Unmark(1);
    EXPECT_EQ(slots.Waiters(1), 0);
}

TEST(CReplySlots, SecondWaiterOfASlotSeesTheReplyStolen) {
    CReplySlots slots;
    // Marks add up, one for each of the two waiters below.
    slots.Mark(2);
    slots.Mark(2);
    std::atomic<int> taken{0}, stolen{0};
    auto waiter = [&] {
        ControlMessage out;
        // Any result but kTaken is counted as stolen, kClosed included, so the final counts hold
        // whichever way the second waiter ends.
        const TakeResult r = slots.WaitTake(2, 60000, false, &out);
        (r == TakeResult::kTaken ? taken : stolen)++;
    };
    std::thread a(waiter), b(waiter);
    while (slots.Waiters(2) < 2)
        std::this_thread::yield();
    // Gives both threads time to be inside WaitTake when the single reply arrives. The final
    // counts do not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slots.Push(2, Msg(5));
    // Whichever waiter did not take it ends with kStolen, or keeps waiting if
    // it slept through the push; Close() ends that one.
    while (taken.load() == 0)
        std::this_thread::yield();
    slots.Close();
    a.join();
    b.join();
    EXPECT_EQ(taken.load(), 1);
    EXPECT_EQ(stolen.load(), 1);
}

TEST(CReplySlots, CloseWakesWaitersButQueuedRepliesAreStillTaken) {
    CReplySlots slots;
    slots.Mark(4);
    auto wait = std::async(std::launch::async, [&] {
        ControlMessage out;
        return slots.WaitTake(4, 600000, true, &out);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slots.Close();
    EXPECT_EQ(wait.get(), TakeResult::kClosed);
    // The waiter left without Unmark, so slot 4 still accepts a reply after Close(), and the next
    // WaitTake returns it instead of kClosed.
    slots.Push(4, Msg(3));
    ControlMessage out;
    EXPECT_EQ(slots.WaitTake(4, 1000, false, &out), TakeResult::kTaken);
}
