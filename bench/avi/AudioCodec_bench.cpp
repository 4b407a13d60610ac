// Audio codec speed: voice-engine frames (320 samples, 40 ms) per second
// for each mode, and the exported G.711 and G.726 classes.
#include "CHisi_AudioCodec.h"
#include "halbrek/G711.h"
#include "halbrek/G726.h"
#include "media/VoiceEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Builds little-endian 16-bit PCM from two sines; the sum cannot exceed 6000 + 2000 = 8000, well
// inside the int16_t range, so no sample wraps.
std::vector<uint8_t> Speech(size_t samples) {
    std::vector<uint8_t> b(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        // The int16_t step is needed because converting a negative double straight to uint16_t is
        // undefined. A sample of -2 becomes 0xFFFE and is stored as FE, FF.
        const auto v =
            uint16_t(int16_t(6000 * std::sin(double(i) * 0.41) + 2000 * std::sin(double(i) * 1.3)));
        b[2 * i] = uint8_t(v);
        b[2 * i + 1] = uint8_t(v >> 8);
    }
    return b;
}

constexpr int kFramesPerCall = 5; // the 3200-byte talk block

void BM_VoiceEncode(benchmark::State& state) {
    const auto mode = static_cast<uint16_t>(state.range(0));
    CHisi_AudioCodec codec;
    codec.Init(mode);
    const auto pcm = Speech(320 * kFramesPerCall);
    // Room for five frames of the largest encoded size, so the same allocation serves each mode.
    std::vector<uint8_t> out(kFramesPerCall * kVoiceMaxEncodedFrameBytes);
    uint32_t len = 0;
    for (auto _ : state) {
        codec.Encode(pcm.data(), uint32_t(pcm.size()), out.data(), uint32_t(out.size()), &len);
        benchmark::DoNotOptimize(out.data());
    }
    // One call handles five frames, so 100 iterations count as 500 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFramesPerCall);
}

void BM_VoiceDecode(benchmark::State& state) {
    const auto mode = static_cast<uint16_t>(state.range(0));
    CHisi_AudioCodec enc, dec;
    enc.Init(mode);
    dec.Init(mode);
    const auto pcm = Speech(320 * kFramesPerCall);
    std::vector<uint8_t> coded(kFramesPerCall * kVoiceMaxEncodedFrameBytes), out(pcm.size());
    uint32_t codedLen = 0, len = 0;
    // Encoding happens once, outside the timed loop; codedLen, not the buffer's capacity, tells
    // the decoder how much to read.
    enc.Encode(pcm.data(), uint32_t(pcm.size()), coded.data(), uint32_t(coded.size()), &codedLen);
    for (auto _ : state) {
        dec.Decode(coded.data(), codedLen, out.data(), uint32_t(out.size()), &len);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFramesPerCall);
}

// DenseRange includes both ends, so modes 1 to 7 are run.
BENCHMARK(BM_VoiceEncode)->DenseRange(1, 7);
BENCHMARK(BM_VoiceDecode)->DenseRange(1, 7);

// Frames of 320 samples through the exported classes.
void BM_G711AlawDecode(benchmark::State& state) {
    std::vector<uint8_t> codes(320, 0xD5);
    std::vector<int16_t> out(320);
    for (auto _ : state) {
        G711::ALawDecode(out.data(), codes.data(), 320);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration decodes one frame, so iterations need no frame factor.
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_G711AlawDecode);

void BM_G726Encode(benchmark::State& state) {
    G726 g;
    g.SetLaw(G726::PCM16);
    g.SetRate(static_cast<G726::Rate>(state.range(0)));
    // Reset runs once, before timing, and the same coder object then serves the whole loop.
    g.Reset();
    const auto pcm = Speech(320);
    std::vector<uint8_t> out(400);
    for (auto _ : state) {
        // The length is in bytes: 320 samples make 640.
        g.Encode(out.data(), 0, pcm.data(), uint32_t(pcm.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_G726Encode)->DenseRange(2, 5);

} // namespace
