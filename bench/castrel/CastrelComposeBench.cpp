// Composition cost of the display library: 16 D1 ports (4 x 4) and 64 CIF
// ports (8 x 8) of YUY2 pictures into a 1280 x 1024 video area, as the
// decoding workers would hand them in. Pictures are fed as fast as possible
// by a number of feeder threads; the figure that matters is the CPU time
// needed for one second of video at 25 frames per second per port (1.0 is
// one core). The presenter copies each changed rectangle, as the video widget
// does. Also reported: the time from DISPLAY_VideoOut's entry to the
// presenter's call for that picture.
//
// Usage: bench_castrel [seconds of video per case, default 4]
#include <DisplayManager.h>
#include <LayoutManager.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Presenter {
    std::vector<uint32_t> copy = std::vector<uint32_t>(1280 * 1024);
    std::atomic<uint64_t> presents{0};
    static void Present(void* ctx, const uint32_t* px, int32_t stride, int32_t, int32_t,
                        DISPLAY_RECT r) {
        auto* self = static_cast<Presenter*>(ctx);
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(&self->copy[static_cast<size_t>(y) * 1280 + r.left],
                        px + static_cast<size_t>(y) * stride + r.left,
                        static_cast<size_t>(r.right - r.left) * 4);
        self->presents.fetch_add(1, std::memory_order_relaxed);
    }
};

std::vector<uint8_t> Picture(int32_t w, int32_t h, int seed) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 2];
            q[0] = static_cast<uint8_t>(16 + (x + y + seed) % 220);
            q[1] = static_cast<uint8_t>((x & 1) ? 128 + (y + seed) % 100 : 128 - (x + seed) % 100);
        }
    return p;
}

void RunCase(const char* name, uint32_t mode, int32_t ports, int32_t w, int32_t h, int seconds,
             int threads) {
    castrel::DisplayManager display;
    Presenter presenter;
    const DISPLAY_WINDOW win = display.RegisterWindow(&Presenter::Present, &presenter, 1280, 1024);
    fennick::LayoutManager layout;
    layout.Init(128);
    layout.SetDisplayArea(0, 0, 1280, 1024);
    layout.SetSplitMode(mode, false, 0);
    display.Init(win, 132);
    for (int32_t p = 0; p < ports; ++p)
        layout.BindPortVideoStream(static_cast<uint16_t>(p), 1, static_cast<int16_t>(p), 1);
    std::vector<_display_port> info(132);
    display.SetDisplayPort(info.data(), layout.GetLayoutInfo(info.data(), 132));
    DISPLAY_VIDEO_FORMAT f{40, w, h, 1, 16, DISPLAY_FOURCC_YUY2, static_cast<uint32_t>(w * h * 2),
                           0,  0, 0, 0};
    for (int32_t p = 0; p < ports; ++p) {
        display.Start(1, p, 1);
        display.SetVideoInfo(1, static_cast<uint16_t>(p), 1, f);
    }
    display.Refresh();
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(Picture(w, h, i * 37));

    const int framesPerPort = 25 * seconds;
    std::vector<double> latencyMax(threads, 0.0), latencySum(threads, 0.0);
    const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
    std::vector<std::thread> feeders;
    for (int t = 0; t < threads; ++t)
        feeders.emplace_back([&, t] {
            for (int frame = 0; frame < framesPerPort; ++frame)
                for (int32_t p = t; p < ports; p += threads) {
                    const auto& pic = pictures[(frame + p) % pictures.size()];
                    const double start = WallSeconds();
                    display.VideoOut(1, static_cast<uint16_t>(p), 1, pic.data(),
                                     static_cast<int32_t>(pic.size()));
                    const double took = WallSeconds() - start;
                    latencySum[t] += took;
                    latencyMax[t] = std::max(latencyMax[t], took);
                }
        });
    for (auto& th : feeders)
        th.join();
    const double cpu = CpuSeconds() - cpu0, wall = WallSeconds() - wall0;
    const double frames = double(framesPerPort) * ports;
    double sum = 0, worst = 0;
    for (int t = 0; t < threads; ++t) {
        sum += latencySum[t];
        worst = std::max(worst, latencyMax[t]);
    }
    std::printf("%-10s %2d threads: %6.0f pictures/s, %.3f cores for 25 fps, "
                "%5.1f us CPU per picture, VideoOut-to-present mean %6.1f us, max %7.1f us "
                "(%llu presents)\n",
                name, threads, frames / wall, cpu / seconds, cpu / frames * 1e6, sum / frames * 1e6,
                worst * 1e6, static_cast<unsigned long long>(presenter.presents.load()));
    display.Quit();
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    for (int threads : {1, 4}) {
        RunCase("16 x D1", 0x100002, 16, 704, 576, seconds, threads);
        RunCase("64 x CIF", 0x2000000, 64, 352, 288, seconds, threads);
    }
    return 0;
}
