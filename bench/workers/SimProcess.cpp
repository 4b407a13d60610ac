/*
 * Runs the simulated DVRs in a forked child, so that their CPU time stays out of the benchmark's
 * own process. Two pipes carry the whole exchange: the child reports one port per DVR, serves
 * until the parent closes its end, then sends its total of video frames and exits. Start reads the
 * ports, and Stop triggers the shutdown, collects the total and reaps the child.
 */
#include "SimProcess.h"

#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace workers_bench {

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// False also when the pipe ends early, which is how the parent notices a child that died before
// reporting.
bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The frame pointers stay valid because fork copies the parent's memory. It leaves through _exit,
// so exit handlers and buffered output inherited from the parent do not run a second time.
[[noreturn]] void ChildMain(int in, int out, int dvrs, int channels, SimProcess::Source main,
                            SimProcess::Source sub) {
    std::vector<std::unique_ptr<dvrsim::DvrSimLiveDevice>> devices;
    std::vector<std::unique_ptr<dvrsim::DvrSimServer>> servers;
    for (int d = 0; d < dvrs; ++d) {
        auto device = std::make_unique<dvrsim::DvrSimLiveDevice>();
        device->SetCredentials("admin", "secret");
        dvrsim::Bytes info(296, 0);
        info[0] = uint8_t(channels);
        info[28] = uint8_t(channels);
        device->SetDeviceInfo(info);
        device->Media().SetSource(true, *main.frames, main.width, main.height);
        device->Media().SetSource(false, *sub.frames, sub.width, sub.height);
        device->Media().SetChannelOffset(7); // key frames of the channels spread out
        auto server = std::make_unique<dvrsim::DvrSimServer>(device.get());
        uint16_t port = 0;
        if (server->Start())
            port = server->Port();
        // Written even when the server did not start: the parent expects one value per DVR and
        // takes 0 as failure.
        WriteAll(out, &port, sizeof port);
        devices.push_back(std::move(device));
        servers.push_back(std::move(server));
    }
    for (size_t d = 0; d < devices.size(); ++d)
        devices[d]->Media().Start(*servers[d]);
    char byte;
    while (::read(in, &byte, 1) > 0) {
    } // until the parent closes its end
    uint64_t sent = 0;
    for (size_t d = 0; d < devices.size(); ++d) {
        devices[d]->Media().Stop();
        sent += devices[d]->Media().VideoFramesSent();
        servers[d]->Stop();
    }
    WriteAll(out, &sent, sizeof sent);
    ::_exit(0);
}

} // namespace

SimProcess::~SimProcess() {
    Stop();
}

bool SimProcess::Start(int dvrs, int channels, Source main, Source sub) {
    int down[2], up[2];
    if (::pipe(down) != 0)
        return false;
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return false;
    }
    m_pid = ::fork();
    // The child has to close its copy of the write end of down, or its own read would never see
    // the end of the pipe.
    if (m_pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        ChildMain(down[0], up[1], dvrs, channels, main, sub);
    }
    ::close(down[0]);
    ::close(up[1]);
    m_toChild = down[1];
    m_fromChild = up[0];
    if (m_pid < 0) {
        Stop();
        return false;
    }
    for (int d = 0; d < dvrs; ++d) {
        uint16_t port = 0;
        if (!ReadAll(m_fromChild, &port, sizeof port) || port == 0)
            return false;
        m_ports.push_back(port);
    }
    return true;
}

// The order matters: closing the pipe ends the child's wait, its total must be read before that
// end is closed, and only then is the child reaped. The fields are set to -1, so a second call
// does nothing.
void SimProcess::Stop() {
    if (m_toChild >= 0)
        ::close(m_toChild);
    m_toChild = -1;
    if (m_fromChild >= 0) {
        uint64_t sent = 0;
        if (ReadAll(m_fromChild, &sent, sizeof sent))
            m_framesSent = sent;
        ::close(m_fromChild);
        m_fromChild = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        rusage usage{};
        // wait4 reports the usage of this one child, whatever other children the process has had.
        while (::wait4(m_pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        m_childCpuUs = (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
                       usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
        m_pid = -1;
    }
}

} // namespace workers_bench
