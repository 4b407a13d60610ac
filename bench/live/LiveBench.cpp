// Live delivery benchmark: D1 channels (704x576, 25 fps, about 2 Mbit/s of
// H.264 made by ffmpeg/libx264) streamed in real time by simulated DVRs on
// loopback (16 channels per DVR) through transport, session, stream 0 and the
// live delivery thread to the live callbacks.
//
// Per channel count it reports the frames delivered against those sent, how
// late frames were against their frame time (lateness = (callback time -
// frame time) minus the channel's best such value; a channel is real time
// when no frame is later than 40 ms and none is lost), its percentiles, and
// the time from the simulator queuing a frame on its socket to the callback.
//
// Usage: bench_live [seconds per run, default 5] [channel counts...]
#include "CDeviceManager.h"
#include "CLiveManager.h"
#include "DvrSimLiveDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChannelsPerDvr = 16;

int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Sample {
    int64_t callbackUs; // steady clock
    int64_t queuedUs;   // steady clock, from the simulator (carried words)
    uint64_t frameUs;   // frame time (local time line)
    uint32_t number;    // frame number within the stream: gaps are lost frames
};

struct Collector {
    std::mutex lock;
    std::atomic<bool> measuring{false};
    int64_t windowStart = 0, windowEnd = INT64_MAX; // queued times counted
    std::vector<std::vector<Sample>> perChannel;    // index = live slot
    std::vector<int32_t> handles;

    static void Callback(int32_t live, _sorvane_frame_info info, uint8_t*, void* user) {
        auto* self = static_cast<Collector*>(user);
        if (info.frameType != kFrameTypeVideo || !self->measuring.load())
            return;
        const int64_t now = SteadyMicros();
        const int64_t queued = int64_t(uint64_t(info.carried1) | uint64_t(info.carried2) << 32);
        // Called on the one delivery thread: the lock only guards against the
        // reader at the end of a run.
        std::lock_guard<std::mutex> guard(self->lock);
        for (size_t i = 0; i < self->handles.size(); ++i)
            if (self->handles[i] == live) {
                self->perChannel[i].push_back({now, queued, info.timeUs, info.frameNumber});
                return;
            }
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
    return v[i];
}

std::vector<dvrsim::H264Frame> MakeClip(const std::filesystem::path& dir) {
    const auto file = dir / "d1.h264";
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=704x576:rate=25 -t 4 "
        "-c:v libx264 -bf 0 -g 25 -b:v 2M -maxrate 2M -bufsize 1M "
        "-x264-params repeat-headers=1:nal-hrd=cbr -f h264 -y '" +
        file.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file.string());
}

struct RunResult {
    int channels = 0;
    uint64_t sent = 0, delivered = 0, dropped = 0, lost = 0;
    double lateP50 = 0, lateP90 = 0, lateP99 = 0, lateMax = 0;
    double latencyP50 = 0, latencyP99 = 0, latencyMax = 0;
    int realTimeChannels = 0;
};

RunResult Run(int channels, int seconds, const std::vector<dvrsim::H264Frame>& clip) {
    RunResult result;
    result.channels = channels;
    const int dvrCount = (channels + kChannelsPerDvr - 1) / kChannelsPerDvr;
    std::vector<std::unique_ptr<dvrsim::DvrSimLiveDevice>> devices;
    std::vector<std::unique_ptr<dvrsim::DvrSimServer>> servers;
    for (int d = 0; d < dvrCount; ++d) {
        auto device = std::make_unique<dvrsim::DvrSimLiveDevice>();
        dvrsim::Bytes info(296, 0);
        info[0] = kChannelsPerDvr;
        info[28] = kChannelsPerDvr;
        device->SetDeviceInfo(info);
        device->Media().SetSource(true, clip, 704, 576);
        device->Media().SetChannelOffset(7); // key frames of the channels spread out
        auto server = std::make_unique<dvrsim::DvrSimServer>(device.get());
        if (!server->Start())
            return result;
        devices.push_back(std::move(device));
        servers.push_back(std::move(server));
    }
    CStreamBufferManager streams;
    CDeviceManager manager(streams);
    CLiveManager live;
    Collector collector;
    collector.perChannel.resize(size_t(channels));
    manager.StartTransport();
    manager.SetConnectTime(2000, 1);
    live.Init(manager, streams);
    live.StartThread();
    std::vector<int32_t> handles;
    for (int d = 0; d < dvrCount; ++d) {
        const int32_t device =
            manager.Login("127.0.0.1", servers[size_t(d)]->Port(), "admin", "secret", nullptr);
        if (device <= 0) {
            std::fprintf(stderr, "login failed\n");
            return result;
        }
        for (int c = 0; c < kChannelsPerDvr && int(handles.size()) < channels; ++c) {
            const _sorvane_clientinfo client{uint32_t(c), 0, 0};
            handles.push_back(live.LivePlay(device, client, &Collector::Callback, &collector));
        }
    }
    {
        std::lock_guard<std::mutex> guard(collector.lock);
        collector.handles = handles;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // subscriptions arrive
    for (int d = 0; d < dvrCount; ++d)
        devices[size_t(d)]->Media().Start(*servers[size_t(d)]);
    std::this_thread::sleep_for(std::chrono::seconds(1)); // warm-up: gates, first pacing
    uint64_t sentBefore = 0;
    for (auto& device : devices)
        sentBefore += device->Media().VideoFramesSent();
    collector.windowStart = SteadyMicros();
    collector.measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    collector.windowEnd = SteadyMicros();
    uint64_t sentAfter = 0;
    for (auto& device : devices)
        sentAfter += device->Media().VideoFramesSent();
    // Frames sent in the window arrive up to the delivery delay later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    collector.measuring = false;
    for (auto& device : devices)
        device->Media().Stop();
    result.sent = sentAfter - sentBefore;
    result.dropped = streams.DroppedFrames(kStreamLive);

    std::vector<double> late, latency;
    {
        std::lock_guard<std::mutex> guard(collector.lock);
        for (auto& samples : collector.perChannel) {
            // Only frames queued by the simulator inside the window.
            std::erase_if(samples, [&](const Sample& s) {
                return s.queuedUs < collector.windowStart || s.queuedUs >= collector.windowEnd;
            });
        }
        for (const auto& samples : collector.perChannel) {
            result.delivered += samples.size();
            if (samples.empty())
                continue;
            int64_t best = INT64_MAX;
            for (const Sample& s : samples)
                best = std::min(best, s.callbackUs - int64_t(s.frameUs));
            double worst = 0;
            for (const Sample& s : samples) {
                const double l = double(s.callbackUs - int64_t(s.frameUs) - best) / 1000.0;
                late.push_back(l);
                latency.push_back(double(s.callbackUs - s.queuedUs) / 1000.0);
                worst = std::max(worst, l);
            }
            uint64_t lost = 0;
            for (size_t i = 1; i < samples.size(); ++i)
                lost += samples[i].number - samples[i - 1].number - 1;
            result.lost += lost;
            // Real time: nothing later than 40 ms and no frame lost.
            if (worst <= 40.0 && lost == 0)
                result.realTimeChannels++;
        }
    }
    result.lateP50 = Percentile(late, 50);
    result.lateP90 = Percentile(late, 90);
    result.lateP99 = Percentile(late, 99);
    result.lateMax = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    result.latencyP50 = Percentile(latency, 50);
    result.latencyP99 = Percentile(latency, 99);
    result.latencyMax = latency.empty() ? 0 : *std::max_element(latency.begin(), latency.end());

    live.StopThread();
    manager.StopAll();
    live.RemoveStreams();
    for (auto& server : servers)
        server->Stop();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1, 4, 8, 16, 32, 48, 64};
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_live_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto clip = MakeClip(dir);
    std::filesystem::remove_all(dir);
    if (clip.empty()) {
        std::fprintf(stderr, "ffmpeg with libx264 is needed to make the D1 clip\n");
        return 1;
    }
    size_t bytes = 0;
    for (const auto& f : clip)
        bytes += f.bytes.size();
    std::printf("D1 clip: %zu frames, %.2f Mbit/s at 25 fps\n", clip.size(),
                double(bytes) * 8 * 25 / double(clip.size()) / 1e6);
    std::printf(
        "%8s %9s %9s %5s %7s %9s | late ms p50 %6s %6s %7s | queue->callback ms p50 %6s %7s\n",
        "channels", "sent", "delivered", "lost", "dropped", "realtime", "p90", "p99", "max", "p99",
        "max");
    for (const int n : counts) {
        const RunResult r = Run(n, seconds, clip);
        std::printf("%8d %9llu %9llu %5llu %7llu %5d/%-3d | %15.1f %6.1f %6.1f %7.1f | %23.1f "
                    "%6.1f %7.1f\n",
                    r.channels, (unsigned long long)r.sent, (unsigned long long)r.delivered,
                    (unsigned long long)r.lost, (unsigned long long)r.dropped, r.realTimeChannels,
                    r.channels, r.lateP50, r.lateP90, r.lateP99, r.lateMax, r.latencyP50,
                    r.latencyP99, r.latencyMax);
        std::fflush(stdout);
    }
    return 0;
}
