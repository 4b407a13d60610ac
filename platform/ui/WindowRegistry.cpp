/*
 * Maps handles to windows and carries messages and timers to them on the GUI thread. Post and
 * SendFromWorker append to a locked queue and then post a Qt event, a kick, that makes the
 * dispatcher deliver the front message. Timers share one single-shot QTimer, set again after each
 * change. EnsureDispatcher must run first, as posting fails without a dispatcher. The hold counter
 * and the timer list have no lock and belong to the GUI thread.
 */
#include "WindowRegistry.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "CWnd.h"
#include "os/Clock.h"
#include "os/HandleTable.h"

namespace platform::ui {

namespace {

// Points to the window without owning it, so a window must be removed before it is destroyed.
struct Slot {
    CWnd* wnd = nullptr;
};

platform::os::HandleTable<Slot>& Table() {
    static platform::os::HandleTable<Slot> table;
    return table;
}

struct Posted {
    MSG msg;
    std::shared_ptr<std::promise<LRESULT>> reply; // set for sends from a worker
};

std::mutex g_queueMutex;
std::deque<Posted> g_queue;
// While PeekMessage holds delivery, kicks of the dispatcher are counted and re-sent later.
int g_hold = 0;
int g_owedKicks = 0;

// A kick carries no message of its own; it makes the dispatcher take whatever is at the front.
const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 0x4F52);

void DeliverOne();

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kPostedEvent) {
            if (g_hold > 0)
                ++g_owedKicks;
            else
                DeliverOne();
            return true;
        }
        return QObject::event(e);
    }
};

// Atomic because posting threads read it while the GUI thread sets it.
std::atomic<Dispatcher*> g_dispatcher{nullptr};

void DeliverOne() {
    Posted item;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        if (g_queue.empty())
            return;
        // Taken out under the lock but handled after its release, so a handler can post again
        // without deadlock.
        item = std::move(g_queue.front());
        g_queue.pop_front();
    }
    CWnd* wnd = WindowRegistry::Find(item.msg.hwnd);
    LRESULT r = 0;
    if (wnd) {
        MSG msg = item.msg;
        msg.pt = CWnd::LastMessagePos();
        // A worker's send skips PreTranslateMessage. The handle is looked up again because that
        // call may have destroyed the window.
        if (item.reply || !wnd->PreTranslateMessage(&msg))
            if (WindowRegistry::Find(item.msg.hwnd))
                r = wnd->SendMessage(msg.message, msg.wParam, msg.lParam);
    }
    // Answered with 0 even when the window is gone, so the worker wakes up.
    if (item.reply)
        item.reply->set_value(r);
}

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    int64_t intervalMs;
    int64_t dueMs;
};
std::vector<Timer> g_timers;
QTimer* g_tick = nullptr;

// Real waits are cut into slices so that a moved replaceable clock is seen soon.
constexpr int64_t kTimerSliceMs = 20;

void Reschedule() {
    if (!g_tick)
        return;
    if (g_timers.empty()) {
        g_tick->stop();
        return;
    }
    int64_t next = INT64_MAX;
    for (const Timer& t : g_timers)
        next = std::min(next, t.dueMs);
    // A timer due in 500 ms gives a 20 ms wait, after which the clock is read again; an overdue
    // one gives 0.
    const int64_t wait = std::clamp<int64_t>(next - platform::os::MonoMillis(), 0, kTimerSliceMs);
    g_tick->start(static_cast<int>(wait));
}

} // namespace

HWND WindowRegistry::Add(CWnd* wnd) {
    auto slot = std::make_shared<Slot>();
    slot->wnd = wnd;
    return IdToHwnd(Table().Add(slot));
}

void WindowRegistry::Remove(HWND hwnd) {
    Table().Remove(HwndToId(hwnd));
}

CWnd* WindowRegistry::Find(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto slot = Table().Get(HwndToId(hwnd));
    return slot ? slot->wnd : nullptr;
}

bool WindowRegistry::IsLive(HWND hwnd) {
    return hwnd && Table().Get(HwndToId(hwnd)) != nullptr;
}

void WindowRegistry::EnsureDispatcher() {
    if (g_dispatcher.load())
        return;
    // The dispatcher and its timer belong to the thread that creates them, so this has to run on
    // the GUI thread.
    auto* d = new Dispatcher; // lives as long as the application
    g_dispatcher.store(d);
    g_tick = new QTimer(d);
    g_tick->setSingleShot(true);
    QObject::connect(g_tick, &QTimer::timeout, d, [] { WindowRegistry::RunDueTimers(); });
}

bool WindowRegistry::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dispatcher* d = g_dispatcher.load();
    if (!d || !IsLive(hwnd))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        // Queued before the kick is posted; otherwise the kick could find the queue empty and the
        // message would wait for a later one.
        g_queue.push_back(Posted{MSG{hwnd, message, wParam, lParam, {}}, nullptr});
    }
    QCoreApplication::postEvent(d, new QEvent(kPostedEvent));
    return true;
}

LRESULT WindowRegistry::SendFromWorker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dispatcher* d = g_dispatcher.load();
    if (!d || !IsLive(hwnd))
        return 0;
    // Shared with the queue entry, so a worker that gives up does not destroy a promise the GUI
    // thread may still fulfil.
    auto reply = std::make_shared<std::promise<LRESULT>>();
    auto fut = reply->get_future();
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        g_queue.push_back(Posted{MSG{hwnd, message, wParam, lParam, {}}, reply});
    }
    QCoreApplication::postEvent(d, new QEvent(kPostedEvent));
    // Wait in slices: a window destroyed before the GUI thread reached the message
    // (or a program shutting down) must not leave the worker blocked for ever.
    while (fut.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (!IsLive(hwnd) || !QCoreApplication::instance())
            return 0;
    }
    return fut.get();
}

bool WindowRegistry::TakePosted(HWND hwnd, UINT filterMin, UINT filterMax, bool remove, MSG* out) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (it->reply)
            continue; // a worker's send is not a posted message
        const MSG& m = it->msg;
        if (hwnd && m.hwnd != hwnd)
            continue;
        if (!anyMessage && (m.message < filterMin || m.message > filterMax))
            continue;
        if (out)
            *out = m;
        if (remove)
            g_queue.erase(it); // its dispatcher kick finds nothing and does nothing
        return true;
    }
    return false;
}

void WindowRegistry::HoldDelivery() {
    ++g_hold;
}

void WindowRegistry::ReleaseDelivery() {
    // Holds nest: only the last release goes on, and a release without a hold is ignored.
    if (g_hold == 0 || --g_hold > 0)
        return;
    if (Dispatcher* d = g_dispatcher.load())
        for (; g_owedKicks > 0; --g_owedKicks)
            QCoreApplication::postEvent(d, new QEvent(kPostedEvent));
    // A tick that fired during the hold returned without setting the next one, so the timer is
    // started again here.
    Reschedule();
}

void WindowRegistry::DeliverAll() {
    if (g_hold > 0)
        return;
    // Also delivers what handlers post meanwhile; leftover kicks find an empty queue and do
    // nothing.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(g_queueMutex);
            if (g_queue.empty())
                return;
        }
        DeliverOne();
    }
}

void WindowRegistry::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    // An interval of 0 is raised to 1 ms.
    const int64_t interval = std::max<int64_t>(elapseMs, 1);
    const int64_t due = platform::os::MonoMillis() + interval;
    for (Timer& t : g_timers) {
        // Setting the same id on the same window restarts that timer instead of adding a second.
        if (t.hwnd == hwnd && t.id == id) {
            t.intervalMs = interval, t.dueMs = due;
            Reschedule();
            return;
        }
    }
    g_timers.push_back(Timer{hwnd, id, interval, due});
    Reschedule();
}

bool WindowRegistry::KillTimer(HWND hwnd, UINT_PTR id) {
    const auto before = g_timers.size();
    std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    Reschedule();
    return g_timers.size() != before;
}

void WindowRegistry::RemoveTimers(HWND hwnd) {
    std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    Reschedule();
}

void WindowRegistry::RunDueTimers() {
    if (g_hold > 0)
        return;
    const int64_t now = platform::os::MonoMillis();
    // Collected before sending, because a WM_TIMER handler may set or kill timers and so change
    // g_timers during the loop.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (Timer& t : g_timers) {
        // With an interval of 100 and a due time of 1000, a clock at 1350 sends one message and
        // sets 1450 as the next due time.
        if (t.dueMs <= now) {
            // One WM_TIMER however far the clock moved, as Windows coalesces them.
            t.dueMs = now + t.intervalMs;
            due.emplace_back(t.hwnd, t.id);
        }
    }
    for (auto& [hwnd, id] : due)
        if (CWnd* w = Find(hwnd))
            w->SendMessage(WM_TIMER, id, 0);
    Reschedule();
}

void ProcessPendingMessages() {
    // Repeated so that events caused by a message or timer handler are processed too, with a fixed
    // number of rounds as the limit.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        WindowRegistry::DeliverAll();
        WindowRegistry::RunDueTimers();
    }
}

void RunDueTimers() {
    WindowRegistry::RunDueTimers();
}

} // namespace platform::ui
