#include "Measure.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

// The sanitizer runtime's count of live heap bytes; absent without it.
extern "C" __attribute__((weak)) size_t __sanitizer_get_current_allocated_bytes();
extern "C" __attribute__((weak)) void __sanitizer_print_memory_profile(size_t topPercent,
                                                                       size_t maxContexts);

// A smaller quarantine of freed memory (the default holds 256 MB back), so
// that the resident set of early and late rounds can be compared; use after
// free is still caught within the last 32 MB freed. ASAN_OPTIONS still wins.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

namespace faults {

namespace {

/** Entries of /proc/self/fd (without the directory's own descriptor) and their socket inodes. */
int OpenFds(std::set<unsigned long>* socketInodes) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        ++count;
        char path[300], target[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%s", e->d_name);
        const ssize_t n = ::readlink(path, target, sizeof target - 1);
        unsigned long inode = 0;
        if (n > 0) {
            target[n] = 0;
            if (std::sscanf(target, "socket:[%lu]", &inode) == 1)
                socketInodes->insert(inode);
        }
    }
    ::closedir(dir);
    return count - 1;
}

/** Sockets of ours in /proc/self/net/tcp whose remote port is one of ports. */
int ClientSockets(const std::set<unsigned long>& ours, const std::vector<uint16_t>& ports) {
    FILE* f = std::fopen("/proc/self/net/tcp", "r");
    if (!f)
        return -1;
    char line[512];
    int count = 0;
    std::fgets(line, sizeof line, f); // column titles
    while (std::fgets(line, sizeof line, f)) {
        unsigned localAddr, localPort, remoteAddr, remotePort, state;
        unsigned long inode = 0;
        if (std::sscanf(line, " %*d: %x:%x %x:%x %x %*x:%*x %*x:%*x %*x %*u %*u %lu", &localAddr,
                        &localPort, &remoteAddr, &remotePort, &state, &inode) != 6)
            continue;
        if (ours.count(inode) &&
            std::find(ports.begin(), ports.end(), uint16_t(remotePort)) != ports.end())
            ++count;
    }
    std::fclose(f);
    return count;
}

} // namespace

Probe Measure(const std::vector<uint16_t>& peerPorts) {
    Probe p;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long value = 0;
            if (std::sscanf(line, "VmRSS: %ld", &value) == 1)
                p.rssKb = value;
            else if (std::sscanf(line, "Threads: %ld", &value) == 1)
                p.threads = int(value);
        }
        std::fclose(f);
    }
    std::set<unsigned long> inodes;
    p.openFds = OpenFds(&inodes);
    p.clientSockets = ClientSockets(inodes, peerPorts);
    if (__sanitizer_get_current_allocated_bytes)
        p.heapBytes = int64_t(__sanitizer_get_current_allocated_bytes());
    return p;
}

void PrintHeapProfileIfAsked() {
    const char* asked = std::getenv("FAULTS_HEAP_PROFILE");
    if (asked && std::strcmp(asked, "1") == 0 && __sanitizer_print_memory_profile)
        __sanitizer_print_memory_profile(100, 200);
}

} // namespace faults
