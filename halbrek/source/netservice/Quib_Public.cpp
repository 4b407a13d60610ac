/*
 * Passes socket calls on to platform::net, and adds a process-wide use count and a read that fills
 * two buffers with one system call.
 */
#include "Quib_Public.h"

#include "net/Socket.h"

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {
std::atomic<int> g_useCount{0};
}

int QuibStartup() {
    g_useCount.fetch_add(1);
    return 0;
}

int QuibCleanup() {
    int count = g_useCount.load();
    // A failed exchange reloads count, so the count never drops below zero: if two threads both
    // read 1, one stores 0 and returns 0, the other reloads 0 and returns 1.
    while (count > 0 && !g_useCount.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? 0 : 1;
}

Quib_socket_t QuibCreateTcpSocket() {
    return platform::net::CreateTcpSocket(true);
}

int QuibConnectWait(Quib_socket_t socket, uint32_t address, uint16_t port, int sliceMs) {
    return platform::net::ConnectWait(socket, address, port, sliceMs < 0 ? 0 : sliceMs);
}

ssize_t QuibRecv(Quib_socket_t socket, void* buffer, size_t size) {
    return platform::net::RecvSome(socket, buffer, size);
}

ssize_t QuibRecv2(Quib_socket_t socket, void* first, size_t firstSize, void* second,
                  size_t secondSize) {
    iovec parts[2];
    size_t count = 0;
    if (firstSize > 0)
        parts[count++] = {first, firstSize};
    if (secondSize > 0)
        parts[count++] = {second, secondSize};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    for (;;) {
        const ssize_t n = ::recvmsg(socket, &message, MSG_DONTWAIT);
        // An interrupting signal is no socket error, so the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

ssize_t QuibSend(Quib_socket_t socket, const void* data, size_t size) {
    return platform::net::SendSome(socket, data, size);
}

void QuibClose(Quib_socket_t socket) {
    if (socket >= 0)
        platform::net::CloseSocket(socket);
}

bool QuibWouldBlock() {
    // Reads errno, so ask right after the failed call, before another call overwrites it.
    return platform::net::WouldBlock(errno);
}
