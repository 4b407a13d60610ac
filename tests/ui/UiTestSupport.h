#pragma once
// The Qt application of the UI tests, created once. On the plain offscreen
// platform the screen is made 1280 x 1024 (the tests' screen), so the tests
// behave the same run by CTest or by hand.
#include <QApplication>
#include <QByteArray>

namespace testing_support {
inline QApplication* EnsureUiApp() {
#ifdef ORVO_UI_OFFSCREEN_CONFIG
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ORVO_UI_OFFSCREEN_CONFIG);
#endif
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}
} // namespace testing_support
