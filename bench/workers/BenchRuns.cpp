/*
 * Gives the runs their statistics, a few facts about the machine read from /proc, and a simulated
 * DVR. The statistics return 0 for an empty sample, so a run in which nothing succeeded still
 * prints its lines.
 */
#include "BenchRuns.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace workers_bench {

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The index is rounded down and capped at the last element: of 4 values the 50th percentile is
    // v[2], the upper middle one, and of 10 values the 95th is v[9].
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
double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Only prepares the device; the caller starts the server and, where frames should flow by
// themselves, the media.
LocalDvr::LocalDvr(int channels, const std::vector<dvrsim::H264Frame>& main, int32_t w, int32_t h) {
    device.SetCredentials("admin", "secret");
    dvrsim::Bytes info(296, 0);
    info[0] = uint8_t(channels);
    info[28] = uint8_t(channels);
    device.SetDeviceInfo(info);
    device.Media().SetSource(true, main, uint32_t(w), uint32_t(h));
    device.Media().SetChannelOffset(7);
}

LocalDvr::~LocalDvr() {
    // The media sends through the server, so it stops first.
    device.Media().Stop();
    server.Stop();
}

} // namespace workers_bench
