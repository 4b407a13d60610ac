// Saves pictures of the common dialogs as PNG files into the folder given as
// the first argument: warning box styles 0 and 1, the question box (also with
// the close button hot), the wait window, the skinned controls, the audio
// pop-up muted and unmuted, an alarm tip over another window, and a dialog in
// Chinese caption font.
// Under Xvfb (tests/ui/screens.sh) a full-screen grab is saved as well.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>

#include "ScreenFiles.h"
#include "SkinScreens.h"
#include "ViewControlsScreens.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWaitDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {
// Shared by all the pictures of the program, those from the helper headers too. Its failure count
// decides the exit code, and main sets its folder before the first picture.
testing_support::ScreenFiles g_screens;

void Save(const QImage& img, const std::string& name) {
    g_screens.Save(img, name);
}

void SaveScreen(const std::string& name) {
    g_screens.SaveScreen(name);
}

// Runs the dialog modally with a hook that takes its pictures and then answers OK, so nobody has
// to click. With hotClose the dialog must be a CMyDialog, as the hook casts to that without a
// check.
void Shoot(CDialog& dlg, const std::string& name, bool hotClose = false) {
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        CWnd* w = r.window;
        // Two queues are emptied, Qt's and the layer's own, and in several rounds, because work in
        // one can add to the other.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            ProcessPendingMessages();
        }
        if (hotClose) {
            auto* d = static_cast<CMyDialog*>(w);
            const CPoint c = d->CloseButton().GetRect().CenterPoint();
            // The button's centre is taken as a screen point, while a Qt mouse event also needs
            // the place within the widget, so it is converted and both are passed.
            const QPointF local = w->GetQWidget()->mapFromGlobal(QPointF(c.x, c.y));
            QMouseEvent ev(QEvent::MouseMove, local, QPointF(c.x, c.y), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
            // sendEvent returns after the event has been handled, so the button has seen the mouse
            // before the grab. The real pointer is not moved.
            QCoreApplication::sendEvent(w->GetQWidget(), &ev);
        }
        Save(w->GrabImage(), name);
        SaveScreen(name + "-screen");
        return IDOK;
    });
    dlg.DoModal();
    // The hook holds references to this call's arguments and must not outlast it.
    SetModalHook({});
}
} // namespace

// Each dialog has a block of its own and is destroyed before the next is made. Texts are fetched
// when a dialog is constructed, so the language loaded at that moment decides what it shows.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallOrvoUi();
    // Without an argument the pictures go into the current folder.
    g_screens.SetFolder(argc > 1 ? argv[1] : ".");
    CLangTable* lang = CLangTable::Instance();
    // 1033 is the Windows language id of US English.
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
        // This window is shown without DoModal, so no hook is involved: messages are handled once,
        // the picture is taken, and the window is hidden and destroyed by hand.
        CWaitDlg wait(nullptr);
        wait.ShowWaiting(nullptr);
        ProcessPendingMessages();
        Save(wait.GrabImage(), "wait");
        SaveScreen("wait-screen");
        wait.ShowWindow(SW_HIDE);
        wait.DestroyWindow();
    }
    {
        // A plain dialog with the common controls, to look at their default drawing.
        RegisterDialogTemplate(DialogTemplate{
            7000,
            260,
            150,
            WS_POPUP | WS_CAPTION | WS_SYSMENU,
            0,
            "Controls",
            "MS Shell Dlg",
            8,
            {{10, wc::kListView, 5, 5, 150, 80, LVS_REPORT | WS_VSCROLL, 0, "", -1},
             {11, wc::kTreeView, 160, 5, 95, 80, TVS_LINESATROOT | TVS_HASBUTTONS, 0, "", -1},
             {12, wc::kComboBox, 5, 90, 80, 60, CBS_DROPDOWNLIST, 0, "", -1},
             {13, wc::kEdit, 90, 90, 80, 12, 0, WS_EX_CLIENTEDGE, "Edit", -1},
             {14, wc::kButton, 175, 90, 80, 12, BS_AUTOCHECKBOX, 0, "Check box", -1},
             {15, wc::kStatic, 5, 110, 160, 10, SS_LEFT, 0, "A static text", -1},
             {IDOK, wc::kButton, 150, 128, 50, 14, BS_DEFPUSHBUTTON, 0, "OK", -1},
             {IDCANCEL, wc::kButton, 205, 128, 50, 14, 0, 0, "Cancel", -1}}});
        // A plain CDialog has no OnInitDialog of its own to fill the controls, so the hook below
        // does it before the grab.
        CDialog d(7000, nullptr);
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            // The casts go by the template above, where 10 is the list, 11 the tree and 12 the
            // combo box; change ids or kinds in both places.
            auto* list = static_cast<CListCtrl*>(r.window->GetDlgItem(10));
            list->InsertColumn(0, "Channel", LVCFMT_LEFT, 110);
            list->InsertColumn(1, "State", LVCFMT_CENTER, 90);
            for (int i = 0; i < 12; ++i) {
                CString t;
                t.Format("Channel %d", i + 1);
                list->InsertItem(i, t);
                list->SetItemText(i, 1, i % 3 ? "Live" : "Recording");
            }
            list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
            auto* tree = static_cast<CTreeCtrl*>(r.window->GetDlgItem(11));
            HTREEITEM root = tree->InsertItem("Area");
            tree->InsertItem("DVR 1", root);
            tree->InsertItem("DVR 2", root);
            tree->Expand(root, TVE_EXPAND);
            auto* combo = static_cast<CComboBox*>(r.window->GetDlgItem(12));
            combo->AddString("1 x 1");
            combo->AddString("2 x 2");
            combo->SetCurSel(1);
            r.window->CheckDlgButton(14, 1);
            // Lets the changes just made be handled before the picture is taken.
            for (int i = 0; i < 5; ++i)
                ProcessPendingMessages();
            Save(r.window->GrabImage(), "controls");
            SaveScreen("controls-screen");
            return IDOK;
        });
        d.DoModal();
        SetModalHook({});
    }
    testing_support::ShootSkinnedControls(g_screens);
    ShootViewControls(g_screens);
    // 2052 is simplified Chinese. It is loaded last, so the pictures before it keep their English
    // texts.
    lang->Load(2052);
    {
        CWarringDlg d("提示 Prompt", lang->GetText(549), 0, nullptr);
        Shoot(d, "warning-2052");
    }
    // A picture that could not be saved does not stop the run; it shows in the exit code here.
    return g_screens.Failures() == 0 ? 0 : 1;
}
