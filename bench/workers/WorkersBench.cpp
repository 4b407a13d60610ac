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
//  The latency run also times the live worker's callback to the surface
//  (the engine's own part), handing it the stamped frames itself.
//
// Usage: bench_workers [seconds of each CPU run, default 10]
//                      [open|latency|cpu|cpu-d1|cpu-cif ...] (default: all)
#include "BenchClips.h"
#include "BenchRuns.h"
#include "PureDecode.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <fennick/Fennick.h>

#include <cstdio>
#include <cstdlib>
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
