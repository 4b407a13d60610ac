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
//           system) over a fixed wall time, per picture, against the same
//           pictures decoded by as many libavcodec contexts paced at 25 fps
//           on a pool of as many threads as Brenlow starts, measured just
//           before and just after the engine's run (goal: at most 1.25);
//           the hot-loop and in-turn references are printed beside it, and
//           the context switches per picture (goal: at most 3);
//  memory   the engine's heap and resident memory with those windows, beside
//           the heap of as many paced contexts alone (memory-d1, memory-cif
//           one configuration per process; run alone: it keeps malloc to one
//           arena).
//  The latency run also times the live worker's callback to the surface
//  (the engine's own part), handing it the stamped frames itself.
//
// Usage: bench_workers [seconds of each CPU run, default 10]
//                      [open|latency|cpu|cpu-d1|cpu-cif|memory|memory-d1|memory-cif ...]
//                      (default: all but memory)
#include "BenchClips.h"
#include "BenchRuns.h"
#include "PureDecode.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <fennick/Fennick.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <set>
#include <string>
#include <unistd.h>

using namespace workers_bench;

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 10;
    std::set<std::string> only;
    bool haveSeconds = false;
    for (int i = 1; i < argc; ++i) {
        // The first number is the seconds (bench/run.sh hands every program the same arguments).
        if (std::atoi(argv[i]) > 0) {
            if (!haveSeconds)
                seconds = std::atoi(argv[i]);
            haveSeconds = true;
        } else {
            only.insert(argv[i]);
        }
    }
    auto wanted = [&](const char* part) { return only.empty() || only.count(part) != 0; };
    // malloc's count of the heap in use covers one arena: the memory run keeps
    // every thread on it (set before any thread starts).
    const bool memoryD1 = only.count("memory") != 0 || only.count("memory-d1") != 0;
    const bool memoryCif = only.count("memory") != 0 || only.count("memory-cif") != 0;
    const bool memory = memoryD1 || memoryCif;
    if (memory)
        mallopt(M_ARENA_MAX, 1);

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
    if ((cpuD1 || cpuCif || memory) &&
        !sims.Start(kSimDvrs, kSimChannels, {&clips.d1, kD1Width, kD1Height},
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
    const CpuConfig d1Windows{"D1", 16, LAYOUT_SPLIT_16, 0, 4};
    const CpuConfig cifWindows{"CIF", 64, LAYOUT_SPLIT_64, 1, 16};
    if (memoryD1)
        RunMemory(clips, sims, d1Windows);
    if (memoryCif)
        RunMemory(clips, sims, cifWindows);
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
        // The paced reference right before and right after the engine's run,
        // so that both sides see the same machine; their mean is the reference.
        auto paced = [&](const CpuConfig& c, const std::vector<dvrsim::H264Frame>& clip,
                         const char* when) {
            const PacedDecodeCost p = PacedDecode(clip, c.windows, BrenlowWorkers(), seconds);
            std::printf("\n== paced reference %s: %d %s contexts at 25 fps on %d threads: %.1f us "
                        "per picture (%llu pictures), %.2f context switches per picture, %.0f %% "
                        "late, load average %s\n",
                        when, c.windows, c.name, BrenlowWorkers(), p.cpuUsPerFrame,
                        static_cast<unsigned long long>(p.frames), p.switchesPerFrame,
                        100.0 * p.late, LoadAverage().c_str());
            return p.cpuUsPerFrame;
        };
        auto measure = [&](const CpuConfig& c, const std::vector<dvrsim::H264Frame>& clip,
                           const PureDecodeCost& hot, const PureDecodeCost& many) {
            const double before = paced(c, clip, "before");
            CpuReferences refs{hot.cpuUsPerFrame, many.cpuUsPerFrame, before};
            const double engine = RunCpu(clips, sims, c, seconds, refs);
            const double after = paced(c, clip, "after");
            const double mean = (before + after) / 2;
            std::printf("RATIO %d %s: engine %.1f us per picture / paced reference %.1f (mean of "
                        "%.1f before and %.1f after) = %.2f (goal <= 1.25)\n",
                        c.windows, c.name, engine, mean, before, after,
                        mean > 0 ? engine / mean : 0);
        };
        if (cpuD1)
            measure(d1Windows, clips.d1, d1, d1Many);
        if (cpuCif)
            measure(cifWindows, clips.cif, cif, cifMany);
    }
    if (cpuD1 || cpuCif || memory) {
        sims.Stop();
        std::printf("\nsimulator process: %llu video frames sent, %.1f s CPU (not counted)\n",
                    static_cast<unsigned long long>(sims.FramesSent()),
                    double(sims.ChildCpuMicros()) / 1e6);
    }
    return 0;
}
