#pragma once
/**
 * The transport's set of watched sockets, kept between passes (an epoll set):
 * a socket is added once, its interest changes only when reading is switched
 * or its ring fills or empties, and a wait costs the same whatever the number
 * of sockets. Level-triggered; every socket in the set also reports errors and
 * hang-ups. Used by the select thread only (Open and Close by the owner while
 * that thread does not run).
 */
#include <cstdint>
#include <sys/epoll.h>

class CQuibPollSet {
public:
    static constexpr uint32_t kIn = EPOLLIN;
    static constexpr uint32_t kOut = EPOLLOUT;
    static constexpr uint32_t kError = EPOLLERR;
    static constexpr uint32_t kHangUp = EPOLLHUP;

    struct Ready {
        void* tag;
        uint32_t events;
    };

    CQuibPollSet() = default;
    ~CQuibPollSet() { Close(); }
    CQuibPollSet(const CQuibPollSet&) = delete;
    CQuibPollSet& operator=(const CQuibPollSet&) = delete;

    bool Open();
    void Close();
    /** Watches fd for events (kIn, kOut; errors and hang-ups always); tag comes
     *  back with its readiness. False when the kernel refuses. */
    bool Add(int fd, uint32_t events, void* tag);
    bool Modify(int fd, uint32_t events, void* tag);
    /** Stops watching fd (before it is closed). */
    void Remove(int fd);
    /** Waits up to timeoutMs for ready sockets; returns how many were written
     *  to out (0 on time-out or interruption). */
    int Wait(Ready* out, int max, int timeoutMs);

private:
    int m_fd = -1;
};
