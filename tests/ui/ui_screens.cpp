// Saves pictures of the common dialogs as PNG files into the folder given as
// the first argument: warning box styles 0 and 1, the question box (also with
// the close button hot), the wait window and a dialog in Chinese caption font.
// Under Xvfb (tests/ui/screens.sh) a full-screen grab is saved as well.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWaitDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {
std::string g_out;
int g_failures = 0;

void Save(const QImage& img, const std::string& name) {
    const std::string path = g_out + "/" + name + ".png";
    if (img.isNull() || !img.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "could not save %s\n", path.c_str());
        ++g_failures;
    } else {
        std::printf("%s\n", path.c_str());
    }
}

void SaveScreen(const std::string& name) {
    if (QGuiApplication::platformName() == "offscreen")
        return;
    QApplication::processEvents();
    if (QScreen* s = QGuiApplication::primaryScreen())
        Save(s->grabWindow(0).toImage(), name);
}

void Shoot(CDialog& dlg, const std::string& name, bool hotClose = false) {
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        CWnd* w = r.window;
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            ProcessPendingMessages();
        }
        if (hotClose) {
            auto* d = static_cast<CMyDialog*>(w);
            const CPoint c = d->CloseButton().GetRect().CenterPoint();
            const QPointF local = w->GetQWidget()->mapFromGlobal(QPointF(c.x, c.y));
            QMouseEvent ev(QEvent::MouseMove, local, QPointF(c.x, c.y), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
            QCoreApplication::sendEvent(w->GetQWidget(), &ev);
        }
        Save(w->GrabImage(), name);
        SaveScreen(name + "-screen");
        return IDOK;
    });
    dlg.DoModal();
    SetModalHook({});
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_out = argc > 1 ? argv[1] : ".";
    CLangTable* lang = CLangTable::Instance();
    lang->Load(1033);
    {
        CWarringDlg d(lang->GetText(712), lang->GetText(549), 0, nullptr);
        Shoot(d, "warning-style0");
    }
    {
        CWarringDlg d(lang->GetText(717), lang->GetText(731), 1, nullptr);
        Shoot(d, "warning-style1");
    }
    {
        CMessageBoxDlg d(lang->GetText(712), lang->GetText(770), nullptr);
        Shoot(d, "messagebox");
    }
    {
        CMessageBoxDlg d(lang->GetText(712), lang->GetText(940), nullptr);
        Shoot(d, "messagebox-close-hot", true);
    }
    {
        CWarringDlg d("A very long caption that does not fit into the caption band of this box",
                      "Long title", 0, nullptr);
        Shoot(d, "warning-long-title");
    }
    {
        CWaitDlg wait(nullptr);
        wait.ShowWaiting(nullptr);
        ProcessPendingMessages();
        Save(wait.GrabImage(), "wait");
        SaveScreen("wait-screen");
        wait.ShowWindow(SW_HIDE);
        wait.DestroyWindow();
    }
    lang->Load(2052);
    {
        CWarringDlg d("提示 Prompt", lang->GetText(549), 0, nullptr);
        Shoot(d, "warning-2052");
    }
    return g_failures == 0 ? 0 : 1;
}
