#pragma once
/**
 * A byte ring with its own lock: the send queue of one connection. One byte of
 * the storage is always left free, so capacity = size - 1. Any thread may put;
 * the transport's select thread drains. Grow keeps the queued bytes in order,
 * so a frame larger than the ring can still be queued whole.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class CBufferPool {
public:
    explicit CBufferPool(size_t size);
    virtual ~CBufferPool();
    CBufferPool(const CBufferPool&) = delete;
    CBufferPool& operator=(const CBufferPool&) = delete;

    size_t Capacity() const;
    size_t Used() const;
    size_t Free() const;

    /** Copies length bytes in at the write index; false (nothing put) when free < length. */
    bool Put(const void* data, size_t length);
    /** Puts two pieces as one unit (a frame header and its body): both or neither. */
    bool Put2(const void* first, size_t firstLength, const void* second, size_t secondLength);
    /** Advances the read index by length (at most Used()). */
    void Consume(size_t length);
    /** Makes the capacity at least capacity bytes, keeping the queued bytes; false
     *  when the storage cannot be allocated. */
    bool Grow(size_t capacity);

    /**
     * Hands the queued bytes to write(pointer, length) in at most two contiguous
     * parts (the second only when the first went out whole) and consumes what
     * write returns (a count, or -1 to stop). Returns the bytes consumed, or -1
     * when write failed before anything went out. Runs under the ring's lock.
     */
    template <class Write> long Drain(Write write) {
        std::lock_guard<std::mutex> guard(m_lock);
        long total = 0;
        for (int part = 0; part < 2 && m_read != m_write; ++part) {
            const size_t length = m_write > m_read ? m_write - m_read : m_size - m_read;
            const long n = write(m_storage.get() + m_read, length);
            if (n < 0)
                return total > 0 ? total : -1;
            ConsumeLocked(static_cast<size_t>(n));
            total += n;
            if (static_cast<size_t>(n) < length)
                break;
        }
        return total;
    }

    // Raw access as the ring's interface gives it; callers hold no lock across use.
    uint8_t* ReadPointer();
    uint8_t* WritePointer();
    uint8_t* End();

private:
    size_t UsedLocked() const { return (m_write + m_size - m_read) % (m_size ? m_size : 1); }
    size_t FreeLocked() const { return m_size ? (m_read + m_size - m_write - 1) % m_size : 0; }
    void PutLocked(const uint8_t* data, size_t length);
    void ConsumeLocked(size_t length);

    size_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_storage;
    size_t m_read = 0;
    size_t m_write = 0;
    mutable std::mutex m_lock;
};
