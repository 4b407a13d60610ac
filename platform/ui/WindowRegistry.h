#pragma once
/**
 * The window table (handles), the posted-message queue and the timers.
 * Add/Remove/Find and the timers run on the GUI thread; Post on any thread.
 */
#include "WinTypes.h"

class CWnd;

namespace platform::ui {

class WindowRegistry {
public:
    static HWND Add(CWnd* wnd);
    static void Remove(HWND hwnd);
    /** GUI thread only: the pointer is valid while the window lives. */
    static CWnd* Find(HWND hwnd);
    /** Whether the handle names a living window; any thread. */
    static bool IsLive(HWND hwnd);

    /** Creates the GUI-thread receiver of posted messages (first window creation). */
    static void EnsureDispatcher();
    static bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT SendFromWorker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    /** Delivers every message posted so far (and those they post); GUI thread. */
    static void DeliverAll();

    /** Takes the first posted message of hwnd (null: any) within min..max (both 0: any);
     *  remove: out of the queue. GUI thread. */
    static bool TakePosted(HWND hwnd, UINT filterMin, UINT filterMax, bool remove, MSG* out);
    /** While held, posted messages and timers wait (PeekMessage lets Qt run without
     *  dispatching them). Nested holds count. GUI thread. */
    static void HoldDelivery();
    static void ReleaseDelivery();

    static void SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
    static bool KillTimer(HWND hwnd, UINT_PTR id);
    static void RemoveTimers(HWND hwnd);
    static void RunDueTimers();
};

} // namespace platform::ui
