/*
 * Wraps the system's IPv4 sockets in small functions that take a plain descriptor and keep no
 * state between calls. Addresses and ports are in host byte order for callers and are swapped next
 * to the system call. The timed waits rest on PollOne, and SendAll and RecvAll combine it with
 * SendSome and RecvSome under one deadline. Whoever gets a descriptor from here must close it, for
 * example with CloseSocket.
 */
#include "Socket.h"

#include "os/Clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {
namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

// Returns 1 when the descriptor is ready, 0 after the timeout and -1 on an error. A negative
// timeout waits without limit.
int PollOne(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r;
        // A waiting writer gets 1 even on an error, so that its next send or SO_ERROR query brings
        // the actual cause. A reader gets 1 only if there is still data to read.
        if (p.revents & (POLLERR | POLLNVAL))
            return (events & POLLOUT) ? 1 : (p.revents & POLLIN ? 1 : -1);
        return 1;
    }
}

} // namespace

// Leaves *address untouched when it returns false.
bool ParseIpv4(const char* text, uint32_t* address) {
    if (!text)
        return false;
    in_addr a{};
    if (::inet_pton(AF_INET, text, &a) != 1)
        return false;
    *address = ntohl(a.s_addr);
    return true;
}

std::string FormatIpv4(uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

bool SetNonBlocking(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    // The flags read above are written back with one bit changed, so the other flags survive.
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

int CreateTcpSocket(bool nonBlocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kInvalidSocket;
    // Lets a listener bind its port again while connections of an earlier one are still in
    // TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (nonBlocking && !SetNonBlocking(fd, true)) {
        ::close(fd);
        return kInvalidSocket;
    }
    return fd;
}

int CreateUdpSocket(bool nonBlocking) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kInvalidSocket;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (nonBlocking && !SetNonBlocking(fd, true)) {
        ::close(fd);
        return kInvalidSocket;
    }
    return fd;
}

// Only raises the sizes and ignores failures. Linux reports twice the size that was set, so after
// a request for 65536 the next query can show 131072.
void EnsureBufferSizes(int fd, int bytes) {
    for (int option : {SO_RCVBUF, SO_SNDBUF}) {
        int size = 0;
        socklen_t len = sizeof size;
        if (::getsockopt(fd, SOL_SOCKET, option, &size, &len) == 0 && size < bytes)
            ::setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof bytes);
    }
}

void SetNoDelay(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Makes the socket non-blocking for the attempt, because a blocking connect would ignore
// timeoutMs, and restores the mode afterwards. Returns 0 or -1 with the cause in errno. A timeout
// does not cancel the attempt, and the descriptor stays with the caller.
int ConnectWait(int fd, uint32_t address, uint16_t port, int timeoutMs) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    const bool wasBlocking = flags >= 0 && !(flags & O_NONBLOCK);
    if (wasBlocking)
        SetNonBlocking(fd, true);
    const sockaddr_in sa = MakeAddress(address, port);
    int result = -1;
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (r < 0 && errno == EINTR);
    if (r == 0 || errno == EISCONN) {
        result = 0;
    } else if (errno == EINPROGRESS || errno == EALREADY || errno == EAGAIN) {
        // A negative timeout means no waiting here, unlike in PollOne. Being writable only says
        // that the attempt has ended; SO_ERROR tells whether it succeeded.
        if (PollOne(fd, POLLOUT, timeoutMs < 0 ? 0 : timeoutMs) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                result = 0;
            else
                errno = error ? error : ECONNREFUSED;
        } else {
            errno = ETIMEDOUT;
        }
    }
    // Restoring the mode makes further system calls that could overwrite errno, so the cause is
    // kept across them.
    const int saved = errno;
    if (wasBlocking)
        SetNonBlocking(fd, false);
    errno = saved;
    return result;
}

ssize_t RecvSome(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

ssize_t SendSome(int fd, const void* data, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL turns the SIGPIPE of a closed connection, which would end the process by
        // default, into an EPIPE error.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

// Sends first and waits only when the socket is full, so a timeout of 0 still sends what fits at
// once. The deadline covers the whole block but is checked only between sends, so it holds for
// non-blocking sockets. After false, part of the data may already have been sent.
bool SendAll(int fd, const void* data, size_t size, int timeoutMs) {
    const int64_t deadline = os::MonoMillis() + timeoutMs;
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = SendSome(fd, p, size);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && !WouldBlock(errno))
            return false;
        const int64_t left = deadline - os::MonoMillis();
        if (left <= 0 || WaitWritable(fd, static_cast<int>(left)) != 1)
            return false;
    }
    return true;
}

// Waits before each read, under one deadline for the whole block. A timeout of 0 or less fails at
// once unless size is 0. After false, bytes may have been taken from the stream without the caller
// learning how many.
bool RecvAll(int fd, void* buffer, size_t size, int timeoutMs) {
    const int64_t deadline = os::MonoMillis() + timeoutMs;
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const int64_t left = deadline - os::MonoMillis();
        if (left <= 0 || WaitReadable(fd, static_cast<int>(left)) != 1)
            return false;
        const ssize_t n = RecvSome(fd, p, size);
        // 0 means that the peer closed the connection before the block was complete.
        if (n == 0)
            return false;
        if (n < 0) {
            // A socket reported as readable can still have nothing to read, so this goes back to
            // waiting for the time left.
            if (WouldBlock(errno))
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int WaitReadable(int fd, int timeoutMs) {
    return PollOne(fd, POLLIN, timeoutMs);
}
int WaitWritable(int fd, int timeoutMs) {
    return PollOne(fd, POLLOUT, timeoutMs);
}

// EAGAIN and EWOULDBLOCK are the same number on some systems and differ on others, so both are
// tested.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

// Ends the traffic and wakes threads blocked on the socket but keeps the descriptor number taken.
// CloseSocket frees the number, which the system may then give to another file.
void ShutdownSocket(int fd) {
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void CloseSocket(int fd) {
    if (fd >= 0)
        ::close(fd);
}

// With port 0 the system picks a free port, which LocalPort then reports.
int CreateListener(uint32_t address, uint16_t port, int backlog) {
    const int fd = CreateTcpSocket(false);
    if (fd < 0)
        return kInvalidSocket;
    const sockaddr_in sa = MakeAddress(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        return kInvalidSocket;
    }
    return fd;
}

uint16_t LocalPort(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

// 0 can mean a failure or a socket that is not bound to a particular address.
uint32_t LocalAddress(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
        return 0;
    return ntohl(sa.sin_addr.s_addr);
}

uint32_t PeerAddress(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
        return 0;
    return ntohl(sa.sin_addr.s_addr);
}

int AcceptWait(int listener, int timeoutMs) {
    if (WaitReadable(listener, timeoutMs) != 1)
        return kInvalidSocket;
    for (;;) {
        // Close-on-exec is set in the same step as the accept, so a fork and exec in another
        // thread cannot inherit the socket.
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        return fd;
    }
}

// Finds the interface that carries the IPv4 address, then the hardware address entry with the same
// interface name. getifaddrs lists these as separate entries, hence two passes. mac is all zero
// when the result is false.
bool MacOfLocalAddress(uint32_t address, uint8_t mac[6]) {
    std::memset(mac, 0, 6);
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    std::string name;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET &&
            ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr) == address) {
            name = it->ifa_name;
            break;
        }
    }
    bool found = false;
    if (!name.empty()) {
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            if (it->ifa_addr && it->ifa_addr->sa_family == AF_PACKET && name == it->ifa_name) {
                const auto* ll = reinterpret_cast<sockaddr_ll*>(it->ifa_addr);
                // Other link types can have addresses of another length, which would not fit the
                // six bytes of mac.
                if (ll->sll_halen == 6) {
                    std::memcpy(mac, ll->sll_addr, 6);
                    found = true;
                }
                break;
            }
        }
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace platform::net
