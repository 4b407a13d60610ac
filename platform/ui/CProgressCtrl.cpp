/*
 * Forwards range and position calls to a QProgressBar, which holds the position itself, and keeps
 * only the step here; without the widget the position calls return 0 and change nothing.
 */
#include "CProgressCtrl.h"

#include <QProgressBar>

#include "HostWidget.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;

QWidget* CProgressCtrl::CreateQtWidget(QWidget* parent) {
    auto* p = MakeHost<QProgressBar>(this, parent);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    return p;
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    if (auto* p = QtOf<QProgressBar>(m_widget))
        p->setRange(lower, upper);
}
int CProgressCtrl::SetPos(int pos) {
    auto* p = QtOf<QProgressBar>(m_widget);
    if (!p)
        return 0;
    const int old = p->value();
    // QProgressBar ignores a value outside its range, so the clamp is what makes an overshoot land
    // on the end.
    p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
    return old;
}
int CProgressCtrl::GetPos() const {
    auto* p = QtOf<QProgressBar>(m_widget);
    return p ? p->value() : 0;
}
int CProgressCtrl::SetStep(int step) {
    return std::exchange(m_step, step);
}
int CProgressCtrl::StepIt() {
    auto* p = QtOf<QProgressBar>(m_widget);
    if (!p)
        return 0;
    const int old = p->value();
    // With range 0 to 100 and step 10, 95 gives 105, which wraps to 5.
    int next = old + m_step;
    if (next > p->maximum())
        next = p->minimum() + (next - p->maximum()); // wraps as Windows does
    p->setValue(next);
    return old;
}
