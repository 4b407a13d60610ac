#pragma once
/**
 * The decoding library's one manager: the stream table, the worker threads
 * with their frame slots, the decoded-frame callback and the picture capture.
 *
 * Every public method may be called from any thread. Locks: the table lock
 * (the table itself), one lock per worker (its slots' busy flags and its
 * queue), one lock per stream (its decoder, formats and state). The only
 * nesting is table lock then a stream's lock; a worker's lock is never held
 * with another. The callback runs with no lock held.
 *
 * Stream records are shared: a worker keeps its own reference while it
 * decodes, and re-checks under the stream's lock that the stream was not
 * removed meanwhile.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "CH264Decode.h"
#include "brenlow/Brenlow.h"

namespace brenlow {

struct StreamKey {
    int32_t deviceId = 0;
    int32_t channel = 0;
    int32_t source = 0;
    bool operator==(const StreamKey&) const = default;
};

/** One stream; every field but key and lastWorker is guarded by lock. */
struct DecodeStream {
    static constexpr int32_t kNoWorker = -1;
    explicit DecodeStream(const StreamKey& k) : key(k) {}
    const StreamKey key;
    // The worker the stream's latest frame was placed on (no lock: only frame
    // placement reads and writes it, and any value is a valid hint).
    std::atomic<int32_t> lastWorker{kNoWorker};
    std::mutex lock;
    bool removed = false;
    bool awaitingKeyFrame = true;
    BITMAPINFOHEADER input{};
    BITMAPINFOHEADER output{};
    uint32_t outputWidth = 0;
    uint32_t outputHeight = 0;
    /** The part of the last picture the decoder filled (a 1088-row format's: 1080). */
    uint32_t writtenWidth = 0;
    uint32_t writtenHeight = 0;
    uint32_t lastTime = 0;
    std::unique_ptr<CH264Decode> decoder;
};

class DecodeManager {
public:
    static constexpr uint32_t kSlotsPerWorker = 3;
    static constexpr uint32_t kSlotBytes = DECODE_MAX_FRAME_LENGTH;
    static constexpr int64_t kCaptureWaitMs = 3000;

    DecodeManager();
    ~DecodeManager();
    DecodeManager(const DecodeManager&) = delete;
    DecodeManager& operator=(const DecodeManager&) = delete;

    /** Builds workerCount workers (0: one per active processor). Returns 1. */
    int32_t Initial(uint32_t workerCount = 0);
    /** Sets the running flag; starts the threads unless startThreads is false
     *  (tests then see frames wait in their slots). Returns 1. */
    int32_t Start(bool startThreads = true);
    /** Joins the workers: never call it (or Quit) from the decoded-frame callback. */
    void Stop();
    void Quit();

    int32_t StartStream(const StreamKey& key);
    void StopStream(const StreamKey& key);
    int32_t SetVideoFormat(const StreamKey& key, const BITMAPINFOHEADER& format);
    int32_t GetDecVideoFormat(const StreamKey& key, BITMAPINFOHEADER* out);
    int32_t DecodeOneFrame(const StreamKey& key, const encode_frame_info& frame);
    int32_t SetDecDataCallback(DecodeDataCallback callback, void* user);
    int32_t SetDecPlanarCallback(DecodePlanarCallback callback, void* user);
    int32_t SetSnapDataCallback(DecodeSnapCallback callback, void* user);
    int32_t CapturePicture(uint32_t& size, int32_t deviceId, uint32_t channel, uint8_t* buffer,
                           uint32_t bufferSize);

    uint32_t WorkerCount() const;
    /** True while a capture waits for its picture (tests wait for it). */
    bool IsCapturePending();
    /** True when no slot holds a frame; a slot is held until its callback returned
     *  (tests and benchmarks wait for it). */
    bool IsIdle() const;
    /** Processors set in this process's affinity mask, at least 1. */
    static uint32_t CountActiveProcessors();

private:
    struct FrameSlot {
        StreamKey key;
        uint32_t keyFrame = 0, width = 0, height = 0, time = 0, reserved = 0, length = 0;
        std::unique_ptr<uint8_t[]> data;
        bool busy = false;
    };
    struct Worker {
        FrameSlot slots[kSlotsPerWorker];
        DecodedPicture picture; // the worker thread's picture buffer, used again and again
        uint32_t queue[kSlotsPerWorker] = {}; // slot numbers, first in first out
        uint32_t queued = 0;
        std::mutex lock;
        std::condition_variable wake;
        std::thread thread;
    };
    struct CaptureRequest {
        bool pending = false;
        bool served = false;
        bool failed = false;
        int32_t deviceId = 0;
        uint32_t channel = 0;
        uint32_t bufferSize = 0;
        std::shared_ptr<DecodeStream> stream;
    };

    void StopLocked();
    void WorkerLoop(Worker* worker);
    void ProcessSlot(Worker* worker, uint32_t slot);
    void ServeCapture(const std::shared_ptr<DecodeStream>& stream, uint32_t width, uint32_t height);
    std::shared_ptr<DecodeStream> FindLocked(const StreamKey& key) const;
    static void TearDown(DecodeStream& stream);
    std::shared_ptr<DecodeStream> FindForPlacement(const StreamKey& key) const;
    /** Copies the frame into a free slot of worker; with idleOnly only when no slot is busy. */
    bool TryPlace(Worker& worker, const StreamKey& key, const encode_frame_info& frame,
                  bool idleOnly);

    std::mutex m_lifeLock;                   // Initial, Start, Stop, Quit
    mutable std::shared_mutex m_workersLock; // the worker list itself
    std::vector<std::unique_ptr<Worker>> m_workers;
    bool m_threadsRunning = false;
    std::atomic<bool> m_running{false};
    std::atomic<int32_t> m_streamChanges{0};

    mutable std::mutex m_tableLock;
    std::vector<std::shared_ptr<DecodeStream>> m_streams;

    std::mutex m_callbackLock;
    DecodeDataCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    DecodePlanarCallback m_planarCallback = nullptr;
    void* m_planarUser = nullptr;
    DecodeSnapCallback m_snapCallback = nullptr;
    void* m_snapUser = nullptr;

    std::mutex m_captureSerial; // one capture at a time
    std::mutex m_captureLock;
    std::condition_variable m_captureDone;
    CaptureRequest m_capture;
};

} // namespace brenlow
