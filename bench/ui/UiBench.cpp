// Runs offscreen when there is no display. Goal: a dialog of
// 60 controls created and shown in under 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include "platform/ui/CDialog.h"

using namespace platform::ui;

namespace {

QApplication* App() {
    // Without a display the benchmark runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ui_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void RegisterSixty() {
    DialogTemplate t{8000,           400, 300, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "Sixty",
                     "MS Shell Dlg", 8,   {}};
    for (int i = 0; i < 60; ++i) {
        const int row = i / 4, col = i % 4;
        const char* cls = col == 0   ? wc::kStatic
                          : col == 1 ? wc::kEdit
                          : col == 2 ? wc::kButton
                                     : wc::kComboBox;
        t.items.push_back({1000 + i, cls, 5 + col * 98, 5 + row * 19, 90, 14, 0, 0, "Item", -1});
    }
    RegisterDialogTemplate(t);
}

void BM_CreateAndShowDialog60(benchmark::State& state) {
    App();
    RegisterSixty();
    for (auto _ : state) {
        CDialog dlg;
        dlg.Create(8000, nullptr);
        dlg.ShowWindow(SW_SHOW);
        dlg.UpdateWindow();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dlg.m_hWnd);
        dlg.DestroyWindow();
    }
}
BENCHMARK(BM_CreateAndShowDialog60)->Unit(benchmark::kMillisecond);

class CEcho : public CWnd {
public:
    int received = 0;
    LRESULT OnPing(WPARAM, LPARAM) {
        ++received;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEcho, CWnd)
ON_MESSAGE(WM_USER + 1, &CEcho::OnPing)
END_MESSAGE_MAP()

void BM_PostedMessageRoundTrip(benchmark::State& state) {
    App();
    CEcho w;
    w.CreateEx(0, nullptr, "echo", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    for (auto _ : state) {
        const int before = w.received;
        w.PostMessage(WM_USER + 1);
        while (w.received == before)
            QCoreApplication::processEvents();
    }
    w.DestroyWindow();
}
BENCHMARK(BM_PostedMessageRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
