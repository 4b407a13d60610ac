#pragma once
/**
 * The disk-space watch of the main window: a thread that every 2 s (the
 * replaceable clock, in slices, ending at once on Stop) looks at the free
 * space of the record folder's disk and, while a backup runs, of the backup
 * folder's disk. When one is below 1024 MB it hands a step to the GUI thread
 * (the main window's WM_DISK_WATCH_STEP, wParam kStepRecord or kStepBackup)
 * and waits until the GUI has done it (StepDone) or the watch is stopped,
 * so no check runs while a warning is open. The GUI decides there whether
 * anything records and stops it, or cancels the backup, and warns.
 *
 * The running flag is set by Start before the thread exists, so a Stop right
 * after Start is never lost; Stop clears it, wakes every wait and joins.
 * Start, Stop and StepDone on the GUI thread; the rest any thread.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/WinTypes.h"

class CDiskWatch {
public:
    static constexpr UINT kStepRecord = 1;
    static constexpr UINT kStepBackup = 2;
    static constexpr uint32_t kMinimumMB = 1024;
    static constexpr int64_t kPeriodMs = 2000;

    /** True when the disk holding the path has less than minimumMB free. */
    using LowSpaceTest = std::function<bool(const std::string& path, uint32_t minimumMB)>;

    struct Setup {
        HWND window = nullptr; ///< receives WM_DISK_WATCH_STEP
        std::string recordFolder;
        std::string backupFolder;
        const std::atomic<bool>* backupRunning = nullptr;
        LowSpaceTest isLow;
        /** When set, called before each check for the folders now in effect (a copy
         *  taken under their lock), so a folder changed in the local settings counts
         *  from the next check on. */
        std::function<void(std::string* recordFolder, std::string* backupFolder)> readFolders;
    };

    CDiskWatch() = default;
    ~CDiskWatch() { Stop(); }
    CDiskWatch(const CDiskWatch&) = delete;
    CDiskWatch& operator=(const CDiskWatch&) = delete;

    /** Sets the running flag, then starts the thread; false when it runs already. */
    bool Start(Setup setup);
    /** Clears the flag, wakes the thread (also out of a hand-over) and joins it. */
    void Stop();
    /** The GUI finished the step it was handed. */
    void StepDone();

    bool IsRunning() const { return m_running.load(); }
    /** Checks finished so far (each ends with the 2 s wait). */
    uint64_t Cycles() const { return m_cycles.load(); }

private:
    void Loop();
    /** Posts the step and waits for StepDone or a stop. */
    void HandOver(UINT step);

    Setup m_setup;
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_cycles{0};
    std::mutex m_lock; // guards m_stepPending and the waits
    std::condition_variable m_wake;
    bool m_stepPending = false;
    std::thread m_thread;
};
