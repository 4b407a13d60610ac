/*
 * Tests the mailboxes of the message bus and the request and answer exchange built on them. Post
 * and Append put envelopes into a mailbox and Take removes the oldest. SendAndWait posts a request
 * under a fresh tag, then polls the sender's mailbox for the answer with that tag and id, until it
 * comes, the worker stops or the clock passes the time-out. Fake workers that hold requests back
 * let the tests choose when and in which order answers arrive. The test clock is shared, so each
 * test puts it back at its end.
 */
#include "FakeWorker.h"

#include "orvo/engine/CMessageBus.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using orvo::test::Eventually;
using orvo::test::FakeWorker;
using platform::os::TestClock;

namespace {

// Encode appends, so the words end up one after the other, 4 bytes each.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        BusWord word{w};
        word.Encode(&out);
    }
    return out;
}

uint32_t GetU32Of(const std::vector<uint8_t>& bytes) {
    BusWord word;
    EXPECT_TRUE(BusWord::Decode(bytes, &word));
    return word.value;
}

// Copies the bytes, since the payload is only a view into the envelope's own message and ends with
// it.
std::vector<uint8_t> PayloadOf(const BusEnvelope& envelope) {
    auto payload = envelope.Payload();
    return {payload.begin(), payload.end()};
}

// Take reads the mailbox number from the envelope's to field, so that is set first. An empty
// mailbox is reported, and the envelope comes back without a message.
BusEnvelope TakeFrom(CMessageBus& bus, uint32_t mailbox) {
    BusEnvelope envelope;
    envelope.to = mailbox;
    EXPECT_TRUE(bus.Take(&envelope));
    return envelope;
}

class MessageBusTest : public ::testing::Test {
protected:
    // The clock would otherwise stay moved for the next test, and the hook's context is often a
    // local variable of the test that has just ended.
    void TearDown() override {
        TestClock::Reset();
        bus.SetWaitHook(nullptr, nullptr);
    }
    // Workers are locals of the test bodies, so they are gone before the bus they refer to.
    CMessageBus bus;
};

TEST_F(MessageBusTest, PostWritesHeaderAndCopiesPayload) {
    std::vector<uint8_t> payload = Words({7, 1, 3});
    ASSERT_TRUE(bus.Post(BUS_BOX_GUI, BUS_BOX_LIVE, 5, 9, BUS_MSG_LIVE_OPEN, payload.data(),
                         static_cast<uint32_t>(payload.size())));
    const std::vector<uint8_t> sent = payload;
    // Overwriting the source after the post shows that the message holds a copy.
    payload.assign(payload.size(), 0xEE); // the caller keeps its own buffer

    BusEnvelope envelope = TakeFrom(bus, BUS_BOX_LIVE);
    EXPECT_EQ(envelope.from, 0u);
    EXPECT_EQ(envelope.to, 7u);
    EXPECT_EQ(envelope.tag, 5u);
    EXPECT_EQ(envelope.spare, 9u);
    // The 12-byte header and three words; the header's own length field counts the words only.
    EXPECT_EQ(envelope.length, 12u + 12u);
    BusMsgHeader header;
    ASSERT_TRUE(BusMsgHeader::Decode({envelope.message.get(), envelope.length}, &header));
    EXPECT_EQ(header.id, 2u);
    EXPECT_EQ(header.payloadLength, 12u);
    EXPECT_EQ(header.constant, 0x40001u);
    EXPECT_EQ(PayloadOf(envelope), sent);
    CMessageBus::FreeMessage(&envelope);
    EXPECT_EQ(envelope.message, nullptr);
}

TEST_F(MessageBusTest, NullOrEmptyPayloadSendsHeaderAlone) {
    const uint8_t some[4] = {1, 2, 3, 4};
    // Either a null pointer or a zero length is enough: the 40 given here is ignored and nothing
    // is read.
    ASSERT_TRUE(bus.Post(0, 2, 0, 0, BUS_MSG_FIND_REC_DATE, nullptr, 40));
    ASSERT_TRUE(bus.Post(0, 2, 0, 0, BUS_MSG_FIND_REC_DATE, some, 0));
    for (int i = 0; i < 2; ++i) {
        BusEnvelope envelope = TakeFrom(bus, 2);
        EXPECT_EQ(envelope.length, 12u);
        EXPECT_EQ(envelope.MessageId(), 6u);
        EXPECT_TRUE(envelope.Payload().empty());
    }
}

TEST_F(MessageBusTest, PayloadNeverReachesPastTheBuffer) {
    // An envelope appended by hand whose header claims more than it carries.
    BusEnvelope envelope;
    envelope.to = BUS_BOX_SEARCH;
    envelope.length = 16;
    envelope.message.reset(new uint8_t[16]());
    BusMsgHeader{BUS_MSG_LOCK_FILE, 1000}.EncodeTo(envelope.message.get());
    ASSERT_TRUE(bus.Append(std::move(envelope)));
    BusEnvelope taken = TakeFrom(bus, BUS_BOX_SEARCH);
    EXPECT_EQ(taken.MessageId(), BUS_MSG_LOCK_FILE);
    // 16 bytes less the 12-byte header leave 4, whatever the header claims.
    EXPECT_EQ(taken.Payload().size(), 4u);

    BusEnvelope shortOne;
    // Shorter than a header, so there is no id to read and 0 is returned.
    shortOne.length = 8;
    shortOne.message.reset(new uint8_t[8]());
    EXPECT_EQ(shortOne.MessageId(), 0u);
    EXPECT_TRUE(shortOne.Payload().empty());
    EXPECT_TRUE(BusEnvelope{}.Payload().empty());
}

TEST_F(MessageBusTest, EachMailboxKeepsArrivalOrder) {
    for (uint32_t i = 0; i < 100; ++i) {
        ASSERT_TRUE(bus.Post(0, BUS_BOX_SEARCH, 0, 0, BUS_MSG_FIND_FILE, Words({i})));
        ASSERT_TRUE(bus.Post(0, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_OPEN, Words({1000 + i})));
    }
    EXPECT_EQ(bus.PendingCount(BUS_BOX_SEARCH), 100u);
    for (uint32_t i = 0; i < 100; ++i) {
        // Takes from the two mailboxes in the opposite order to the posts, so one common queue
        // would fail.
        EXPECT_EQ(PayloadOf(TakeFrom(bus, BUS_BOX_LIVE)), Words({1000 + i}));
        EXPECT_EQ(PayloadOf(TakeFrom(bus, BUS_BOX_SEARCH)), Words({i}));
    }
}

TEST_F(MessageBusTest, TakeFromEmptyMailboxLeavesEnvelopeAsItWas) {
    BusEnvelope envelope;
    envelope.from = 3;
    envelope.to = BUS_BOX_PTZ;
    envelope.tag = 11;
    envelope.spare = 12;
    envelope.message.reset(new uint8_t[12]());
    uint8_t* kept = envelope.message.get();
    envelope.length = 12;
    // On failure the envelope also keeps the message it already owned; the caller must look at the
    // result, not at the message pointer, to know whether something was taken.
    EXPECT_FALSE(bus.Take(&envelope));
    EXPECT_EQ(envelope.from, 3u);
    EXPECT_EQ(envelope.tag, 11u);
    EXPECT_EQ(envelope.spare, 12u);
    EXPECT_EQ(envelope.message.get(), kept);
    EXPECT_EQ(envelope.length, 12u);
}

TEST_F(MessageBusTest, MailboxNumbersOutOfRangeAreRefused) {
    // Valid numbers are 0 to 7, so 8 is the first one refused.
    EXPECT_FALSE(bus.Post(0, 8, 0, 0, BUS_MSG_LIVE_OPEN, nullptr, 0));
    EXPECT_FALSE(bus.Post(0, 0xFFFFFFFFu, 0, 0, BUS_MSG_LIVE_OPEN, nullptr, 0));
    BusEnvelope envelope;
    envelope.to = 8;
    envelope.message.reset(new uint8_t[12]());
    envelope.length = 12;
    EXPECT_FALSE(bus.Append(std::move(envelope)));
    BusEnvelope take;
    take.to = 8;
    EXPECT_FALSE(bus.Take(&take));
    BusEnvelope out;
    EXPECT_EQ(bus.SendAndWait(0, 8, 0, BUS_MSG_LIVE_OPEN, nullptr, 0, &out), BUS_WAIT_BAD_MAILBOX);
    // The sender's mailbox is checked as well, because the answer would have to arrive there.
    EXPECT_EQ(bus.SendAndWait(9, 7, 0, BUS_MSG_LIVE_OPEN, nullptr, 0, &out), BUS_WAIT_BAD_MAILBOX);
    EXPECT_FALSE(bus.AttachWorker(8));
    EXPECT_FALSE(bus.AttachWorker(BUS_BOX_GUI)) << "mailbox 0 is read by the waiting senders";
}

TEST_F(MessageBusTest, ClearFreesEveryMailboxAndLeavesThemUsable) {
    for (uint32_t box = 0; box < kBusMailboxCount; ++box)
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(bus.Post(0, box, 0, 0, BUS_MSG_LIVE_QUERY, Words({box})));
    bus.Clear();
    for (uint32_t box = 0; box < kBusMailboxCount; ++box)
        EXPECT_EQ(bus.PendingCount(box), 0u);
    ASSERT_TRUE(bus.Post(0, BUS_BOX_PTZ, 0, 0, BUS_MSG_PTZ_CONTROL, Words({1})));
    EXPECT_EQ(PayloadOf(TakeFrom(bus, BUS_BOX_PTZ)), Words({1}));
}

TEST_F(MessageBusTest, SendAndWaitWithoutRunningWorkerFailsAtOnce) {
    // Mailboxes 1 and 5 never have a reader; 7 has none until a worker starts,
    // and none again once it has stopped.
    for (uint32_t box : {1u, 5u, 7u, 0u}) {
        // The check comes before anything is queued: the envelope shows the request's target and
        // spare word, but has no message, and the mailbox stays empty.
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(0, box, 4, BUS_MSG_LIVE_OPEN, Words({1, 0, 0}), &out),
                  BUS_WAIT_NOT_RUNNING)
            << box;
        EXPECT_EQ(out.message, nullptr);
        EXPECT_EQ(out.to, box);
        EXPECT_EQ(out.spare, 4u);
        EXPECT_EQ(bus.PendingCount(box), 0u) << "no request left behind";
    }
    {
        FakeWorker worker(bus, BUS_BOX_LIVE);
        ASSERT_TRUE(worker.Start());
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_LIVE_QUERY, Words({3, 0}), &out), BUS_WAIT_OK);
        worker.Stop();
        // The same request was answered a moment ago, so only the stopped worker can make it fail.
        EXPECT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_LIVE_QUERY, Words({3, 0}), &out),
                  BUS_WAIT_NOT_RUNNING);
    }
    EXPECT_EQ(bus.PendingCount(7), 0u);
}

TEST_F(MessageBusTest, SendAndWaitReturnsTheAnswerAndItsOwnership) {
    FakeWorker worker(bus, BUS_BOX_LIVE);
    ASSERT_TRUE(worker.Start());
    BusEnvelope out;
    ASSERT_EQ(
        bus.SendAndWait(0, 7, 21, BUS_MSG_GET_VIDEO_EFFECT, Words({2, 0, 0x04030201u, 5}), &out),
        BUS_WAIT_OK);
    // The returned envelope keeps the direction of the request, from 0 to 7, although the answer
    // travelled the other way.
    EXPECT_EQ(out.from, 0u);
    EXPECT_EQ(out.to, 7u);
    // The 21 sent along does not come back; the field is overwritten from the answer.
    EXPECT_EQ(out.spare, 0u) << "the answer's spare word";
    // Messages posted without a waiter carry tag 0 in these tests, so a request tagged 0 could be
    // mixed up with their acknowledgements.
    EXPECT_NE(out.tag, 0u);
    EXPECT_EQ(out.MessageId(), BUS_MSG_GET_VIDEO_EFFECT);
    EXPECT_EQ(out.length, 12u + 16u);
    EXPECT_EQ(PayloadOf(out), Words({2, 0, 0x04030201u, 5}));
    CMessageBus::FreeMessage(&out);

    // A null payload travels as the header alone and comes back empty.
    ASSERT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_SPLIT_MODE, nullptr, 12, &out), BUS_WAIT_OK);
    EXPECT_EQ(out.length, 12u);
    EXPECT_EQ(bus.PendingCount(0), 0u);
}

TEST_F(MessageBusTest, WaitingOnAServedMailboxIsRefused) {
    FakeWorker worker(bus, BUS_BOX_SEARCH);
    FakeWorker live(bus, BUS_BOX_LIVE);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(live.Start());
    // Its walk would free the worker's requests as answers nobody awaits.
    BusEnvelope out;
    // Mailbox 2 is named as the sender here, and its worker is reading it; the target, mailbox 7,
    // is in order.
    EXPECT_EQ(bus.SendAndWait(BUS_BOX_SEARCH, 7, 0, BUS_MSG_LIVE_QUERY, nullptr, 0, &out),
              BUS_WAIT_BAD_MAILBOX);
}

TEST_F(MessageBusTest, UnawaitedAcknowledgementIsFreedByTheNextWait) {
    FakeWorker worker(bus, BUS_BOX_LIVE);
    ASSERT_TRUE(worker.Start());
    VideoEffectValues values;
    values.channelNumber = 1;
    std::vector<uint8_t> bytes;
    values.Encode(&bytes);
    // A plain post with tag 0: the worker answers it into mailbox 0, where nobody is waiting.
    ASSERT_TRUE(bus.Post(0, 7, 0, 12, BUS_MSG_SAVE_VIDEO_EFFECT, bytes));
    ASSERT_TRUE(Eventually([&] { return bus.PendingCount(0) == 1; }));

    BusEnvelope out;
    ASSERT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_LIVE_OPEN, Words({4, 0, 1}), &out), BUS_WAIT_OK);
    EXPECT_EQ(out.MessageId(), BUS_MSG_LIVE_OPEN);
    EXPECT_EQ(PayloadOf(out), Words({4, 0, 1}));
    EXPECT_EQ(bus.PendingCount(0), 0u) << "the acknowledgement of id 25 was freed";
}

TEST_F(MessageBusTest, EveryRequestGetsATagOfItsOwn) {
    FakeWorker worker(bus, BUS_BOX_PTZ);
    // With hold set, the worker keeps its requests unanswered. WaitHeld(n) waits until n have come
    // in, and Release(k) answers number k, counted from 0.
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    std::vector<uint32_t> tags(2);
    std::thread waiter([&] {
        for (uint32_t& tag : tags) {
            BusEnvelope out;
            EXPECT_EQ(bus.SendAndWait(0, 6, 0, BUS_MSG_PTZ_CONTROL, Words({1, 2, 3, 4, 5}), &out),
                      BUS_WAIT_OK);
            tag = out.tag;
        }
    });
    ASSERT_TRUE(worker.WaitHeld(1));
    worker.Release(0);
    // The waiter sends its second request only after the first is answered. Requests already
    // released still count, hence 2 here.
    ASSERT_TRUE(worker.WaitHeld(2));
    worker.Release(1);
    // The tags are written on the waiter's thread and may be read only after the join.
    waiter.join();
    const auto held = worker.HeldRequests();
    EXPECT_NE(tags[0], 0u);
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_EQ(held[0].tag, tags[0]);
    EXPECT_EQ(held[1].tag, tags[1]);
}

TEST_F(MessageBusTest, ConcurrentWaitersOnMailboxZeroEachGetTheirOwnAnswer) {
    // Every waiter asks the same id, so only the tag tells the answers apart;
    // answers come back in reverse order among unawaited acknowledgements.
    constexpr uint32_t kWaiters = 8;
    FakeWorker worker(bus, BUS_BOX_LIVE);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    // One slot for each waiter, sized beforehand, so the threads write to separate elements
    // without a lock.
    std::vector<std::vector<uint8_t>> answers(kWaiters);
    // Starts as a time-out so that a slot never written cannot pass for success.
    std::vector<BusWaitResult> results(kWaiters, BUS_WAIT_TIMEOUT);
    std::vector<std::thread> waiters;
    std::atomic<uint32_t> finished{0};
    for (uint32_t i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&, i] {
            BusEnvelope out;
            results[i] = bus.SendAndWait(0, 7, i, BUS_MSG_LIVE_QUERY, Words({i, 0}), &out);
            answers[i] = PayloadOf(out);
            ++finished;
        });
    }
    ASSERT_TRUE(worker.WaitHeld(kWaiters));
    const auto held = worker.HeldRequests();
    // Counts from 7 down to 0; the comparison comes before the decrement, so the unsigned index is
    // never used after wrapping.
    for (size_t k = kWaiters; k-- > 0;) {
        // Two decoys before each real answer: an acknowledgement with tag 0, then the right tag
        // under another id. A waiter must match both tag and id.
        bus.Post(7, 0, 0, 0, BUS_MSG_SAVE_VIDEO_EFFECT, nullptr, 0);
        bus.Post(7, 0, held[k].tag, 0, BUS_MSG_LIVE_CLOSE, nullptr, 0); // same tag, other id
        // The threads' requests arrive in no fixed order, so the waiter's number is read from the
        // request and not taken from k. Waiter 3 must get the words 3 and 103.
        const uint32_t asked = GetU32Of(held[k].payload);
        worker.ReleaseWith(k, Words({asked, 100 + asked}));
        std::this_thread::yield();
    }
    // A waiter whose answer was freed by another would wait for its time-out:
    // move the clock so that the test ends and reports it.
    if (!Eventually([&] { return finished.load() == kWaiters; }))
        TestClock::Advance(kBusWaitTimeoutMs + 1);
    for (auto& t : waiters)
        t.join();
    // The results are compared only after all joins, so every slot is final.
    for (uint32_t i = 0; i < kWaiters; ++i) {
        EXPECT_EQ(results[i], BUS_WAIT_OK) << i;
        EXPECT_EQ(answers[i], Words({i, 100 + i})) << i;
    }
}

TEST_F(MessageBusTest, TimeOutOnTheReplaceableClockAndLateAnswerIsFreed) {
    FakeWorker worker(bus, BUS_BOX_SEARCH);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    std::atomic<int> steps{0};
    std::atomic<bool> done{false};
    BusWaitResult result = BUS_WAIT_OK;
    std::thread waiter([&] {
        // The waiter's own hook counts its polling steps.
        bus.SetWaitHook([](void* c) { ++*static_cast<std::atomic<int>*>(c); }, &steps);
        BusEnvelope out;
        result = bus.SendAndWait(0, 2, 0, BUS_MSG_FIND_TIME, nullptr, 0, &out);
        done = true;
    });
    ASSERT_TRUE(worker.WaitHeld(1));
    // The time-out runs on the test clock, so it is reached without really waiting that long.
    TestClock::Advance(kBusWaitTimeoutMs - 1000);
    const int seen = steps.load();
    // Two further steps mean that at least one whole polling round began after the clock was
    // moved, so the waiter has seen the new time and still goes on.
    ASSERT_TRUE(Eventually([&] { return steps.load() > seen + 1; }));
    EXPECT_FALSE(done.load()) << "still waiting 1 s before the time-out";
    // Brings the total to 1 s past the time-out.
    TestClock::Advance(2000);
    waiter.join();
    EXPECT_EQ(result, BUS_WAIT_TIMEOUT);

    // The late answer must not be taken for the next request's answer.
    worker.hold = false;
    worker.ReleaseWith(0, Words({0xDEAD}));
    // The late answer must lie in mailbox 0 before the next request is sent. Both have the same
    // id, so only the tag keeps the old one from being accepted.
    ASSERT_TRUE(Eventually([&] { return bus.PendingCount(0) == 1; }));
    BusEnvelope out;
    ASSERT_EQ(bus.SendAndWait(0, 2, 0, BUS_MSG_FIND_TIME, Words({1, 2, 3, 0}), &out), BUS_WAIT_OK);
    EXPECT_EQ(PayloadOf(out), Words({1, 2, 3, 0}));
    EXPECT_EQ(bus.PendingCount(0), 0u);
}

TEST_F(MessageBusTest, TimedOutRequestNotYetTakenIsWithdrawn) {
    FakeWorker worker(bus, BUS_BOX_DOWNLOAD);
    ASSERT_TRUE(worker.Start());
    // The worker is stuck in the progress request, so the stop request stays queued in mailbox 4
    // until its sender gives up.
    worker.BlockNext();
    ASSERT_TRUE(bus.Post(0, 4, 0, 0, BUS_MSG_DOWNLOAD_PROGRESS, nullptr, 0));
    ASSERT_TRUE(worker.WaitBlocked());
    BusWaitResult result = BUS_WAIT_OK;
    std::thread waiter([&] {
        BusEnvelope out;
        result = bus.SendAndWait(0, 4, 0, BUS_MSG_DOWNLOAD_STOP, nullptr, 0, &out);
    });
    // The progress request has already been taken; the one pending message is the stop request.
    ASSERT_TRUE(Eventually([&] { return bus.PendingCount(4) == 1; }));
    TestClock::Advance(kBusWaitTimeoutMs + 1);
    waiter.join();
    EXPECT_EQ(result, BUS_WAIT_TIMEOUT);
    // Checked while the worker is still blocked, so the message was removed by the waiter itself
    // and not taken.
    EXPECT_EQ(bus.PendingCount(4), 0u);
    worker.Unblock();
    worker.Stop();
    EXPECT_EQ(worker.Seen(), std::vector<uint32_t>{BUS_MSG_DOWNLOAD_PROGRESS})
        << "the withdrawn stop request never reached the worker";
}

// The clock is not moved here: the waiter has to notice the stop by itself. Its request was
// already taken but never answered, and the result is the same as for a worker that never ran.
TEST_F(MessageBusTest, WorkerStoppingWakesItsWaiter) {
    FakeWorker worker(bus, BUS_BOX_PLAYBACK);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    BusWaitResult result = BUS_WAIT_OK;
    std::thread waiter([&] {
        BusEnvelope out;
        result = bus.SendAndWait(0, 3, 0, BUS_MSG_PLAYBACK_OSD_TIME, Words({9}), &out);
    });
    ASSERT_TRUE(worker.WaitHeld(1));
    worker.Stop();
    waiter.join();
    EXPECT_EQ(result, BUS_WAIT_NOT_RUNNING);
}

// The calls and the flag may be written on one thread and read on another, so they are atomic. The
// thread id is set once, before the hook is installed.
struct HookState {
    std::atomic<int> calls{0};
    std::thread::id thread;
    std::atomic<bool> otherThread{false};
};

void CountHook(void* context) {
    auto* state = static_cast<HookState*>(context);
    // Notes a call on the wrong thread instead of failing here, so the test can judge it once the
    // waits are over.
    if (std::this_thread::get_id() != state->thread)
        state->otherThread = true;
    ++state->calls;
}

TEST_F(MessageBusTest, WaitHookRunsEveryPollingStepOnTheInstallingThreadOnly) {
    FakeWorker worker(bus, BUS_BOX_LIVE);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    HookState state;
    state.thread = std::this_thread::get_id();
    bus.SetWaitHook(&CountHook, &state);

    // Another thread's wait does not repaint: the hook belongs to this thread.
    std::thread other([&] {
        BusEnvelope out;
        EXPECT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_QUERY_AUDIO, Words({1}), &out), BUS_WAIT_OK);
    });
    ASSERT_TRUE(worker.WaitHeld(1));
    // Real time for about three polling steps, in which a hook shared by all threads would have
    // been called.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kBusWaitStepMs));
    worker.Release(0);
    other.join();
    EXPECT_EQ(state.calls.load(), 0);

    // This thread's wait calls it while the answer is outstanding: the answer
    // is released only after three polling steps have repainted.
    std::thread releaser([&] {
        ASSERT_TRUE(worker.WaitHeld(2));
        // This thread is itself blocked in SendAndWait below, so a helper thread has to watch the
        // count and release the answer.
        ASSERT_TRUE(Eventually([&] { return state.calls.load() >= 3; }));
        worker.Release(1);
    });
    BusEnvelope out;
    EXPECT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_LIVE_OPEN, Words({1, 0, 0}), &out), BUS_WAIT_OK);
    releaser.join();
    EXPECT_GE(state.calls.load(), 3);
    EXPECT_FALSE(state.otherThread.load());

    bus.SetWaitHook(nullptr, nullptr);
    const int before = state.calls.load();
    std::thread late([&] {
        ASSERT_TRUE(worker.WaitHeld(3));
        // Holds the answer back for about two steps, so the wait really polls; an answer at once
        // would prove nothing about the removed hook.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * kBusWaitStepMs));
        worker.Release(2);
    });
    EXPECT_EQ(bus.SendAndWait(0, 7, 0, BUS_MSG_LIVE_OPEN, Words({1, 0, 0}), &out), BUS_WAIT_OK);
    late.join();
    EXPECT_EQ(state.calls.load(), before) << "a removed hook is not called";
}

} // namespace
