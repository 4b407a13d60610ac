#pragma once
/**
 * What the backup view needs from the program: the configured backup folder
 * (ending in "/"), the main window's backup-running flag and the free-space
 * test of the folder's disk. The main window fills it in; empty members mean
 * no folder, no flag, enough space. GUI thread.
 */
#include <cstdint>
#include <functional>
#include <string>

struct BackupHost {
    std::function<std::string()> backupFolder;
    std::function<void(bool running)> setBackupRunning;
    /** True when the disk holding folder has less than minimumMB free. */
    std::function<bool(const std::string& folder, uint32_t minimumMB)> isDiskSpaceLow;
};
