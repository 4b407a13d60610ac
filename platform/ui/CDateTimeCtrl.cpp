/*
 * Puts a QDateTimeEdit behind the CWnd interface and converts between SYSTEMTIME fields and
 * QDateTime on the way in and out. The widget itself holds the value and the range, while m_hasMin
 * and m_hasMax only remember which bounds the caller set and which are defaults. SetTime() and
 * SetRange() block the widget's signals, so only other changes reach the parent as
 * DTN_DATETIMECHANGE. The drop-down calendar is created on the first mouse press, and
 * PrepareCalendar() styles it before it shows.
 */
#include "CDateTimeCtrl.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QMouseEvent>

#include "HostWidget.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;

namespace {

// Milliseconds are dropped. Fields that form no real date, such as 30 February, give an invalid
// QDateTime, which SetTime() and SetRange() test for.
QDateTime ToQDateTime(const SYSTEMTIME& t) {
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
}

SYSTEMTIME FromQDateTime(const QDateTime& dt) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(dt.date().year());
    t.wMonth = static_cast<WORD>(dt.date().month());
    t.wDay = static_cast<WORD>(dt.date().day());
    // Qt numbers Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6, so only Sunday changes:
    // 7 % 7 = 0.
    t.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
    t.wHour = static_cast<WORD>(dt.time().hour());
    t.wMinute = static_cast<WORD>(dt.time().minute());
    t.wSecond = static_cast<WORD>(dt.time().second());
    t.wMilliseconds = 0;
    return t;
}

} // namespace

QWidget* CDateTimeCtrl::CreateQtWidget(QWidget* parent) {
    auto* d = MakeHost<QDateTimeEdit>(this, parent);
    // DTS_TIMEFORMAT (0x9) contains the DTS_UPDOWN bit (0x1), so the whole mask is compared: 0x1
    // alone still shows a date. For the same reason a time field gets no calendar popup below.
    d->setDisplayFormat((m_style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss" : "yyyy-MM-dd");
    d->setTimeSpec(Qt::LocalTime);
    // The calendar drops down unless the control has up-down arrows.
    d->setCalendarPopup(!(m_style & DTS_UPDOWN));

    d->setMinimumDateTime(QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
    d->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d,
                     [this](const QDateTime&) { NotifyParentNotify(DTN_DATETIMECHANGE); });
    return d;
}
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* t) {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d || !t)
        return FALSE;
    const QDateTime dt = ToQDateTime(*t);
    // Tested before the call because QDateTimeEdit would move an outside value to the nearest
    // bound and the caller would not learn of it.
    if (!dt.isValid() || dt < d->minimumDateTime() || dt > d->maximumDateTime())
        return FALSE;
    const QSignalBlocker block(d);
    d->setDateTime(dt);
    return TRUE;
}
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* t) const {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d || !t)
        return GDT_NONE;
    *t = FromQDateTime(d->dateTime());
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minRange, const SYSTEMTIME* maxRange) {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d)
        return FALSE;
    const QDateTime lo = minRange ? ToQDateTime(*minRange) : QDateTime();
    const QDateTime hi = maxRange ? ToQDateTime(*maxRange) : QDateTime();
    // Both bounds are checked before the widget is touched, so a refused call leaves the old range
    // in place. Equal bounds are accepted.
    if ((minRange && !lo.isValid()) || (maxRange && !hi.isValid()) ||
        (lo.isValid() && hi.isValid() && lo > hi))
        return FALSE;
    const QSignalBlocker block(d);
    // A missing bound goes back to the default set in CreateQtWidget(), so a call with two nulls
    // lifts an earlier range.
    d->setMinimumDateTime(lo.isValid() ? lo : QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
    d->setMaximumDateTime(hi.isValid() ? hi : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    m_hasMin = lo.isValid(), m_hasMax = hi.isValid();
    return TRUE;
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* minRange, SYSTEMTIME* maxRange) const {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d)
        return 0;
    if (minRange)
        *minRange = FromQDateTime(d->minimumDateTime());
    if (maxRange)
        *maxRange = FromQDateTime(d->maximumDateTime());
    // The structures above are filled even for a default bound; only these flags tell the caller
    // whether it was set.
    return (m_hasMin ? GDTR_MIN : 0) | (m_hasMax ? GDTR_MAX : 0);
}

BOOL CDateTimeCtrl::ShowDropDown() {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d || !d->calendarPopup())
        return FALSE;
    // A click on the arrow at the right end, as the operator opens it.
    const QPointF at(d->width() - 6, d->height() / 2.0);
    // The point lies 6 pixels in from the right edge, at half height: x = 94 in a field 100 wide.
    QMouseEvent press(QEvent::MouseButtonPress, at, d->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, d->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d, &release);
    return DropDownWidget() && DropDownWidget()->isVisible();
}

QWidget* CDateTimeCtrl::DropDownWidget() const {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    // Looked up with findChild() because calendarWidget() would create the calendar just by being
    // asked.
    auto* cal = d && d->calendarPopup() ? d->findChild<QCalendarWidget*>() : nullptr;
    return cal ? cal->window() : nullptr;
}
BOOL CDateTimeCtrl::SetFormat(const char* format) {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d || !format)
        return FALSE;
    d->setDisplayFormat(QString::fromUtf8(format));
    return TRUE;
}

void CDateTimeCtrl::PrepareCalendar(bool make) {
    auto* d = QtOf<QDateTimeEdit>(m_widget);
    if (!d || !d->calendarPopup())
        return;
    // Made when it first drops down (a calendar costs more than the rest of a dialog).
    QCalendarWidget* cal = make ? d->calendarWidget() : d->findChild<QCalendarWidget*>();
    if (!cal)
        return;
    // The system's month calendar: weeks from Sunday, no week numbers, the control's font
    // (the calendar is a window of its own, so it does not take it by itself).
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setFont(d->font());
}

void CDateTimeCtrl::SyncWidget() {
    // Passing false restyles a calendar that exists, so it follows a changed font, but does not
    // create one.
    CWnd::SyncWidget();
    PrepareCalendar(false);
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN)
        PrepareCalendar(true); // before the press drops the calendar down
    return CWnd::DefWindowProc(message, wParam, lParam);
}
