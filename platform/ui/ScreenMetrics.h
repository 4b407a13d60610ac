#pragma once
/**
 * The screen's size and work area as the program asks for them:
 * GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN) (WinApi.h) and
 * SystemParametersInfo(SPI_GETWORKAREA), each with a test seam that replaces
 * what the primary screen reports. GUI thread. Also the system commands of
 * the window menu that the layer passes on.
 */
#include <optional>

#include "WinTypes.h"

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_RESTORE = 0xF120;

/** SPI_GETWORKAREA: the primary screen's available area (screen minus panels) into
 *  *(RECT*)out. FALSE for other actions or a null out. */
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);

namespace platform::ui {
/** The screen size that GetSystemMetrics reports (nullopt: the real one). */
void SetScreenSizeOverride(std::optional<CSize> size);
/** The work area that SystemParametersInfo reports (nullopt: the real one). */
void SetWorkAreaOverride(std::optional<CRect> area);
/** The overriding screen size, if any (for GetSystemMetrics). */
std::optional<CSize> ScreenSizeOverride();
} // namespace platform::ui
