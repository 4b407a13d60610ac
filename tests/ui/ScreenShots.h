#pragma once
// What the screenshot programs of the windows share: letting posted messages,
// timers and Qt events settle, saving a window's picture (and the screen under
// Xvfb), and running a dialog modally with a script inside it.
#include <QApplication>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "ScreenFiles.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalHook.h"

namespace testing_support {

/** Delivers what is pending, rounds times over. */
inline void Settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

/** Screen files of windows: a window with its native controls, and the whole screen. */
class WindowScreens : public ScreenFiles {
public:
    void Shoot(CWnd* w, const std::string& name) {
        Settle();
        Save(w->GetQWidget()->grab().toImage(), name);
        SaveScreen(name + "-screen");
    }
};

/** Runs dlg modally with script inside it; a dialog still up afterwards is cancelled. */
inline void RunModal(CDialog& dlg, const std::function<void()>& script) {
    using namespace platform::ui;
    auto previous = SetModalHook({});
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.window != &dlg)
            return previous ? previous(r) : std::nullopt;
        script();
        return dlg.IsWindowVisible() ? std::optional<int>(IDCANCEL) : std::nullopt;
    });
    dlg.DoModal();
    SetModalHook(previous);
}

} // namespace testing_support
