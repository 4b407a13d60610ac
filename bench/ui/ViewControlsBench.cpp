// Repaints of the controls of the later views that follow the mouse: a full
// paint of the record time line with 32 rows of 360 spans, and one drag-preview
// step of the schedule bar. Goal: under 2 ms each.
// Runs offscreen when there is no display.
#include <benchmark/benchmark.h>

#include "BenchUiApp.h"

#include <QApplication>

#include <vector>

#include "orvo/controls/CStaticBar.h"
#include "orvo/controls/CStaticList.h"

namespace {

QApplication* App() {
    return bench::UiApp("view_controls_bench");
}

void BM_TimeLineFullPaint(benchmark::State& state) {
    App();
    CWnd host;
    host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 820, 660), nullptr, 0);
    CStaticList line;
    line.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 19 * 34), &host, 1062);
    line.SetRowCount(static_cast<uint16_t>(state.range(0)));
    std::vector<RecTimeEntry> items;
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t i = 0; i < 360; ++i)
            items.push_back({1, row, 1390435200 + i * 240, 1390435200 + i * 240 + 120});
    line.SetRecordSegments(items.data(), static_cast<int>(items.size()));
    for (auto _ : state) {
        line.Invalidate();
        benchmark::DoNotOptimize(line.GrabImage());
    }
    line.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(BM_TimeLineFullPaint)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ScheduleBarDragStep(benchmark::State& state) {
    App();
    CWnd host;
    host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 60), nullptr, 0);
    CStaticBar bar;
    bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 386, 30), &host, 1063);
    DvrDaySchedule day;
    for (int h = 0; h < 24; h += 2)
        day.hours[h] = schedule::kMinuteBits;
    bar.SetDaySchedule(day);
    bar.GrabImage();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    int x = 21;
    for (auto _ : state) {
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
        x = x >= 380 ? 21 : x + 1;
    }
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
    bar.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(BM_ScheduleBarDragStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
