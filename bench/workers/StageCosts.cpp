// The pixel stages of the live path in isolation, per picture, on the
// pictures of the benchmark's clips (25 distinct pictures in turn, so the
// caches hold what they would for a few windows): libavcodec's decode, then
// what the engine does to each picture (Brenlow's YUY2 packing, Castrel's
// copy of the picture, its conversion and scaling to the port, its copy into
// the framebuffer), the planar path that replaces the first three (Castrel
// scaling straight from the decoder's planes), and libswscale doing the same
// conversions for comparison. Port sizes are those of window 0 of a 1920x1080 video window
// in the 16 and 64 split (bench_workers prints them). Last, 16 D1 streams
// decoded on threads of their own at 25 fps, with and without the planar
// path's pixel work, their pictures arriving together or spread out.
//
// Usage: bench_workers_stages [milliseconds per figure, default 1000]
#include "H264Frames.h"
#include "Image.h"
#include "PictureConvert.h"
#include "PictureScaler.h"
#include "TempDir.h"
#include "TickedStreams.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

int64_t ThreadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

/** CPU microseconds per call of fn(i) (i counts up), over at least ms of CPU. */
double Time(int64_t ms, const std::function<void(size_t)>& fn) {
    fn(0); // warm
    const int64_t start = ThreadNanos();
    size_t calls = 0;
    while (ThreadNanos() - start < ms * 1000000)
        for (int k = 0; k < 10; ++k)
            fn(calls++);
    return double(ThreadNanos() - start) / 1000.0 / double(calls);
}

/** CPU microseconds per call of fn(i) alone, each call after prepare(i) (not
 *  counted), over at least ms of counted CPU. */
double TimeAfter(int64_t ms, const std::function<void(size_t)>& prepare,
                 const std::function<void(size_t)>& fn) {
    prepare(0);
    fn(0); // warm
    int64_t counted = 0;
    size_t calls = 0;
    while (counted < ms * 1000000) {
        prepare(calls);
        const int64_t start = ThreadNanos();
        fn(calls++);
        counted += ThreadNanos() - start;
    }
    return double(counted) / 1000.0 / double(calls);
}

/** Reads `bytes` of its own, so that what a call wrote and read before has left
 *  this core's own caches (not the shared one), as a live window's picture and
 *  port have after its decoder's other streams ran. */
class CacheSweep {
public:
    explicit CacheSweep(size_t bytes) : m_bytes(bytes / sizeof(uint64_t), 1) {}
    void operator()() {
        uint64_t sum = 0;
        for (size_t i = 0; i < m_bytes.size(); i += 8) // one read per 64-byte line
            sum += m_bytes[i];
        m_sink = m_sink + sum;
    }

private:
    std::vector<uint64_t> m_bytes;
    volatile uint64_t m_sink = 0;
};

struct Planar {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
};

std::vector<dvrsim::H264Frame> MakeClip(const std::filesystem::path& dir, int w, int h,
                                        const char* rate) {
    const auto file = dir / "clip.h264";
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
        std::to_string(h) + ":rate=25 -t 4 -c:v libx264 -bf 0 -g 25 -b:v " + rate + " -maxrate " +
        rate + " -bufsize " + rate +
        " -x264-params repeat-headers=1:nal-hrd=cbr -pix_fmt yuv420p -f h264 -y '" + file.string() +
        "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file.string());
}

struct Decoded {
    double decodeUs = 0;
    std::vector<Planar> pictures;
};

Decoded DecodeAll(const std::vector<dvrsim::H264Frame>& clip, int64_t ms) {
    Decoded out;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(c, codec, nullptr) < 0)
        return out;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<std::vector<uint8_t>> units;
    for (const auto& f : clip) {
        std::vector<uint8_t> u(f.bytes.begin(), f.bytes.end());
        u.resize(f.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        units.push_back(std::move(u));
    }
    size_t pictures = 0;
    auto decode = [&](size_t i) {
        const size_t at = i % clip.size();
        packet->data = units[at].data();
        packet->size = int(clip[at].bytes.size());
        if (avcodec_send_packet(c, packet) < 0)
            return;
        while (avcodec_receive_frame(c, frame) == 0) {
            if (out.pictures.size() < 25) {
                Planar p;
                p.width = frame->width;
                p.height = frame->height;
                for (int plane = 0; plane < 3; ++plane) {
                    const int w = plane ? p.width / 2 : p.width,
                              h = plane ? p.height / 2 : p.height;
                    auto& dst = plane == 0 ? p.y : plane == 1 ? p.u : p.v;
                    dst.resize(size_t(w) * h);
                    for (int row = 0; row < h; ++row)
                        std::memcpy(&dst[size_t(row) * w],
                                    frame->data[plane] + size_t(row) * frame->linesize[plane],
                                    size_t(w));
                }
                out.pictures.push_back(std::move(p));
            }
            ++pictures;
            av_frame_unref(frame);
        }
    };
    // Whole passes of the clip: it starts with a key frame.
    const int64_t start = ThreadNanos();
    size_t i = 0;
    do {
        for (size_t k = 0; k < clip.size(); ++k)
            decode(i++);
    } while (ThreadNanos() - start < ms * 1000000);
    out.decodeUs = double(ThreadNanos() - start) / 1000.0 / double(pictures ? pictures : 1);
    packet->data = nullptr;
    packet->size = 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return out;
}

void Report(const char* name, const std::vector<dvrsim::H264Frame>& clip, int portW, int portH,
            int64_t ms) {
    const Decoded d = DecodeAll(clip, ms);
    if (d.pictures.empty()) {
        std::printf("%s: decode failed\n", name);
        return;
    }
    const int w = d.pictures[0].width, h = d.pictures[0].height;
    const size_t n = d.pictures.size();
    const size_t yuy2Bytes = size_t(w) * h * 2;
    std::vector<std::vector<uint8_t>> yuy2(n, std::vector<uint8_t>(yuy2Bytes));
    auto planar = [&](size_t i) {
        const Planar& p = d.pictures[i % n];
        brenlow::PlanarPicture pic;
        pic.y = p.y.data();
        pic.u = p.u.data();
        pic.v = p.v.data();
        pic.width = uint32_t(p.width);
        pic.height = uint32_t(p.height);
        pic.lumaStride = uint32_t(p.width);
        pic.uStride = pic.vStride = uint32_t(p.width / 2);
        return pic;
    };
    for (size_t i = 0; i < n; ++i)
        brenlow::PackYuy2(planar(i), uint32_t(w), uint32_t(h), yuy2[i].data());

    const double pack = Time(ms, [&](size_t i) {
        brenlow::PackYuy2(planar(i), uint32_t(w), uint32_t(h), yuy2[i % n].data());
    });
    // Brenlow allocates each picture's buffer afresh (as CH264Decode::Decode does).
    const double packAlloc = Time(ms, [&](size_t i) {
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(yuy2Bytes + 1);
        buffer[yuy2Bytes] = 0;
        brenlow::PackYuy2(planar(i), uint32_t(w), uint32_t(h), buffer.get());
    });
    std::vector<uint8_t> copy(yuy2Bytes);
    const double copyUs =
        Time(ms, [&](size_t i) { std::memcpy(copy.data(), yuy2[i % n].data(), yuy2Bytes); });
    DISPLAY_VIDEO_FORMAT format{};
    format.biSize = kDisplayVideoFormatSize;
    format.biWidth = w;
    format.biHeight = h;
    format.biPlanes = 1;
    format.biBitCount = 16;
    format.biCompression = DISPLAY_FOURCC_YUY2;
    format.biSizeImage = uint32_t(yuy2Bytes);
    castrel::Image scaled;
    scaled.Reshape(portW, portH);
    const double scale =
        Time(ms, [&](size_t i) { castrel::ScalePicture(yuy2[i % n].data(), format, {}, scaled); });
    // The planar path: Castrel scales from the decoder's planes, packing only
    // the rows and columns it shows (no whole-picture packing, no copy).
    const double scalePlanes = Time(ms, [&](size_t i) {
        const Planar& p = d.pictures[i % n];
        const castrel::PlanarView view{p.y.data(), p.u.data(), p.v.data(), w, w / 2,
                                       w / 2,      w,          h,          w, h};
        castrel::ScalePlanar(view, {}, scaled);
    });
    // The same, as live: into the port's rectangle of a 1920x1080 framebuffer,
    // the 16 ports in turn, with the picture and the port out of this core's
    // own caches (swept with 3 times its L2 cache, 2 MiB on the recorded
    // machine; the shared cache still holds them).
    castrel::Image frame;
    frame.Resize(1920, 1080);
    CacheSweep sweep(6u << 20);
    const double scalePlanesCold = TimeAfter(
        ms, [&](size_t) { sweep(); },
        [&](size_t i) {
            const Planar& p = d.pictures[i % n];
            const castrel::PlanarView view{p.y.data(), p.u.data(), p.v.data(), w, w / 2,
                                           w / 2,      w,          h,          w, h};
            const int32_t port = static_cast<int32_t>(i % 16);
            const castrel::PixelTarget target{frame.pixels.data() + size_t(port / 4) * 270 * 1920 +
                                                  size_t(port % 4) * 480,
                                              1920, std::min(portW, 480), std::min(portH, 270)};
            castrel::ScalePlanar(view, {}, target);
        });
    const double compose = Time(ms, [&](size_t) {
        castrel::CopyImage(frame, scaled, 1, 17, {0, 0, 1920, 1080});
    });

    // libswscale for the same conversions (its BT.601 rounding differs slightly).
    SwsContext* toYuy2 = sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_YUYV422,
                                        SWS_POINT, nullptr, nullptr, nullptr);
    SwsContext* scaleYuy2 = sws_getContext(w, h, AV_PIX_FMT_YUYV422, portW, portH, AV_PIX_FMT_BGRA,
                                           SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    SwsContext* scalePlanar =
        sws_getContext(w, h, AV_PIX_FMT_YUV420P, portW, portH, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR,
                       nullptr, nullptr, nullptr);
    double swsPack = 0, swsScale = 0, swsDirect = 0;
    if (toYuy2 && scaleYuy2 && scalePlanar) {
        swsPack = Time(ms, [&](size_t i) {
            const Planar& p = d.pictures[i % n];
            const uint8_t* src[3] = {p.y.data(), p.u.data(), p.v.data()};
            const int srcStride[3] = {w, w / 2, w / 2};
            uint8_t* dst[1] = {yuy2[i % n].data()};
            const int dstStride[1] = {w * 2};
            sws_scale(toYuy2, src, srcStride, 0, h, dst, dstStride);
        });
        swsScale = Time(ms, [&](size_t i) {
            const uint8_t* src[1] = {yuy2[i % n].data()};
            const int srcStride[1] = {w * 2};
            uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(scaled.pixels.data())};
            const int dstStride[1] = {portW * 4};
            sws_scale(scaleYuy2, src, srcStride, 0, h, dst, dstStride);
        });
        swsDirect = Time(ms, [&](size_t i) {
            const Planar& p = d.pictures[i % n];
            const uint8_t* src[3] = {p.y.data(), p.u.data(), p.v.data()};
            const int srcStride[3] = {w, w / 2, w / 2};
            uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(scaled.pixels.data())};
            const int dstStride[1] = {portW * 4};
            sws_scale(scalePlanar, src, srcStride, 0, h, dst, dstStride);
        });
    }
    sws_freeContext(toYuy2);
    sws_freeContext(scaleYuy2);
    sws_freeContext(scalePlanar);

    const double engine = pack + copyUs + scale + compose;
    std::printf("\n== %s %dx%d -> port %dx%d (us per picture, CPU of one thread)\n", name, w, h,
                portW, portH);
    std::printf("libavcodec decode (thread_count=1)          %8.1f\n", d.decodeUs);
    std::printf("Brenlow PackYuy2 (I420 -> YUY2)             %8.1f  (%.1f with a fresh buffer "
                "per picture)\n",
                pack, packAlloc);
    std::printf("Castrel copy of the YUY2 picture (memcpy)   %8.1f\n", copyUs);
    std::printf("Castrel ScalePicture (YUY2 -> RGB32, scale) %8.1f\n", scale);
    std::printf("Castrel CopyImage into the framebuffer      %8.1f\n", compose);
    std::printf("sum of the YUY2 path's pixel stages          %8.1f  = %.2f x the decode\n", engine,
                engine / d.decodeUs);
    std::printf("Castrel ScalePlanar (I420 planes -> RGB32)  %8.1f\n", scalePlanes);
    std::printf("  the same into the framebuffer, cold caches %8.1f\n", scalePlanesCold);
    std::printf("sum of the planar path (scale + CopyImage)  %8.1f  = %.2f x the decode\n",
                scalePlanes + compose, (scalePlanes + compose) / d.decodeUs);
    std::printf("libswscale I420 -> YUY2                     %8.1f\n", swsPack);
    std::printf("libswscale YUY2 -> BGRA scaled (fast bil.) %8.1f\n", swsScale);
    std::printf("libswscale I420 -> BGRA scaled (fast bil.) %8.1f\n", swsDirect);
}

// Sixteen D1 streams on threads of their own, paced at 25 fps: what the
// pixel work of a picture costs when the other streams' pictures are drawn at
// the same moments (one DVR's channels share its tick) and when they are
// spread over the period. Alternated rounds, as the machine's speed drifts.
void ReportTicked(const std::vector<dvrsim::H264Frame>& clip, int32_t portW, int32_t portH,
                  int64_t ms) {
    using workers_bench::TickedWork;
    const double seconds = std::max(1.0, double(ms) / 500.0);
    std::printf("\n== 16 D1 streams, a thread each, paced at 25 fps (us per picture, CPU of the "
                "decoding threads; x: against libavcodec alone in the same round)\n");
    std::printf("round  phase    libavcodec alone  + ScalePlanar into the ports  + only the "
                "port's writes\n");
    for (int round = 1; round <= 3; ++round)
        for (const bool inPhase : {true, false}) {
            auto run = [&](TickedWork work) {
                return workers_bench::RunTicked(clip, 16, work, inPhase, portW, portH, seconds)
                    .usPerPicture;
            };
            const double alone = run(TickedWork::DecodeOnly);
            const double planar = run(TickedWork::Planar);
            const double fill = run(TickedWork::Fill);
            std::printf("%5d  %-7s %10.1f %19.1f (x %.2f) %17.1f (x %.2f)\n", round,
                        inPhase ? "same" : "spread", alone, planar, planar / alone, fill,
                        fill / alone);
        }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // At least 200 ms per figure (bench/run.sh may hand over another program's seconds).
    const int64_t ms =
        argc > 1 && std::atoi(argv[1]) > 0 ? std::max(200, std::atoi(argv[1])) : 1000;
    testing_support::TempDir dir;
    const auto d1 = MakeClip(dir.path(), 704, 576, "2M");
    const auto cif = MakeClip(dir.path(), 352, 288, "512k");
    if (d1.empty() || cif.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    // Window 0 of the 16 and 64 split of 1920x1080, less the strip above the picture.
    Report("D1", d1, 478, 268 - 16, ms);
    Report("CIF", cif, 238, 133 - 16, ms);
    ReportTicked(d1, 478, 268 - 16, ms);
    return 0;
}
