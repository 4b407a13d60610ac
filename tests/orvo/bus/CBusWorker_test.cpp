/*
 * Exercises the life of a bus worker: claiming a mailbox, taking its messages in order, answering
 * them into the sender's mailbox, idling and stopping. Each test sets a FakeWorker on a bus of its
 * own and watches it from outside, through the bus's pending counts and served flag and through
 * the ids the worker has seen. Because the worker runs on its own thread, results are awaited with
 * Eventually or read after Stop.
 */
#include "FakeWorker.h"

#include <gtest/gtest.h>

#include <vector>

using orvo::test::Eventually;
using orvo::test::FakeWorker;

namespace {

std::vector<uint8_t> Word(uint32_t value) {
    std::vector<uint8_t> out;
    BusWord{value}.Encode(&out);
    return out;
}

// Constructing a worker claims nothing; Start does, and fails while another worker serves the same
// mailbox. Stop gives the mailbox back, so the second worker can then take it.
TEST(BusWorkerTest, StartStopAndOneWorkerPerMailbox) {
    CMessageBus bus;
    FakeWorker first(bus, BUS_BOX_PTZ);
    FakeWorker second(bus, BUS_BOX_PTZ);
    first.Stop(); // not running: nothing to do
    EXPECT_FALSE(bus.IsServed(BUS_BOX_PTZ));
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(first.Start()) << "already running";
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(bus.IsServed(BUS_BOX_PTZ));
    EXPECT_FALSE(second.Start()) << "mailbox 6 is served already";
    EXPECT_FALSE(second.IsRunning());
    first.Stop();
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(bus.IsServed(BUS_BOX_PTZ));
    EXPECT_TRUE(second.Start());
    // Restart after a stop serves again.
    second.Stop();
    ASSERT_TRUE(second.Start());
    BusEnvelope out;
    EXPECT_EQ(bus.SendAndWait(0, 6, 0, BUS_MSG_PTZ_CONTROL, Word(1), &out), BUS_WAIT_OK);
}

TEST(BusWorkerTest, HandlesInArrivalOrderAndFreesUnknownIdsWithoutAnswer) {
    CMessageBus bus;
    FakeWorker worker(bus, BUS_BOX_LIVE, {BUS_MSG_LIVE_OPEN, BUS_MSG_LIVE_CLOSE});
    // Queued before the start: taken once the worker runs.
    for (uint32_t i = 0; i < 50; ++i)
        ASSERT_TRUE(bus.Post(0, 7, i, 0, i % 2 ? BUS_MSG_LIVE_CLOSE : BUS_MSG_LIVE_OPEN, Word(i)));
    ASSERT_TRUE(bus.Post(0, 7, 0, 0, BUS_MSG_PTZ_CONTROL, Word(99))); // not a live message
    ASSERT_TRUE(bus.Post(0, 7, 0, 0, 40, Word(98)));                  // no such id
    ASSERT_TRUE(bus.Post(0, 7, 0, 0, 0xFFFFFFFFu, nullptr, 0));
    // Posted last: once its answer is there, the three unknown ids before it have been passed
    // over. Hence 50 + 1 = 51 answers.
    ASSERT_TRUE(bus.Post(0, 7, 77, 0, BUS_MSG_LIVE_OPEN, Word(50)));
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Eventually([&] { return bus.PendingCount(0) == 51; }));
    worker.Stop();
    EXPECT_EQ(bus.PendingCount(7), 0u);
    EXPECT_EQ(worker.Seen().size(), 51u) << "unknown ids reach no handler";
    for (uint32_t i = 0; i <= 50; ++i) {
        BusEnvelope answer;
        answer.to = 0;
        ASSERT_TRUE(bus.Take(&answer));
        EXPECT_EQ(answer.from, 7u);
        EXPECT_EQ(answer.tag, i == 50 ? 77u : i) << "answers carry the request's tag";
        EXPECT_EQ(answer.spare, 0u);
        // Even numbers were sent as id 2 and odd ones as id 3; the answer keeps the request's id.
        EXPECT_EQ(answer.MessageId(), i == 50 || i % 2 == 0 ? 2u : 3u);
        auto payload = answer.Payload();
        EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), Word(i));
    }
}

TEST(BusWorkerTest, IdleStepRunsWhileTheMailboxIsEmpty) {
    CMessageBus bus;
    FakeWorker worker(bus, BUS_BOX_DOWNLOAD);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Eventually([&] { return worker.idleSteps.load() >= 3; }));
    BusEnvelope out;
    // A worker that has been idling must still wake for a request.
    EXPECT_EQ(bus.SendAndWait(0, 4, 0, BUS_MSG_DOWNLOAD_PROGRESS, nullptr, 0, &out), BUS_WAIT_OK);
}

TEST(BusWorkerTest, MessageInHandIsFinishedBeforeTheStopAndTheRestStayListed) {
    CMessageBus bus;
    FakeWorker worker(bus, BUS_BOX_SEARCH);
    ASSERT_TRUE(worker.Start());
    worker.BlockNext();
    ASSERT_TRUE(bus.Post(0, 2, 0, 0, BUS_MSG_FIND_FILE, Word(1)));
    ASSERT_TRUE(worker.WaitBlocked());
    ASSERT_TRUE(bus.Post(0, 2, 0, 0, BUS_MSG_FIND_EVENT, Word(2)));
    // Stop returns only after the message in hand is finished, so it needs a thread of its own
    // while this one unblocks the worker.
    std::thread stopper([&] { worker.Stop(); });
    // Unblocking before the stop has taken hold would let the worker go on to the second message.
    ASSERT_TRUE(Eventually([&] { return !bus.IsServed(BUS_BOX_SEARCH); }));
    worker.Unblock();
    stopper.join();
    EXPECT_EQ(worker.Seen(), std::vector<uint32_t>{BUS_MSG_FIND_FILE});
    EXPECT_EQ(bus.PendingCount(0), 1u) << "the message in hand was answered";
    EXPECT_EQ(bus.PendingCount(2), 1u) << "the later one waits for a new start";
    bus.Clear();
}

} // namespace
