#pragma once
/**
 * The rights test of every guarded operation, the first thing its handler
 * does: a fresh look at the current user's mask (CurrentUser::HasRight, which
 * copies the record at the moment of the call). When the bit is clear it
 * shows the refusal text in a plain message box (OK only) and returns false;
 * the caller then does nothing else. GUI thread.
 */
#include <cstdint>

/**
 * True when the current user has right (one UserRight bit). Otherwise shows
 * refusalTextId, or with -1 the bit's own refusal text (UserRight.h), and
 * returns false. The PTZ panel's presets and patrol pass 962 and 963. A bit
 * that has no refusal text of its own is refused without a box.
 */
bool RequireUserRight(uint32_t right, int refusalTextId = -1);
