/*
 * Runs one polling thread that tests free disk space and reports a shortage to the window by
 * posted message. Loop finds the shortage and HandOver blocks that thread until StepDone or Stop
 * changes the shared state under m_lock and notifies m_wake.
 */
#include "CDiskWatch.h"

#include "MainMessages.h"
#include "os/Clock.h"
#include "platform/ui/WinApi.h"

bool CDiskWatch::Start(Setup setup) {
    if (m_thread.joinable())
        return false;
    m_setup = std::move(setup);
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void CDiskWatch::Stop() {
    {
        // Changing the flag under the lock keeps the notify from falling between a waiter's test
        // and its sleep, where it would be lost.
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CDiskWatch::StepDone() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stepPending = false;
    }
    m_wake.notify_all();
}

void CDiskWatch::HandOver(UINT step) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_running)
        return;
    // The lock stays held from here into the wait, so an early StepDone cannot be overwritten.
    m_stepPending = true;
    if (!::PostMessage(m_setup.window, WM_DISK_WATCH_STEP, step, 0)) {
        m_stepPending = false; // no window to do it
        return;
    }
    m_wake.wait(lock, [this] { return !m_stepPending || !m_running; });
}

void CDiskWatch::Loop() {
    while (m_running) {
        if (m_setup.readFolders)
            m_setup.readFolders(&m_setup.recordFolder, &m_setup.backupFolder);
        if (m_setup.isLow && m_setup.isLow(m_setup.recordFolder, kMinimumMB))
            HandOver(kStepRecord);
        if (m_running && m_setup.backupRunning && m_setup.backupRunning->load() && m_setup.isLow &&
            m_setup.isLow(m_setup.backupFolder, kMinimumMB))
            HandOver(kStepBackup);
        std::unique_lock<std::mutex> lock(m_lock);
        platform::os::WaitFor(m_wake, lock, kPeriodMs, [this] { return !m_running; });
        ++m_cycles;
    }
}
