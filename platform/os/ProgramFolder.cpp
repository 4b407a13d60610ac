/*
 * Picks the base folder from the environment, the executable's location and its write permission,
 * in that order, keeping no state between calls. Variables that are set but empty count as unset.
 */
#include "ProgramFolder.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace platform::os {

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    // On Linux this link names the running binary, whatever the working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path ProgramFolder() {
    if (const char* home = std::getenv("ORVO_HOME"); home && *home)
        return std::filesystem::path(home);
    const auto exeFolder = ExecutableFolder();
    if (::access(exeFolder.c_str(), W_OK) == 0)
        return exeFolder;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* userHome = std::getenv("HOME"); userHome && *userHome)
        base = std::filesystem::path(userHome) / ".local" / "share";
    else
        base = "/tmp";
    std::error_code ec;
    // With the error code, a failed creation does not throw; the path is returned either way.
    std::filesystem::create_directories(base / "orvo", ec);
    return base / "orvo";
}

} // namespace platform::os
