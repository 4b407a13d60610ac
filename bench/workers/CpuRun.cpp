// The CPU run of bench_workers: many live windows from the simulator
// process, the engine's CPU against libavcodec's decode of the same pictures,
// and which threads used it.
#include "BenchRuns.h"
#include "LiveRig.h"
#include "PureDecode.h"
#include "ThreadCpu.h"

#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace workers_bench {

// --- cpu ------------------------------------------------------------------------

int BrenlowWorkers() {
    // Counts the processors this thread may run on, not those installed, so a run under taskset
    // reports the smaller number. If the mask cannot be read the answer is 1, which keeps it
    // usable as a thread count.
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&mask));
}

namespace {

// The rig with the configuration's windows open on the simulators' DVRs; the
// number opened, or -1 when the rig did not come up.
int OpenWindows(LiveRig& rig, const SimProcess& sims, const CpuConfig& config) {
    // Windows fill one DVR before moving to the next. With perDvr = 4 and four nodes, window 6
    // takes node 6 / 4 = 1 and channel 6 % 4 = 2; window 16 wraps round to node 0 again. perDvr
    // must not be 0, and at() throws if a DVR lists fewer channels than the configuration asks
    // for.
    std::vector<LiveRig::DvrAt> dvrs;
    for (uint16_t port : sims.Ports())
        dvrs.push_back({port, kSimChannels});
    std::vector<uint32_t> nodes;
    if (!rig.BringUp(dvrs, 15000, &nodes))
        return -1;
    int opened = 0;
    for (int i = 0; i < config.windows; ++i) {
        const uint32_t node = nodes[size_t(i / config.perDvr) % nodes.size()];
        const ChannelRecord ch = rig.Channels(node, kSimChannels).at(size_t(i % config.perDvr));
        // The stream is registered with the glue before it is opened, so the glue already knows it
        // when the first picture comes.
        rig.Glue().AddStream(node, ch.channelNumber);
        if (rig.Open(ch.channelId, config.streamType, uint32_t(i)) == LIVE_OPEN_OK)
            ++opened;
    }
    // May be lower than config.windows, since a refused open is skipped and the others go on.
    // Callers treat only a negative number as failure.
    return opened;
}

// The video window has the same size in every configuration; only the split and the number of
// ports change, so more windows mean smaller pictures.
RigLayout LayoutOf(const CpuConfig& config) {
    return RigLayout{kScreenWidth, kScreenHeight, config.splitMode, uint16_t(config.windows)};
}

} // namespace

double RunCpu(const Clips& clips, const SimProcess& sims, const CpuConfig& config, int seconds,
              const CpuReferences& references) {
    // Takes every counter once after the warm-up and once after the measured time, and works with
    // the differences only. What the rig spent on login and opening therefore stays out of the
    // figures. Returns 0 when the rig does not come up, and also when no picture was shown.
    std::printf("\n== cpu: %d %s windows, %d s measured (after 3 s of warm-up)\n", config.windows,
                config.name, seconds);
    // Declared before the rig so that the folder is removed only after the rig has been destroyed.
    testing_support::TempDir dir;
    LiveRig rig(dir.path(), LayoutOf(config));
    const int opened = OpenWindows(rig, sims, config);
    if (opened < 0)
        return 0;
    _display_port port{};
    if (rig.PortOf(0, &port))
        std::printf("window 0: port %ux%u at (%u, %u) of the %dx%d video window\n", port.width,
                    port.height, port.x, port.y, kScreenWidth, kScreenHeight);
    Sleep(3000);
    const std::string loadBefore = LoadAverage();
    // The wall time is measured rather than taken from seconds, because reading the thread tables
    // and a late wake-up both lengthen the interval. The process clock covers the same stretch, so
    // their quotient stays meaningful.
    const int64_t wall0 = SteadyMicros(), cpu0 = ProcessCpuMicros();
    const uint64_t pictures0 = rig.Glue().Pictures();
    const uint64_t decoded0 = rig.Worker().FramesDecoded();
    const uint64_t dropped0 = rig.Worker().FramesDropped();
    const int64_t display0 = rig.Glue().DisplayCpuNanos();
    const uint64_t presents0 = rig.Window().Presents();
    const uint64_t moves0 = rig.Glue().ThreadChanges();
    // CPU and switches are kept per thread id, so that the total can later be split between
    // decoding threads and the rest.
    const auto threads0 = ThreadCpuTable();
    const auto switches0 = ThreadSwitchTable();
    rusage usage0{};
    getrusage(RUSAGE_SELF, &usage0);
    Sleep(int64_t(seconds) * 1000);
    const auto threads1 = ThreadCpuTable();
    const auto switches1 = ThreadSwitchTable();
    rusage usage1{};
    getrusage(RUSAGE_SELF, &usage1);
    const int64_t wall1 = SteadyMicros(), cpu1 = ProcessCpuMicros();
    const uint64_t pictures = rig.Glue().Pictures() - pictures0;
    const uint64_t decoded = rig.Worker().FramesDecoded() - decoded0;
    const uint64_t dropped = rig.Worker().FramesDropped() - dropped0;
    const double displayMs = double(rig.Glue().DisplayCpuNanos() - display0) / 1e6;
    const uint64_t presents = rig.Window().Presents() - presents0;
    const uint64_t moves = rig.Glue().ThreadChanges() - moves0;

    const double wallS = double(wall1 - wall0) / 1e6;
    const double cpuMs = double(cpu1 - cpu0) / 1000.0;
    // The CPU the hot loop would need for as many pictures as were really shown: at 2000 us each,
    // 1000 pictures make 2000 ms.
    const double pureMs = references.hotUs * double(pictures) / 1000.0;
    // Counts the windows that opened, not those asked for: 16 windows over 10 s should bring 16 *
    // 25 * 10 = 4000 frames.
    const double expected = double(opened) * 25.0 * wallS;
    // Where the CPU went: Brenlow's decoding threads (decode, YUY2, and the
    // glue's Castrel calls measured inside them) against every other thread.
    const std::set<pid_t> decoding = rig.Glue().DecodingThreads();
    double decodingMs = 0, otherMs = 0;
    std::vector<std::pair<double, pid_t>> others;
    // A thread missing from the first table started during the measurement, so its whole CPU time
    // counts. A thread that ended before the second table is in neither sum, so the two sums can
    // come to less than the process total.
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
    // Reverse iterators sort in descending order, which puts the busiest thread first.
    std::sort(others.rbegin(), others.rend());
    std::printf("opened %d/%d, wall %.2f s (steady clock %.6f to %.6f s), load average %s -> %s\n",
                opened, config.windows, wallS, double(wall0) / 1e6, double(wall1) / 1e6,
                loadBefore.c_str(), LoadAverage().c_str());
    std::printf("frames: expected %.0f, handed to Brenlow %llu, dropped by the worker %llu, "
                "pictures shown %llu, presents %llu\n",
                expected, static_cast<unsigned long long>(decoded),
                static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(pictures),
                static_cast<unsigned long long>(presents));
    // CPU time over wall time, so the figure passes 100 % when several cores work: 15000 ms of CPU
    // in 10 s is 150 %.
    std::printf("engine CPU %.0f ms = %.1f %% of one core (%.1f us per picture)\n", cpuMs,
                100.0 * cpuMs / 1000.0 / wallS, pictures ? cpuMs * 1000.0 / double(pictures) : 0);
    // Zero pictures give 0 here instead of a division by zero; this is also the value returned.
    const double perPicture = pictures ? cpuMs * 1000.0 / double(pictures) : 0;
    // The main result. The reference contexts are paced at the same 25 fps on as many threads, so
    // both sides pay for waking up between pictures, which the hot loop below does not.
    std::printf("RATIO against %d contexts paced at 25 fps on %d threads (%.1f us per picture): "
                "%.2f (goal <= 1.25)\n",
                config.windows, BrenlowWorkers(), references.pacedUs,
                references.pacedUs > 0 ? perPicture / references.pacedUs : 0);
    std::printf("  against one context in a hot loop (%.1f us per picture): %.2f\n",
                references.hotUs, pureMs > 0 ? cpuMs / pureMs : 0);
    std::printf("  against %d contexts decoding in turn on one thread (%.1f us per picture): "
                "%.2f\n",
                config.windows, references.interleavedUs,
                references.interleavedUs > 0 ? perPicture / references.interleavedUs : 0);
    // The Castrel time is already contained in the decoding threads' time and must not be added to
    // it.
    std::printf("  Brenlow decoding threads (%zu): %.0f ms, of which Castrel calls in the glue "
                "%.0f ms\n",
                decoding.size(), decodingMs, displayMs);
    std::printf("  pictures decoded on another thread than their stream's previous one: %llu "
                "(%.0f %%)\n",
                static_cast<unsigned long long>(moves),
                pictures ? 100.0 * double(moves) / double(pictures) : 0);
    // These come from getrusage and cover the whole process, including threads that have ended;
    // the per-thread switch counts further down do not. The page faults are the minor ones, served
    // without disk access.
    const long voluntary = usage1.ru_nvcsw - usage0.ru_nvcsw;
    const long involuntary = usage1.ru_nivcsw - usage0.ru_nivcsw;
    std::printf("  page faults %ld, context switches %ld voluntary, %ld involuntary: %.2f per "
                "picture (goal <= 3)\n",
                usage1.ru_minflt - usage0.ru_minflt, voluntary, involuntary,
                pictures ? double(voluntary + involuntary) / double(pictures) : 0);
    std::printf("  other threads (%zu): %.0f ms; busiest:", others.size(), otherMs);
    for (size_t i = 0; i < others.size() && i < 6; ++i)
        std::printf(" %.0f", others[i].first);
    std::printf(" ms\n");
    // Where the wake-ups are: per picture, Brenlow's threads together, then
    // the other threads that switch most (with their CPU).
    double decodingSwitches = 0;
    // Holds switches per picture rather than raw counts. With no picture at all the divisor is 1,
    // and the raw counts are printed.
    std::vector<std::pair<double, pid_t>> switchers;
    for (const auto& [tid, n1] : switches1) {
        const auto it = switches0.find(tid);
        const double n = double(n1 - (it == switches0.end() ? 0 : it->second)) /
                         double(std::max<uint64_t>(pictures, 1));
        if (decoding.count(tid))
            decodingSwitches += n;
        else
            switchers.emplace_back(n, tid);
    }
    std::sort(switchers.rbegin(), switchers.rend());
    std::printf("  context switches per picture: Brenlow's threads %.2f; others:",
                decodingSwitches);
    for (size_t i = 0; i < switchers.size() && i < 6; ++i) {
        // The switch and CPU tables are read one after the other, so a thread can be in one and
        // not in the other. Without a CPU entry at the end it shows 0 ms; without one at the start
        // its full time counts.
        const auto cpu1 = threads1.find(switchers[i].second);
        const auto cpu0 = threads0.find(switchers[i].second);
        const double ms =
            cpu1 == threads1.end()
                ? 0
                : double(cpu1->second - (cpu0 == threads0.end() ? 0 : cpu0->second)) / 1000.0;
        std::printf(" %.2f (%.0f ms)", switchers[i].first, ms);
    }
    std::printf("\n");
    return perPicture;
}

} // namespace workers_bench

namespace workers_bench {

namespace {

// Resident bytes of the process now (VmRSS).
int64_t ResidentBytes() {
    // Only the VmRSS line makes sscanf return 1, and the blank in the format also matches the tab
    // in the file. The kernel gives kB, hence the factor 1024. The result is 0 if the file does
    // not open or has no such line.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024;
}

} // namespace

// Measures the engine first and bare decoder contexts second, then subtracts to show what the
// engine itself costs. Both must decode the same kind of clip with the same number of contexts, or
// the difference means nothing.
void RunMemory(const Clips& clips, const SimProcess& sims, const CpuConfig& config) {
    std::printf("\n== memory: %d %s windows (one malloc arena)\n", config.windows, config.name);
    const double mib = 1024.0 * 1024.0;
    // Taken before the rig exists, so the loaded clips and anything else the benchmark already
    // holds are left out.
    const int64_t heap0 = HeapInUse();
    const int64_t resident0 = ResidentBytes();
    int64_t heap = 0, resident = 0;
    int opened = 0;
    {
        // The inner block ends the rig's life before the contexts are measured, so the two never
        // share the heap.
        testing_support::TempDir dir;
        LiveRig rig(dir.path(), LayoutOf(config));
        opened = OpenWindows(rig, sims, config);
        if (opened < 0)
            return;
        // Gives every window time to get its first pictures, since buffers that grow with use are
        // not there right after the open.
        Sleep(3000);
        heap = HeapInUse() - heap0;
        resident = ResidentBytes() - resident0;
    }
    // The contexts alone, after the engine is gone (its freed memory does not
    // count in the heap in use).
    const std::vector<dvrsim::H264Frame>& clip = config.streamType == 0 ? clips.d1 : clips.cif;
    const PacedDecodeCost contexts = PacedDecode(clip, config.windows, BrenlowWorkers(), 2.0);
    // The parts whose size follows from the code: the live ring of the device
    // library, Brenlow's frame slots (address space: only the bytes of the
    // largest frame each slot held are touched) and Castrel's framebuffer.
    // Castrel scales every picture straight into the framebuffer, so its ports
    // keep no scaled pictures, and the window paints from it, keeping no copy.
    const double ring = 4194304 / mib;
    // Three slots of 1 MiB for each worker: 8 workers give 24 MiB.
    const double slots = BrenlowWorkers() * 3.0 * 1048576 / mib;
    // Four bytes per pixel: 1920 * 1080 * 4 = 8294400 bytes, about 7.9 MiB.
    const double frame = double(kScreenWidth) * kScreenHeight * 4 / mib;
    const double codecs = double(contexts.heapBytes) / mib;
    std::printf("opened %d/%d; engine heap %.1f MiB, resident %.1f MiB, of which:\n", opened,
                config.windows, double(heap) / mib, double(resident) / mib);
    std::printf(
        "  libavcodec contexts (as many paced contexts alone): %.1f MiB (%.2f per window)\n",
        codecs, codecs / config.windows);
    std::printf("  Halbrek live ring %.1f MiB, Brenlow frame slots %.1f MiB of heap, framebuffer "
                "%.1f MiB (the ports keep no scaled pictures, the window no copy)\n",
                ring, slots, frame);
    // What is left after the measured contexts and the three calculated parts. An error in any of
    // those shows up here, so a part whose size changes in the code must be changed above as well.
    std::printf("  the rest of the heap (decoded pictures kept for redraws, texts, device "
                "libraries, tree, bus): %.1f MiB\n",
                double(heap) / mib - codecs - ring - slots - frame);
    // The contexts' heap is taken off both the heap and the resident figure. The divisor is the
    // number of windows really opened, at least 1 so that a run with none does not divide by zero.
    std::printf("  beyond libavcodec's contexts, per window: heap %.2f MiB, resident %.2f MiB "
                "(goal <= %s)\n",
                (double(heap) / mib - codecs) / std::max(1, opened),
                (double(resident) / mib - codecs) / std::max(1, opened),
                config.streamType == 0 ? "4 MiB for D1" : "1.5 MiB for CIF");
}

} // namespace workers_bench
