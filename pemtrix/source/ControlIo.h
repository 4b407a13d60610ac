#pragma once
/**
 * Blocking socket I/O of the control and data connections. Waits are cut
 * into short polls on the replaceable clock, so a moved test clock is seen
 * and a shutdown() of the socket ends them at once.
 * Every function is thread-safe; callers serialise writes of one socket.
 */
#include "MsgHead.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pemtrix {

/** A poll slice: how long a wait may miss a moved clock. */
constexpr int kPollSliceMs = 50;

enum class WaitResult { kReady, kTimedOut, kError };

/** Waits until fd is readable within timeoutMs, or until *stop turns true. */
WaitResult WaitReadableFor(int fd, int64_t timeoutMs, const std::atomic<bool>* stop);
WaitResult WaitWritableFor(int fd, int64_t timeoutMs);

/** Sends all bytes within timeoutMs in all; false on a time-out or an error. */
bool SendAllWithin(int fd, const void* data, size_t size, int64_t timeoutMs);
/** Receives exactly size bytes within timeoutMs in all; false on a time-out,
 *  an error or the peer closing first. */
bool RecvExactWithin(int fd, void* buffer, size_t size, int64_t timeoutMs,
                     const std::atomic<bool>* stop);

/**
 * send_control_message: the header (command, sub-code, length, status 0) and
 * the payload in one buffer, after the socket became writable (3 s). 0 when
 * all 16 + length bytes went out; -1 on a time-out, a send error or a
 * payload longer than kMaxPayload.
 */
int SendControlMessage(int fd, uint16_t command, uint16_t subCode, const void* payload,
                       uint32_t length);

} // namespace pemtrix
