/*
 * Wraps one epoll descriptor, where m_fd at -1 means closed, so Open and Close can both be
 * repeated; the tag given to Add or Modify comes back from Wait.
 */
#include "CQuibPollSet.h"

#include <cerrno>
#include <unistd.h>

bool CQuibPollSet::Open() {
    if (m_fd < 0)
        m_fd = ::epoll_create1(EPOLL_CLOEXEC);
    return m_fd >= 0;
}

void CQuibPollSet::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CQuibPollSet::Add(int fd, uint32_t events, void* tag) {
    epoll_event ev{};
    ev.events = events;
    ev.data.ptr = tag;
    return ::epoll_ctl(m_fd, EPOLL_CTL_ADD, fd, &ev) == 0;
}

bool CQuibPollSet::Modify(int fd, uint32_t events, void* tag) {
    epoll_event ev{};
    ev.events = events;
    ev.data.ptr = tag;
    return ::epoll_ctl(m_fd, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void CQuibPollSet::Remove(int fd) {
    // Old Linux kernels want a non-null event even for a delete, which ignores its content.
    epoll_event ev{};
    ::epoll_ctl(m_fd, EPOLL_CTL_DEL, fd, &ev);
}

int CQuibPollSet::Wait(Ready* out, int max, int timeoutMs) {
    constexpr int kBatch = 64;
    epoll_event events[kBatch];
    // Bounded by both arrays: a max of 100 still yields at most 64 per call.
    const int n = ::epoll_wait(m_fd, events, max < kBatch ? max : kBatch, timeoutMs);
    if (n <= 0)
        return 0; // time-out, or EINTR: the caller's next pass waits again
    for (int i = 0; i < n; ++i)
        out[i] = {events[i].data.ptr, events[i].events};
    return n;
}
