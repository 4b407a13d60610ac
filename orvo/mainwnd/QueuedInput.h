#pragma once
/** Drops every keyboard and mouse message waiting in the GUI thread's queue
 *  (input given while the GUI waited for a worker). GUI thread. */
void DropQueuedInput();
