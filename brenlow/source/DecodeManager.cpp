#include "DecodeManager.h"

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "os/Clock.h"

namespace brenlow {
namespace {

// Counts a stream change (format change or removal) while it is at work;
// workers take no new frame while the count is above 0.
class ChangeScope {
public:
    explicit ChangeScope(std::atomic<int32_t>& count) : m_count(count) { ++m_count; }
    ~ChangeScope() { --m_count; }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    std::atomic<int32_t>& m_count;
};

} // namespace

DecodeManager::DecodeManager() = default;

DecodeManager::~DecodeManager() {
    Stop();
    Quit();
}

uint32_t DecodeManager::CountActiveProcessors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return 1;
    long processors = sysconf(_SC_NPROCESSORS_CONF);
    if (processors > CPU_SETSIZE)
        processors = CPU_SETSIZE;
    uint32_t count = 0;
    for (long i = 0; i < processors; ++i)
        if (CPU_ISSET(i, &mask))
            ++count;
    return count == 0 ? 1 : count;
}

uint32_t DecodeManager::WorkerCount() const {
    std::shared_lock lock(m_workersLock);
    return static_cast<uint32_t>(m_workers.size());
}

bool DecodeManager::IsCapturePending() {
    std::lock_guard lock(m_captureLock);
    return m_capture.pending && !m_capture.served;
}

bool DecodeManager::IsIdle() const {
    std::shared_lock lock(m_workersLock);
    for (const auto& worker : m_workers) {
        std::lock_guard wl(worker->lock);
        for (const FrameSlot& slot : worker->slots)
            if (slot.busy)
                return false;
    }
    return true;
}

int32_t DecodeManager::Initial(uint32_t workerCount) {
    std::lock_guard life(m_lifeLock);
    std::unique_lock lock(m_workersLock);
    if (!m_workers.empty())
        return 1; // already built; the running workers keep their slots
    const uint32_t count = workerCount > 0 ? workerCount : CountActiveProcessors();
    for (uint32_t i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        for (FrameSlot& slot : worker->slots)
            slot.data = std::make_unique_for_overwrite<uint8_t[]>(kSlotBytes);
        m_workers.push_back(std::move(worker));
    }
    {
        std::lock_guard callback(m_callbackLock);
        m_callback = nullptr;
        m_callbackUser = nullptr;
    }
    m_running = false;
    return 1;
}

int32_t DecodeManager::Start(bool startThreads) {
    Initial(); // builds the workers when DECODE_Initial was not called; else nothing
    std::lock_guard life(m_lifeLock);
    m_running = true;
    if (startThreads && !m_threadsRunning) {
        std::shared_lock lock(m_workersLock);
        for (auto& worker : m_workers) {
            Worker* w = worker.get();
            w->thread = std::thread([this, w] { WorkerLoop(w); });
        }
        m_threadsRunning = true;
    }
    return 1;
}

void DecodeManager::Stop() {
    std::lock_guard life(m_lifeLock);
    StopLocked();
}

void DecodeManager::StopLocked() {
    m_running = false;
    {
        std::shared_lock lock(m_workersLock);
        for (auto& worker : m_workers) {
            { std::lock_guard wl(worker->lock); }
            worker->wake.notify_all();
        }
        for (auto& worker : m_workers)
            if (worker->thread.joinable())
                worker->thread.join();
    }
    m_threadsRunning = false;
    // Frames still queued stay in their slots; after a new start the workers
    // drop them unless their stream exists again.
    std::lock_guard table(m_tableLock);
    for (auto& stream : m_streams) {
        std::lock_guard sl(stream->lock);
        TearDown(*stream);
    }
    m_streams.clear();
}

void DecodeManager::Quit() {
    std::lock_guard life(m_lifeLock);
    if (m_threadsRunning || m_running)
        StopLocked();
    std::unique_lock lock(m_workersLock);
    m_workers.clear();
}

void DecodeManager::TearDown(DecodeStream& stream) {
    stream.removed = true;
    if (stream.decoder) {
        stream.decoder->Close();
        stream.decoder.reset();
    }
}

std::shared_ptr<DecodeStream> DecodeManager::FindLocked(const StreamKey& key) const {
    for (const auto& stream : m_streams)
        if (stream->key == key)
            return stream;
    return nullptr;
}

int32_t DecodeManager::StartStream(const StreamKey& key) {
    std::lock_guard table(m_tableLock);
    if (!FindLocked(key))
        m_streams.push_back(std::make_shared<DecodeStream>(key));
    return 1;
}

void DecodeManager::StopStream(const StreamKey& key) {
    ChangeScope change(m_streamChanges);
    std::lock_guard table(m_tableLock);
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
        if ((*it)->key == key) {
            {
                std::lock_guard sl((*it)->lock);
                TearDown(**it);
            }
            m_streams.erase(it);
            return;
        }
    }
}

int32_t DecodeManager::SetVideoFormat(const StreamKey& key, const BITMAPINFOHEADER& format) {
    ChangeScope change(m_streamChanges);
    std::lock_guard table(m_tableLock);
    std::shared_ptr<DecodeStream> stream = FindLocked(key);
    if (!stream)
        return 0;
    std::lock_guard sl(stream->lock);
    if (std::memcmp(&format, &stream->input, sizeof(format)) == 0)
        return 1;
    stream->input = format;
    if (stream->decoder) {
        stream->decoder->Close();
        stream->decoder.reset();
    }
    if (format.biCompression == kCompressionH264) {
        auto decoder = std::make_unique<CH264Decode>();
        decoder->SetFormat(&stream->input, &stream->output);
        decoder->Open(&stream->input, &stream->output); // a failed open yields no pictures
        stream->decoder = std::move(decoder);
    }
    stream->outputWidth = static_cast<uint32_t>(stream->output.biWidth);
    stream->outputHeight = static_cast<uint32_t>(stream->output.biHeight);
    stream->awaitingKeyFrame = true;
    return 1;
}

int32_t DecodeManager::GetDecVideoFormat(const StreamKey& key, BITMAPINFOHEADER* out) {
    std::lock_guard table(m_tableLock);
    std::shared_ptr<DecodeStream> stream = FindLocked(key);
    if (!stream || !out)
        return 0;
    std::lock_guard sl(stream->lock);
    *out = stream->output;
    return 1;
}

bool DecodeManager::TryPlace(Worker& worker, const StreamKey& key, const encode_frame_info& frame,
                             bool idleOnly) {
    {
        std::lock_guard lock(worker.lock);
        FrameSlot* free = nullptr;
        uint32_t index = 0;
        for (uint32_t i = 0; i < kSlotsPerWorker; ++i) {
            if (!worker.slots[i].busy) {
                if (!free) {
                    free = &worker.slots[i];
                    index = i;
                }
            } else if (idleOnly) {
                return false;
            }
        }
        if (!free)
            return false;
        free->key = key;
        free->keyFrame = frame.keyFrame;
        free->width = frame.width;
        free->height = frame.height;
        free->time = frame.time;
        free->reserved = frame.reserved;
        free->length = frame.length;
        if (frame.length > 0)
            std::memcpy(free->data.get(), frame.data, frame.length);
        free->busy = true;
        worker.queue[worker.queued++] = index;
    }
    worker.wake.notify_all();
    return true;
}

// The stream record of a frame being placed, for its last worker. The table
// lock may be held for a while (a format change opens a decoder, a capture
// converts a picture): then the frame is placed without that hint rather than
// wait, since the producer never blocks.
std::shared_ptr<DecodeStream> DecodeManager::FindForPlacement(const StreamKey& key) const {
    std::unique_lock table(m_tableLock, std::try_to_lock);
    return table.owns_lock() ? FindLocked(key) : nullptr;
}

int32_t DecodeManager::DecodeOneFrame(const StreamKey& key, const encode_frame_info& frame) {
    if (!m_running)
        return DECODE_NOT_RUNNING;
    // A slot holds 1 MiB; a longer frame can never fit, so it is refused with
    // a code the callers do not retry.
    if (frame.length > kSlotBytes || (frame.length > 0 && !frame.data))
        return DECODE_FRAME_REFUSED;
    std::shared_lock lock(m_workersLock);
    if (!m_running)
        return DECODE_NOT_RUNNING;
    const std::shared_ptr<DecodeStream> stream = FindForPlacement(key);
    auto placed = [&](size_t index) {
        if (stream)
            stream->lastWorker = static_cast<int32_t>(index);
        return DECODE_FRAME_QUEUED;
    };
    // A frame follows an earlier frame of its stream to the same worker while
    // that frame is queued, being decoded or its picture being delivered, so
    // that one stream's frames reach its decoder, and its pictures the
    // callback, in the order they were handed in.
    for (size_t i = 0; i < m_workers.size(); ++i) {
        bool holds = false;
        {
            std::lock_guard wl(m_workers[i]->lock);
            for (const FrameSlot& slot : m_workers[i]->slots)
                holds = holds || (slot.busy && slot.key == key);
        }
        if (holds)
            return TryPlace(*m_workers[i], key, frame, false) ? placed(i) : DECODE_NO_FREE_SLOT;
    }
    // Otherwise the stream stays on the worker of its previous frame while
    // that worker is idle (its decoder's data is still in that processor's
    // caches). When it is busy, an idle worker takes the frame at once; only
    // when no worker is idle does the frame wait in a queue, its last
    // worker's first.
    const int32_t last = stream ? stream->lastWorker.load() : DecodeStream::kNoWorker;
    const bool hasLast = last >= 0 && static_cast<size_t>(last) < m_workers.size();
    for (const bool idleOnly : {true, false}) {
        if (hasLast && TryPlace(*m_workers[size_t(last)], key, frame, idleOnly))
            return placed(size_t(last));
        for (size_t i = 0; i < m_workers.size(); ++i)
            if (TryPlace(*m_workers[i], key, frame, idleOnly))
                return placed(i);
    }
    return DECODE_NO_FREE_SLOT;
}

void DecodeManager::WorkerLoop(Worker* worker) {
    while (m_running) {
        {
            std::unique_lock lock(worker->lock);
            worker->wake.wait(lock, [&] { return !m_running || worker->queued > 0; });
        }
        // No frame is started while a stream's format or existence changes.
        while (m_running && m_streamChanges.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!m_running)
            break;
        uint32_t slot = 0;
        {
            std::lock_guard lock(worker->lock);
            if (worker->queued == 0)
                continue;
            slot = worker->queue[0];
            for (uint32_t q = 1; q < worker->queued; ++q)
                worker->queue[q - 1] = worker->queue[q];
            --worker->queued;
        }
        ProcessSlot(worker, slot);
    }
}

namespace {

// The worker's reference to a picture's planes while its callbacks run: the
// stream's decoder may be closed meanwhile (stop, format change).
struct HeldPicture {
    void* reference = nullptr;
    ~HeldPicture() { platform::media::H264Decoder::ReleasePicture(reference); }
};

} // namespace

void DecodeManager::ProcessSlot(Worker* worker, uint32_t index) {
    FrameSlot& slot = worker->slots[index]; // ours until busy is cleared
    std::shared_ptr<DecodeStream> stream;
    {
        std::lock_guard table(m_tableLock);
        stream = FindLocked(slot.key);
    }
    DecodeDataCallback callback;
    void* user;
    DecodePlanarCallback planarCallback;
    void* planarUser;
    {
        std::lock_guard lock(m_callbackLock);
        callback = m_callback;
        user = m_callbackUser;
        planarCallback = m_planarCallback;
        planarUser = m_planarUser;
    }
    DecodedPicture& picture = worker->picture;
    DecodedPlanes planes;
    HeldPicture held;
    bool produced = false;
    if (stream) {
        std::lock_guard sl(stream->lock);
        if (!stream->removed) {
            stream->lastTime = slot.time;
            if (slot.keyFrame)
                stream->awaitingKeyFrame = false;
        }
        const bool usable = !stream->removed && stream->decoder && !stream->awaitingKeyFrame &&
                            static_cast<int64_t>(slot.width) == stream->input.biWidth &&
                            static_cast<int64_t>(slot.height) == stream->input.biHeight;
        if (usable) {
            const int result = stream->decoder->DecodeToPlanes(
                slot.data.get(), static_cast<int32_t>(slot.length), &planes);
            if (result == CH264Decode::kPicture) {
                // The adapter may have moved the output format to the decoded size.
                stream->decoder->GetOutputFormat(&stream->output);
                stream->outputWidth = planes.width;
                stream->outputHeight = planes.height;
                stream->writtenWidth = planes.writtenWidth;
                stream->writtenHeight = planes.writtenHeight;
                produced = true;
                // Packed only for a caller that asks for YUY2; the planar
                // callback reads the decoder's planes through a reference.
                if (callback)
                    stream->decoder->PackPicture(planes, &picture);
                if (planarCallback)
                    held.reference = stream->decoder->RetainPicture();
            } else if (result == CH264Decode::kDamaged) {
                // Later frames may refer to what was lost: resume at a key frame.
                stream->awaitingKeyFrame = true;
            }
        }
    }
    const StreamKey key = slot.key;
    const uint32_t time = slot.time;
    // The slot stays busy until its picture is delivered: a later frame of the
    // stream follows it to this worker meanwhile, so another worker cannot
    // decode and deliver that later picture before this one.
    struct Release {
        Worker* worker;
        FrameSlot& slot;
        ~Release() {
            std::lock_guard lock(worker->lock);
            slot.busy = false;
        }
    } release{worker, slot};
    if (!produced || (!callback && !planarCallback))
        return;
    const auto channel = static_cast<uint16_t>(key.channel);
    if (callback) {
        decode_frameInfo info{picture.width, picture.height, time, picture.size,
                              picture.data.get()};
        callback(key.deviceId, channel, key.source, info, user);
    }
    if (planarCallback && held.reference) {
        const PlanarPicture& p = planes.planes;
        const decode_planarInfo info{
            planes.width,         planes.height, time,      planes.writtenWidth,
            planes.writtenHeight, p.y,           p.u,       p.v,
            p.lumaStride,         p.uStride,     p.vStride, held.reference};
        planarCallback(key.deviceId, channel, key.source, &info, planarUser);
    }
    ServeCapture(stream, planes.writtenWidth, planes.writtenHeight);
}

int32_t DecodeManager::SetDecPlanarCallback(DecodePlanarCallback callback, void* user) {
    std::lock_guard lock(m_callbackLock);
    m_planarCallback = callback;
    m_planarUser = user;
    return 1;
}

int32_t DecodeManager::SetDecDataCallback(DecodeDataCallback callback, void* user) {
    std::lock_guard lock(m_callbackLock);
    m_callback = callback;
    m_callbackUser = user;
    return 1;
}

int32_t DecodeManager::SetSnapDataCallback(DecodeSnapCallback callback, void* user) {
    std::lock_guard lock(m_callbackLock);
    m_snapCallback = callback;
    m_snapUser = user;
    return 1;
}

void DecodeManager::ServeCapture(const std::shared_ptr<DecodeStream>& stream, uint32_t width,
                                 uint32_t height) {
    std::lock_guard lock(m_captureLock);
    if (!m_capture.pending || m_capture.served || stream->key.deviceId != m_capture.deviceId ||
        static_cast<uint32_t>(stream->key.channel) != m_capture.channel)
        return;
    const uint64_t needed = kBmpHeaderBytes + 3ull * width * height;
    if (m_capture.bufferSize < needed)
        m_capture.failed = true;
    else
        m_capture.stream = stream;
    m_capture.served = true;
    m_captureDone.notify_all();
}

int32_t DecodeManager::CapturePicture(uint32_t& size, int32_t deviceId, uint32_t channel,
                                      uint8_t* buffer, uint32_t bufferSize) {
    if (!buffer)
        return 0;
    std::lock_guard serial(m_captureSerial);
    std::shared_ptr<DecodeStream> served;
    {
        std::unique_lock lock(m_captureLock);
        m_capture = CaptureRequest{};
        m_capture.pending = true;
        m_capture.deviceId = deviceId;
        m_capture.channel = channel;
        m_capture.bufferSize = bufferSize;
        const bool done = platform::os::WaitFor(m_captureDone, lock, kCaptureWaitMs,
                                                [&] { return m_capture.served; });
        const bool failed = m_capture.failed;
        served = std::move(m_capture.stream);
        m_capture = CaptureRequest{};
        if (!done || failed || !served)
            return 0;
    }
    // Convert the stream's most recent picture, the stream looked up again.
    std::lock_guard table(m_tableLock);
    std::shared_ptr<DecodeStream> stream = FindLocked(served->key);
    if (!stream)
        return 0;
    std::lock_guard sl(stream->lock);
    if (stream->removed || !stream->decoder)
        return 0;
    // The snapshot holds the rows the picture has: a 1088-row format's
    // pictures give 1080 rows.
    BITMAPINFOHEADER format = stream->output;
    format.biWidth = static_cast<int32_t>(stream->writtenWidth);
    format.biHeight = static_cast<int32_t>(stream->writtenHeight);
    if (format.biWidth <= 0 || format.biHeight <= 0)
        return 0;
    const uint32_t width = static_cast<uint32_t>(format.biWidth);
    const uint32_t height = static_cast<uint32_t>(format.biHeight);
    const uint64_t imageSize = static_cast<uint64_t>(Bgr24RowBytes(width)) * height;
    if (kBmpHeaderBytes + imageSize > bufferSize)
        return 0;
    uint32_t written = 0;
    if (stream->decoder->ToRGB24(format, nullptr, 0, buffer + kBmpHeaderBytes,
                                 bufferSize - kBmpHeaderBytes, &written) != 0)
        return 0;
    WriteBmpHeader(format, width, height, buffer);
    size = static_cast<uint32_t>(imageSize + kBmpHeaderBytes);
    return 1;
}

} // namespace brenlow
