/*
 * Replaces files whole by way of a temporary beside the target, and reads files whole into memory.
 * A write clears old temporaries of the same name, then creates, fills, syncs and renames its own,
 * and last syncs the folder. Cleaner and writer build the temporary's name from one prefix, so
 * they must change together.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    // A bare file name has an empty parent, which cannot be opened as a folder.
    return path.has_parent_path() ? path.parent_path() : ".";
}

/** ".<name>." : what every temporary of path starts with (mkstemp adds six characters). */
std::string TemporaryPrefix(const std::filesystem::path& path) {
    std::string prefix(".");
    prefix += path.filename().string();
    prefix += '.';
    return prefix;
}

} // namespace

int RemoveStaleTemporaries(const std::filesystem::path& path, int maxAgeSeconds) {
    const std::string prefix = TemporaryPrefix(path);
    const auto oldest =
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(maxAgeSeconds);
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        // The exact length keeps other files' temporaries out: for a.ini the prefix .a.ini. has 7
        // characters, so 13 are needed, while a temporary of a.ini.bak has 17.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code fileEc;
        // A failed time query yields the earliest time, which would pass as old, so the error is
        // tested after it.
        if (!entry.is_regular_file(fileEc) || entry.last_write_time(fileEc) > oldest || fileEc)
            continue;
        if (std::filesystem::remove(entry.path(), fileEc))
            ++removed;
    }
    return removed;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> data,
                     unsigned mode) {
    const std::filesystem::path folder = FolderOf(path);
    // A write killed between create and rename left its temporary (perhaps a
    // full copy of a file with passwords): clear those of this name first.
    RemoveStaleTemporaries(path);
    std::string name = TemporaryPrefix(path) + "XXXXXX";
    std::string tmpl = (folder / name).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs after a failure too.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* out, uint64_t maxSize) {
    out->clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = true;
    uint8_t buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0)
            break;
        if (out->size() + n > maxSize) {
            ok = false;
            break;
        }
        out->insert(out->end(), buf, buf + n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    if (std::ferror(f))
        ok = false;
    std::fclose(f);
    if (!ok)
        out->clear();
    return ok;
}

} // namespace platform::os
