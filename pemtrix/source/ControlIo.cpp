/*
 * Turns partial socket reads and writes into whole transfers under one deadline. The send and
 * receive loops call the public waits with whatever time is left, so a peer that trickles bytes
 * can't stretch the total. SendControlMessage builds on them: it encodes header and payload into
 * one buffer, waits until the socket is writable, then sends.
 */
#include "ControlIo.h"

#include "net/Socket.h"
#include "os/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pemtrix {
namespace {

constexpr int64_t kWritableWaitMs = 3000;
constexpr int64_t kSendWaitMs = 4000;

// Polls in slices, so 120 ms becomes about 50, 50 and 20, with the stop flag and the clock checked
// before each. A set stop flag comes back as kError, and a timeoutMs of 0 or less as kTimedOut
// without a poll.
WaitResult WaitFor(int fd, int64_t timeoutMs, bool readable, const std::atomic<bool>* stop) {
    const int64_t deadline = platform::os::MonoMillis() + timeoutMs;
    for (;;) {
        if (stop && stop->load())
            return WaitResult::kError;
        const int64_t left = deadline - platform::os::MonoMillis();
        if (left <= 0)
            return WaitResult::kTimedOut;
        const int slice = static_cast<int>(std::min<int64_t>(left, kPollSliceMs));
        const int r = readable ? platform::net::WaitReadable(fd, slice)
                               : platform::net::WaitWritable(fd, slice);
        if (r > 0)
            return WaitResult::kReady;
        if (r < 0)
            return WaitResult::kError;
    }
}

} // namespace

WaitResult WaitReadableFor(int fd, int64_t timeoutMs, const std::atomic<bool>* stop) {
    return WaitFor(fd, timeoutMs, true, stop);
}

WaitResult WaitWritableFor(int fd, int64_t timeoutMs) {
    return WaitFor(fd, timeoutMs, false, nullptr);
}

bool SendAllWithin(int fd, const void* data, size_t size, int64_t timeoutMs) {
    const auto* p = static_cast<const uint8_t*>(data);
    const int64_t deadline = platform::os::MonoMillis() + timeoutMs;
    size_t done = 0;
    while (done < size) {
        // Sends first and waits only when the socket takes nothing, so a size of 0 succeeds at
        // once.
        const ssize_t n = platform::net::SendSome(fd, p + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && !platform::net::WouldBlock(errno))
            return false;
        const int64_t left = deadline - platform::os::MonoMillis();
        if (left <= 0 || WaitWritableFor(fd, left) != WaitResult::kReady)
            return false;
    }
    return true;
}

bool RecvExactWithin(int fd, void* buffer, size_t size, int64_t timeoutMs,
                     const std::atomic<bool>* stop) {
    auto* p = static_cast<uint8_t*>(buffer);
    const int64_t deadline = platform::os::MonoMillis() + timeoutMs;
    size_t done = 0;
    while (done < size) {
        const int64_t left = deadline - platform::os::MonoMillis();
        if (left <= 0 || WaitReadableFor(fd, left, stop) != WaitResult::kReady)
            return false;
        const ssize_t n = platform::net::RecvSome(fd, p + done, size - done);
        if (n == 0)
            return false; // peer closed
        if (n < 0) {
            // Readiness can pass before the read; go back and wait with the time left.
            if (platform::net::WouldBlock(errno))
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int SendControlMessage(int fd, uint16_t command, uint16_t subCode, const void* payload,
                       uint32_t length) {
    if (fd < 0 || length > kMaxPayload || (length > 0 && !payload))
        return -1;
    std::vector<uint8_t> buffer(kMsgHeadSize + length);
    MsgHead head;
    head.command = command;
    head.subCode = subCode;
    head.length = length;
    EncodeMsgHead(head, buffer.data());
    if (length > 0)
        std::memcpy(buffer.data() + kMsgHeadSize, payload, length);
    // This wait and the send have separate limits, so a call can take about 3 + 4 = 7 s.
    if (WaitWritableFor(fd, kWritableWaitMs) != WaitResult::kReady)
        return -1;
    return SendAllWithin(fd, buffer.data(), buffer.size(), kSendWaitMs) ? 0 : -1;
}

} // namespace pemtrix
