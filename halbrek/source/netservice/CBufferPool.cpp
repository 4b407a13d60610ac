/*
 * Moves bytes through circular storage with a read and a write index that wrap at m_size. Equal
 * indices mean empty, which is why a full ring must stop one byte short. The public methods take
 * the lock once and work through the Locked helpers, since the mutex is not recursive. PutLocked
 * checks no room itself: Put2 does that first.
 */
#include "CBufferPool.h"

#include <algorithm>
#include <cstring>
#include <new>

CBufferPool::CBufferPool(size_t size) {
    if (size > 0) {
        // A failed allocation leaves m_size at 0, and the ring then has no capacity and refuses
        // data.
        m_storage.reset(new (std::nothrow) uint8_t[size]);
        if (m_storage)
            m_size = size;
    }
}

CBufferPool::~CBufferPool() = default;

size_t CBufferPool::Capacity() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_size ? m_size - 1 : 0;
}

size_t CBufferPool::Used() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return UsedLocked();
}

size_t CBufferPool::Free() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return FreeLocked();
}

void CBufferPool::PutLocked(const uint8_t* data, size_t length) {
    // Splits the copy at the end of the storage: with m_size 10, m_write 7 and length 5, 3 bytes
    // go to the end, 2 to the start, and m_write becomes 2.
    const size_t first = std::min(length, m_size - m_write);
    std::memcpy(m_storage.get() + m_write, data, first);
    if (length > first)
        std::memcpy(m_storage.get(), data + first, length - first);
    m_write = (m_write + length) % m_size;
}

bool CBufferPool::Put(const void* data, size_t length) {
    return Put2(data, length, nullptr, 0);
}

bool CBufferPool::Put2(const void* first, size_t firstLength, const void* second,
                       size_t secondLength) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Subtracting rather than adding the two lengths avoids an overflowing sum; the first test
    // keeps the subtraction from going below zero.
    if (FreeLocked() < firstLength || FreeLocked() - firstLength < secondLength)
        return false;
    if (firstLength)
        PutLocked(static_cast<const uint8_t*>(first), firstLength);
    if (secondLength)
        PutLocked(static_cast<const uint8_t*>(second), secondLength);
    return true;
}

void CBufferPool::ConsumeLocked(size_t length) {
    // Without storage the modulo below would divide by zero.
    if (!m_size)
        return;
    length = std::min(length, UsedLocked());
    m_read = (m_read + length) % m_size;
}

void CBufferPool::Consume(size_t length) {
    std::lock_guard<std::mutex> guard(m_lock);
    ConsumeLocked(length);
}

bool CBufferPool::Grow(size_t capacity) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_size && m_size - 1 >= capacity)
        return true;
    const size_t size = capacity + 1;
    std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[size]);
    if (!storage)
        return false;
    // Lay the queued bytes out from the start of the new storage.
    const size_t used = UsedLocked();
    if (used) {
        // Uses the old m_size and m_read, so the copy must come before they are replaced.
        const size_t first = std::min(used, m_size - m_read);
        std::memcpy(storage.get(), m_storage.get() + m_read, first);
        std::memcpy(storage.get() + first, m_storage.get(), used - first);
    }
    m_storage = std::move(storage);
    m_size = size;
    m_read = 0;
    m_write = used;
    return true;
}

uint8_t* CBufferPool::ReadPointer() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_storage.get() + m_read;
}

uint8_t* CBufferPool::WritePointer() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_storage.get() + m_write;
}

uint8_t* CBufferPool::End() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_storage.get() + m_size;
}
