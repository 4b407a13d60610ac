/*
 * Opens paths, reports disk space and shows file and folder pickers, each through an installed
 * hook or else the real system call or Qt dialog. The public functions share one pattern: copy the
 * hook out of g_hooks under the mutex, release the lock, then call the copy. A hook can therefore
 * call back into these functions, or replace the hooks, without deadlocking on the non-recursive
 * mutex.
 */
#include "Shell.h"

#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include <QFileDialog>

#include "CFileDialog.h"

extern char** environ;

namespace platform::ui {

namespace {
std::mutex g_mutex;
ShellHooks g_hooks;

bool RealOpen(const std::string& path) {
    if (path.empty() || path[0] == '-')
        return false; // never let a path be read as an option
    // The path is one argument of its own: no shell, so nothing in it is interpreted.
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns 0 on success and an error number otherwise. Success means only that the
    // child was started; its exit status is not passed on to the caller.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return false;
    // Reap the child in the background; xdg-open returns quickly.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would remain a zombie. Waiting on a detached thread
        // keeps the caller from blocking, and the lambda holds its own copy of pid.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool RealDiskSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes) {
    struct statvfs s {};
    if (statvfs(path.c_str(), &s) != 0)
        return false;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4096000. Either output pointer may be null when that figure is not wanted.
    if (freeBytes)
        *freeBytes = static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
    if (totalBytes)
        *totalBytes = static_cast<uint64_t>(s.f_blocks) * s.f_frsize;
    return true;
}
} // namespace

ShellHooks SetShellHooks(ShellHooks hooks) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::exchange(g_hooks, std::move(hooks));
}

bool ShellOpen(const std::string& path) {
    std::function<bool(const std::string&)> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_hooks.open;
    }
    return f ? f(path) : RealOpen(path);
}

bool ShellShowInFolder(const std::string& file) {
    // The slash is kept, so "/a/b.txt" opens "/a/" and "/b.txt" opens "/" rather than an empty
    // path. A bare "b.txt" opens ".", the current directory.
    const auto slash = file.find_last_of('/');
    return ShellOpen(slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1));
}

bool GetDiskFreeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes) {
    std::function<bool(const std::string&, uint64_t*, uint64_t*)> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_hooks.diskSpace;
    }
    return f ? f(path, freeBytes, totalBytes) : RealDiskSpace(path, freeBytes, totalBytes);
}

std::optional<std::string> PickFile(bool save, const std::string& title, const std::string& folder,
                                    const std::string& filter) {
    std::function<std::optional<std::string>(bool, const std::string&, const std::string&,
                                             const std::string&)>
        f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_hooks.pickFile;
    }
    // A hook receives the filter unconverted; only Qt's dialogs need the converted form.
    if (f)
        return f(save, title, folder, filter);
    // The filter comes in the system's form ("Name|*.a|All|*.*||").
    const QString t = QString::fromStdString(title), d = QString::fromStdString(folder),
                  fl = QString::fromStdString(ConvertFileFilter(filter));
    const QString r = save ? QFileDialog::getSaveFileName(nullptr, t, d, fl)
                           : QFileDialog::getOpenFileName(nullptr, t, d, fl);
    // Qt returns an empty string when the dialog is cancelled.
    if (r.isEmpty())
        return std::nullopt;
    return r.toStdString();
}

std::optional<std::string> PickFolder(const std::string& title, const std::string& start) {
    std::function<std::optional<std::string>(const std::string&, const std::string&)> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_hooks.pickFolder;
    }
    if (f)
        return f(title, start);
    const QString r = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                                        QString::fromStdString(start));
    if (r.isEmpty())
        return std::nullopt;
    return r.toStdString();
}

} // namespace platform::ui
