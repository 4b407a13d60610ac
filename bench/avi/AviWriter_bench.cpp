// AVI writer throughput: MB/s of frame data into a file in the temporary
// folder, and write system calls per video frame.
#include "media/avi/CAVIWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> VideoFormat(uint32_t w, uint32_t h) {
    std::vector<uint8_t> f(40, 0);
    f[0] = 40;
    for (int i = 0; i < 4; ++i) {
        f[4 + i] = uint8_t(w >> (8 * i));
        f[8 + i] = uint8_t(h >> (8 * i));
    }
    f[12] = 1;
    f[14] = 24;
    f[16] = 'H', f[17] = '2', f[18] = '6', f[19] = '4';
    return f;
}

const std::vector<uint8_t> kPcm8k = {1,    0, 1, 0, 0x40, 0x1F, 0, 0, 0x80,
                                     0x3E, 0, 0, 2, 0,    16,   0, 0, 0};

// One file of `frames` video frames (key frame every 25) of `frameBytes`
// each, with 40 ms of PCM audio per frame when withAudio is set.
void BM_AviWrite(benchmark::State& state) {
    const auto frameBytes = static_cast<uint32_t>(state.range(0));
    const bool withAudio = state.range(1) != 0;
    const int frames = 500;
    const auto path = (std::filesystem::temp_directory_path() /
                       ("orvo-bench-" + std::to_string(::getpid()) + ".avi"))
                          .string();
    std::vector<uint8_t> video(frameBytes, 0x5A), audio(640, 0);
    const auto format = VideoFormat(704, 576);
    uint64_t bytes = 0, calls = 0, videoFrames = 0;
    for (auto _ : state) {
        CAVIWriter w;
        w.Open(path, format,
               withAudio ? std::span<const uint8_t>(kPcm8k) : std::span<const uint8_t>{}, true);
        for (int i = 0; i < frames; ++i) {
            w.WriteFrame(video.data(), frameBytes, uint64_t(i), 1, i % 25 == 0);
            bytes += frameBytes;
            if (withAudio) {
                w.WriteFrame(audio.data(), 640, 0, 0, 0);
                bytes += 640;
            }
        }
        w.Close();
        calls += w.WriteCalls();
        videoFrames += frames;
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["write_calls_per_frame"] = double(calls) / double(videoFrames);
}
// 2 Mbit/s D1 (about 10 KB a frame), a 40 KB frame, and 100 KB key-frame sizes
// that go straight to the file.
BENCHMARK(BM_AviWrite)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({40000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
