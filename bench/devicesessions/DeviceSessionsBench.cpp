// One reconnect pass with 64 unreachable devices, through Sorvane:
// - refused: IP cameras on loopback ports where nothing listens (the
//   connect is refused at once);
// - slow:    the same devices, each login held for a connect time of 50 ms
//   before Sorvane is asked (a device that does not answer within its
//   connect time-out).
// A prober thread takes the tree lock over and over during the pass (as the
// GUI's edits and the wrappers do); its longest wait bounds the longest time
// the reconnect thread holds the lock. The pass must not hold it while
// connecting: the longest wait stays far below one connect time.
#include "TempDir.h"
#include "orvo/engine/CDeviceTreeManager.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDevices = 64;

/** A loopback port where nothing listens: bound, never listening, kept
 *  bound (in *fd) so that no two devices get the same port. */
uint16_t ClosedPort(int* keep) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    *keep = fd;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

/** Sorvane's calls, counted; each login first waits delayMs. */
class CountingSdk final : public DeviceLoginSdk {
public:
    explicit CountingSdk(int delayMs) : m_delayMs(delayMs) {}
    int32_t SetConnectTime(uint32_t t, uint32_t n) override { return m_s.SetConnectTime(t, n); }
    int32_t CreateDeviceHandle(int32_t kind) override { return m_s.CreateDeviceHandle(kind); }
    int32_t Login(int32_t h, const char* a, uint16_t p, const char* u, const char* pw,
                  _sorvane_deviceinfo* i) override {
        if (m_delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
        const int32_t r = m_s.Login(h, a, p, u, pw, i);
        ++logins;
        return r;
    }
    int32_t Logout(int32_t h, int32_t l) override {
        const int32_t r = m_s.Logout(h, l);
        ++logouts;
        return r;
    }
    int32_t DestroyDeviceHandle(int32_t h) override { return m_s.DestroyDeviceHandle(h); }
    std::atomic<int> logins{0}, logouts{0};

private:
    SorvaneLoginSdk& m_s = SorvaneLoginSdk::Instance();
    int m_delayMs;
};

void RunPass(const char* name, int delayMs) {
    testing_support::TempDir dir;
    CDeviceTreeManager m(dir.path() / "rgn_dev.bin");
    m.LoadTree();
    const uint32_t region = m.AddRegion(0, "site");
    std::vector<int> bound(kDevices, -1);
    for (int i = 0; i < kDevices; ++i) {
        const std::string n = "camera " + std::to_string(i);
        if (!m.AddDevice(region, n.c_str(), "127.0.0.1", ClosedPort(&bound[i]), "admin", "pw", 1,
                         1))
            std::fprintf(stderr, "device %d not added\n", i);
    }
    CountingSdk sdk(delayMs);
    m.SetLoginSdk(&sdk);

    std::atomic<bool> probing{true};
    int64_t longestUs = 0, probes = 0;
    std::thread prober([&] {
        while (probing.load()) {
            const auto t0 = Clock::now();
            m.GetNodeType(region);
            const auto us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
            longestUs = std::max<int64_t>(longestUs, us);
            ++probes;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto start = Clock::now();
    m.StartReconnectThread();
    while (sdk.logouts.load() < kDevices)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto passMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    probing = false;
    prober.join();
    m.StopReconnectThread(); // in the pause after the pass
    m.UnloadTree();
    for (int fd : bound)
        close(fd);
    std::printf("%-8s devices=%d logins=%d pass_ms=%lld connect_ms_each=%d probes=%lld "
                "longest_lock_wait_us=%lld\n",
                name, kDevices, sdk.logins.load(), static_cast<long long>(passMs), delayMs,
                static_cast<long long>(probes), static_cast<long long>(longestUs));
}

} // namespace

int main() {
    SORVANE::SORVANE_Init();
    RunPass("refused", 0);
    RunPass("slow", 50);
    SORVANE::SORVANE_Cleanup();
    return 0;
}
