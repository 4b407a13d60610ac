/*
 * Passes frames from writers to a consumer through one ring per stream id. PushFrame or
 * PushFrameBounded writes a record and wakes WaitForWrite; the consumer then takes a chunk with
 * PopChunk, may give back its read part early with ReleaseChunkPart, and ends with ReleaseChunk.
 * Popped chunks are queued in the entry's held list and must be released in the order they were
 * popped. RemoveStream waits for that list to become empty.
 */
#include "CStreamBufferManager.h"

#include "os/Clock.h"
#include "os/OsHelpers.h"

#include <algorithm>
#include <new>

CStreamBufferManager& CStreamBufferManager::Instance() {
    static CStreamBufferManager manager;
    return manager;
}

// Returns a shared pointer so that the entry stays valid after m_lock is released, even if the
// stream is removed while the caller still uses it.
std::shared_ptr<CStreamBufferManager::Entry> CStreamBufferManager::Find(uint32_t streamId) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_entries)
        if (entry->streamId == streamId)
            return entry;
    return nullptr;
}

bool CStreamBufferManager::HasStream(uint32_t streamId) const {
    return Find(streamId) != nullptr;
}

int CStreamBufferManager::AddStream(uint32_t streamId, int32_t ringSize, bool gate) {
    std::lock_guard<std::mutex> guard(m_lock);
    // An existing stream keeps its ring as it is; the new ringSize and gate are ignored.
    for (const auto& entry : m_entries)
        if (entry->streamId == streamId)
            return 1;
    auto entry = std::shared_ptr<Entry>(new (std::nothrow) Entry);
    if (!entry)
        return 0;
    entry->streamId = streamId;
    entry->ring.reset(new (std::nothrow) CFrameRing(ringSize, gate));
    if (!entry->ring || !entry->ring->Valid())
        return 0;
    // The entry is published only with a valid ring, so code that gets it from Find can use the
    // ring without a null check.
    m_entries.push_back(std::move(entry));
    return 1;
}

// Blocks for as long as a chunk is held, so a consumer must release its own chunks before calling
// this.
void CStreamBufferManager::RemoveStream(uint32_t streamId) {
    for (;;) {
        std::shared_ptr<Entry> entry = Find(streamId);
        if (!entry)
            return;
        {
            // Locks are taken in the order entry lock, then m_lock; keep it that way to avoid a
            // deadlock. Holding the entry lock across the erase keeps a pop from slipping in after
            // the empty check.
            std::lock_guard<std::mutex> held(entry->lock);
            if (entry->held.empty()) {
                std::lock_guard<std::mutex> guard(m_lock);
                std::erase(m_entries, entry);
                return;
            }
        }
        // Both locks are free during the sleep, otherwise ReleaseChunk could not empty the list.
        SleepMs(10);
    }
}

int CStreamBufferManager::PushFrame(uint32_t streamId, const _sorvane_frame_info& info,
                                    const uint8_t* data) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry)
        return 1;
    switch (entry->ring->Write(info, data)) {
    case CFrameRing::WriteResult::Stored: {
        {
            // The count changes under writeLock so that a waiter cannot test the old value and
            // then miss the notification before it sleeps.
            std::lock_guard<std::mutex> guard(entry->writeLock);
            entry->writes.fetch_add(1);
        }
        entry->written.notify_all();
        return 1;
    }
    case CFrameRing::WriteResult::Gated:
        return 1;
    case CFrameRing::WriteResult::TooLarge:
        // Reported as taken, since retrying a record larger than the ring could not succeed.
        entry->dropped.fetch_add(1);
        return 1;
    case CFrameRing::WriteResult::NoRoom:
        break;
    }
    return 0;
}

uint64_t CStreamBufferManager::WriteCount(uint32_t streamId) const {
    std::shared_ptr<Entry> entry = Find(streamId);
    return entry ? entry->writes.load() : 0;
}

// Read WriteCount before looking for data: if it was 7 and a record arrives before this call, the
// count is 8 and the wait ends at once.
void CStreamBufferManager::WaitForWrite(uint32_t streamId, uint64_t seen, int64_t deadlineMs,
                                        const std::atomic<uint8_t>* running) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry) {
        platform::os::SleepUntil(deadlineMs, running);
        return;
    }
    std::unique_lock<std::mutex> lock(entry->writeLock);
    platform::os::WaitUntil(entry->written, lock, deadlineMs, [&] {
        return entry->writes.load() != seen || (running && !running->load());
    });
}

int CStreamBufferManager::PushFrameBounded(uint32_t streamId, const _sorvane_frame_info& info,
                                           const uint8_t* data, const std::atomic<uint32_t>* stop) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry)
        return 1;
    // Once a frame was dropped, later frames are tried once only until one
    // fits again, so a stalled consumer costs the receive thread one retry
    // period, not one per frame.
    const int retries = entry->congested.load() ? 0 : kPushRetryMs;
    // With kPushRetryMs at 20 a frame gets up to 21 tries, when congested just one. The stop flag
    // is read after a failed try, so at least one try is made.
    for (int attempt = 0;; ++attempt) {
        if (PushFrame(streamId, info, data)) {
            entry->congested = false;
            return 1;
        }
        if (attempt >= retries || (stop && stop->load()))
            break;
        SleepMs(1);
    }
    entry->congested = true;
    entry->dropped.fetch_add(1);
    return 0;
}

int CStreamBufferManager::PopChunk(uint32_t streamId, uint8_t** chunk, int32_t* length) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry || !chunk || !length)
        return 0;
    std::lock_guard<std::mutex> held(entry->lock);
    // Take and the push to held share the lock, so held has the same order as the ring.
    if (!entry->ring->Take(chunk, length))
        return 0;
    entry->held.push_back({*chunk, *length, 0});
    return 1;
}

void CStreamBufferManager::ReleaseChunk(uint32_t streamId, const uint8_t* chunk, int32_t length) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry)
        return;
    std::lock_guard<std::mutex> held(entry->lock);
    if (entry->held.empty() || entry->held.front().chunk != chunk)
        return;
    const int32_t freed = entry->held.front().freed;
    entry->held.pop_front();
    // Only what ReleaseChunkPart left is returned: with length 10000 and 8192 bytes freed, the
    // last 1808 go back. Length must be the one PopChunk gave.
    entry->ring->Release(chunk + freed, length - freed);
}

void CStreamBufferManager::ReleaseChunkPart(uint32_t streamId, const uint8_t* chunk, int32_t done) {
    std::shared_ptr<Entry> entry = Find(streamId);
    if (!entry)
        return;
    std::lock_guard<std::mutex> held(entry->lock);
    if (entry->held.empty() || entry->held.front().chunk != chunk)
        return;
    HeldChunk& front = entry->held.front();
    // Chunks start on a block boundary, so whole blocks of the read part can
    // go; the block the reader is in stays, and so does the chunk's last one,
    // which ReleaseChunk gives back with its padding.
    const int32_t blocks = std::min(done, front.length - 1) / CFrameRing::kChunkAlign;
    // With length 10000 and done 9000 this is 2 blocks, 8192 bytes. With length 8192 fully read it
    // is 1 block, as 8191 / 4096 is 1, so the last block stays.
    const int32_t upTo = blocks * CFrameRing::kChunkAlign;
    // A done value that is repeated, smaller or not positive gives nothing back twice.
    if (upTo <= front.freed)
        return;
    entry->ring->Release(chunk + front.freed, upTo - front.freed);
    front.freed = upTo;
}

void CStreamBufferManager::OpenGate(uint32_t streamId, uint32_t deviceHandle, uint32_t channel,
                                    uint32_t flags, uint32_t value) {
    if (std::shared_ptr<Entry> entry = Find(streamId))
        entry->ring->OpenGate(deviceHandle, channel, flags, value);
}

// A full ring is counted by PushFrameBounded when it gives up, not by PushFrame, so retries of one
// frame count once.
uint64_t CStreamBufferManager::DroppedFrames(uint32_t streamId) const {
    std::shared_ptr<Entry> entry = Find(streamId);
    return entry ? entry->dropped.load() : 0;
}
