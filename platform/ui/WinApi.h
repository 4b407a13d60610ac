#pragma once
/**
 * The Win32-style free functions of the layer: system metrics and colours,
 * sending and posting by handle, PeekMessage over the queue, and the cursor
 * clip. All on the GUI thread except PostMessage, which any thread may call.
 */
#include "WinTypes.h"

/** Fixed system metrics of our own frame (the values of the classic Windows dialog frame). */
int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);

/** Posts from any thread; FALSE when the handle names no window. */
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/** Sends on the GUI thread; from another thread the message is posted and waited for. */
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/**
 * Looks for a message of hwnd (null: any window) whose number lies in
 * filterMin..filterMax (both 0: any) without waiting. Keyboard and mouse input
 * waiting in the queue comes first, then posted messages, in their order.
 * PM_REMOVE takes the message found out of the queue; nothing is dispatched.
 * Posted messages outside the filter and timers stay queued and arrive later
 * in their order. Returns FALSE when no such message waits. GUI thread.
 */
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);

/**
 * Keeps the mouse pointer inside rect (screen coordinates) until ClipCursor(nullptr),
 * or until the window holding the capture loses it. Mouse messages meanwhile carry
 * points inside the rectangle.
 */
BOOL ClipCursor(const RECT* rect);
/** The clip rectangle, or the whole screen when the pointer is free. */
BOOL GetClipCursor(RECT* rect);
