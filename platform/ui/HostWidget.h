#pragma once
/**
 * The Qt widget behind a CWnd: any QWidget class whose events are first
 * translated into the window's messages. The window's default processing of a
 * translated event runs the widget's own Qt handling (DefWindowProc calls the
 * stored default), so native controls keep their behaviour.
 */
#include <functional>
#include <utility>

#include <QEvent>
#include <QWidget>

#include "CWnd.h"

namespace platform::ui {

template <class Base> class QtHost : public Base, public HostLink {
public:
    template <class... Args>
    explicit QtHost(CWnd* owner, Args&&... args) : Base(std::forward<Args>(args)...) {
        m_owner = owner;
        this->setMouseTracking(true);
    }

protected:
    bool event(QEvent* e) override {
        if (!m_owner)
            return Base::event(e);
        const std::function<bool()> dflt = [this, e] { return Base::event(e); };
        return m_owner->HandleQtEvent(e, dflt);
    }
};

/** Makes the host widget of a window: T is the Qt class, args go to its constructor. */
template <class T, class... Args> T* MakeHost(CWnd* owner, Args&&... args) {
    auto* w = new QtHost<T>(owner, std::forward<Args>(args)...);
    owner->AttachHostLink(w);
    return w;
}

} // namespace platform::ui
