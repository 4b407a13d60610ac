#include "Quib_Public.h"

#include "net/Socket.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> g_useCount{0};
}

int QuibStartup() {
    g_useCount.fetch_add(1);
    return 0;
}

int QuibCleanup() {
    int count = g_useCount.load();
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

ssize_t QuibSend(Quib_socket_t socket, const void* data, size_t size) {
    return platform::net::SendSome(socket, data, size);
}

void QuibClose(Quib_socket_t socket) {
    if (socket >= 0)
        platform::net::CloseSocket(socket);
}

bool QuibWouldBlock() {
    return platform::net::WouldBlock(errno);
}
