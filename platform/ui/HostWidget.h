#pragma once
/**
 * The Qt widget behind a CWnd: any QWidget class whose events are first
 * translated into the window's messages. The window's default processing of a
 * translated event runs the widget's own Qt handling (DefWindowProc calls the
 * stored default), so native controls keep their behaviour.
 */
#include <functional>
#include <type_traits>
#include <utility>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

#include "CWnd.h"

namespace platform::ui {

/**
 * Scroll areas (trees, lists, multi-line edits) get their mouse events on an
 * inner viewport: this filter hands them to the window first; the viewport
 * handles them afterwards only when the window's default processing asked so.
 */
class ViewportForwarder : public QObject {
public:
    ViewportForwarder(HostLink* link, QObject* parent) : QObject(parent), m_link(link) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    HostLink* m_link;
};

template <class Base> class QtHost : public Base, public HostLink {
public:
    template <class... Args>
    explicit QtHost(CWnd* owner, Args&&... args) : Base(std::forward<Args>(args)...) {
        m_owner = owner;
        this->setMouseTracking(true);
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>) {
            this->viewport()->setMouseTracking(true);
            this->viewport()->installEventFilter(new ViewportForwarder(this, this));
        }
    }

protected:
    bool event(QEvent* e) override {
        if (!m_owner)
            return Base::event(e);
        const std::function<bool()> dflt = [this, e] { return Base::event(e); };
        return m_owner->HandleQtEvent(e, dflt);
    }
};

/** The window's widget as its Qt class (null when it is another). */
template <class T> T* QtOf(QWidget* w) {
    return qobject_cast<T*>(w);
}

/** Makes the host widget of a window: T is the Qt class, args go to its constructor. */
template <class T, class... Args> T* MakeHost(CWnd* owner, Args&&... args) {
    auto* w = new QtHost<T>(owner, std::forward<Args>(args)...);
    owner->AttachHostLink(w);
    return w;
}

} // namespace platform::ui
