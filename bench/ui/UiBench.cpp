// The UI layer's speed: a 60-control dialog with every control kind, written with
// the dialog kit. Goals: created and shown in under 20 ms; painted again with all
// its children in under 5 ms. The reference, measured in the same run, makes the
// same 60 Qt widgets directly, without the layer.
// Runs offscreen when there is no display.
#include <benchmark/benchmark.h>

#include "BenchUiApp.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/DialogBuilders.h"

namespace {

// Qt needs a QApplication before the first widget, so each benchmark calls this before it makes a
// window.
QApplication* App() {
    return bench::UiApp("ui_bench");
}

constexpr UINT kSixty = 9600;
// Must match the number of cases in Item() and QtSixty(), the default included; both derive row
// and column from it.
constexpr int kKinds = 15;

// Four rows of fifteen kinds: 60 controls, each kind four times.
platform::ui::DialogItemTemplate Item(int i) {
    using namespace platform::ui::templates;
    // Item 37, for example, is row 2, column 7: a list box with id 1037 at x 284, y 124. The ids
    // run from 1000 to 1059 without repeats.
    const int row = i / kKinds, col = i % kKinds;
    const int id = 1000 + i, x = 4 + col * 40, y = 4 + row * 60;
    switch (col) {
    case 0:
        return Static(id, x, y, 36, 10, "Static Hg");
    case 1:
        return Button(id, x, y, 36, 14, "Push");
    case 2:
        return Check(id, x, y, 36, 10, "Check");
    case 3:
        return Radio(id, x, y, 36, 10, "Radio");
    case 4:
        return Group(id, x, y, 36, 40, "Group");
    case 5:
        return Edit(id, x, y, 36, 12, ExStyle(WS_EX_CLIENTEDGE), "Edit");
    case 6:
        return Combo(id, x, y, 36, 60, CBS_DROPDOWNLIST);
    case 7:
        return ListBox(id, x, y, 36, 40, WS_BORDER);
    case 8:
        return List(id, x, y, 36, 40, LVS_REPORT | WS_VSCROLL | WS_BORDER);
    case 9:
        return Tree(id, x, y, 36, 40, TVS_HASLINES | TVS_HASBUTTONS | WS_BORDER);
    case 10:
        return Tab(id, x, y, 36, 30);
    case 11:
        return Slider(id, x, y, 36, 20, TBS_AUTOTICKS);
    case 12:
        return Spin(id, x, y, 10, 14);
    case 13:
        return Progress(id, x, y, 36, 10);
    default:
        return DateTime(id, x, y, 36, 12);
    }
}

// Must run before Create(kSixty), which finds the template by that id. The benchmark library may
// call a benchmark function several times to settle the iteration count, so the same id gets
// registered repeatedly.
void RegisterSixty() {
    using namespace platform::ui::templates;
    // The width is 4 + 15 * 40 = 604, and the height of 250 takes in the last row, which starts at
    // y 184.
    DialogTemplate t =
        Dialog(kSixty, 4 + kKinds * 40, 250, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Sixty", {});
    for (int i = 0; i < 4 * kKinds; ++i)
        t.items.push_back(Item(i));
    platform::ui::RegisterDialogTemplate(t);
}

// Times a dialog from construction until it is painted and its pending events are handled. Each
// iteration starts from nothing, with the window's destruction kept off the clock.
void BM_CreateAndShowDialog60(benchmark::State& state) {
    App();
    RegisterSixty();
    for (auto _ : state) {
        CDialog dlg;
        dlg.Create(kSixty, nullptr);
        dlg.ShowWindow(SW_SHOW);
        dlg.UpdateWindow();
        // Handles the events that creating and showing left in the queue, so their cost counts as
        // part of showing the dialog.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dlg.m_hWnd);
        state.PauseTiming();
        // Called explicitly because dlg's destructor runs only after the clock has resumed.
        dlg.DestroyWindow();
        // processEvents does not by itself carry out deletions requested with deleteLater outside
        // an event loop. Flushing them here keeps old widgets from piling up and slowing later
        // iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndShowDialog60)->Unit(benchmark::kMillisecond);

// Marks the window first and then its whole subtree, by recursion through Children().
void InvalidateAll(CWnd* w) {
    w->Invalidate();
    for (CWnd* c : w->Children())
        InvalidateAll(c);
}

// One dialog serves all iterations; creating and first showing it stay outside the loop, so only
// repeated painting is timed.
void BM_RepaintDialog60WithChildren(benchmark::State& state) {
    App();
    RegisterSixty();
    CDialog dlg;
    dlg.Create(kSixty, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The walk over the children is inside the timed loop, so its cost is part of the result.
        InvalidateAll(&dlg);
        dlg.GetQWidget()->repaint(); // paints the dialog and every child now
    }
    dlg.DestroyWindow();
}
BENCHMARK(BM_RepaintDialog60WithChildren)->Unit(benchmark::kMillisecond);

// The reference: the same sixty widgets made with Qt directly.
std::unique_ptr<QWidget> QtSixty() {
    // Owns the whole tree: each widget below gets top as its parent and is deleted with it, so the
    // raw pointers need no delete.
    auto top = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    top->resize(924, 430);
    for (int i = 0; i < 4 * kKinds; ++i) {
        const int col = i % kKinds;
        QWidget* w = nullptr;
        // The case numbers follow those in Item(), so a column holds the counterpart of the same
        // dialog control. Check, radio and spin are made as push buttons here, and the group as a
        // label.
        switch (col) {
        case 0:
            w = new QLabel("Static Hg", top.get());
            break;
        case 1:
            w = new QPushButton("Push", top.get());
            break;
        case 2:
            w = new QPushButton("Check", top.get());
            break;
        case 3:
            w = new QPushButton("Radio", top.get());
            break;
        case 4:
            w = new QLabel("Group", top.get());
            break;
        case 5:
            w = new QLineEdit("Edit", top.get());
            break;
        case 6:
            w = new QComboBox(top.get());
            break;
        case 7:
            w = new QListWidget(top.get());
            break;
        case 8:
            w = new QListWidget(top.get());
            break;
        case 9:
            w = new QTreeWidget(top.get());
            break;
        case 10:
            w = new QTabBar(top.get());
            break;
        case 11:
            w = new QSlider(Qt::Horizontal, top.get());
            break;
        case 12:
            w = new QPushButton(top.get());
            break;
        case 13:
            w = new QProgressBar(top.get());
            break;
        default:
            w = new QDateTimeEdit(top.get());
            break;
        }
        // Item 37 lands at x 6 + 7 * 60 = 426, y 6 + 2 * 97 = 200. The widgets are placed before
        // top is shown, so showing top shows them as well.
        w->setGeometry(6 + col * 60, 6 + (i / kKinds) * 97, 54, 20);
    }
    return top;
}

// The counterpart of BM_CreateAndShowDialog60: building, showing, painting and event handling are
// timed.
void BM_QtReferenceCreateAndShow60(benchmark::State& state) {
    App();
    for (auto _ : state) {
        auto top = QtSixty();
        top->show();
        top->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(top.get());
        state.PauseTiming();
        // Deletes the sixty widgets while the clock is stopped; left to the end of the scope, that
        // would be timed.
        top.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QtReferenceCreateAndShow60)->Unit(benchmark::kMillisecond);

void BM_QtReferenceRepaint60(benchmark::State& state) {
    App();
    auto top = QtSixty();
    top->show();
    // Lets the events from the first showing run out before the loop, so they do not fall into the
    // first timed repaint.
    QCoreApplication::processEvents();
    for (auto _ : state)
        top->repaint();
}
BENCHMARK(BM_QtReferenceRepaint60)->Unit(benchmark::kMillisecond);

// A window that only counts the messages it gets, so the round trip measures posting and dispatch
// with next to no handler work.
class CEcho : public CWnd {
public:
    // A plain int is enough: the benchmark posts, runs the event loop and reads the count on one
    // thread.
    int received = 0;
    LRESULT OnPing(WPARAM, LPARAM) {
        ++received;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Links the message number to OnPing. It must stay equal to the number posted in the benchmark, or
// the wait there never ends.
BEGIN_MESSAGE_MAP(CEcho, CWnd)
ON_MESSAGE(WM_USER + 1, &CEcho::OnPing)
END_MESSAGE_MAP()

void BM_PostedMessageRoundTrip(benchmark::State& state) {
    App();
    CEcho w;
    w.CreateEx(0, nullptr, "echo", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    for (auto _ : state) {
        // The count keeps growing over the iterations, so arrival is seen as a change from this
        // value. One processEvents call may return before the message is delivered, hence the loop
        // around it.
        const int before = w.received;
        w.PostMessage(WM_USER + 1);
        while (w.received == before)
            QCoreApplication::processEvents();
    }
    w.DestroyWindow();
}
BENCHMARK(BM_PostedMessageRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs the benchmarks registered above; the QApplication is requested inside
// each of them.
BENCHMARK_MAIN();
