#pragma once
/**
 * The engine's shared helpers that need windows: the range check of data
 * exchange, the save-result messages and the packing of channel-rights rows.
 * GUI thread.
 */
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/ui/CDialog.h"

class CChannelCheck;

/** On a save exchange, a value outside min..max shows text 733 and fails the exchange. */
void DDV_IntRange(CDataExchange* dx, int value, int minValue, int maxValue);
/** 0 -> 547, 1 -> 548, 2 -> 550, 3 -> 549 through ShowMessageById; other codes show nothing. */
int ShowSaveResult(int code);
/** The summary of several block saves; the list ends at -1 (or at its end). */
int ShowSaveResultList(std::span<const int> codes);
template <class... Codes> int ShowSaveResults(Codes... codes) {
    const int list[] = {static_cast<int>(codes)...};
    return ShowSaveResultList(std::span<const int>(list, sizeof...(codes)));
}
/** Two rows per byte (row 2k low nibble, 2k+1 high); rows / 2 bytes (at most 16), the rest 0. */
void PackChannelCells(const CChannelCheck* check, uint8_t out[16], int rows);
void UnpackChannelCells(CChannelCheck* check, const uint8_t in[16], int rows);
/** Text 733 with its two %d replaced by min and max (the text is not used as a format). */
CString FormatIntRangeText(const CString& text, int minValue, int maxValue);
