// Camera live path through Sorvane against the camera simulator on loopback:
//  1. latency from the simulator's send schedule to the program's callback,
//     next to the buffering the pacing prescribes (its queue depth x frame time);
//  2. heap memory of a full camera live queue (300 frames) per frame size;
//  3. CPU of 16 camera streams at 25 frames per second (simulator included).
#include "CIPCSorvane.h"
#include "CIpcSimulator.h"
#include "SorvaneDevices.h"
#include "sorvane/Sorvane.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFrameBytes = 2000; // a sub-stream picture
constexpr int kFps = 25;

// Each picture carries its own index in its first two bytes, low byte first, so the callbacks can
// tell which frame they hold: frame 300 starts with 0x2C, 0x01. Two bytes limit count to 65536
// distinct frames. Type 1 comes once in 25 frames, which is once a second at kFps.
std::vector<ipcsim::SimFrame> Frames(int count) {
    std::vector<ipcsim::SimFrame> frames;
    for (int i = 0; i < count; ++i) {
        ipcsim::SimFrame f;
        f.type = i % 25 == 0 ? 1 : 2;
        f.data.assign(kFrameBytes, uint8_t(i));
        f.data[0] = uint8_t(i & 0xFF);
        f.data[1] = uint8_t(i >> 8);
        frames.push_back(std::move(f));
    }
    return frames;
}

/** Bits per second that make the simulator send kFps frames a second. */
uint64_t RateFor25() {
    // With the figures above this is 25 * (2000 + 32 + 24) * 8 = 411200 bits per second. A change
    // of kFrameBytes carries through, so the frame rate stays the same.
    return uint64_t(kFps) * (kFrameBytes + 32 + 24) * 8;
}

// Filled by the callbacks while the benchmark thread waits. count is atomic so that it can be
// polled without the lock; the list at needs the lock while frames still arrive.
struct Arrivals {
    std::mutex lock;
    std::vector<std::pair<int, Clock::time_point>> at;
    std::atomic<uint64_t> count{0};
};

// When Pemtrix handed each frame (by the simulator's index) to the camera object.
std::mutex g_inLock;
// One slot for each value a two-byte index can take, so the lookup needs no range check.
std::vector<Clock::time_point> g_in(65536);

// Stamps the frame, then passes it on unchanged, so the camera object's queue and pacing work as
// usual. user must be the CIPCSorvane object, because OnLiveFrame receives it as its own.
void OnPemtrixFrame(int32_t zero, int32_t channel, const uint8_t* frame, int32_t length,
                    void* user) {
    // The index sits behind the 32 bytes that precede the picture, so a frame needs at least 34
    // bytes to have one.
    if (length >= 34) {
        std::lock_guard<std::mutex> lock(g_inLock);
        g_in[frame[32] | frame[33] << 8] = Clock::now();
    }
    CIPCSorvane::OnLiveFrame(zero, channel, frame, length, user);
}

void OnFrame(int32_t, _sorvane_frame_info info, uint8_t* data, void* user) {
    auto* a = static_cast<Arrivals*>(user);
    // Counts each callback before the type check, so count can be higher than the number of
    // entries in at.
    a->count++;
    if (info.frameType != kFrameTypeVideo && info.frameType != kFrameTypeVideoFormat)
        return;
    // In a video format frame the picture starts 40 bytes in, and the index with it.
    const uint8_t* p = info.frameType == kFrameTypeVideoFormat ? data + 40 : data;
    std::lock_guard<std::mutex> lock(a->lock);
    a->at.emplace_back(p[0] | p[1] << 8, Clock::now());
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Plays 500 numbered frames through the camera object and matches the two time stamps of each by
// index. The queue depth is sampled meanwhile, so that the wait the pacing causes can be told
// apart from the rest.
void Latency() {
    ipcsim::CIpcSimulator sim;
    sim.Start();
    const int kCount = 500; // 20 s of video
    sim.SetFrames(Frames(kCount));
    sim.SetLiveRate(RateFor25());
    const int32_t device = SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindCamera);
    const int32_t login =
        SORVANE::SORVANE_Login(device, "127.0.0.1", sim.Port(), "a", "b", nullptr);
    // The concrete class is needed for LiveQueueDepth and as the user pointer of OnPemtrixFrame.
    // This shared pointer also keeps the object alive until the function returns, past the
    // destruction of its handle.
    auto camera = std::dynamic_pointer_cast<CIPCSorvane>(SorvaneDevice(device));
    Arrivals arrivals;
    _sorvane_clientinfo client{0, 1, 0};
    const Clock::time_point t0 = Clock::now();
    SORVANE::SORVANE_LivePlay(device, login, &client, &OnFrame, &arrivals);
    // Time stamps at the hand-over from Pemtrix, then the camera object's own copy.
    kv_net_registerChannelStreamCallback(login, 0, &OnPemtrixFrame, camera.get());
    std::vector<size_t> depths;
    // The 40 s limit is twice the length of the video, so lost frames end the wait instead of
    // blocking the run.
    while (arrivals.count.load() < uint64_t(kCount) &&
           Clock::now() - t0 < std::chrono::seconds(40)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        depths.push_back(camera->LiveQueueDepth());
    }
    SORVANE::SORVANE_StopLivePlay(device, login);
    SORVANE::SORVANE_Logout(device, login);
    SORVANE::SORVANE_DestoryDeviceHandle(device);
    sim.Stop();

    // Latency of frame i: from Pemtrix's hand-over (the simulator's frame on
    // loopback) to the program's callback.
    std::vector<double> lat;
    // Reads the list without its lock, so this must stay after the stop and logout above. Frame 0
    // is skipped: a frame handed over before OnPemtrixFrame was registered has no stamp, and an
    // empty slot would give a huge latency.
    for (const auto& [i, at] : arrivals.at)
        if (i > 0)
            lat.push_back(Seconds(at - g_in[i]) * 1000.0);
    std::sort(lat.begin(), lat.end());
    // Drops the first 50 samples, 5 s at one per 100 ms, while the queue settles. The min keeps
    // the iterator in range after a short run; steady is then empty and the depth counts as 0.
    std::vector<size_t> steady(depths.begin() + std::min<size_t>(depths.size(), 50), depths.end());
    std::sort(steady.begin(), steady.end());
    const double depth = steady.empty() ? 0 : double(steady[steady.size() / 2]);
    if (lat.empty())
        return;
    std::printf("latency (ms): min %.1f median %.1f p95 %.1f max %.1f over %zu frames\n",
                lat.front(), lat[lat.size() / 2], lat[lat.size() * 95 / 100], lat.back(),
                lat.size());
    // One queued frame stands for 1000 / 25 = 40 ms, so a depth of 8 is reported as 320 ms.
    std::printf("steady queue depth (median after 5 s): %.0f frames = %.0f ms of buffering\n",
                depth, depth * 1000.0 / kFps);
    std::printf("latency beyond the buffering (median): %.1f ms\n",
                lat[lat.size() / 2] - depth * 1000.0 / kFps);
}

void QueueMemory() {
    for (size_t bytes : {500u, 2000u, 20000u, 100000u}) {
        CIPCSorvane camera; // not logged in: no pacing thread takes frames out
        std::vector<uint8_t> frame(32 + bytes, 0);
        // The picture length goes into bytes 4 to 6, low byte first: 100000 becomes 0xA0, 0x86,
        // 0x01.
        frame[4] = uint8_t(bytes);
        frame[5] = uint8_t(bytes >> 8);
        frame[6] = uint8_t(bytes >> 16);
        frame[13] = 2;
        // Taken after the camera and the source frame are allocated, so the difference shows only
        // what queueing adds.
        const size_t before = mallinfo2().uordblks;
        for (size_t i = 0; i < kSorvaneMaxLiveQueue; ++i)
            CIPCSorvane::OnLiveFrame(0, 0, frame.data(), int32_t(frame.size()), &camera);
        const size_t after = mallinfo2().uordblks;
        // The division assumes that the queue kept all the frames, which is why the loop stops
        // exactly at its limit. Taking frame.size() off leaves the bookkeeping, since that size
        // already includes the 32 bytes before the picture.
        const double perFrame = double(after - before) / kSorvaneMaxLiveQueue;
        std::printf("queue of %zu frames of %zu bytes: %.2f MB, %.0f bytes per frame "
                    "(%.0f over the frame)\n",
                    kSorvaneMaxLiveQueue, bytes, double(after - before) / 1e6, perFrame,
                    perFrame - double(frame.size()));
    }
}

// User and kernel time of all threads in the process, which is why the simulator's share is in the
// result.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void SixteenStreams(bool sorvane) {
    constexpr int kStreams = 16;
    constexpr int kSeconds = 10;
    ipcsim::CIpcSimulator sim;
    sim.Start();
    // 50 frames are 2 s of video; the loop setting repeats them for the whole measurement.
    sim.SetFrames(Frames(50));
    sim.SetLiveLoop(true);
    sim.SetLiveRate(RateFor25());
    std::vector<int32_t> devices, logins;
    // Held by pointer because the callbacks keep each address while the vector grows, and a mutex
    // cannot be moved.
    std::vector<std::unique_ptr<Arrivals>> arrivals;
    for (int i = 0; i < kStreams; ++i) {
        devices.push_back(SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindCamera));
        logins.push_back(
            SORVANE::SORVANE_Login(devices.back(), "127.0.0.1", sim.Port(), "a", "b", nullptr));
        arrivals.push_back(std::make_unique<Arrivals>());
    }
    // Read after all logins, so that only starting and running the streams is measured.
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kStreams; ++i) {
        _sorvane_clientinfo client{0, 1, 0};
        if (sorvane) {
            SORVANE::SORVANE_LivePlay(devices[i], logins[i], &client, &OnFrame, arrivals[i].get());
        } else {
            // The same streams straight from Pemtrix, without Sorvane's queue and pacing.
            kv_net_openChannelStream(logins[i], 0, KV_TRANSPORT_TCP, 1, 0);
            // Registered between open and start, so that a receiver is in place before the first
            // frame is asked for.
            kv_net_registerChannelStreamCallback(
                logins[i], 0,
                [](int32_t, int32_t, const uint8_t*, int32_t, void* user) {
                    static_cast<Arrivals*>(user)->count++;
                },
                arrivals[i].get());
            kv_net_startChannelStream(logins[i], 0, 0, 1);
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    // CPU, wall time and frame counts are all taken before the streams are closed, which keeps the
    // teardown out. At full rate the counts come to 16 * 25 = 400 frames per second.
    const double cpu = CpuSeconds() - cpu0;
    const double wall = Seconds(Clock::now() - t0);
    uint64_t frames = 0;
    for (auto& a : arrivals)
        frames += a->count.load();
    for (int i = 0; i < kStreams; ++i) {
        if (sorvane)
            SORVANE::SORVANE_StopLivePlay(devices[i], logins[i]);
        else
            kv_net_closeChannelStream(logins[i], 0, 1, 0);
        SORVANE::SORVANE_Logout(devices[i], logins[i]);
        SORVANE::SORVANE_DestoryDeviceHandle(devices[i]);
    }
    sim.Stop();
    // The CPU time is summed over threads, so 2 s used in 10 s gives 20 %, and several busy cores
    // can exceed 100 %.
    std::printf("16 streams %s: %.1f %% of one core over %.1f s, %.1f frames/s delivered "
                "(simulator included)\n",
                sorvane ? "through Sorvane" : "straight from Pemtrix", 100.0 * cpu / wall, wall,
                frames / wall);
}

} // namespace

int main() {
    // Has to precede all three measurements, since even the direct streams log in through Sorvane;
    // the cleanup follows once their handles are destroyed.
    SORVANE::SORVANE_Init();
    std::printf("IPC buffer time 300 ms, %d frames/s of %zu bytes\n", kFps, kFrameBytes);
    Latency();
    QueueMemory();
    SixteenStreams(false);
    SixteenStreams(true);
    SORVANE::SORVANE_Cleanup();
    return 0;
}
