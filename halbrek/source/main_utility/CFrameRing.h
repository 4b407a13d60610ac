#pragma once
/**
 * The byte ring of one stream: records of {56-byte frame info, data} written
 * by the transport's receive thread and taken in chunks of whole records by
 * one consumer thread, which reads them in place and then releases the chunk.
 * Records are contiguous and never split at the end of the storage; a chunk
 * starts on a 4 KiB boundary after a take. Every member is thread-safe (the
 * ring lock).
 *
 * With the gate on, video of a stream (device handle, channel, flags) is
 * refused from the moment the stream appears until its first key frame.
 */
#include "halbrek/HalbrekTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CFrameRing {
public:
    static constexpr int32_t kChunkAlign = 4096;
    static constexpr uint32_t kGateMaxAge = 10000;

    enum class WriteResult { Stored, Gated, NoRoom, TooLarge };

    struct StreamGateEntry {
        uint32_t deviceHandle;
        uint32_t channel;
        uint32_t flags;
        uint32_t waitingForKey;
        uint32_t age;
    };

    CFrameRing(int32_t size, bool gate);
    bool Valid() const { return m_storage != nullptr; }
    int32_t Capacity() const { return m_capacity; }

    /** Writes one record; data holds info.dataLength bytes. */
    WriteResult Write(const _sorvane_frame_info& info, const uint8_t* data);
    /** Takes the pending records as one chunk; false when nothing is pending. */
    bool Take(uint8_t** chunk, int32_t* length);
    /** Frees the ring space of a chunk handed out by Take. */
    void Release(const uint8_t* chunk, int32_t length);
    /** The gate entry with exactly these values gets its waiting flag set. */
    void OpenGate(uint32_t deviceHandle, uint32_t channel, uint32_t flags, uint32_t value);

    size_t GateEntryCount() const;

private:
    bool PassesGate(const _sorvane_frame_info& info);
    static int32_t PadUp(int32_t n) { return (n + kChunkAlign - 1) / kChunkAlign * kChunkAlign; }
    void Store(const _sorvane_frame_info& info, const uint8_t* data, int32_t recordSize);

    std::unique_ptr<uint8_t[]> m_storage;
    int32_t m_capacity = 0;
    int32_t m_pending = 0;
    int32_t m_free = 0;
    int32_t m_read = 0;
    int32_t m_write = 0;
    int32_t m_release = 0;
    int32_t m_endMark = 0;
    mutable std::mutex m_lock;
    bool m_gate = false;
    std::vector<StreamGateEntry> m_gateEntries;
};
