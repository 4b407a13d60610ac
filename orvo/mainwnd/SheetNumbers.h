#pragma once
/**
 * The numbers of the PTZ sheet's list rows and combo entries as texts, and
 * back: "%2u", "%03u", "preset%03u" ... of a 1-based number. Pure functions;
 * any thread.
 */
#include <string>

/** format (one %u, padded or with a prefix) of value. */
std::string FormatNumber(const char* format, unsigned value);

/** The 0-based number of a row text that starts with a 1-based number from
 *  1 to count (leading blanks allowed); -1 for any other text. */
int RowTextNumber(const std::string& text, int count);
