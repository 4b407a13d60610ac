#pragma once
/**
 * The bit rate of one channel, counted per second of the local clock (0..59):
 * the first counted pack stores its second; every pack of that second adds
 * L + 24 bytes; the first pack of another second sets the rate to
 * 8 x (count + L) + 192 bits per second and clears the count, so the pack
 * after it starts a new second. L is a TCP pack's size, or a datagram's
 * length with its 24 header bytes.
 * Count runs on the stream thread; Rate may be read from any thread.
 */
#include <atomic>
#include <cstdint>

namespace pemtrix {

class CBitRateMeter {
public:
    /** Counts one pack of L bytes seen in second (0..59). */
    void Count(uint32_t length, int second);
    /** Counts with the second of the library's clock. */
    void Count(uint32_t length);
    void Reset();
    int32_t Rate() const { return m_rate.load(); }

private:
    bool m_valid = false;
    int m_second = 0;
    uint64_t m_bytes = 0;
    std::atomic<int32_t> m_rate{0};
};

/** The local clock's second, 0..59. */
int CurrentSecond();

} // namespace pemtrix
