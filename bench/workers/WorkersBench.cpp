// The client engine's live path, measured end to end against DVR simulators
// on loopback (see RESULTS.md for the figures of a run):
//
//  open     time from BUS_MSG_LIVE_OPEN posted to mailbox 7 until the first
//           decoded picture is in the window's Castrel port, over repeated
//           open / close cycles of one D1 channel;
//  latency  device to surface: the simulator sends key frames stamped with
//           their number (8 stripes); the window's presenter reads the
//           stamp; latency = presented - queued on the simulator's socket
//           (steady clock, same process), alone and beside 15 other D1
//           windows;
//  cpu      16 D1 windows (main streams) and 64 CIF windows (sub streams)
//           from four simulated DVRs in a child process, 25 fps each,
//           through bus, tree, Sorvane, Halbrek, live worker, Brenlow and
//           Castrel into an in-memory window: process CPU (getrusage, user +
//           system) over a fixed wall time against libavcodec's own single-
//           thread decode of the same pictures. The goal is a ratio under 1.5.
//
// Usage: bench_workers [seconds of each CPU run, default 10]
//                      [open|latency|cpu|cpu-d1|cpu-cif ...] (default: all)
#include "BenchClips.h"
#include "LiveRig.h"
#include "PureDecode.h"
#include "SimProcess.h"
#include "ThreadCpu.h"

#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace workers_bench;

namespace {

constexpr int32_t kD1Width = 704, kD1Height = 576;
constexpr int32_t kCifWidth = 352, kCifHeight = 288;
constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kSimDvrs = 4;
constexpr int kSimChannels = 16;

struct Clips {
    std::vector<dvrsim::H264Frame> d1, cif, stamp;
    std::filesystem::path d1File, cifFile;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
    return v[i];
}

double Median(const std::vector<double>& v) {
    return Percentile(v, 50);
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

void Sleep(int64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/** A simulated DVR in this process (for the latencies). */
struct LocalDvr {
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    LocalDvr(int channels, const std::vector<dvrsim::H264Frame>& main, int32_t w, int32_t h) {
        device.SetCredentials("admin", "secret");
        dvrsim::Bytes info(296, 0);
        info[0] = uint8_t(channels);
        info[28] = uint8_t(channels);
        device.SetDeviceInfo(info);
        device.Media().SetSource(true, main, uint32_t(w), uint32_t(h));
        device.Media().SetChannelOffset(7);
    }
    ~LocalDvr() {
        device.Media().Stop();
        server.Stop();
    }
};

// --- open ---------------------------------------------------------------------

void RunOpen(const Clips& clips, int cycles) {
    std::printf("\n== open: BUS_MSG_LIVE_OPEN to first picture in the port (D1 main stream, "
                "%d cycles)\n",
                cycles);
    testing_support::TempDir dir;
    LocalDvr dvr(4, clips.d1, kD1Width, kD1Height);
    if (!dvr.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    dvr.device.Media().Start(dvr.server);
    std::string error;
    LiveRig rig(dir.path(), RigLayout{kD1Width, kD1Height, LAYOUT_SPLIT_1, 1});
    if (!rig.Start(&error)) {
        std::printf("rig: %s\n", error.c_str());
        return;
    }
    const uint32_t node = rig.AddDvr(dvr.server.Port(), 4);
    if (node == 0 || !rig.LogIn(10000) || !rig.StartWorker()) {
        std::printf("login or worker start failed\n");
        return;
    }
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    const int glue = rig.Glue().AddStream(node, channel.channelNumber);
    std::vector<double> first, answer, close;
    int failed = 0;
    for (int i = 0; i < cycles; ++i) {
        rig.Glue().Reset(glue);
        const int64_t t0 = SteadyMicros();
        const uint32_t status = rig.Open(channel.channelId, 0, 0);
        const int64_t t1 = SteadyMicros();
        if (status != LIVE_OPEN_OK) {
            ++failed;
            Sleep(500);
            continue;
        }
        int64_t shown = 0;
        while ((shown = rig.Glue().FirstShownUs(glue)) == 0 && SteadyMicros() - t0 < 5000000)
            Sleep(1);
        if (shown != 0) {
            first.push_back(double(shown - t0) / 1000.0);
            answer.push_back(double(t1 - t0) / 1000.0);
        } else {
            ++failed;
        }
        Sleep(200); // a few pictures more, as a viewer would see
        const int64_t c0 = SteadyMicros();
        rig.Close(channel.channelId);
        close.push_back(double(SteadyMicros() - c0) / 1000.0);
        Sleep(300); // the device drops the stream before the next open
    }
    std::printf("cycles %d, failed %d\n", cycles, failed);
    std::printf("open -> first picture: median %.1f ms, p90 %.1f, worst %.1f, best %.1f\n",
                Median(first), Percentile(first, 90), Max(first),
                first.empty() ? 0 : *std::min_element(first.begin(), first.end()));
    std::printf("open -> answer: median %.1f ms, worst %.1f; close -> answer: median %.1f ms, "
                "worst %.1f\n",
                Median(answer), Max(answer), Median(close), Max(close));
}

// --- latency ------------------------------------------------------------------

void RunLatency(const Clips& clips, int background, int seconds) {
    std::printf("\n== latency: simulator queues a stamped D1 frame -> its picture presented "
                "(%d other D1 windows, %d s)\n",
                background, seconds);
    testing_support::TempDir dir;
    LocalDvr stamped(4, {clips.stamp[0]}, kD1Width, kD1Height);
    std::unique_ptr<LocalDvr> others;
    if (!stamped.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    if (background > 0) {
        others = std::make_unique<LocalDvr>(16, clips.d1, kD1Width, kD1Height);
        if (!others->server.Start()) {
            std::printf("simulator did not start\n");
            return;
        }
        others->device.Media().Start(others->server);
    }
    std::string error;
    LiveRig rig(dir.path(), RigLayout{kScreenWidth, kScreenHeight, LAYOUT_SPLIT_16, 16});
    if (!rig.Start(&error)) {
        std::printf("rig: %s\n", error.c_str());
        return;
    }
    const uint32_t node = rig.AddDvr(stamped.server.Port(), 4);
    const uint32_t otherNode = others ? rig.AddDvr(others->server.Port(), 16) : 0;
    if (node == 0 || !rig.LogIn(10000) || !rig.StartWorker()) {
        std::printf("login or worker start failed\n");
        return;
    }
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    rig.Glue().AddStream(node, channel.channelNumber);
    if (rig.Open(channel.channelId, 0, 0) != LIVE_OPEN_OK) {
        std::printf("open failed\n");
        return;
    }
    if (otherNode) {
        const auto list = rig.Channels(otherNode, uint32_t(background));
        for (size_t i = 0; i < list.size(); ++i) {
            rig.Glue().AddStream(otherNode, list[i].channelNumber);
            rig.Open(list[i].channelId, 0, uint32_t(i + 1));
        }
    }
    _display_port port{};
    if (!rig.PortOf(0, &port)) {
        std::printf("no port for window 0\n");
        return;
    }
    // Inside the port's one-pixel frame and the highlight.
    rig.Window().WatchStamp(port.x + 3, port.y + 3, port.width - 6, port.height - 6);

    // One frame per 40 ms tick: tick t sends the picture stamped t (t < 256).
    const int ticks = std::min(255, 25 + seconds * 25);
    constexpr int kWarmTicks = 25;
    std::vector<int64_t> sent(256, 0);
    auto next = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        stamped.device.Media().SetSource(true, {clips.stamp[size_t(t)]}, kD1Width, kD1Height);
        sent[size_t(t)] = SteadyMicros();
        stamped.device.Media().Tick(stamped.server);
        next += std::chrono::microseconds(dvrsim::DvrSimLiveMedia::kFramePeriodUs);
        std::this_thread::sleep_until(next);
    }
    Sleep(1000); // the last frames arrive
    rig.Window().StopWatching();
    std::vector<double> latency;
    std::set<int> seen;
    for (const auto& [code, when] : rig.Window().StampChanges()) {
        if (code < kWarmTicks || code >= ticks || sent[size_t(code)] == 0 ||
            when < sent[size_t(code)] || !seen.insert(code).second)
            continue;
        latency.push_back(double(when - sent[size_t(code)]) / 1000.0);
    }
    const int expected = ticks - kWarmTicks;
    std::printf("frames %d, presented %zu (dropped %llu by the worker)\n", expected, latency.size(),
                static_cast<unsigned long long>(rig.Worker().FramesDropped()));
    std::printf("latency: median %.1f ms, p95 %.1f, p99 %.1f, worst %.1f, best %.1f\n",
                Median(latency), Percentile(latency, 95), Percentile(latency, 99), Max(latency),
                latency.empty() ? 0 : *std::min_element(latency.begin(), latency.end()));
}

// --- callback to surface ------------------------------------------------------

// The engine's own part of the latency: the benchmark hands the stamped
// frames to the live worker's frame callback itself (a channel opened on a
// simulator that sends nothing), as the device library's delivery thread
// would, and times them to the window.
void RunCallbackLatency(const Clips& clips, int seconds) {
    std::printf("\n== latency: live worker callback -> picture presented (stamped D1, %d s)\n",
                seconds);
    testing_support::TempDir dir;
    LocalDvr silent(4, {clips.stamp[0]}, kD1Width, kD1Height);
    if (!silent.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    std::string error;
    LiveRig rig(dir.path(), RigLayout{kScreenWidth, kScreenHeight, LAYOUT_SPLIT_16, 16});
    if (!rig.Start(&error)) {
        std::printf("rig: %s\n", error.c_str());
        return;
    }
    const uint32_t node = rig.AddDvr(silent.server.Port(), 4);
    if (node == 0 || !rig.LogIn(10000) || !rig.StartWorker()) {
        std::printf("login or worker start failed\n");
        return;
    }
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    rig.Glue().AddStream(node, channel.channelNumber);
    if (rig.Open(channel.channelId, 0, 0) != LIVE_OPEN_OK) {
        std::printf("open failed\n");
        return;
    }
    const int32_t live = rig.Worker().LiveHandleOf(node, channel.channelNumber);
    _display_port port{};
    if (live <= 0 || !rig.PortOf(0, &port)) {
        std::printf("no live handle or port\n");
        return;
    }
    rig.Window().WatchStamp(port.x + 3, port.y + 3, port.width - 6, port.height - 6);
    const int ticks = std::min(255, 25 + seconds * 25);
    constexpr int kWarmTicks = 25;
    std::vector<int64_t> sent(256, 0);
    auto next = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        _sorvane_frame_info info{};
        info.width = kD1Width;
        info.height = kD1Height;
        info.keyFrame = 1;
        info.flags = 0x40; // main stream
        info.frameNumber = uint32_t(t);
        std::vector<uint8_t> frame;
        if (t == 0) {
            // The format frame: the bitmap header, then the first picture.
            const auto format = dvrsim::DvrSimLiveMedia::VideoFormat(kD1Width, kD1Height);
            frame.assign(format.begin(), format.end());
            info.frameType = 5;
        } else {
            info.frameType = 1;
        }
        frame.insert(frame.end(), clips.stamp[size_t(t)].bytes.begin(),
                     clips.stamp[size_t(t)].bytes.end());
        info.dataLength = uint32_t(frame.size());
        sent[size_t(t)] = SteadyMicros();
        CLiveWorker::OnStreamData(live, info, frame.data(), &rig.Worker());
        next += std::chrono::microseconds(dvrsim::DvrSimLiveMedia::kFramePeriodUs);
        std::this_thread::sleep_until(next);
    }
    Sleep(500);
    rig.Window().StopWatching();
    std::vector<double> latency;
    std::set<int> seen;
    for (const auto& [code, when] : rig.Window().StampChanges()) {
        if (code < kWarmTicks || code >= ticks || when < sent[size_t(code)] ||
            !seen.insert(code).second)
            continue;
        latency.push_back(double(when - sent[size_t(code)]) / 1000.0);
    }
    std::printf("frames %d, presented %zu\n", ticks - kWarmTicks, latency.size());
    std::printf("latency: median %.2f ms, p95 %.2f, p99 %.2f, worst %.2f, best %.2f\n",
                Median(latency), Percentile(latency, 95), Percentile(latency, 99), Max(latency),
                latency.empty() ? 0 : *std::min_element(latency.begin(), latency.end()));
}

// --- cpu ------------------------------------------------------------------------

struct CpuConfig {
    const char* name;
    int windows;
    uint32_t splitMode;
    uint32_t streamType; ///< 0 main (D1), 1 sub (CIF)
    int perDvr;          ///< channels opened on each of the four DVRs
};

void RunCpu(const Clips& clips, const SimProcess& sims, const CpuConfig& config, int seconds,
            double pureUsPerFrame, double interleavedUsPerFrame) {
    std::printf("\n== cpu: %d %s windows, %d s measured (after 3 s of warm-up)\n", config.windows,
                config.name, seconds);
    testing_support::TempDir dir;
    std::string error;
    LiveRig rig(dir.path(),
                RigLayout{kScreenWidth, kScreenHeight, config.splitMode, uint16_t(config.windows)});
    if (!rig.Start(&error)) {
        std::printf("rig: %s\n", error.c_str());
        return;
    }
    std::vector<uint32_t> nodes;
    for (uint16_t port : sims.Ports())
        nodes.push_back(rig.AddDvr(port, kSimChannels));
    if (!rig.LogIn(15000) || !rig.StartWorker()) {
        std::printf("login or worker start failed\n");
        return;
    }
    int opened = 0;
    for (int i = 0; i < config.windows; ++i) {
        const uint32_t node = nodes[size_t(i / config.perDvr) % nodes.size()];
        const ChannelRecord ch = rig.Channels(node, kSimChannels).at(size_t(i % config.perDvr));
        rig.Glue().AddStream(node, ch.channelNumber);
        if (rig.Open(ch.channelId, config.streamType, uint32_t(i)) == LIVE_OPEN_OK)
            ++opened;
    }
    _display_port port{};
    if (rig.PortOf(0, &port))
        std::printf("window 0: port %ux%u at (%u, %u) of the %dx%d video window\n", port.width,
                    port.height, port.x, port.y, kScreenWidth, kScreenHeight);
    Sleep(3000);
    const std::string loadBefore = LoadAverage();
    const int64_t wall0 = SteadyMicros(), cpu0 = ProcessCpuMicros();
    const uint64_t pictures0 = rig.Glue().Pictures();
    const uint64_t decoded0 = rig.Worker().FramesDecoded();
    const uint64_t dropped0 = rig.Worker().FramesDropped();
    const int64_t display0 = rig.Glue().DisplayCpuNanos();
    const uint64_t presents0 = rig.Window().Presents();
    const auto threads0 = ThreadCpuTable();
    rusage usage0{};
    getrusage(RUSAGE_SELF, &usage0);
    Sleep(int64_t(seconds) * 1000);
    const auto threads1 = ThreadCpuTable();
    rusage usage1{};
    getrusage(RUSAGE_SELF, &usage1);
    const int64_t wall1 = SteadyMicros(), cpu1 = ProcessCpuMicros();
    const uint64_t pictures = rig.Glue().Pictures() - pictures0;
    const uint64_t decoded = rig.Worker().FramesDecoded() - decoded0;
    const uint64_t dropped = rig.Worker().FramesDropped() - dropped0;
    const double displayMs = double(rig.Glue().DisplayCpuNanos() - display0) / 1e6;
    const uint64_t presents = rig.Window().Presents() - presents0;

    const double wallS = double(wall1 - wall0) / 1e6;
    const double cpuMs = double(cpu1 - cpu0) / 1000.0;
    const double pureMs = pureUsPerFrame * double(pictures) / 1000.0;
    const double expected = double(opened) * 25.0 * wallS;
    // Where the CPU went: Brenlow's decoding threads (decode, YUY2, and the
    // glue's Castrel calls measured inside them) against every other thread.
    const std::set<pid_t> decoding = rig.Glue().DecodingThreads();
    double decodingMs = 0, otherMs = 0;
    std::vector<std::pair<double, pid_t>> others;
    for (const auto& [tid, us1] : threads1) {
        const auto it = threads0.find(tid);
        const double ms = double(us1 - (it == threads0.end() ? 0 : it->second)) / 1000.0;
        if (decoding.count(tid))
            decodingMs += ms;
        else {
            otherMs += ms;
            others.emplace_back(ms, tid);
        }
    }
    std::sort(others.rbegin(), others.rend());
    std::printf("opened %d/%d, wall %.2f s (steady clock %.6f to %.6f s), load average %s -> %s\n",
                opened, config.windows, wallS, double(wall0) / 1e6, double(wall1) / 1e6,
                loadBefore.c_str(), LoadAverage().c_str());
    std::printf("frames: expected %.0f, handed to Brenlow %llu, dropped by the worker %llu, "
                "pictures shown %llu, presents %llu\n",
                expected, static_cast<unsigned long long>(decoded),
                static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(pictures),
                static_cast<unsigned long long>(presents));
    std::printf("engine CPU %.0f ms = %.1f %% of one core (%.1f us per picture)\n", cpuMs,
                100.0 * cpuMs / 1000.0 / wallS, pictures ? cpuMs * 1000.0 / double(pictures) : 0);
    std::printf("pure decode CPU of the same pictures %.0f ms (%.1f us per picture)\n", pureMs,
                pureUsPerFrame);
    std::printf("RATIO total / pure decode = %.2f (goal < 1.5)\n", pureMs > 0 ? cpuMs / pureMs : 0);
    const double interleavedMs = interleavedUsPerFrame * double(pictures) / 1000.0;
    std::printf("  against %d contexts decoding in turn on one thread (%.1f us per picture): "
                "%.2f\n",
                config.windows, interleavedUsPerFrame,
                interleavedMs > 0 ? cpuMs / interleavedMs : 0);
    std::printf("  Brenlow decoding threads (%zu): %.0f ms, of which Castrel calls in the glue "
                "%.0f ms\n",
                decoding.size(), decodingMs, displayMs);
    std::printf("  page faults %ld, context switches %ld voluntary, %ld involuntary\n",
                usage1.ru_minflt - usage0.ru_minflt, usage1.ru_nvcsw - usage0.ru_nvcsw,
                usage1.ru_nivcsw - usage0.ru_nivcsw);
    std::printf("  other threads (%zu): %.0f ms; busiest:", others.size(), otherMs);
    for (size_t i = 0; i < others.size() && i < 6; ++i)
        std::printf(" %.0f", others[i].first);
    std::printf(" ms\n");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 10;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::atoi(argv[i]) > 0)
            seconds = std::atoi(argv[i]);
        else
            only.insert(argv[i]);
    }
    auto wanted = [&](const char* part) { return only.empty() || only.count(part) != 0; };

    testing_support::TempDir media;
    // Logs and settings of the engine go to a folder of the run.
    testing_support::ProgramFolderScope folder;
    Clips clips;
    clips.d1 = MakeTestClip(media.path(), "d1.h264", kD1Width, kD1Height, 4, "2M", &clips.d1File);
    clips.cif =
        MakeTestClip(media.path(), "cif.h264", kCifWidth, kCifHeight, 4, "512k", &clips.cifFile);
    clips.stamp = MakeStampClip(media.path(), kD1Width, kD1Height);
    if (clips.d1.empty() || clips.cif.empty() || clips.stamp.size() < 256) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    std::printf("Machine: %ld cores (nproc), %s, load average %s\n", sysconf(_SC_NPROCESSORS_ONLN),
                CpuModel().c_str(), LoadAverage().c_str());
    std::printf("Clips: D1 %zu frames (2 Mbit/s CBR), CIF %zu frames (512 kbit/s CBR), testsrc, "
                "GOP 25, no B-frames\n",
                clips.d1.size(), clips.cif.size());

    // The simulators of the CPU runs are forked before this process starts a thread.
    SimProcess sims;
    const bool cpuD1 = wanted("cpu") || only.count("cpu-d1");
    const bool cpuCif = wanted("cpu") || only.count("cpu-cif");
    if ((cpuD1 || cpuCif) && !sims.Start(kSimDvrs, kSimChannels, {&clips.d1, kD1Width, kD1Height},
                                         {&clips.cif, kCifWidth, kCifHeight})) {
        std::fprintf(stderr, "the simulator process did not start\n");
        return 1;
    }

    if (wanted("open"))
        RunOpen(clips, 30);
    if (wanted("latency")) {
        RunLatency(clips, 0, 8);
        RunLatency(clips, 15, 8);
        RunCallbackLatency(clips, 8);
    }
    if (cpuD1 || cpuCif) {
        const PureDecodeCost d1 = PureDecode(clips.d1, 3.0);
        const PureDecodeCost cif = PureDecode(clips.cif, 3.0);
        const double d1Ffmpeg = FfmpegNullDecodeUsPerFrame(clips.d1File, clips.d1.size(), 20);
        const double cifFfmpeg = FfmpegNullDecodeUsPerFrame(clips.cifFile, clips.cif.size(), 50);
        std::printf("\n== pure decode, libavcodec thread_count=1: D1 %.1f us per picture (%llu "
                    "pictures), CIF %.1f us (%llu)\n",
                    d1.cpuUsPerFrame, static_cast<unsigned long long>(d1.frames), cif.cpuUsPerFrame,
                    static_cast<unsigned long long>(cif.frames));
        std::printf("   ffmpeg -threads 1 -f null (cross-check): D1 %.1f us, CIF %.1f us per "
                    "picture\n",
                    d1Ffmpeg, cifFfmpeg);
        const PureDecodeCost d1Many = PureDecode(clips.d1, 3.0, 16);
        const PureDecodeCost cifMany = PureDecode(clips.cif, 3.0, 64);
        std::printf("   16 D1 contexts in turn: %.1f us per picture; 64 CIF contexts in turn: %.1f "
                    "us\n",
                    d1Many.cpuUsPerFrame, cifMany.cpuUsPerFrame);
        if (cpuD1)
            RunCpu(clips, sims, {"D1", 16, LAYOUT_SPLIT_16, 0, 4}, seconds, d1.cpuUsPerFrame,
                   d1Many.cpuUsPerFrame);
        if (cpuCif)
            RunCpu(clips, sims, {"CIF", 64, LAYOUT_SPLIT_64, 1, 16}, seconds, cif.cpuUsPerFrame,
                   cifMany.cpuUsPerFrame);
        sims.Stop();
        std::printf("\nsimulator process: %llu video frames sent, %.1f s CPU (not counted)\n",
                    static_cast<unsigned long long>(sims.FramesSent()),
                    double(sims.ChildCpuMicros()) / 1e6);
    }
    return 0;
}
