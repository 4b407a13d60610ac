#pragma once
/**
 * One running program per program folder. The first process locks
 * <folder>/orvo.lock (flock, held for the object's life, released by the
 * system when the process ends however it ends) and listens on a local
 * (abstract Unix) socket named after the folder. A later process finds the
 * lock taken, connects to that socket to ask the first to show itself, and
 * is told to end; so two processes never share the folder's files.
 *
 * The raise callback runs on the listener's own thread, once per request:
 * it must only hand the request to the GUI thread. Acquire and Release on
 * one thread; the callback on the listener thread.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace platform::os {

class SingleInstance {
public:
    enum class Claim {
        First,  ///< this process holds the folder
        Second, ///< another process holds it and was asked to show itself
        Failed, ///< the lock file cannot be made
    };

    SingleInstance() = default;
    ~SingleInstance() { Release(); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim Acquire(const std::filesystem::path& folder, std::function<void()> onRaise);
    /** Stops listening and gives the lock up. */
    void Release();
    bool Held() const { return m_lockFd >= 0; }

    /** The socket's name in the abstract namespace for a folder (without the leading 0). */
    static std::string SocketName(const std::filesystem::path& folder);

private:
    void Listen();

    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_stopFd = -1; // eventfd that ends the listener
    std::function<void()> m_onRaise;
    std::thread m_listener;
};

} // namespace platform::os
