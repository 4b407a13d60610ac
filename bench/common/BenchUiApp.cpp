/*
 * Builds the shared Qt application once, in a static initialiser, so the skin and language setup
 * cannot run twice.
 */
#include "BenchUiApp.h"

#include <QApplication>

#include <string>

#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"

namespace bench {

QApplication* UiApp(const char* name) {
    // QApplication keeps references to argc and argv, so they and this string must outlive the
    // call.
    static std::string programName = name;
    static int argc = 1;
    static char* argv[] = {programName.data(), nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        InstallOrvoUi();
        CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
        return a;
    }();
    return app;
}

} // namespace bench
