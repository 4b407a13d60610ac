// Library start, server records and address lookup.
#include "MediaThread.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

#include "os/TextField.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>
#include <mutex>
#include <vector>

using namespace pemtrix;

namespace {

constexpr int32_t kDefaultUdpBasePort = 9880;
constexpr int kUdpPortCount = 200;

struct UdpPorts {
    std::mutex mutex;
    int32_t base = kDefaultUdpBasePort;
    std::vector<int32_t> table;
};

// A function-local static is built on first use, under the language's own guard, so a call made
// during static initialisation still finds a ready mutex and table.
UdpPorts& Udp() {
    static UdpPorts ports;
    return ports;
}

std::mutex& ZteMutex() {
    static std::mutex m;
    return m;
}
kv_zte_register_callback g_zteCallback = nullptr;
uint32_t g_zteWord = 0;

} // namespace

PEMTRIX_API int32_t kv_net_initWembit(void) {
    return 0;
}

PEMTRIX_API int32_t kv_net_deinitWembit(void) {
    return 0;
}

// Replaces the base and refills the table with 200 consecutive ports under one lock: 9880 gives
// 9880 to 10079. Until the first call the table is empty, although base already holds its default.
PEMTRIX_API int32_t kv_net_setUdpBasePort(int32_t port) {
    UdpPorts& udp = Udp();
    std::lock_guard<std::mutex> lock(udp.mutex);
    udp.base = port;
    udp.table.resize(kUdpPortCount);
    for (int i = 0; i < kUdpPortCount; ++i)
        udp.table[i] = port + i;
    return 0;
}

// Returns the new record's handle, or 0 on failure. The record enters the table only after Modify
// accepts it, so a refused address leaves nothing to free.
PEMTRIX_API int32_t kv_net_initServerInfo(const char* ip, int32_t port, const char* user,
                                          const char* password) {
    if (!ip)
        return 0;
    auto server = std::make_shared<ServerInfo>();
    if (!server->Modify(ip, port, user ? user : "", password ? password : ""))
        return 0;
    return ServerTable().Add(std::move(server));
}

PEMTRIX_API int32_t kv_net_deinitServerInfo(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return 0;
    // The receive thread cannot end its own session (it would wait for itself).
    if (std::shared_ptr<CNetSession> session = server->Session();
        session && (session->IsReceiveThread() || InMediaThread()))
        return -1;
    // The record leaves the table before the login lock is taken, so new lookups fail while this
    // call waits for a running login; the session that login attaches is then closed below. The
    // local reference keeps the mutex alive until the lock is released.
    ServerTable().Remove(handle);
    // A session still attached is ended properly rather than leaked.
    std::lock_guard<std::mutex> lock(server->loginMutex);
    if (std::shared_ptr<CNetSession> session = server->DetachSession())
        session->Close();
    return 0;
}

PEMTRIX_API int32_t kv_net_modifyServerInfo(int32_t handle, const char* ip, int32_t port,
                                            const char* user, const char* password) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return 0;
    return server->Modify(ip, port, user, password) ? 0 : -1;
}

// IPv4 only, and it blocks while the resolver works. Bad arguments give -1; a failed lookup gives
// a positive code, so a resolver result of -2 is returned as 2.
PEMTRIX_API int32_t kv_net_GetIPAddress(const char* host, char* out, int32_t outSize) {
    if (!host || !out || outSize < static_cast<int32_t>(INET_ADDRSTRLEN))
        return -1;
    out[0] = 0;
    addrinfo hints{};
    // Restricting the family to AF_INET is what makes the sockaddr_in cast below valid; only the
    // first result is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &result);
    if (rc != 0 || !result)
        return rc < 0 ? -rc : (rc == 0 ? 1 : rc);
    const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    if (!::inet_ntop(AF_INET, &in->sin_addr, out, static_cast<socklen_t>(outSize)))
        platform::os::SetFieldCut(out, static_cast<size_t>(outSize), "Not available");
    ::freeaddrinfo(result);
    return 0;
}

PEMTRIX_API int32_t kv_net_registerZTERegisterCallback(kv_zte_register_callback callback,
                                                       uint32_t word) {
    std::lock_guard<std::mutex> lock(ZteMutex());
    g_zteCallback = callback;
    g_zteWord = word;
    return 0;
}
