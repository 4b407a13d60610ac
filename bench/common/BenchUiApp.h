#pragma once
/**
 * The Qt application of a UI benchmark: made on the first call and kept for the
 * program's life, on the offscreen platform when there is neither a platform
 * named nor a display, with the program's skin installed and the English
 * language table loaded. name is the application's name (argv[0]); later calls
 * return the same application whatever they pass.
 */
class QApplication;

namespace bench {

QApplication* UiApp(const char* name);

} // namespace bench
