#include "ApplicationModal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "CWnd.h"

namespace platform::ui {

namespace {

bool IsOperatorInput(const QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close: // the window manager's close (Alt+F4, its close button)
        return e->spontaneous();
    default:
        return false;
    }
}

} // namespace

class ApplicationModalScope::Filter : public QObject {
public:
    explicit Filter(QWidget* window) : m_window(window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window)
                m_before.emplace_back(w);
    }

    bool Refuses(QWidget* widget) const {
        if (!widget || !m_window)
            return false;
        // Up the chain of windows: the scope's window and what hangs below it take input,
        // and so do modal windows opened after the scope began, with what hangs below them.
        for (QWidget* top = widget->window(); top;
             top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
            if (top == m_window)
                return false;
            if (top->isModal() && !ExistedBefore(top))
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType() || !IsOperatorInput(event))
            return false;
        if (!Refuses(static_cast<QWidget*>(watched)))
            return false;
        event->ignore(); // a refused close keeps the window open
        return true;
    }

private:
    bool ExistedBefore(QWidget* w) const {
        // Guarded pointers: a window destroyed meanwhile no longer counts, even when a
        // new one takes its address.
        return std::any_of(m_before.begin(), m_before.end(),
                           [w](const QPointer<QWidget>& p) { return p.data() == w; });
    }

    QPointer<QWidget> m_window;
    std::vector<QPointer<QWidget>> m_before;
};

ApplicationModalScope::ApplicationModalScope(CWnd* window)
    : m_filter(std::make_unique<Filter>(window ? window->GetQWidget() : nullptr)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(m_filter.get());
}

ApplicationModalScope::~ApplicationModalScope() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(m_filter.get());
}

bool ApplicationModalScope::RefusesInputTo(QWidget* widget) const {
    return m_filter->Refuses(widget);
}

bool ApplicationModalScope::RefusesInputTo(const CWnd* window) const {
    return window && m_filter->Refuses(window->GetQWidget());
}

} // namespace platform::ui
