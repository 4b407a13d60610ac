// The Orvo program: the Qt application, then the application object's start-up,
// main window and shut-down.
#include <QApplication>

#include "CKelmUIApp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false); // the application object decides when it ends
    CKelmUIApp app;
    return app.Run();
}
