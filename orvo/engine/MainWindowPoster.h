#pragma once
/**
 * Messages from the engine to the main window.
 *
 * The workers, the device tree and the library callbacks tell the main window
 * what happened (a playback ended, windows were closed, a device went
 * offline or was removed) by posting one of the main window's WM_USER-based
 * messages. The engine does not know the window layer: the program installs a
 * poster at start-up, once the main window exists, that hands the message to
 * the UI layer's PostMessage for that window:
 *
 *     orvo::engine::SetMainWindowPoster([hwnd](uint32_t m, uintptr_t w, intptr_t l) {
 *         return ::PostMessage(hwnd, m, w, l) != FALSE;
 *     });
 *
 * and removes it (an empty poster) before the window is destroyed. Without a
 * poster (tests, tools, shut-down) a post is dropped and reported as failed.
 */
#include <cstdint>
#include <functional>

namespace orvo::engine {

/** Posts (message, wParam, lParam) to the main window; true when queued.
 *  Called on the posting thread (any thread): it must only queue, never
 *  block or call back into the engine. */
using MainWindowPoster = std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

/** Installs the poster (empty: none). Thread-safe; returns once no post is
 *  running through the poster it replaces. */
void SetMainWindowPoster(MainWindowPoster poster);

/** Posts one message through the installed poster. Thread-safe; false when
 *  no poster is installed or the poster could not queue it. */
bool PostToMainWindow(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

} // namespace orvo::engine
