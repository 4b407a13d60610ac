#include "SingleInstance.h"

#include "Clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace platform::os {

namespace {
/** The address of a name in the abstract namespace; its length in *length. */
sockaddr_un AbstractAddress(const std::string& name, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t n = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), n); // sun_path[0] = 0: abstract
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return address;
}

/** Asks the holder to show itself; it may be between its lock and its listen, so
 *  connecting is tried for a while. */
void RingHolder(const std::string& name) {
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(name, &length);
    const int64_t deadline = MonoMillis() + 3000;
    while (MonoMillis() < deadline) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            // The holder may accept and close before this byte goes out: the send must
            // not raise SIGPIPE, which would end this process with a signal.
            const char request = 'R';
            (void)!send(fd, &request, 1, MSG_NOSIGNAL);
            close(fd);
            return;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace

std::string SingleInstance::SocketName(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    if (error)
        canonical = folder;
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016zx", std::hash<std::string>{}(canonical.string()));
    return std::string("orvo-instance-") + hex;
}

SingleInstance::Claim SingleInstance::Acquire(const std::filesystem::path& folder,
                                              std::function<void()> onRaise) {
    if (m_lockFd >= 0)
        return Claim::First;
    const std::filesystem::path lockPath = folder / "orvo.lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Claim::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        RingHolder(SocketName(folder));
        return Claim::Second;
    }
    m_lockFd = fd;
    m_onRaise = std::move(onRaise);
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(SocketName(folder), &length);
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_listenFd >= 0 && m_stopFd >= 0 &&
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        listen(m_listenFd, 4) == 0) {
        m_listener = std::thread([this] { Listen(); });
    } else if (m_listenFd >= 0) {
        // The folder is ours all the same; later starts end without a raise.
        close(m_listenFd);
        m_listenFd = -1;
    }
    return Claim::First;
}

void SingleInstance::Listen() {
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        close(peer); // the connection itself is the request
        if (m_onRaise)
            m_onRaise();
    }
}

void SingleInstance::Release() {
    if (m_listener.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_stopFd, &one, sizeof(one));
        m_listener.join();
    }
    for (int* fd : {&m_listenFd, &m_stopFd, &m_lockFd}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    m_onRaise = nullptr;
}

} // namespace platform::os
