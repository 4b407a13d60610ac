// Download throughput from the simulated DVR on loopback (simulator in this
// process, so CPU figures include it) and the CPU that the live recorder
// spends per recorded channel. Prints one line per figure.
#include "CDeviceManager.h"
#include "CDownloadManager.h"
#include "CLiveRecorder.h"
#include "DvrRecordItems.h"
#include "DvrSimRecordStore.h"
#include "DvrSimStreamer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// Adds user and system time of the whole process when given RUSAGE_SELF, so work done on other
// threads counts too. Callers subtract two readings.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
// Steady clock seconds with an arbitrary origin: only the difference of two readings means
// anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Moves each frame's bytes out of the synthetic clip instead of copying them, keeping the key
// flag.
std::vector<dvrsim::H264Frame> Frames(size_t bytesPerFrame) {
    auto synthetic = dvrsim::DvrSimStreamer::Synthetic(50, bytesPerFrame, 25);
    std::vector<dvrsim::H264Frame> frames;
    for (auto& f : synthetic)
        frames.push_back({std::move(f.bytes), f.key});
    return frames;
}

// Records a synthetic clip in the simulator, fetches the same time range through the download
// manager into an AVI file, and reports size against wall and CPU time.
void BenchDownload(const std::filesystem::path& folder, uint32_t seconds, size_t frameBytes) {
    // The server points at the device and the store is built on both, so this declaration order
    // lets them be destroyed in reverse, users first.
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server(&device);
    dvrsim::DvrSimRecordStore store(server, device);
    if (!server.Start()) {
        std::printf("download: simulator did not start\n");
        return;
    }
    store.SetWindow(256);
    const uint32_t t0 = 1367661600;
    dvrsim::SimRecording r;
    r.channel = 0;
    r.start = t0;
    r.end = t0 + seconds;
    r.frames = Frames(frameBytes);
    r.audioTag = 1;
    store.Add(r);
    CStreamBufferManager streams;
    CDeviceManager devices(streams);
    devices.StartTransport();
    devices.SetConnectTime(2000, 1);
    const int32_t login = devices.Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    CDownloadManager download(LookupIn(devices), streams);
    const _zr_time_ from = dvr::SecondsToTime(t0), to = dvr::SecondsToTime(t0 + seconds);
    const std::string path = (folder / "download.avi").string();
    const double cpu0 = CpuSeconds(RUSAGE_SELF), wall0 = Now();
    const int32_t h = download.GetFileByTime(login, 0, &from, &to, path.c_str());
    // A handle of 0 or less skips the wait. The sleep keeps polling from inflating the CPU figure,
    // at the price of about 5 ms of resolution in the wall time.
    while (h > 0 && download.GetDownloadPos(h) != 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopping comes before the clocks are read and the file is measured, so its cost is part of
    // the result.
    download.StopGetFile(h);
    const double wall = Now() - wall0, cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    const double mb = double(std::filesystem::file_size(path)) / 1e6;
    std::printf("download: %u s of %zu-byte frames at 25 fps with PCM audio: %.1f MB in %.2f s = "
                "%.1f MB/s, %.0fx real time; CPU %.2f s (library and simulator)\n",
                seconds, frameBytes, mb, wall, mb / wall, seconds / wall, cpu);
    devices.StopAll();
    server.Stop();
}

// Feeds frames straight into the recorder, with no network and no pacing, so the CPU figure covers
// the recorder and this loop alone.
void BenchRecording(const std::filesystem::path& folder, uint32_t channels, uint32_t seconds,
                    size_t frameBytes) {
    CLiveRecorder recorder;
    const std::string dir = folder.string() + "/";
    const auto frames = Frames(frameBytes);
    // A 40-byte BITMAPINFOHEADER in little-endian order: its own size, width 704, height 576, and
    // the codec tag at offset 16.
    const std::vector<uint8_t> video = [] {
        std::vector<uint8_t> f(40, 0);
        halbrek::PutLe32(f.data(), 40);
        halbrek::PutLe32(f.data() + 4, 704);
        halbrek::PutLe32(f.data() + 8, 576);
        std::memcpy(f.data() + 16, "H264", 4);
        return f;
    }();
    const auto alaw = dvrsim::SimAudioFormat(6);
    // One block accompanies each 40 ms video frame: 320 one-byte samples 25 times a second make
    // 8000 samples a second.
    const std::vector<uint8_t> audio(320, 0xD5);
    for (uint32_t c = 0; c < channels; ++c)
        recorder.StartLiveRecord(1, c, 0, 0, 600, dir.c_str(), "bench");
    const uint64_t t0 = 1367661600000000ull;
    auto offer = [&](uint32_t c, uint32_t type, uint64_t t, bool key, const uint8_t* data,
                     uint32_t n) {
        _sorvane_frame_info info{};
        info.deviceHandle = 1;
        info.channel = c;
        info.frameType = type;
        info.dataLength = n;
        info.keyFrame = key;
        info.timeUs = t;
        recorder.OnLiveRecord(info, data);
    };
    // Both formats go in ahead of the first frame, and before the CPU reading, so setup is not
    // measured.
    for (uint32_t c = 0; c < channels; ++c) {
        offer(c, kFrameTypeVideoFormat, t0, false, video.data(), 40);
        offer(c, kFrameTypeAudioFormat, t0, false, alaw.data(), 18);
    }
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    for (uint32_t i = 0; i < seconds * 25; ++i) {
        // Frames are 40000 us apart, so i = 25 lands exactly one second after t0. The cast keeps
        // the product from wrapping at 32 bits on long runs.
        const uint64_t t = t0 + uint64_t(i) * 40000;
        const auto& f = frames[i % frames.size()];
        for (uint32_t c = 0; c < channels; ++c) {
            offer(c, kFrameTypeVideo, t, f.key, f.bytes.data(), uint32_t(f.bytes.size()));
            offer(c, kFrameTypeAudio, t, false, audio.data(), uint32_t(audio.size()));
        }
    }
    // Stopping falls inside the measured span, so the cost of ending the recordings is included.
    for (uint32_t c = 0; c < channels; ++c)
        recorder.StopLiveRecord(0, c, 1);
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    // Dividing by channel-seconds gives the share of one core: 0.96 s of CPU over 16 x 60 = 960
    // channel-seconds prints 0.100%.
    std::printf("live recording: %u channels x %u s of %zu-byte frames at 25 fps with A-law: "
                "CPU %.3f s = %.3f%% of a core per recorded channel\n",
                channels, seconds, frameBytes, cpu, 100.0 * cpu / (double(channels) * seconds));
}

} // namespace

int main() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/bench-records-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made)
        return 1;
    const std::filesystem::path folder(made);
    BenchDownload(folder, 300, 10000); // about 2 Mbit/s
    BenchDownload(folder, 120, 20000); // about 4 Mbit/s
    BenchRecording(folder, 16, 60, 10000);
    std::filesystem::remove_all(folder);
    return 0;
}
