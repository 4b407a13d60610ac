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

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

int64_t CpuNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

/** Names the calling thread once, so that a profile tells the reader, the
 *  writers and the measuring thread apart. */
void NameThread(const char* name) {
    thread_local bool named = false;
    if (!named) {
        pthread_setname_np(pthread_self(), name);
        named = true;
    }
}

/** Writers that each send `rounds` copies of the stream when released. */
class Writers {
public:
    Writers(const std::vector<std::pair<int, int>>& pairs, const std::vector<uint8_t>& stream)
        : m_stream(stream) {
        for (auto& pair : pairs)
            m_threads.emplace_back([this, fd = pair.first] { Run(fd); });
    }
    ~Writers() { Stop(); }
    void Stop() {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stop = true;
        }
        m_cond.notify_all();
        for (auto& t : m_threads)
            t.join();
        m_threads.clear();
    }
    /** CPU the writers have used, complete once they are stopped. */
    int64_t CpuNs() const { return m_cpuNs.load(); }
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
        NameThread("writer");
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
            const int64_t cpu0 = ::CpuNs(CLOCK_THREAD_CPUTIME_ID);
            for (int r = 0; r < rounds; ++r)
                net::SendAll(fd, m_stream.data(), m_stream.size(), 60000);
            m_cpuNs.fetch_add(::CpuNs(CLOCK_THREAD_CPUTIME_ID) - cpu0);
        }
    }
    const std::vector<uint8_t>& m_stream;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_stop = false;
    int m_rounds = 0;
    uint64_t m_generation = 0;
    std::atomic<int64_t> m_cpuNs{0};
};

int RoundsFor(size_t bodySize) {
    return bodySize >= 1024 ? 64 : 8;
}

/** Bytes a reader has moved. The measuring thread sleeps until its goal is
 *  reached rather than spinning, so it takes no core from the reader it
 *  measures (the machine is shared). */
struct ByteCount {
    std::atomic<uint64_t> bytes{0};
    std::atomic<uint64_t> goal{UINT64_MAX};
    std::mutex lock;
    std::condition_variable reached;

    void Add(uint64_t n) {
        if (bytes.fetch_add(n) + n >= goal.load()) {
            std::lock_guard<std::mutex> g(lock);
            reached.notify_one();
        }
    }
    void Expect(uint64_t target) { goal.store(target); }
    void Wait(uint64_t target) {
        std::unique_lock<std::mutex> l(lock);
        reached.wait(l, [&] { return bytes.load() >= target; });
    }
};

struct Counter {
    ByteCount count;
    static int Receive(uint32_t, void* user, const uint8_t*, int32_t length) {
        NameThread("reader");
        if (length > 0)
            static_cast<Counter*>(user)->count.Add(uint64_t(length) + 8);
        return 0;
    }
};

/** The measured loop: each iteration releases `rounds` copies of the stream on
 *  every connection and waits until the reader has counted all the bytes.
 *  Besides the throughput it reports the reader's CPU per KiB: the process's
 *  CPU less the writers' and the measuring thread's (the reader is the only
 *  other busy thread), a figure the scheduler moves far less than the
 *  throughput; and the writers' CPU per KiB: on loopback the kernel's TCP work
 *  for a connection runs on whichever side drives it, so a reader that lets
 *  its sockets fill takes over work its writers did before. */
void MeasureRounds(benchmark::State& state, const std::vector<std::pair<int, int>>& pairs,
                   const std::vector<uint8_t>& stream, int rounds, ByteCount& counted) {
    const int64_t process0 = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const int64_t main0 = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    int64_t writersCpu = 0;
    uint64_t expected = 0;
    {
        Writers writers(pairs, stream);
        const uint64_t perRound = uint64_t(stream.size()) * rounds * pairs.size();
        for (auto _ : state) {
            expected += perRound;
            counted.Expect(expected);
            writers.Release(rounds);
            counted.Wait(expected);
        }
        writers.Stop();
        writersCpu = writers.CpuNs();
    }
    const int64_t readerCpu = CpuNs(CLOCK_PROCESS_CPUTIME_ID) - process0 - writersCpu -
                              (CpuNs(CLOCK_THREAD_CPUTIME_ID) - main0);
    state.counters["reader_ns_per_KiB"] = double(readerCpu) / (double(expected) / 1024.0);
    state.counters["writers_ns_per_KiB"] = double(writersCpu) / (double(expected) / 1024.0);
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
    ByteCount total;
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wake;
    epoll_ctl(poller, EPOLL_CTL_ADD, wake, &ev);
    for (auto& pair : pairs) {
        // The sockets the transport reads get this too (AddConnection).
        net::EnsureBufferSizes(pair.second, CQuib_MultiNetComm::kMinSocketBuffer);
        ev.data.fd = pair.second;
        epoll_ctl(poller, EPOLL_CTL_ADD, pair.second, &ev);
    }
    std::thread reader([&] {
        NameThread("reader");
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
                    total.Add(uint64_t(got));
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
    MeasureRounds(state, pairs, stream, rounds, counter.count);
    transport.Stop(); // closes the client ends
    for (auto& pair : pairs)
        net::CloseSocket(pair.first);
}

/** Each transport case right after its reference, so that both see the same
 *  load of the shared machine. */
void RegisterPairs() {
    for (int64_t body : {16, 65536})
        for (int64_t conns : {1, 16, 64})
            for (auto [name, fn] :
                 {std::pair{"BM_Plain", &BM_Plain}, std::pair{"BM_Transport", &BM_Transport}})
                benchmark::RegisterBenchmark(name, fn)
                    ->Args({body, conns})
                    ->ArgNames({"body", "conns"})
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.5);
}

/** Keeps bytes per second by run name, so the ratios can be printed at the end. */
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                m_rates[run.benchmark_name()] = it->second.value;
            it = run.counters.find("reader_ns_per_KiB");
            if (it != run.counters.end())
                m_cpu[run.benchmark_name()] = it->second.value;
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
            std::printf("  %-24s %8.1f MB/s vs %8.1f MB/s  ratio %.2f", args.c_str(), rate / 1e6,
                        it->second / 1e6, rate / it->second);
            // The same as CPU: the reference's reader CPU per byte over the transport's.
            const auto own = m_cpu.find(name);
            const auto ref = m_cpu.find(plain);
            if (own != m_cpu.end() && ref != m_cpu.end() && own->second > 0)
                std::printf("   reader CPU %6.1f vs %6.1f ns/KiB  ratio %.2f", own->second,
                            ref->second, ref->second / own->second);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_rates;
    std::map<std::string, double> m_cpu; // reader CPU ns per KiB
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

/** CPU of the process (the poll thread is the only busy one) with n idle links,
 *  over 8 s: every link's keep-alive (after 7.5 s without sending) is in it. */
void IdleCpu(int n) {
    auto pairs = Pairs(n, true);
    CQuib_MultiNetComm transport;
    transport.Start(CQuib_MultiNetComm::kDefaultRingSize);
    Counter counter;
    AttachAll(transport, pairs, counter);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(8));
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
    RegisterPairs();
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
