/*
 * Passes records from a writer to a consumer through one storage block, with one lock over the
 * positions and counts. Write appends at the write position, Take hands out what lies from the
 * read position on, and Release moves the release position so the space can be used again. A taken
 * chunk is read in place after the lock is dropped, so its bytes stay reserved until Release.
 * Chunks must be released in the order taken, because each release overwrites the release
 * position.
 */
#include "CFrameRing.h"

#include <algorithm>
#include <cstring>
#include <new>

// A size of zero or less, or a failed allocation, leaves no storage and capacity 0; Write then
// answers TooLarge and Take finds nothing pending.
CFrameRing::CFrameRing(int32_t size, bool gate) : m_gate(gate) {
    if (size > 0) {
        m_storage.reset(new (std::nothrow) uint8_t[size_t(size)]);
        if (m_storage) {
            m_capacity = size;
            m_free = size;
            m_endMark = size;
        }
    }
}

size_t CFrameRing::GateEntryCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_gateEntries.size();
}

// Runs under the lock that Write holds. Only video can be refused: any other record passes, yet if
// it is the first of its stream it creates an entry that waits for a key frame.
bool CFrameRing::PassesGate(const _sorvane_frame_info& info) {
    const bool video = info.frameType == kFrameTypeVideo;
    const bool key = info.keyFrame != 0;
    bool matched = false;
    bool accept = true;
    for (size_t i = 0; i < m_gateEntries.size();) {
        StreamGateEntry& entry = m_gateEntries[i];
        // One shared flag bit is enough to match, so a record can match several entries, and for
        // video the last match decides. OpenGate compares flags for equality instead.
        if (entry.deviceHandle == info.deviceHandle && entry.channel == info.channel &&
            (entry.flags & info.flags) != 0) {
            matched = true;
            if (video && key)
                entry.waitingForKey = 0;
            if (video)
                accept = entry.waitingForKey == 0;
            entry.age = 0;
            ++i;
            continue;
        }
        // A stream that has not been seen for a long time is forgotten: when
        // it comes back it waits for a key frame again.
        if (++entry.age >= kGateMaxAge) {
            // Age counts gated writes that did not match, not time; a match sets it back to 0.
            // After the erase i stays put, because the next entry has moved into this place.
            m_gateEntries.erase(m_gateEntries.begin() + long(i));
            continue;
        }
        ++i;
    }
    if (!matched) {
        m_gateEntries.push_back(
            {info.deviceHandle, info.channel, info.flags, video ? (key ? 0u : 1u) : 1u, 0});
        if (video)
            accept = key;
    }
    return accept;
}

void CFrameRing::Store(const _sorvane_frame_info& info, const uint8_t* data, int32_t recordSize) {
    uint8_t* at = m_storage.get() + m_write;
    halbrek::EncodeFrameInfo(info, at);
    if (info.dataLength)
        std::memcpy(at + kSorvaneFrameInfoSize, data, info.dataLength);
    m_write += recordSize;
    m_pending += recordSize;
    m_free -= recordSize;
}

CFrameRing::WriteResult CFrameRing::Write(const _sorvane_frame_info& info, const uint8_t* data) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A record larger than the ring can never be stored: refuse it at once
    // rather than have the writer retry it.
    if (!m_storage || info.dataLength > uint32_t(m_capacity) - kSorvaneFrameInfoSize ||
        (info.dataLength && !data))
        return WriteResult::TooLarge;
    const int32_t r = int32_t(info.dataLength + kSorvaneFrameInfoSize);
    if (m_free <= 0)
        return WriteResult::NoRoom;
    if (m_gate && !PassesGate(info))
        return WriteResult::Gated;

    if (m_write > m_release) {
        if (m_write + r <= m_capacity) {
            Store(info, data, r);
            return WriteResult::Stored;
        }
        // Wrap to the start; valid data now end at the end mark.
        if (m_read == m_write && m_pending == 0)
            m_read = 0;
        // The wrap stays in force even when the record does not fit below the release position:
        // the bytes past the end mark are given up, and a retry continues from offset 0.
        m_endMark = m_write;
        m_write = 0;
        m_free = m_release;
        if (m_release < r)
            return WriteResult::NoRoom;
        Store(info, data, r);
        return WriteResult::Stored;
    }
    if (m_write < m_release) {
        if (m_release - m_write < r)
            return WriteResult::NoRoom;
        Store(info, data, r);
        return WriteResult::Stored;
    }
    // write == release
    if (m_read == m_write) {
        if (m_pending > 0 || m_free == 0)
            return WriteResult::NoRoom;
        m_write = m_read = m_release = 0;
        m_free = m_capacity;
        Store(info, data, r);
        return WriteResult::Stored;
    }
    m_free = 0;
    return WriteResult::NoRoom;
}

bool CFrameRing::Take(uint8_t** chunk, int32_t* length) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_pending == 0)
            return false;
        if (m_read < m_write) {
            *chunk = m_storage.get() + m_read;
            *length = m_write - m_read;
            // The next chunk starts on a 4 KiB boundary.
            const int32_t padded = std::min(PadUp(m_write), m_capacity);
            // The padding is charged here because Release gives back rounded lengths: a 5000-byte
            // chunk from offset 0 costs 5000 in Store and 3192 here, and Release returns 8192.
            m_free -= padded - m_write;
            m_write = padded;
            m_read = m_write;
            m_pending = 0;
            return true;
        }
        // The writer has wrapped: hand out the tail up to the end mark.
        const int32_t from = m_read;
        // Records written after the wrap fill the ring from 0 to the write position, so exactly
        // that many bytes remain pending after the tail.
        m_pending = m_write;
        m_read = 0;
        if (m_endMark > from) {
            *chunk = m_storage.get() + from;
            *length = m_endMark - from;
            return true;
        }
        // An empty tail is not handed out; the start of the ring is next.
    }
    return false;
}

void CFrameRing::Release(const uint8_t* chunk, int32_t length) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_storage || chunk < m_storage.get() || chunk >= m_storage.get() + m_capacity ||
        length < 0)
        return;
    const int32_t from = int32_t(chunk - m_storage.get());
    const int32_t padded = PadUp(length);
    if (m_read > from && m_read < from + padded)
        return;
    m_release = from + padded;
    m_free += padded;
    if (m_release >= m_endMark) {
        // The tail is back, so the release position follows the wrap: with the end mark at 10000,
        // a 1808-byte tail from 8192 rounds up to end at 12288, which passes the mark.
        m_release = 0;
        m_endMark = m_capacity;
        m_free = m_capacity - m_write;
        if (m_write >= m_capacity) {
            m_free = m_capacity;
            m_write = m_read = m_pending = 0;
        }
    }
}

void CFrameRing::OpenGate(uint32_t deviceHandle, uint32_t channel, uint32_t flags, uint32_t value) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (StreamGateEntry& entry : m_gateEntries)
        if (entry.deviceHandle == deviceHandle && entry.channel == channel && entry.flags == flags)
            entry.waitingForKey = value;
}
