// Media-plane figures on loopback against the camera simulator:
//   - frames lost per transport (TCP, UDP, multicast) at 2, 4 and 8 Mbit/s,
//     with the receive buffer the kernel granted for each stream socket;
//   - raw and AVI download speed in MB/s;
//   - talk round trip (320 bytes out, the echo back).
// Multicast needs a network namespace of its own (root): the program moves
// itself into a new one at start and says so when that is not possible.
// Usage: pemtrix_media_bench [seconds per stream run, default 3]
#include "CIpcSimulator.h"
#include "CSessionMedia.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Moves the calling thread into a new, empty network namespace and prepares its loopback for
// multicast. Threads created later inherit the namespace, so this has to run before a simulator or
// session starts. The user check comes first, so without root nothing is changed and the result is
// false.
bool EnterNamespace() {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0)
        return false;
    // In a fresh namespace lo is down and has no routes. The && chain makes the exit status
    // nonzero as soon as one step fails.
    return std::system("ip link set lo up && ip link set lo multicast on && "
                       "ip route add 224.0.0.0/4 dev lo") == 0;
}

struct Counter {
    // Atomic because OnFrame may run on another thread than the one in StreamRun that reads the
    // total.
    std::atomic<uint64_t> frames{0};
    static void OnFrame(int32_t, int32_t, const uint8_t*, int32_t, void* user) {
        static_cast<Counter*>(user)->frames.fetch_add(1);
    }
};

// One simulator with one logged-in session, set up afresh for each run so that no counter carries
// over. Callers test ok before they use the handle.
struct Camera {
    Camera() {
        sim.Start();
        // The port is read after Start, since the session must point at the running simulator.
        handle = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "x");
        ok = handle > 0 && kv_net_userLogin(handle) == 0;
    }
    ~Camera() {
        // The session is released while its peer still runs; the simulator stops afterwards.
        kv_net_deinitServerInfo(handle);
        sim.Stop();
    }
    ipcsim::CIpcSimulator sim;
    int32_t handle = 0;
    bool ok = false;
};

const char* Name(int transport) {
    return transport == 1 ? "TCP" : transport == 2 ? "UDP" : "multicast";
}

// Prints one table row for a transport and rate. Loss is the simulator's packet count, converted
// to frames, minus the frames that reached Counter.
void StreamRun(int transport, uint64_t bitsPerSecond, int seconds) {
    Camera cam;
    if (!cam.ok) {
        std::printf("| %s | %.0f | login failed | | | |\n", Name(transport), bitsPerSecond / 1e6);
        return;
    }
    // 25 frames per second, one key frame in 25, sized for the rate.
    const size_t frameBytes = bitsPerSecond / 8 / 25;
    std::vector<ipcsim::SimFrame> frames(25);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].type = i == 0 ? 1 : 2;
        // Takes 32 bytes per frame and 24 per packet off the payload so that the total matches the
        // rate. At 2 Mbit/s a frame is 10000 bytes in 8 packets, which leaves 10000 - 32 - 192 =
        // 9776.
        frames[i].data.assign(frameBytes - 32 - 24 * ((frameBytes + 1399) / 1400), uint8_t(i));
    }
    // Rounds up to whole packets: (9776 + 32 + 1399) / 1400 gives 8, the same count as used for
    // the payload size.
    const size_t packsPerFrame = (frames[0].data.size() + 32 + 1399) / 1400;
    cam.sim.SetFrames(frames);
    cam.sim.SetLiveLoop(true);
    cam.sim.SetLiveRate(bitsPerSecond);
    if (transport == 3)
        cam.sim.SetParam(0xB005, std::vector<uint8_t>(96, 0));
    Counter counter;
    kv_net_registerChannelStreamCallback(cam.handle, 0, &Counter::OnFrame, &counter);
    if (kv_net_openChannelStream(cam.handle, 0, transport, 0, 0) != 0) {
        std::printf("| %s | %.0f | open failed | | | |\n", Name(transport), bitsPerSecond / 1e6);
        return;
    }
    // Stays 0 in the table when no session operation can be opened.
    int granted = 0;
    {
        pemtrix::SessionOp op = pemtrix::OpenSession(cam.handle);
        if (op)
            granted = op->Media().Channel(0).GrantedBuffer();
    }
    kv_net_startChannelStream(cam.handle, 0, 0, 0);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Read while the stream is still running, before the stop below.
    const int32_t bitRate = kv_net_getBitRate(cam.handle, 0);
    kv_net_stopChannelStream(cam.handle, 0, 0, 0); // the simulator stops sending
    // Gives packets still in flight time to arrive, so that they are not counted as lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Integer division drops a frame that was only partly sent when the stream stopped.
    const uint64_t sent = cam.sim.LivePacksSent() / packsPerFrame;
    const uint64_t got = counter.frames.load();
    kv_net_closeChannelStream(cam.handle, 0, 0, 0);
    // Both counts are unsigned, so a plain difference would wrap if more frames arrived than were
    // counted as sent.
    const uint64_t lost = sent > got ? sent - got : 0;
    std::printf("| %s | %.0f | %llu | %llu | %.2f %% | %d | %.2f |\n", Name(transport),
                bitsPerSecond / 1e6, static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(lost), sent ? 100.0 * lost / sent : 0.0, granted,
                bitRate / 1e6);
}

// Times one whole download call, mode 0 for raw and otherwise AVI. The result code is printed
// rather than checked, so a failed download still gives a row.
void DownloadRun(int mode) {
    Camera cam;
    if (!cam.ok)
        return;
    // 200 frames of 100 kB: about 20 MB.
    std::vector<ipcsim::SimFrame> frames(200);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].type = i % 25 == 0 ? 1 : 2;
        frames[i].data.assign(100000, uint8_t(i));
        // A minimal H.264 start so the AVI writer takes the frames as video.
        frames[i].data[2] = 1;
        frames[i].data[3] = i % 25 == 0 ? 0x65 : 0x41;
    }
    cam.sim.SetFrames(frames);
    cam.sim.SetPlaybackBatch(25);
    // The process id keeps simultaneous runs from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pemtrix-bench-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    kv_file_ref_t ref{};
    std::snprintf(reinterpret_cast<char*>(ref.bytes), sizeof ref.bytes, "bench.264");
    kv_download_progress_t progress{};
    const auto start = Clock::now();
    const int rc = kv_net_downloadFile(cam.handle, ref, path.c_str(), &progress, mode);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("| %s | %u | %d | %.3f | %.1f |\n", mode == 0 ? "raw" : "AVI", progress.total, rc,
                s, progress.received / s / 1e6);
    std::filesystem::remove(path);
}

// Counts echoes under the mutex so that TalkRun can wait for a given total.
struct Echo {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    static void OnAudio(int32_t, const uint8_t*, int32_t, void* user) {
        auto* e = static_cast<Echo*>(user);
        {
            std::lock_guard<std::mutex> lock(e->m);
            ++e->count;
        }
        e->cv.notify_all();
    }
};

// Sends one block at a time and waits for its echo, so each sample is a full round trip without
// queued blocks.
void TalkRun() {
    Camera cam;
    if (!cam.ok || kv_net_startDualTalk(cam.handle) != 0)
        return;
    Echo echo;
    kv_net_registerTalkStreamCallback(cam.handle, &Echo::OnAudio, &echo);
    std::vector<uint8_t> audio(320, 0x55);
    std::vector<double> us;
    for (int i = 0; i < 500; ++i) {
        const auto start = Clock::now();
        kv_net_sendAudioData(cam.handle, audio.data(), 320);
        std::unique_lock<std::mutex> lock(echo.m);
        // Round i needs i + 1 echoes in total. Because the total is tested, an echo that arrives
        // before the wait begins is not missed. After two seconds without one the loop ends and
        // the samples so far are still reported.
        if (!echo.cv.wait_for(lock, std::chrono::seconds(2), [&] { return echo.count > i; }))
            break;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    kv_net_stopDualTalk(cam.handle);
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    // With 500 sorted samples the median is index 250, p99 is index 495 and the maximum index 499.
    std::printf("| %zu | %.0f | %.0f | %.0f |\n", us.size(), us[us.size() / 2],
                us[us.size() * 99 / 100], us.back());
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 from atoi, which is raised to 1 second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool netns = EnterNamespace();
    std::printf("network namespace: %s\n\n",
                netns ? "own (multicast on lo)" : "not available: multicast skipped");
    std::printf("| transport | Mbit/s | frames sent | frames lost | lost | SO_RCVBUF granted | "
                "measured Mbit/s |\n|---|---|---|---|---|---|---|\n");
    for (int transport : {1, 2, 3}) {
        if (transport == 3 && !netns)
            continue;
        for (uint64_t rate : {2000000ull, 4000000ull, 8000000ull})
            StreamRun(transport, rate, seconds);
    }
    std::printf("\n| download | bytes | result | seconds | MB/s |\n|---|---|---|---|---|\n");
    DownloadRun(0);
    DownloadRun(1);
    std::printf("\n| talk round trips | median us | p99 us | max us |\n|---|---|---|---|\n");
    TalkRun();
    return 0;
}
