#pragma once
/**
 * The program's resources by id: bitmaps (<folder>/bitmaps/<id>.bmp), icons
 * (<folder>/icons/<id>.bmp) and cursors (<folder>/cursors/<id>.bmp, hot spot
 * in the file name's companion <id>.hot as "x y"). The folder is
 * $ORVO_RESOURCES when set, else the one given at build time.
 * GUI thread (QImage loading itself is thread-safe).
 */
#include <string>

#include <QCursor>
#include <QImage>

#include "WinTypes.h"

namespace platform::ui {

/** Overrides the resource folder (tests); empty: back to the default. */
void SetResourceFolder(const std::string& folder);
std::string ResourceFolder();

/** A bitmap resource as 24-bit RGB; a null image when it is missing. */
QImage LoadResourceBitmap(UINT id);
QImage LoadResourceIcon(UINT id);
/** A cursor resource; the arrow when it is missing. */
QCursor LoadResourceCursor(UINT id);

} // namespace platform::ui
