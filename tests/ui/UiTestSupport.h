#pragma once
// The Qt application of the UI tests (offscreen), created once.
#include <QApplication>

namespace testing_support {
inline QApplication* EnsureUiApp() {
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}
} // namespace testing_support
