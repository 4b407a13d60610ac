// The program's report list (CMyLsitCtrl) as the system log and event panes use
// it: rows inserted at the top with no limit on their count. Goals: an insert at
// the top costs the same at 1,000 and 100,000 rows, under 20 us; a repaint of one
// page (custom-drawn cells, grid, memory DC) takes under 5 ms.
// Runs offscreen when there is no display.
#include <benchmark/benchmark.h>

#include "BenchUiApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "orvo/controls/CMyLsitCtrl.h"

namespace {

QApplication* App() {
    return bench::UiApp("skin_list_bench");
}

/** A shown host with a 600 x 400 report list of five columns and `rows` rows. */
struct ListFixture {
    explicit ListFixture(int rows) {
        App();
        host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr,
                      0);
        list.CreateEx(0, "SysListView32", "",
                      WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | WS_VSCROLL,
                      CRect(10, 10, 610, 410), &host, 100);
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        const char* heads[] = {"Time", "On", "Device", "Channel", "Event"};
        for (int c = 0; c < 5; ++c)
            list.InsertColumn(c, heads[c], LVCFMT_LEFT, c == 1 ? 40 : 130);
        for (int i = 0; i < rows; ++i)
            Insert();
        list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        list.GrabImage();
    }
    void Insert() {
        list.InsertItem(0, "2026-12-17 08:00:00");
        list.SetItemText(0, 2, "DVR 1");
        list.SetItemText(0, 3, "Channel 4");
        list.SetItemText(0, 4, "Motion detected");
    }
    CWnd host;
    CMyLsitCtrl list;
};

void BM_InsertAtTop(benchmark::State& state) {
    ListFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        f.Insert();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertAtTop)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RepaintPage(benchmark::State& state) {
    ListFixture f(static_cast<int>(state.range(0)));
    // The list's own paint into its retained image (what WM_PAINT does); Qt's copy of
    // that image to the screen is not the list's work.
    for (auto _ : state) {
        f.list.Invalidate();
        f.list.PaintIfInvalid();
    }
}
BENCHMARK(BM_RepaintPage)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reference, same run: Qt alone paints the same page (22 rows of five cells with
// alternating grounds, a selected row, centred texts cut at the cells, the grid and
// a header) into an image of the list's size.
void BM_QtReferencePage(benchmark::State& state) {
    App();
    QImage image(600, 400, QImage::Format_RGB32);
    QFont font("Arial");
    font.setPixelSize(12);
    const int widths[] = {130, 40, 130, 130, 130};
    const char* texts[] = {"2026-12-17 08:00:00", "", "DVR 1", "Channel 4", "Motion detected"};
    for (auto _ : state) {
        QPainter p(&image);
        p.setFont(font);
        p.fillRect(image.rect(), QColor(0xDD, 0xE0, 0xE1));
        p.fillRect(QRect(0, 0, 600, 18), QColor(0x60, 0x60, 0x60));
        for (int row = 0; row < 22; ++row) {
            const int y = 18 + row * 17;
            const QColor ground =
                row == 3 ? QColor(0xFF, 0x91, 0x00)
                         : (row % 2 ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xF0, 0xF0, 0xF0));
            int x = 0;
            for (int c = 0; c < 5; ++c) {
                const QRect cell(x, y, widths[c], 17);
                p.fillRect(cell, ground);
                p.setPen(Qt::black);
                p.drawText(cell, Qt::AlignCenter, texts[c]);
                p.setPen(QColor(0x40, 0x40, 0x40));
                p.drawLine(cell.topRight(), cell.bottomRight());
                x += widths[c];
            }
            p.drawLine(0, y + 16, 600, y + 16);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtReferencePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
