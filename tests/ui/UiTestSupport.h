#pragma once
// The Qt application of the UI tests, created once, with what the program
// installs at start-up (the embedded resources and the language table as the
// text provider of templates and menus). On the plain offscreen platform the
// screen is made 1280 x 1024 (the tests' screen), so the tests behave the same
// run by CTest or by hand.
#include <QApplication>
#include <QByteArray>

#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/WinTypes.h"

namespace testing_support {
inline QApplication* EnsureUiApp() {
#ifdef ORVO_UI_OFFSCREEN_CONFIG
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ORVO_UI_OFFSCREEN_CONFIG);
#endif
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        InstallOrvoUi();
        if (CLangTable::Instance()->GetLangId() == 0)
            CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
        return a;
    }();
    return app;
}

/** A COLORREF as the pixel it paints (no alpha), to compare with QImage::pixel. */
inline QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}
} // namespace testing_support
