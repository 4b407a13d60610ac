// Media throughput through transport, session and stream ring from the DVR
// simulator (its own process) on loopback, the reply round trip of a small
// command, and the time from a link loss to the device logged in again.
#include "CDeviceManager.h"
#include "DvrSimDevice.h"
#include "os/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// RUSAGE_SELF covers every thread of this process but not a running child, so the simulator's own
// work stays out of the CPU figures that Media derives from two of these readings.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** Starts the simulator program; returns its pid and port. */
pid_t StartSimulator(const std::string& program, int channels, uint16_t* port) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe, which is how the port it picked for
        // "--port 0" reaches the parent.
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        const std::string count = std::to_string(channels);
        execl(program.c_str(), program.c_str(), "--port", "0", "--channels", count.c_str(),
              "--frame-bytes", "20000", nullptr);
        // Reached only when execl fails; the parent then reads end of file, finds no address and
        // reports port 0.
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file if the
    // child dies before printing a line.
    close(pipeFds[1]);
    char line[256] = {};
    size_t have = 0;
    // Reads byte by byte up to the newline. The limit of 255 keeps the last byte of the zeroed
    // buffer as terminator for strstr.
    while (have < sizeof line - 1) {
        const ssize_t n = read(pipeFds[0], line + have, 1);
        if (n <= 0 || line[have] == '\n')
            break;
        ++have;
    }
    close(pipeFds[0]);
    unsigned value = 0;
    if (const char* at = std::strstr(line, "127.0.0.1:"))
        value = unsigned(std::strtoul(at + 10, nullptr, 10));
    *port = uint16_t(value);
    return pid;
}

void Media(const std::string& simulator, int channels, int seconds) {
    uint16_t port = 0;
    const pid_t pid = StartSimulator(simulator, channels, &port);
    if (pid <= 0 || port == 0) {
        std::printf("media %d channels: simulator did not start\n", channels);
        return;
    }
    CStreamBufferManager streams;
    streams.AddStream(0, 4 << 20, true);
    CDeviceManager manager(streams);
    manager.StartTransport();
    manager.SetConnectTime(2000, 1);
    const int32_t handle = manager.Login("127.0.0.1", port, "admin", "secret", nullptr);
    if (handle <= 0) {
        std::printf("media %d channels: login failed\n", channels);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> frames{0}, bytes{0};
    // Draining begins before any stream is started. The counters are atomic because the main
    // thread samples them while this thread runs.
    std::thread consumer([&] {
        while (!stop) {
            uint8_t* chunk;
            int32_t length;
            if (!streams.PopChunk(0, &chunk, &length)) {
                // Sleeping when the ring is empty keeps idle polling out of the CPU figure, which
                // includes this thread.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t*) {
                frames++;
                bytes += info.dataLength;
                if (info.keyFrame)
                    streams.OpenGate(0, info.deviceHandle, info.channel, info.flags, 0);
            });
            // The chunk goes back only after its last record has been visited, since the records
            // are read in place.
            streams.ReleaseChunk(0, chunk, length);
        }
    });
    for (int c = 0; c < channels; ++c)
        manager.StartStream(handle, uint32_t(c), 1);
    std::this_thread::sleep_for(std::chrono::seconds(1)); // through the first key frames
    // Baselines taken after the warm-up second; subtracting them leaves login and stream start out
    // of the rates.
    const uint64_t frames0 = frames, bytes0 = bytes;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const uint64_t got = frames - frames0;
    // Bytes to megabits per second over the measured wall time, as the sleep may overrun:
    // 75,000,000 bytes in 3 s give 200.
    const double mbits = double(bytes - bytes0) * 8 / 1e6 / wall;
    // Assumes 25 frames a second per channel: 16 channels over 3 s make 1,200 frames, printed as
    // 400/s.
    const double expected = 25.0 * channels * wall;
    // The consumer uses streams by reference, so it is joined before the manager is stopped and
    // the locals are destroyed.
    stop = true;
    consumer.join();
    std::printf(
        "media %2d channels: %7.1f Mbit/s, %6.0f frames/s (sent about %6.0f/s), dropped %llu, "
        "CPU %.1f %% of one core, %.3f %% per Mbit/s\n",
        channels, mbits, got / wall, expected / wall,
        static_cast<unsigned long long>(streams.DroppedFrames(0)), 100 * cpu / wall,
        mbits > 0 ? 100 * cpu / wall / mbits : 0.0);
    manager.StopAll();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

/** Relogin needs a configuration parser; this one converts nothing. */
class NullParser : public CConfigParser {
public:
    void SetDeviceInfo(const void*) override {}
    int32_t GetItemIds(uint32_t, void*, int32_t) override { return 0; }
    int32_t ParseItems(const void*, int32_t, void*, int32_t) override { return 0; }
    int32_t BuildItems(const void*, int32_t, void*, int32_t) override { return 0; }
};

// Here the simulator runs inside this process, unlike in Media, so the test can script its reply
// and cut the connection itself.
void RoundTripAndRelogin() {
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server(&device);
    server.Start();
    device.Script(0x1301, {{0x30001, dvrsim::Bytes{0, 0, 0, 0, 1, 2, 3, 4}}});
    CStreamBufferManager streams;
    CDeviceManager manager(streams);
    manager.StartTransport();
    manager.SetConnectTime(1000, 1);
    manager.SetReconnect(100, true);
    manager.SetParserFactory([](uint32_t) { return std::make_unique<NullParser>(); });
    const int32_t handle = manager.Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    constexpr int kRounds = 2000;
    // The calls run one after another, so the total divided by kRounds is the mean time of one:
    // 100 ms over 2,000 rounds is 50 us.
    const auto t0 = std::chrono::steady_clock::now();
    uint8_t v[4];
    for (int i = 0; i < kRounds; ++i)
        manager.GetVideoEffect(handle, 0, v, v + 1, v + 2, v + 3);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        kRounds;
    std::printf("reply round trip (0x1301 -> 0x30001): %.1f us\n", us);

    manager.StartReconnectThread();
    server.ClosePeer(int(server.Peers().back()));
    const int64_t lost = platform::os::MonoMillis();
    // Waits first for the status to leave 1; otherwise the next loop, which runs while it is 0,
    // could end before the loss was noticed. Both limits count from lost, and the 200 us sleep
    // bounds the resolution.
    while (manager.GetDeviceStatus(handle) == 1 && platform::os::MonoMillis() - lost < 10000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const int64_t down = platform::os::MonoMillis();
    while (manager.GetDeviceStatus(handle) == 0 && platform::os::MonoMillis() - lost < 20000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::printf("link loss to logged in again (reconnect interval 100 ms): %lld ms "
                "(loss seen after %lld ms)\n",
                static_cast<long long>(platform::os::MonoMillis() - lost),
                static_cast<long long>(down - lost));
    manager.StopReconnectThread();
    manager.StopAll();
    server.Stop();
}

} // namespace

int main(int argc, char** argv) {
    // Looks for the simulator beside this executable, so the working directory does not matter.
    const std::string simulator =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "dvrsim").string();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    Media(simulator, 16, seconds);
    Media(simulator, 64, seconds);
    RoundTripAndRelogin();
    return 0;
}
