/*
 * Pushes hand-built frame records into a stream buffer manager and takes them back as chunks,
 * checking what is stored, refused, dropped and freed. Records go in through PushFrame, come out
 * of PopChunk as a contiguous run, and their space returns with ReleaseChunk or, bit by bit, with
 * ReleaseChunkPart. A stream added with its gate on holds video back until a key frame arrives.
 * Frame numbers identify the records, and payload patterns derived from them reveal bytes that
 * were lost or overwritten.
 */
#include "CStreamBufferManager.h"

#include "os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>

#include <random>
#include <thread>

namespace {

_sorvane_frame_info Frame(uint32_t device, uint32_t channel, uint32_t type, bool key,
                          uint32_t length, uint32_t flags = kFrameFlagMainStream,
                          uint32_t number = 0) {
    // The braces zero the whole struct, so fields not set below are 0 rather than leftover stack
    // contents.
    _sorvane_frame_info info{};
    info.deviceHandle = device;
    info.channel = channel;
    info.frameType = type;
    info.keyFrame = key ? 1 : 0;
    info.dataLength = length;
    info.flags = flags;
    info.frameNumber = number;
    return info;
}

/** Pops everything pending; returns the frame numbers and opens the gate for key frames. */
std::vector<uint32_t> Drain(CStreamBufferManager& manager, uint32_t stream) {
    std::vector<uint32_t> numbers;
    uint8_t* chunk;
    int32_t length;
    while (manager.PopChunk(stream, &chunk, &length)) {
        ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t*) {
            numbers.push_back(info.frameNumber);
            // The gate is addressed by the device, channel and flags of the key frame itself, so
            // draining one stream's key frame does not open another's gate.
            if (info.keyFrame)
                manager.OpenGate(stream, info.deviceHandle, info.channel, info.flags, 0);
        });
        // Each chunk is released before the next one is popped, so it is the oldest held chunk,
        // the only one a release acts on.
        manager.ReleaseChunk(stream, chunk, length);
    }
    return numbers;
}

TEST(CStreamBufferManager, GateHoldsVideoUntilTheFirstKeyFrameOfEachStream) {
    CStreamBufferManager manager;
    // One MiB is far more than nine 10-byte frames need, so a frame missing from the result was
    // held back by the gate and not by lack of room.
    ASSERT_EQ(manager.AddStream(0, 1 << 20, true), 1);
    ASSERT_EQ(manager.AddStream(0, 1 << 20, true), 1); // exists already
    // The stored flag is needed because the push result is 1 either way; what was kept shows only
    // when the stream is drained. The last step stores a format record on channel 1, which never
    // had a key frame, so such records pass a closed gate as audio does.
    struct Step {
        uint32_t device, channel, type;
        bool key;
        uint32_t flags;
        bool stored;
    };
    const std::vector<Step> steps = {
        {1, 0, kFrameTypeVideo, false, 0x40, false}, // new stream, no key: refused
        {1, 0, kFrameTypeAudio, false, 0x40, true},  // audio passes at once
        {1, 0, kFrameTypeVideo, false, 0x40, false},
        {1, 0, kFrameTypeVideo, true, 0x40, true}, // the key frame opens it
        {1, 0, kFrameTypeVideo, false, 0x40, true},
        {1, 0, kFrameTypeVideo, false, 0x80, false}, // sub stream of the channel: its own gate
        {1, 1, kFrameTypeVideo, false, 0x40, false}, // other channel
        {2, 0, kFrameTypeVideo, true, 0x40, true},   // other device, key at once
        {1, 1, kFrameTypeVideoFormat, false, 0x40, true},
    };
    std::vector<uint32_t> expected;
    // The index doubles as the frame number, so the expected list is the indices of the stored
    // steps: 1, 3, 4, 7 and 8. Nothing is drained in between, so step 4 passes because pushing the
    // key frame in step 3 already opened the gate.
    for (uint32_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const uint8_t data[10] = {};
        EXPECT_EQ(
            manager.PushFrame(0, Frame(s.device, s.channel, s.type, s.key, 10, s.flags, i), data),
            1); // a refused frame is reported as written
        if (s.stored)
            expected.push_back(i);
    }
    EXPECT_EQ(Drain(manager, 0), expected);
}

TEST(CStreamBufferManager, AGateEntryUnseenFor10000FramesIsForgotten) {
    CStreamBufferManager manager;
    ASSERT_EQ(manager.AddStream(0, 1 << 20, true), 1);
    const uint8_t data[1] = {};
    manager.PushFrame(0, Frame(1, 0, kFrameTypeVideo, true, 1, 0x40, 1), data);
    for (uint32_t i = 0; i < CFrameRing::kGateMaxAge; ++i) {
        // Only the first frame is a key frame, which opens the gate of device 2 for the rest.
        // Device 1 meanwhile goes unseen for kGateMaxAge frames.
        manager.PushFrame(0, Frame(2, 0, kFrameTypeVideo, i == 0, 1, 0x40, 2), data);
        // Draining along the way keeps the backlog to about a thousand tiny records, so a full
        // ring plays no part in the outcome.
        if (i % 1000 == 0)
            Drain(manager, 0);
    }
    // Empties the ring, so the last drain can return just what is pushed below. Frame 3 is refused
    // although frame 1 had opened this gate before, and frame 4, a key frame, opens it anew.
    Drain(manager, 0);
    // Device 1 waits for a key frame again.
    manager.PushFrame(0, Frame(1, 0, kFrameTypeVideo, false, 1, 0x40, 3), data);
    manager.PushFrame(0, Frame(1, 0, kFrameTypeVideo, true, 1, 0x40, 4), data);
    EXPECT_EQ(Drain(manager, 0), (std::vector<uint32_t>{4}));
}

TEST(CStreamBufferManager, OnlyTheOldestHeldChunkIsReleasedAndChunksStartAligned) {
    CStreamBufferManager manager;
    ASSERT_EQ(manager.AddStream(10, 64 * 1024, false), 1);
    const std::vector<uint8_t> data(1000, 7);
    uint8_t *first, *second;
    int32_t firstLength, secondLength;
    manager.PushFrame(10, Frame(1, 0, kFrameTypeVideo, true, 1000), data.data());
    ASSERT_EQ(manager.PopChunk(10, &first, &firstLength), 1);
    // A record is its 56-byte header followed by the data without padding: 56 + 1000 = 1056.
    EXPECT_EQ(firstLength, 1056);
    // Pushed after the first chunk was taken, so it cannot join that chunk. The write position
    // moves from 1056 up to 4096 and this record starts a chunk of its own.
    manager.PushFrame(10, Frame(1, 0, kFrameTypeVideo, false, 1000), data.data());
    ASSERT_EQ(manager.PopChunk(10, &second, &secondLength), 1);
    EXPECT_EQ(second - first, 4096);                // after a take the next chunk starts on 4 KiB
    manager.ReleaseChunk(10, second, secondLength); // not the oldest: nothing
    // Still held: the stream cannot be removed yet, so release in order.
    manager.ReleaseChunk(10, first, firstLength);
    // The second chunk is now the oldest one held, so the call that did nothing before takes
    // effect, and with no chunk held the stream can be removed.
    manager.ReleaseChunk(10, second, secondLength);
    manager.RemoveStream(10);
    EXPECT_FALSE(manager.HasStream(10));
}

TEST(CStreamBufferManager, UnknownStreamsAndOversizeRecordsAreTakenAndDropped) {
    CStreamBufferManager manager;
    const std::vector<uint8_t> big(70000, 1);
    // An unknown stream also reports 1. A result of 0 means the ring is full and the frame may be
    // tried again, which would be pointless here.
    EXPECT_EQ(manager.PushFrame(55, Frame(1, 0, kFrameTypeVideo, true, 10), big.data()), 1);
    ASSERT_EQ(manager.AddStream(100, 64 * 1024, false), 1);
    // 70000 bytes exceed the whole 65536-byte ring, so no release could ever make room. The record
    // is reported as taken and counted as a drop.
    EXPECT_EQ(manager.PushFrame(100, Frame(1, 0, kFrameTypeVideo, true, 70000), big.data()), 1);
    EXPECT_EQ(manager.DroppedFrames(100), 1u);
    uint8_t* chunk;
    int32_t length;
    EXPECT_EQ(manager.PopChunk(100, &chunk, &length), 0);
    // A full ring: the bounded push gives up, drops and counts.
    int stored = 0;
    // Fills the ring until a push returns 0. That refusal is not counted: the total is still 1
    // from the oversize record, and the two bounded pushes below raise it to 2 and 3.
    while (manager.PushFrame(100, Frame(1, 0, kFrameTypeVideo, true, 8000), big.data()) == 1)
        ++stored;
    EXPECT_GT(stored, 0);
    EXPECT_EQ(manager.PushFrameBounded(100, Frame(1, 0, kFrameTypeVideo, true, 8000), big.data()),
              0);
    EXPECT_EQ(manager.DroppedFrames(100), 2u);
    EXPECT_EQ(manager.PushFrameBounded(100, Frame(1, 0, kFrameTypeVideo, true, 8000), big.data()),
              0);
    EXPECT_EQ(manager.DroppedFrames(100), 3u);
    // Room again: the next frame is taken.
    uint8_t* held;
    int32_t heldLength;
    // Popping alone frees nothing; the room comes from the release that follows.
    ASSERT_EQ(manager.PopChunk(100, &held, &heldLength), 1);
    manager.ReleaseChunk(100, held, heldLength);
    EXPECT_EQ(manager.PushFrameBounded(100, Frame(1, 0, kFrameTypeVideo, true, 8000), big.data()),
              1);
    EXPECT_EQ(manager.DroppedFrames(100), 3u);
}

TEST(CStreamBufferManager, ReadBlocksOfAHeldChunkAreRefilledWhileTheRestStaysIntact) {
    CStreamBufferManager manager;
    ASSERT_EQ(manager.AddStream(0, 64 * 1024, false), 1);
    // With the header a record is exactly 8192 bytes, two blocks of 4096, so eight records fill
    // the 65536-byte ring with no remainder.
    constexpr uint32_t kData = 8192 - kSorvaneFrameInfoSize; // records of two blocks
    std::vector<uint8_t> data(kData);
    // Byte i of record n holds n * 3 + i cut to eight bits, so record 4 starts 12, 13, 14. The
    // check below recomputes this from the frame number.
    const auto push = [&](uint32_t n) {
        for (uint32_t i = 0; i < kData; ++i)
            data[i] = uint8_t(n * 3 + i);
        return manager.PushFrame(0, Frame(1, 0, kFrameTypeAudio, false, kData, 0x40, n),
                                 data.data());
    };
    for (uint32_t n = 0; n < 8; ++n)
        ASSERT_EQ(push(n), 1) << n;
    ASSERT_EQ(push(8), 0); // full
    uint8_t* chunk;
    int32_t length;
    ASSERT_EQ(manager.PopChunk(0, &chunk, &length), 1);
    ASSERT_EQ(length, 65536);
    // Still refused: a popped chunk keeps its space until it is given back.
    EXPECT_EQ(push(8), 0);
    // Three records read: their six blocks take three new records, no more.
    manager.ReleaseChunkPart(0, chunk, 3 * 8192);
    for (uint32_t n = 8; n < 11; ++n)
        ASSERT_EQ(push(n), 1) << n;
    EXPECT_EQ(push(11), 0);
    // The length counts from the start of the chunk, not from the previous call. 24576 bytes were
    // given back already, so 24676 adds just 100, less than a whole block, and no space is freed.
    manager.ReleaseChunkPart(0, chunk, 3 * 8192 + 100); // inside the next block: nothing
    EXPECT_EQ(push(11), 0);
    // The unread records of the held chunk are untouched.
    std::vector<uint32_t> numbers;
    bool intact = true;
    // Records 8 to 10 now occupy the place of 0 to 2, so the walk still finds eight records but
    // the first three carry new contents. The order is therefore compared from the fourth on.
    ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* record) {
        numbers.push_back(info.frameNumber);
        for (uint32_t i = 0; i < info.dataLength && info.frameNumber >= 3; ++i)
            intact = intact && record[i] == uint8_t(info.frameNumber * 3 + i);
    });
    EXPECT_TRUE(intact);
    EXPECT_EQ(numbers.size(), 8u);
    EXPECT_EQ(std::vector<uint32_t>(numbers.begin() + 3, numbers.end()),
              (std::vector<uint32_t>{3, 4, 5, 6, 7}));
    manager.ReleaseChunk(0, chunk, length);
    // Releasing the whole chunk must not discard the records written into its returned blocks:
    // they are still pending and come out next.
    EXPECT_EQ(Drain(manager, 0), (std::vector<uint32_t>{8, 9, 10}));
    EXPECT_EQ(push(11), 1);
    EXPECT_EQ(Drain(manager, 0), (std::vector<uint32_t>{11}));
}

TEST(CStreamBufferManager, ProducerAndConsumerThroughASmallRingLoseAndCorruptNothing) {
    // Chunks released whole, and given back record by record as a paced
    // consumer does.
    for (bool partly : {false, true}) {
        SCOPED_TRACE(partly ? "given back as read" : "released whole");
        CStreamBufferManager manager;
        ASSERT_EQ(manager.AddStream(0, 64 * 1024, false), 1);
        constexpr uint32_t kFrames = 20000;
        std::thread producer([&] {
            // The fixed seed repeats the same sequence of lengths in both rounds and on every run.
            std::mt19937 random(1234);
            std::vector<uint8_t> data(20000);
            for (uint32_t n = 0; n < kFrames; ++n) {
                // About a third of the frames have up to 19999 bytes and the others fewer than
                // 300, so records meet the end of the ring at many different positions. A length
                // of 0 can occur as well.
                const uint32_t length = random() % 3 == 0 ? random() % 20000 : random() % 300;
                for (uint32_t i = 0; i < length; ++i)
                    data[i] = uint8_t(n + i);
                // The same frame is retried while the ring is full, so no number is skipped and
                // the consumer can insist on an unbroken sequence.
                while (!manager.PushFrame(0, Frame(1, 0, kFrameTypeAudio, false, length, 0x40, n),
                                          data.data()))
                    std::this_thread::yield();
            }
        });
        uint32_t next = 0;
        bool intact = true;
        while (next < kFrames && intact) {
            uint8_t* chunk;
            int32_t length;
            if (!manager.PopChunk(0, &chunk, &length)) {
                std::this_thread::yield();
                continue;
            }
            // Adds up header and data of the records walked. The sum must equal the chunk length,
            // which shows that the records lie back to back with no gap.
            int32_t used = 0;
            ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* data) {
                used += int32_t(kSorvaneFrameInfoSize + info.dataLength);
                if (info.frameNumber != next)
                    intact = false;
                for (uint32_t i = 0; i < info.dataLength && intact; ++i)
                    if (data[i] != uint8_t(info.frameNumber + i))
                        intact = false;
                ++next;
                // Given back only after the bytes were compared, since the producer may overwrite
                // the returned blocks at once. The running total is passed, not the size of this
                // record.
                if (partly)
                    manager.ReleaseChunkPart(0, chunk, used);
            });
            if (used != length)
                intact = false;
            // Needed in both rounds: a partial return frees whole blocks only, and the chunk stays
            // held until it is released.
            manager.ReleaseChunk(0, chunk, length);
        }
        producer.join();
        EXPECT_TRUE(intact) << "at frame " << next;
        EXPECT_EQ(next, kFrames);
    }
}

// A consumer with nothing pending waits for the next stored record, not its
// whole poll interval: a write or a cleared running flag ends the wait. A
// record the gate refuses wakes nobody.
TEST(CStreamBufferManager, AWaitingConsumerWakesOnTheNextStoredRecordOrItsStop) {
    CStreamBufferManager manager;
    ASSERT_EQ(manager.AddStream(0, 64 * 1024, true), 1);
    const std::vector<uint8_t> data(100, 7);
    // A billion milliseconds is more than eleven days ahead, so a missed wake-up hangs the test
    // and cannot pass as an ordinary timeout.
    const int64_t never = platform::os::MonoMillis() + 1000000000;
    std::atomic<uint8_t> running{1};

    uint64_t seen = manager.WriteCount(0);
    EXPECT_EQ(manager.PushFrame(0, Frame(1, 0, kFrameTypeVideo, false, 100), data.data()), 1);
    EXPECT_EQ(manager.WriteCount(0), seen); // gated: not stored
    // The count was read before the thread starts. If the key frame is stored before the thread
    // begins to wait, the count already differs from seen and the wait returns at once, so the
    // wake-up cannot be lost.
    std::thread waiter([&] { manager.WaitForWrite(0, seen, never, &running); });
    EXPECT_EQ(manager.PushFrame(0, Frame(1, 0, kFrameTypeVideo, true, 100), data.data()), 1);
    waiter.join();
    EXPECT_EQ(manager.WriteCount(0), seen + 1);

    seen = manager.WriteCount(0);
    std::thread stopped([&] { manager.WaitForWrite(0, seen, never, &running); });
    // Storing 0 is all that happens here, with no write and no notification, so the wait has to
    // look at the flag again by itself.
    running = 0;
    stopped.join();
    // A count that moved already returns at once.
    manager.WaitForWrite(0, seen - 1, never, nullptr);
}

} // namespace
