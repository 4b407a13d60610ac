/*
 * Empties the calling thread's queue of keyboard and mouse input without dispatching it.
 */
#include "QueuedInput.h"

#include "platform/ui/WinApi.h"

void DropQueuedInput() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           ::PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}
