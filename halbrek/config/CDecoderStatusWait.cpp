/*
 * Hands a status from the thread that posts it to the writer blocked in Wait, through flags under
 * one mutex.
 */
#include "CDecoderStatusWait.h"

#include "os/Clock.h"

int32_t CDecoderStatusWait::ResultOf(uint32_t status) {
    switch (status) {
    case 0:
    case 100:
        return 0;
    case 0xFFFF:
        return -2;
    case 201:
        return -3;
    case 200:
        return -4;
    default:
        return -1;
    }
}

void CDecoderStatusWait::Arm() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_posted = false;
    m_cancelled = false;
    m_status = 0;
}

void CDecoderStatusWait::Post(uint32_t status) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_status = status;
        m_posted = true;
    }
    m_changed.notify_all();
}

void CDecoderStatusWait::Cancel() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

// A status posted between Arm and this call is returned at once, since the flags are tested before
// sleeping. Cancel wins over a posted status. Nothing is reset here, so each write needs its own
// Arm.
int32_t CDecoderStatusWait::Wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    const int64_t deadline = platform::os::MonoMillis() + kWaitMs;
    platform::os::WaitUntil(m_changed, lock, deadline, [&] { return m_posted || m_cancelled; });
    if (!m_posted || m_cancelled)
        return -1;
    return ResultOf(m_status);
}
