/*
 * Reads clocks and kernel counters at the moment of the call and keeps no state between calls, so
 * a caller measures an interval by subtracting two readings. Both tables share one walk over the
 * process's thread directory, which hands each thread's open file to a parser that fills a map
 * keyed by thread id. A thread that has ended is missing from later tables.
 */
#include "ThreadCpu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace workers_bench {

int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t ProcessCpuMicros() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (int64_t(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec +
           u.ru_stime.tv_usec;
}

int64_t ThreadCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

pid_t CurrentTid() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

namespace {

// Calls read(tid, file) with /proc/self/task/<tid>/<name> open, for every live thread.
template <class Read> void ForEachTask(const char* name, Read read) {
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/%s", e->d_name, name);
        FILE* f = std::fopen(path, "r");
        // A thread may end between the directory read and this open; it is then left out and the
        // walk goes on.
        if (!f)
            continue;
        read(static_cast<pid_t>(std::atoi(e->d_name)), f);
        std::fclose(f);
    }
    closedir(dir);
}

} // namespace

std::map<pid_t, int64_t> ThreadCpuTable() {
    std::map<pid_t, int64_t> out;
    const long ticks = sysconf(_SC_CLK_TCK);
    ForEachTask("stat", [&](pid_t tid, FILE* f) {
        char line[1024];
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        line[n] = 0;
        // Fields after the command (which may hold spaces) start after the last ')'.
        const char* p = std::strrchr(line, ')');
        if (!p)
            return;
        // p + 2 steps over the parenthesis and the space after it, to the state field. At 100
        // ticks a second, utime 7 and stime 3 give 100000 microseconds, so differences come in
        // steps of 10 ms.
        unsigned long utime = 0, stime = 0;
        // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
        if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                        &stime) == 2)
            out[tid] = int64_t(utime + stime) * 1000000 / ticks;
    });
    return out;
}

std::map<pid_t, int64_t> ThreadSwitchTable() {
    std::map<pid_t, int64_t> out;
    ForEachTask("status", [&](pid_t tid, FILE* f) {
        char line[256];
        long long total = 0, value = 0;
        // sscanf matches from the start of the line, so the first pattern does not also take the
        // nonvoluntary line.
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &value) == 1 ||
                std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &value) == 1)
                total += value;
        out[tid] = total;
    });
    return out;
}

} // namespace workers_bench
