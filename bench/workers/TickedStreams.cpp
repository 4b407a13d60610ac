/*
 * Decodes one clip on up to 16 threads at once, each with its own decoder and fed one unit per 40
 * ms tick, and averages the threads' CPU time over the pictures they decoded. The threads share
 * the padded units and one framebuffer without a lock, because each writes only inside its own
 * port. Decoders are opened before the first thread starts and freed after the last is joined.
 */
#include "TickedStreams.h"

#include "Image.h"
#include "PictureScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace workers_bench {
namespace {

int64_t ThreadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Points into the decoder's own planes without copying, so the view must not outlive the frame's
// unref. Strides come from linesize because decoder rows may be padded beyond the width.
castrel::PlanarView ViewOf(const AVFrame& f) {
    return {f.data[0],     f.data[1], f.data[2], f.linesize[0], f.linesize[1],
            f.linesize[2], f.width,   f.height,  f.width,       f.height};
}

} // namespace

TickedCost RunTicked(const std::vector<dvrsim::H264Frame>& clip, int streams, TickedWork work,
                     bool inPhase, int32_t portW, int32_t portH, double seconds) {
    TickedCost cost;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    // The framebuffer holds 4 x 4 ports; a stream 16 would begin at row 1097, below its 1080 rows.
    streams = std::clamp(streams, 0, 16);
    if (!codec || clip.empty() || streams == 0)
        return cost;
    // libavcodec may read past a packet's end, so each unit gets zeroed padding, which the packet
    // size leaves out.
    std::vector<std::vector<uint8_t>> units;
    for (const auto& f : clip) {
        std::vector<uint8_t> u(f.bytes.begin(), f.bytes.end());
        u.resize(f.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        units.push_back(std::move(u));
    }
    // Window k of the 16 split: 480x270 at (480 * (k % 4), 270 * (k / 4)),
    // the picture below its 16-row strip, inside its 1-pixel border.
    castrel::Image frame;
    frame.Resize(1920, 1080);
    // The first second is not counted: 2 seconds asked make 25 + 50 = 75 ticks.
    constexpr int kPeriodUs = 40000, kWarmTicks = 25;
    const int ticks = kWarmTicks + static_cast<int>(seconds * 25);
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    // Opened as the live path opens them (platform/media/H264Decoder.cpp).
    std::vector<AVCodecContext*> contexts;
    bool opened = true;
    for (int k = 0; k < streams && opened; ++k) {
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (c) {
            // One thread keeps the decoding on the stream's own thread, the only one whose CPU
            // clock is read.
            c->thread_count = 1;
            c->flags |= AV_CODEC_FLAG_LOW_DELAY;
            // Stored before the open, so that a context that fails to open is freed too.
            contexts.push_back(c);
        }
        opened = c && avcodec_open2(c, codec, nullptr) >= 0;
    }
    std::atomic<int64_t> cpuNs{0};
    std::atomic<uint64_t> pictures{0};
    auto stream = [&](int k) {
        AVCodecContext* c = contexts[size_t(k)];
        AVPacket* packet = av_packet_alloc();
        AVFrame* picture = av_frame_alloc();
        // Stream 5 starts at row 287, column 481. The limits 478 and 252 keep a larger port size
        // from reaching its neighbours.
        const castrel::PixelTarget port{frame.pixels.data() + size_t(k / 4 * 270 + 17) * 1920 +
                                            size_t(k % 4 * 480 + 1),
                                        1920, std::min(portW, 478), std::min(portH, 252)};
        // Spread over the period, stream 4 of 16 runs 10000 microseconds after stream 0.
        const int offsetUs = inPhase ? 0 : kPeriodUs * k / streams;
        int64_t mine = 0;
        uint64_t shown = 0;
        for (int t = 0; t < ticks && packet && picture; ++t) {
            // Deadlines count from the common start, so a late tick does not shift the later ones.
            std::this_thread::sleep_until(start +
                                          std::chrono::microseconds(kPeriodUs * t + offsetUs));
            const int64_t cpu0 = ThreadNanos();
            auto& unit = units[size_t(t) % clip.size()];
            packet->data = unit.data();
            packet->size = int(clip[size_t(t) % clip.size()].bytes.size());
            if (avcodec_send_packet(c, packet) == 0)
                while (avcodec_receive_frame(c, picture) == 0) {
                    // Fill writes as many pixels as the port holds but reads no picture, which
                    // separates the cost of the writes from that of the scaling.
                    if (work == TickedWork::Planar)
                        castrel::ScalePlanar(ViewOf(*picture), {}, port);
                    else if (work == TickedWork::Fill)
                        for (int32_t y = 0; y < port.height; ++y)
                            std::fill_n(port.Row(y), port.width, uint32_t(0xFF000000u | t));
                    ++shown;
                    av_frame_unref(picture);
                }
            // Warm-up pictures are dropped along with their CPU time, so both totals cover the
            // same ticks.
            if (t >= kWarmTicks)
                mine += ThreadNanos() - cpu0;
            else
                shown = 0;
        }
        cpuNs += mine;
        pictures += shown;
        if (packet)
            packet->data = nullptr;
        av_packet_free(&packet);
        av_frame_free(&picture);
    };
    if (opened) {
        std::vector<std::thread> pool;
        for (int k = 0; k < streams; ++k)
            pool.emplace_back(stream, k);
        for (auto& t : pool)
            t.join();
    }
    for (AVCodecContext* c : contexts)
        avcodec_free_context(&c);
    cost.pictures = pictures.load();
    cost.usPerPicture = cost.pictures ? double(cpuNs.load()) / 1000.0 / double(cost.pictures) : 0;
    return cost;
}

} // namespace workers_bench
