#pragma once
// What the runs of bench_workers share: the clips, the sizes, a simulated DVR
// in this process, the statistics, and the runs themselves.
#include "SimProcess.h"

#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "H264Frames.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace workers_bench {

constexpr int32_t kD1Width = 704, kD1Height = 576;
constexpr int32_t kCifWidth = 352, kCifHeight = 288;
constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kSimDvrs = 4;
constexpr int kSimChannels = 16;

struct Clips {
    std::vector<dvrsim::H264Frame> d1, cif, stamp;
    std::filesystem::path d1File, cifFile;
};

double Percentile(std::vector<double> v, double p);
double Median(const std::vector<double>& v);
double Max(const std::vector<double>& v);
double Min(const std::vector<double>& v);
std::string CpuModel();
std::string LoadAverage();
void Sleep(int64_t ms);

/** A simulated DVR in this process (for the latencies). */
struct LocalDvr {
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    LocalDvr(int channels, const std::vector<dvrsim::H264Frame>& main, int32_t w, int32_t h);
    ~LocalDvr();
};

/** Open / close cycles of one D1 channel: BUS_MSG_LIVE_OPEN to the first picture. */
void RunOpen(const Clips& clips, int cycles);
/** Stamped D1 frames from the simulator to the surface, beside `background` other windows. */
void RunLatency(const Clips& clips, int background, int seconds);
/** Stamped D1 frames handed to the live worker's callback, to the surface. */
void RunCallbackLatency(const Clips& clips, int seconds);

struct CpuConfig {
    const char* name;
    int windows;
    uint32_t splitMode;
    uint32_t streamType; ///< 0 main (D1), 1 sub (CIF)
    int perDvr;          ///< channels opened on each of the four DVRs
};
/** The references the engine's CPU is divided by. */
struct CpuReferences {
    double hotUs = 0;         ///< one context decoding the clip in a hot loop
    double interleavedUs = 0; ///< as many contexts in turn on one thread
    double pacedUs = 0;       ///< as many contexts paced at 25 fps on Brenlow's pool size
};
/** Many windows from the simulator process: engine CPU against the decode references.
 *  Returns the engine's CPU per picture shown (us), 0 when the rig failed. */
double RunCpu(const Clips& clips, const SimProcess& sims, const CpuConfig& config, int seconds,
              const CpuReferences& references);
/** Heap of the engine with many windows, beside the heap of as many paced contexts. */
void RunMemory(const Clips& clips, const SimProcess& sims, const CpuConfig& config);
/** Worker threads Brenlow starts here: the processors of the affinity mask. */
int BrenlowWorkers();

} // namespace workers_bench
