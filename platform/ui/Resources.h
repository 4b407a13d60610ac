#pragma once
/**
 * The program's resources by id, embedded in the program as Qt resources
 * (the orvo_resources library; scripts/make_resources.py makes them at build
 * time), so they are found wherever the program runs:
 *   :/resources/bitmaps/<id>.bmp   bitmaps (24-bit)
 *   :/resources/icons/<id>.bmp     icons (magenta 0xFF00FF is transparent)
 *   :/resources/cursors/<id>.bmp   cursors (magenta transparent) and <id>.hot ("x y")
 *   :/resources/menus/<id>.menu    menu tables (MenuTable.h)
 * Loaded images are kept for the life of the program. Any thread.
 */
#include <optional>
#include <string>

#include <QCursor>
#include <QImage>

#include "WinTypes.h"

namespace platform::ui {

/** A bitmap resource as 32-bit RGB; a null image when it is missing. */
QImage LoadResourceBitmap(UINT id);
/** An icon resource with its transparent pixels (ARGB); null when missing. */
QImage LoadResourceIcon(UINT id);
bool HasResourceCursor(UINT id);
/** A cursor resource; the arrow when it is missing. */
QCursor LoadResourceCursor(UINT id);
/** A text resource (:/resources/<folder>/<id>.<extension>); nullopt when missing. */
std::optional<std::string> LoadResourceText(const char* folder, UINT id, const char* extension);

} // namespace platform::ui
