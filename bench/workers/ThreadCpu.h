#pragma once
// CPU time of the process and of its threads, from getrusage and
// /proc/self/task/<tid>/stat (clock ticks).
#include <cstdint>
#include <map>
#include <sys/types.h>

namespace workers_bench {

int64_t SteadyMicros();
/** User + system CPU of the whole process, microseconds. */
int64_t ProcessCpuMicros();
/** User + system CPU of the calling thread, nanoseconds. */
int64_t ThreadCpuNanos();
/** User + system CPU of every live thread of the process, microseconds. */
std::map<pid_t, int64_t> ThreadCpuTable();
pid_t CurrentTid();
/** Context switches (voluntary + involuntary) of every live thread of the process. */
std::map<pid_t, int64_t> ThreadSwitchTable();

} // namespace workers_bench
