#pragma once
/**
 * Shell and file helpers: open a file or folder with the desktop (xdg-open),
 * show a file in its folder, free disk space (statvfs), file and folder pickers
 * over Qt's dialogs. Each can be replaced in tests through ShellHooks.
 * GUI thread for the pickers; the others on any thread.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

struct ShellHooks {
    /** Opens path with the desktop's program for it; true when started. */
    std::function<bool(const std::string& path)> open;
    /** Free and total bytes of the file system holding path. */
    std::function<bool(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes)>
        diskSpace;
    /** Picks a file (save: a file to write); filter in the system's form
     *  ("Name|*.a|All|*.*||"); nullopt when cancelled. */
    std::function<std::optional<std::string>(bool save, const std::string& title,
                                             const std::string& folder, const std::string& filter)>
        pickFile;
    /** Picks a folder; nullopt when cancelled. */
    std::function<std::optional<std::string>(const std::string& title, const std::string& start)>
        pickFolder;
};

/** Replaces the helpers (empty members keep the real ones); returns the previous set. */
ShellHooks SetShellHooks(ShellHooks hooks);

bool ShellOpen(const std::string& path);
/** Opens the folder of a file (the desktop cannot select the file itself everywhere). */
bool ShellShowInFolder(const std::string& file);
bool GetDiskFreeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes);
std::optional<std::string> PickFile(bool save, const std::string& title, const std::string& folder,
                                    const std::string& filter);
std::optional<std::string> PickFolder(const std::string& title, const std::string& start);

} // namespace platform::ui
