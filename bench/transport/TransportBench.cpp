// Throughput of the transport against as many plain TCP loopback connections
// read by one epoll thread, moving the same bytes, and the CPU use of the poll
// thread with idle links (64 and 1000).
// The device side writes framed messages with blocking sends; the transport
// cuts them and hands each to a receiver that counts bytes.
#include "CQuib_ConnectProcEx.h"
#include "CQuib_MultiNetComm.h"
#include "net/Socket.h"
#include "os/ByteIo.h"

#include <benchmark/benchmark.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net = platform::net;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

/** A stream of whole frames with bodies of bodySize, about 256 KiB long. */
std::vector<uint8_t> FrameStream(size_t bodySize) {
    const size_t frame = bodySize + 8;
    const size_t count = std::max<size_t>(1, (256 * 1024) / frame);
    std::vector<uint8_t> out(count * frame, 0x5A);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(out.data() + i * frame, "AAAA", 4);
        platform::os::PutU32(out.data() + i * frame + 4, static_cast<uint32_t>(bodySize));
    }
    return out;
}

/** n connected pairs over loopback: first the device end (blocking), second
 *  the client end (non-blocking when asked). */
std::vector<std::pair<int, int>> Pairs(int n, bool clientNonBlocking) {
    const int listener = net::CreateListener(kLoopback, 0, 256);
    const uint16_t port = net::LocalPort(listener);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < n; ++i) {
        CQuib_ConnectProcEx connector("127.0.0.1", port);
        const int client = connector.Connect(2000);
        const int device = net::AcceptWait(listener, 2000);
        net::SetNonBlocking(device, false);
        net::SetNonBlocking(client, clientNonBlocking);
        pairs.push_back({device, client});
    }
    net::CloseSocket(listener);
    return pairs;
}

/** Writers that each send `rounds` copies of the stream when released. */
class Writers {
public:
    Writers(const std::vector<std::pair<int, int>>& pairs, const std::vector<uint8_t>& stream)
        : m_stream(stream) {
        for (auto& pair : pairs)
            m_threads.emplace_back([this, fd = pair.first] { Run(fd); });
    }
    ~Writers() {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stop = true;
        }
        m_cond.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    void Release(int rounds) {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_rounds = rounds;
            ++m_generation;
        }
        m_cond.notify_all();
    }

private:
    void Run(int fd) {
        uint64_t seen = 0;
        for (;;) {
            int rounds;
            {
                std::unique_lock<std::mutex> l(m_lock);
                m_cond.wait(l, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                rounds = m_rounds;
            }
            for (int r = 0; r < rounds; ++r)
                net::SendAll(fd, m_stream.data(), m_stream.size(), 60000);
        }
    }
    const std::vector<uint8_t>& m_stream;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_stop = false;
    int m_rounds = 0;
    uint64_t m_generation = 0;
};

int RoundsFor(size_t bodySize) {
    return bodySize >= 1024 ? 64 : 8;
}

struct Counter {
    std::atomic<uint64_t> bytes{0};
    static int Receive(uint32_t, void* user, const uint8_t*, int32_t length) {
        if (length > 0)
            static_cast<Counter*>(user)->bytes.fetch_add(uint64_t(length) + 8,
                                                         std::memory_order_relaxed);
        return 0;
    }
};

/** The measured loop: each iteration releases `rounds` copies of the stream on
 *  every connection and waits until the reader has counted all the bytes. */
void MeasureRounds(benchmark::State& state, const std::vector<std::pair<int, int>>& pairs,
                   const std::vector<uint8_t>& stream, int rounds,
                   const std::atomic<uint64_t>& counted) {
    Writers writers(pairs, stream);
    const uint64_t perRound = uint64_t(stream.size()) * rounds * pairs.size();
    uint64_t expected = 0;
    for (auto _ : state) {
        expected += perRound;
        writers.Release(rounds);
        while (counted.load() < expected)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(int64_t(expected));
}

/** Hands every client end to the transport, counted by counter. */
void AttachAll(CQuib_MultiNetComm& transport, const std::vector<std::pair<int, int>>& pairs,
               Counter& counter) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto key = uint32_t(i + 1);
        transport.AddConnection(key, pairs[i].second);
        transport.SetReceiver(key, &Counter::Receive, &counter);
        transport.EnableReceive(key, true);
    }
}

// The baseline: as many plain TCP connections, their client ends read by one
// epoll thread into one buffer, moving the same bytes as the transport.
void BM_Plain(benchmark::State& state) {
    const size_t body = size_t(state.range(0));
    const int conns = int(state.range(1));
    const auto stream = FrameStream(body);
    auto pairs = Pairs(conns, true);
    const int rounds = RoundsFor(body);
    std::atomic<uint64_t> total{0};
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wake;
    epoll_ctl(poller, EPOLL_CTL_ADD, wake, &ev);
    for (auto& pair : pairs) {
        ev.data.fd = pair.second;
        epoll_ctl(poller, EPOLL_CTL_ADD, pair.second, &ev);
    }
    std::thread reader([&] {
        std::vector<uint8_t> buffer(64 * 1024);
        epoll_event ready[64];
        for (;;) {
            const int n = epoll_wait(poller, ready, 64, 1000);
            for (int i = 0; i < n; ++i) {
                if (ready[i].data.fd == wake)
                    return;
                for (;;) {
                    const ssize_t got = recv(ready[i].data.fd, buffer.data(), buffer.size(), 0);
                    if (got <= 0)
                        break;
                    total.fetch_add(uint64_t(got), std::memory_order_relaxed);
                }
            }
        }
    });
    MeasureRounds(state, pairs, stream, rounds, total);
    const uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
    reader.join();
    close(wake);
    close(poller);
    for (auto& pair : pairs) {
        net::CloseSocket(pair.first);
        net::CloseSocket(pair.second);
    }
}

void BM_Transport(benchmark::State& state) {
    const size_t body = size_t(state.range(0));
    const int conns = int(state.range(1));
    const auto stream = FrameStream(body);
    auto pairs = Pairs(conns, true);
    const int rounds = RoundsFor(body);
    CQuib_MultiNetComm transport;
    transport.Start(CQuib_MultiNetComm::kDefaultRingSize);
    Counter counter;
    AttachAll(transport, pairs, counter);
    MeasureRounds(state, pairs, stream, rounds, counter.bytes);
    transport.Stop(); // closes the client ends
    for (auto& pair : pairs)
        net::CloseSocket(pair.first);
}

void Args(benchmark::internal::Benchmark* b) {
    for (int64_t body : {16, 65536})
        for (int64_t conns : {1, 16, 64})
            b->Args({body, conns});
    b->ArgNames({"body", "conns"})->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}
BENCHMARK(BM_Plain)->Apply(Args);
BENCHMARK(BM_Transport)->Apply(Args);

/** Keeps bytes per second by run name, so the ratios can be printed at the end. */
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                m_rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\nTransport / as many plain connections on one epoll thread (goal >= 0.8)\n");
        for (const auto& [name, rate] : m_rates) {
            if (name.rfind("BM_Transport/", 0) != 0)
                continue;
            const std::string plain = "BM_Plain/" + name.substr(std::strlen("BM_Transport/"));
            auto it = m_rates.find(plain);
            if (it == m_rates.end() || it->second <= 0)
                continue;
            std::string args = name.substr(std::strlen("BM_Transport/"));
            args = args.substr(0, args.find("/min_time"));
            std::printf("  %-24s %8.1f MB/s vs %8.1f MB/s  ratio %.2f\n", args.c_str(), rate / 1e6,
                        it->second / 1e6, rate / it->second);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

/** CPU of the process (the poll thread is the only busy one) with n idle links. */
void IdleCpu(int n) {
    auto pairs = Pairs(n, true);
    CQuib_MultiNetComm transport;
    transport.Start(CQuib_MultiNetComm::kDefaultRingSize);
    Counter counter;
    AttachAll(transport, pairs, counter);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "Poll thread with %4d idle connections: %.2f %% of one core (goal < 2 %% at 1000)\n", n,
        100.0 * cpu / wall);
    transport.Stop();
    for (auto& pair : pairs)
        net::CloseSocket(pair.first);
}

/** Room for the sockets of 1000 loopback pairs. */
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    RaiseFileLimit();
    for (int n : {64, 1000})
        IdleCpu(n);
    benchmark::Shutdown();
    return 0;
}
