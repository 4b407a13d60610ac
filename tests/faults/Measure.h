#pragma once
/**
 * What the fault runs compare between early and late rounds: the resident
 * set, the heap bytes the allocator holds for live objects (under
 * AddressSanitizer; 0 elsewhere), open descriptors, threads, and the TCP
 * sockets this process holds towards given peer ports (the library's side of
 * its links, told apart from the simulators' own sockets in the same process).
 */
#include <cstddef>
#include <cstdint>
#include <vector>

namespace faults {

struct Probe {
    int64_t rssKb = 0;
    int64_t heapBytes = 0;
    int openFds = 0;
    int threads = 0;
    int clientSockets = 0;
};

/** peerPorts: the listening ports of the simulated devices. */
Probe Measure(const std::vector<uint16_t>& peerPorts = {});

/** With FAULTS_HEAP_PROFILE=1 in the environment (and the sanitizer runtime),
 *  prints the allocation stacks that hold the live heap, largest first, so
 *  that growth can be put down to the library or to the simulators. */
void PrintHeapProfileIfAsked();

} // namespace faults
