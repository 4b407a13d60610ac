/*
 * Finds devices on the local network over UDP: Broadcast binds a socket, sends the request and
 * gathers replies until a quiet period passes. Start runs it on a worker thread that fills m_found
 * and m_count. These have no lock, so the GUI thread touches them only before the thread starts or
 * after joining it. Stop uses two signals: m_stop for the loop to test, and the eventfd to break a
 * poll that is already blocking.
 */
#include "LanDeviceSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "LanSearchReplies.h"
#include "os/Clock.h"
#include "platform/ui/WinApi.h"

namespace {

// A plain socket: no address reuse, so a port held by another search refuses us.
int BindSearchSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(LanDeviceSearch::kLocalPort);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    return fd;
}

void SendRequests(int fd) {
    const auto request = SearchRequest();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(LanDeviceSearch::kDevicePort);
    // UDP promises no delivery, so repeating the request raises the chance that a device hears it.
    // A device may then answer more than once, and Broadcast keeps such repeats.
    for (int i = 0; i < LanDeviceSearch::kRequestCount; ++i)
        ::sendto(fd, request.data(), request.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
}

// Waits until the deadline of the replaceable clock, in slices, for the socket
// or the wake descriptor; 1 readable, 0 time-out or woken, -1 error. A
// datagram that is already waiting is taken even at the deadline.
int WaitForDatagram(int fd, int wakeFd, int64_t deadlineMs, const std::atomic<bool>* stop) {
    for (;;) {
        if (stop && stop->load())
            return 0;
        const int64_t left = deadlineMs - platform::os::MonoMillis();
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // A negative time would make poll wait forever; clamped to 0 it looks once and returns.
        // The upper bound brings the loop back regularly to read the stop flag and the clock
        // again.
        const int slice =
            static_cast<int>(std::clamp<int64_t>(left, 0, platform::os::kWaitSliceMs));
        const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, slice);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // Tested before the socket, so a stop wins over replies that are still queued.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return 0;
        if (fds[0].revents & POLLIN)
            return 1;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return -1;
        if (left <= 0)
            return 0;
    }
}

} // namespace

LanDeviceSearch::LanDeviceSearch() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LanDeviceSearch::~LanDeviceSearch() {
    // The thread polls m_wakeFd, so it has to be joined before the descriptor is closed.
    Stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int LanDeviceSearch::Broadcast(std::vector<kv_search_device_info_t>* out, size_t max,
                               const std::atomic<bool>* stop, int wakeFd) {
    const int fd = BindSearchSocket();
    if (fd < 0)
        return -1;
    SendRequests(fd);
    std::vector<uint8_t> buffer(kDatagramSize);
    int count = 0;
    int64_t deadline = platform::os::MonoMillis() + kQuietMs;
    while (static_cast<size_t>(count) < max && WaitForDatagram(fd, wakeFd, deadline, stop) > 0) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        kv_search_device_info_t record;
        // Only a reply record counts: anything else neither ends the
        // collection nor restarts the wait.
        if (!ReadSearchReply(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)),
                             &record))
            continue;
        out->push_back(record);
        ++count;
        // Each accepted reply moves the deadline: replies at 1 s and 3 s keep the search open
        // until 6 s.
        deadline = platform::os::MonoMillis() + kQuietMs;
    }
    ::close(fd);
    return count;
}

bool LanDeviceSearch::Start(HWND window, UINT message) {
    // A search that ended by itself stays joinable until Take or Stop, so it refuses a new one
    // too.
    if (m_thread.joinable())
        return false;
    m_stop.store(false);
    m_found.clear();
    m_count = 0;
    // Stop leaves its count in the eventfd, even when no thread was running, and that would end
    // the new search at its first wait. The descriptor is non-blocking, so the read fails once the
    // counter is 0 and the loop ends.
    if (m_wakeFd >= 0) {
        uint64_t drained = 0;
        while (::read(m_wakeFd, &drained, sizeof drained) > 0) {
        }
    }
    try {
        m_thread = std::thread([this, window, message] {
            m_count = Broadcast(&m_found, kMaxReplies, &m_stop, m_wakeFd);
            if (!m_stop.load())
                PostMessage(window, message, 0, 0);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void LanDeviceSearch::Stop() {
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

int LanDeviceSearch::Take(std::vector<kv_search_device_info_t>* out) {
    // Called before the message has come, this blocks until the search ends.
    if (m_thread.joinable())
        m_thread.join();
    if (out)
        *out = std::move(m_found);
    // Empties the list when out is null as well. The count stays, so a second Take returns the
    // same number with no records.
    m_found.clear();
    return m_count;
}
