// Brenlow decode benchmark (not run by CI). Measures, in one run:
//  1. CPU time per frame of decoding a D1 and a 1080p stream into YUY2 through
//     the decode manager (one worker), against
//     `ffmpeg -threads 1 -i FILE -pix_fmt yuyv422 -f null -` on the same file;
//  2. aggregate decoded frames per second with 4, 16 and 64 CIF streams on all
//     processors;
//  3. latency from DECODE_DecodeOneFrame to the end of the decoded-frame
//     callback, one D1 frame at a time.
// Streams are made with ffmpeg/libx264 in a temporary folder.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DecodeManager.h"
#include "common/H264TestStreams.h"

namespace {

using brenlow::DecodeManager;
using brenlow::StreamKey;

using Unit = testing_support::H264AccessUnit;

std::vector<Unit> Split(const std::vector<uint8_t>& bytes) {
    return testing_support::ParseH264AccessUnits(bytes);
}

std::string MakeStream(const std::filesystem::path& dir, int w, int h, int frames) {
    const std::string file =
        (dir / (std::to_string(w) + "x" + std::to_string(h) + ".h264")).string();
    if (!testing_support::EncodeH264File(file, "testsrc2", w, h, frames,
                                         "-preset veryfast -tune zerolatency -bf 0 -g 25")) {
        std::fprintf(stderr, "ffmpeg failed for %dx%d\n", w, h);
        std::exit(1);
    }
    return file;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    return testing_support::ReadFileBytes(path);
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU seconds (user + system) of one ffmpeg run; with convert false the
// pictures stay yuv420p (decode only).
double FfmpegCpuSeconds(const std::string& file, bool convert = true) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (convert)
            execlp("ffmpeg", "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i",
                   file.c_str(), "-pix_fmt", "yuyv422", "-f", "null", "-",
                   static_cast<char*>(nullptr));
        else
            execlp("ffmpeg", "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i",
                   file.c_str(), "-f", "null", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

struct Counter {
    std::atomic<uint64_t> pictures{0};
    std::atomic<uint64_t> bytes{0};
    static void Callback(int32_t, uint16_t, int32_t, decode_frameInfo picture, void* user) {
        auto* self = static_cast<Counter*>(user);
        self->bytes += picture.data[0]; // touch the picture
        ++self->pictures;
    }
};

BITMAPINFOHEADER Format(uint32_t w, uint32_t h) {
    BITMAPINFOHEADER f{};
    f.biSize = 40;
    f.biWidth = static_cast<int32_t>(w);
    f.biHeight = static_cast<int32_t>(h);
    f.biPlanes = 1;
    f.biBitCount = 16;
    f.biCompression = brenlow::kCompressionH264;
    return f;
}

int32_t Submit(DecodeManager& m, const StreamKey& key, const Unit& u, uint32_t w, uint32_t h,
               uint32_t time) {
    const encode_frame_info frame{
        u.key ? 1u : 0u, w, h, time, 0, static_cast<uint32_t>(u.data.size()), u.data.data()};
    for (;;) {
        const int32_t r = m.DecodeOneFrame(key, frame);
        if (r != DECODE_NO_FREE_SLOT)
            return r;
        // Slots full: wait as the program does (it sleeps 5 ms), more briefly,
        // so that the feeder does not spin on the CPU being measured.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void WaitIdle(DecodeManager& m) {
    while (!m.IsIdle())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Best of five runs of CPU seconds per frame, ours and ffmpeg's. ffmpeg's
// figure is given twice: its whole run divided by the frames, and per frame
// beyond its start-up (the run on the stream's first frame alone subtracted).
void SingleStream(const char* name, const std::string& file, uint32_t w, uint32_t h) {
    const std::vector<Unit> units = Split(ReadFile(file));
    const std::string first = file + ".first.h264";
    {
        std::ofstream out(first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(units[0].data.data()),
                  static_cast<std::streamsize>(units[0].data.size()));
    }
    double best = 1e9, bestFfmpeg = 1e9, bestStartup = 1e9, bestDecodeOnly = 1e9;
    for (int run = 0; run < 5; ++run) {
        DecodeManager manager;
        Counter counter;
        manager.Initial(1);
        manager.SetDecDataCallback(&Counter::Callback, &counter);
        manager.Start();
        const StreamKey key{1, 0, 1};
        manager.StartStream(key);
        manager.SetVideoFormat(key, Format(w, h));
        const double cpu0 = ProcessCpuSeconds();
        for (size_t i = 0; i < units.size(); ++i)
            Submit(manager, key, units[i], w, h, static_cast<uint32_t>(i));
        WaitIdle(manager);
        const double cpu = ProcessCpuSeconds() - cpu0;
        manager.Stop();
        if (counter.pictures != units.size())
            std::fprintf(stderr, "%s: %llu pictures of %zu frames\n", name,
                         static_cast<unsigned long long>(counter.pictures.load()), units.size());
        best = std::min(best, cpu / units.size());
        bestFfmpeg = std::min(bestFfmpeg, FfmpegCpuSeconds(file));
        bestStartup = std::min(bestStartup, FfmpegCpuSeconds(first));
        bestDecodeOnly = std::min(bestDecodeOnly, FfmpegCpuSeconds(file, false));
    }
    const double ffmpegWhole = bestFfmpeg / units.size();
    const double ffmpegMarginal = (bestFfmpeg - bestStartup) / (units.size() - 1);
    std::printf("| %s | %zu frames | Brenlow %.3f ms/frame | ffmpeg %.3f ms/frame whole run, "
                "%.3f ms/frame beyond start-up | ratio %.3f / %.3f (goal <= 1.15) "
                "| ffmpeg decode only %.3f ms/frame |\n",
                name, units.size(), best * 1e3, ffmpegWhole * 1e3, ffmpegMarginal * 1e3,
                best / ffmpegWhole, best / ffmpegMarginal, bestDecodeOnly / units.size() * 1e3);
}

void Aggregate(const std::string& file, int streams) {
    const std::vector<Unit> units = Split(ReadFile(file));
    DecodeManager manager;
    Counter counter;
    manager.Initial();
    manager.SetDecDataCallback(&Counter::Callback, &counter);
    manager.Start();
    for (int s = 0; s < streams; ++s) {
        manager.StartStream({s, 0, 1});
        manager.SetVideoFormat({s, 0, 1}, Format(352, 288));
    }
    // Four feeders, each handing the frames of its share of the streams in
    // turn, as live workers do.
    const int feeders = std::min(streams, 4);
    const double wall0 = WallSeconds();
    std::vector<std::thread> threads;
    for (int f = 0; f < feeders; ++f)
        threads.emplace_back([&, f] {
            for (size_t i = 0; i < units.size(); ++i)
                for (int s = f; s < streams; s += feeders)
                    Submit(manager, {s, 0, 1}, units[i], 352, 288, static_cast<uint32_t>(i));
        });
    for (auto& t : threads)
        t.join();
    WaitIdle(manager);
    const double wall = WallSeconds() - wall0;
    manager.Stop();
    std::printf("| %d CIF streams | %u workers | %.0f frames/s aggregate (%.1f fps per stream) "
                "| %llu of %zu pictures |\n",
                streams, DecodeManager::CountActiveProcessors(), counter.pictures / wall,
                counter.pictures / wall / streams,
                static_cast<unsigned long long>(counter.pictures.load()), units.size() * streams);
}

struct LatencyProbe {
    std::atomic<bool> done{false};
    static void Callback(int32_t, uint16_t, int32_t, decode_frameInfo, void* user) {
        static_cast<LatencyProbe*>(user)->done = true;
    }
};

void Latency(const std::string& file, uint32_t w, uint32_t h) {
    const std::vector<Unit> units = Split(ReadFile(file));
    DecodeManager manager;
    LatencyProbe probe;
    manager.Initial();
    manager.SetDecDataCallback(&LatencyProbe::Callback, &probe);
    manager.Start();
    const StreamKey key{1, 0, 1};
    manager.StartStream(key);
    manager.SetVideoFormat(key, Format(w, h));
    std::vector<double> latencies;
    for (size_t i = 0; i < units.size(); ++i) {
        probe.done = false;
        const double t0 = WallSeconds();
        Submit(manager, key, units[i], w, h, static_cast<uint32_t>(i));
        while (!probe.done)
            std::this_thread::yield();
        latencies.push_back(WallSeconds() - t0);
    }
    manager.Stop();
    std::sort(latencies.begin(), latencies.end());
    std::printf("| D1 decode-to-callback latency | median %.2f ms | 99th %.2f ms | max %.2f ms |\n",
                latencies[latencies.size() / 2] * 1e3, latencies[latencies.size() * 99 / 100] * 1e3,
                latencies.back() * 1e3);
}

} // namespace

int main() {
    char pattern[] = "/tmp/brenlow-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 1;
    const std::filesystem::path dir(made);
    const std::string d1 = MakeStream(dir, 704, 576, 250);
    const std::string hd = MakeStream(dir, 1920, 1080, 100);
    const std::string cif = MakeStream(dir, 352, 288, 250);
    SingleStream("D1 704x576", d1, 704, 576);
    SingleStream("1080p 1920x1080", hd, 1920, 1080);
    for (int streams : {4, 16, 64})
        Aggregate(cif, streams);
    Latency(d1, 704, 576);
    std::filesystem::remove_all(dir);
    return 0;
}
