// Repaints of the controls of the later views that follow the mouse: a full
// paint of the record time line with 32 rows of 360 spans, and one drag-preview
// step of the schedule bar. Goal: under 2 ms each.
// Runs offscreen when there is no display.
#include <benchmark/benchmark.h>

#include "BenchUiApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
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

// The reference, same run: Qt alone fills the same 32 rows of 360 spans, the row
// lines and the hour marks into an image of the time line's size.
void BM_QtReferenceTimeLine(benchmark::State& state) {
    App();
    QImage image(800, 19 * 34, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0x30, 0x30, 0x38));
        for (int row = 0; row < 32; ++row) {
            const int y = row * 19;
            for (int i = 0; i < 360; ++i) {
                const int x0 = 60 + i * 240 * 740 / 86400;
                const int x1 = 60 + (i * 240 + 120) * 740 / 86400;
                p.fillRect(QRect(x0, y + 2, std::max(1, x1 - x0), 15), QColor(0x20, 0xA0, 0x40));
            }
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawLine(0, y + 18, 800, y + 18);
        }
        for (int h = 0; h <= 24; ++h)
            p.drawLine(60 + h * 740 / 24, 0, 60 + h * 740 / 24, image.height());
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtReferenceTimeLine)->Unit(benchmark::kMillisecond);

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
