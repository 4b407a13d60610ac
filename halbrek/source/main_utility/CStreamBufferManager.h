#pragma once
/**
 * One frame ring per stream id (0 live, 10 playback, 100 download). Writers:
 * the transport's receive thread (all device sessions). Readers: one consumer
 * thread per stream id, which pops a chunk, reads its records in place, opens
 * the gate for every key frame and releases the chunk. Every member is
 * thread-safe. The library has one manager (Instance); tests may build their own.
 */
#include "CFrameRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CStreamBufferManager {
public:
    /** How long PushFrameBounded retries a full ring before it drops the frame. */
    static constexpr int kPushRetryMs = 20;

    CStreamBufferManager() = default;
    CStreamBufferManager(const CStreamBufferManager&) = delete;
    CStreamBufferManager& operator=(const CStreamBufferManager&) = delete;

    /** The library's manager, made on first use. */
    static CStreamBufferManager& Instance();

    /** 1 (also when the stream exists), 0 when memory runs out. */
    int AddStream(uint32_t streamId, int32_t ringSize, bool gate);
    /** Waits (10 ms steps) until no chunk of the stream is held, then frees it. */
    void RemoveStream(uint32_t streamId);
    /**
     * 1 when the record was written, refused by the gate or dropped (no ring
     * with that id, or a record larger than the ring: counted), 0 when the
     * ring has no room now.
     */
    int PushFrame(uint32_t streamId, const _sorvane_frame_info& info, const uint8_t* data);
    /**
     * PushFrame, retried every millisecond for up to kPushRetryMs while the ring
     * is full and *stop (when given) is 0; then the frame is dropped and counted,
     * so one slow consumer never stalls the receive thread. After a drop, later
     * frames get one try each until one fits. 1 taken, 0 dropped.
     */
    int PushFrameBounded(uint32_t streamId, const _sorvane_frame_info& info, const uint8_t* data,
                         const std::atomic<uint32_t>* stop = nullptr);
    /** Records stored in the stream so far; 0 for an unknown stream. */
    uint64_t WriteCount(uint32_t streamId) const;
    /**
     * Waits until the stream's write count differs from `seen` (a record came
     * since the caller read it), *running turns 0, or the clock reaches
     * deadlineMs; a consumer with nothing pending waits here instead of
     * sleeping its whole poll interval.
     */
    void WaitForWrite(uint32_t streamId, uint64_t seen, int64_t deadlineMs,
                      const std::atomic<uint8_t>* running);
    /** 1 with a chunk of whole records (held until released), 0 when nothing is pending. */
    int PopChunk(uint32_t streamId, uint8_t** chunk, int32_t* length);
    /** Releases the chunk when it is the oldest held one of the stream; else nothing. */
    void ReleaseChunk(uint32_t streamId, const uint8_t* chunk, int32_t length);
    /**
     * A consumer that has read the first `done` bytes of the oldest held chunk
     * gives back their whole 4 KiB blocks at once, so the writer can fill them
     * while the rest of the chunk is still read (a paced consumer holds a
     * chunk for as long as its frames take to play). The chunk is still
     * released by ReleaseChunk(chunk, length) at the end. Else nothing.
     */
    void ReleaseChunkPart(uint32_t streamId, const uint8_t* chunk, int32_t done);
    void OpenGate(uint32_t streamId, uint32_t deviceHandle, uint32_t channel, uint32_t flags,
                  uint32_t value);

    /** Frames dropped for lack of room or size since the stream was added. */
    uint64_t DroppedFrames(uint32_t streamId) const;
    bool HasStream(uint32_t streamId) const;

private:
    struct HeldChunk {
        const uint8_t* chunk;
        int32_t length;
        int32_t freed; // leading bytes already given back (whole 4 KiB blocks)
    };
    struct Entry {
        uint32_t streamId = 0;
        std::unique_ptr<CFrameRing> ring;
        std::mutex lock; // guards held
        std::deque<HeldChunk> held;
        std::atomic<uint64_t> dropped{0};
        std::atomic<bool> congested{false}; // the last bounded push was dropped
        std::mutex writeLock;               // guards the change of writes for waiters
        std::condition_variable written;
        std::atomic<uint64_t> writes{0};
    };
    std::shared_ptr<Entry> Find(uint32_t streamId) const;

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

/**
 * Walks the records of a popped chunk: calls visit(info, data) for each
 * whole record, stopping at a record whose length runs past the chunk.
 */
template <class Visit> void ForEachRecord(const uint8_t* chunk, int32_t length, Visit visit) {
    size_t at = 0;
    const size_t size = length > 0 ? size_t(length) : 0;
    while (size - at >= kSorvaneFrameInfoSize) {
        const _sorvane_frame_info info = halbrek::DecodeFrameInfo(chunk + at);
        if (info.dataLength > size - at - kSorvaneFrameInfoSize)
            break;
        visit(info, chunk + at + kSorvaneFrameInfoSize);
        at += kSorvaneFrameInfoSize + info.dataLength;
    }
}
