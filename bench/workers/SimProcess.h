#pragma once
// DVR simulators in a child process of their own, so that their CPU is not
// the engine's: fork, start `dvrs` simulators of `channels` channels each
// (main stream and sub stream from the clips, key frames of the channels
// spread, real time at 25 fps), hand their ports back through a pipe, and
// run until the parent closes its end. Fork before the process starts any
// thread.
#include "H264Frames.h"

#include <cstdint>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace workers_bench {

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess(); ///< Stop()
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    struct Source {
        const std::vector<dvrsim::H264Frame>* frames = nullptr;
        uint32_t width = 0, height = 0;
    };
    /** Forks the child; true with the ports once every simulator listens. */
    bool Start(int dvrs, int channels, Source main, Source sub);
    const std::vector<uint16_t>& Ports() const { return m_ports; }
    /** Ends the child and waits for it; its CPU and video frames sent. */
    void Stop();
    int64_t ChildCpuMicros() const { return m_childCpuUs; }
    uint64_t FramesSent() const { return m_framesSent; }

private:
    pid_t m_pid = -1;
    int m_toChild = -1, m_fromChild = -1;
    std::vector<uint16_t> m_ports;
    int64_t m_childCpuUs = 0;
    uint64_t m_framesSent = 0;
};

} // namespace workers_bench
