/*
 * Shows an IPv4 address as one line edit holding four numbers between dots. The widget's text is
 * the sole state: the setters write it and the getters parse it again on each call. Without a
 * widget the setters do nothing and the getters report zero fields.
 */
#include "CIPAddressCtrl.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "HostWidget.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;

QWidget* CIPAddressCtrl::CreateQtWidget(QWidget* parent) {
    auto* e = MakeHost<QLineEdit>(this, parent);
    // The closing question mark lets a field be empty, so the blank text "..." is acceptable to
    // the validator.
    const QString octet = "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?";
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression("^" + octet + "\\." + octet + "\\." + octet + "\\." + octet + "$"), e));
    e->setText("...");
    // textEdited fires for typing but not for setText, so SetAddress and ClearAddress send no
    // notification.
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [this](const QString&) { NotifyParentNotify(IPN_FIELDCHANGED); });
    return e;
}
void CIPAddressCtrl::SetAddress(BYTE a, BYTE b, BYTE c, BYTE d) {
    if (auto* e = QtOf<QLineEdit>(m_widget))
        e->setText(QString("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
}
void CIPAddressCtrl::SetAddress(DWORD v) {
    // The highest byte comes first: 0xC0A80001 shows as 192.168.0.1.
    SetAddress(static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8),
               static_cast<BYTE>(v));
}
int CIPAddressCtrl::GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const {
    a = b = c = d = 0;
    auto* e = QtOf<QLineEdit>(m_widget);
    if (!e)
        return 0;
    const QStringList parts = e->text().split('.');
    BYTE* out[4] = {&a, &b, &c, &d};
    int filled = 0;
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        // An empty field fails toInt, stays 0 and is not counted: "10..0.1" returns 3.
        if (ok && v >= 0 && v <= 255) {
            *out[i] = static_cast<BYTE>(v);
            ++filled;
        }
    }
    return filled;
}
int CIPAddressCtrl::GetAddress(DWORD& v) const {
    BYTE a, b, c, d;
    const int n = GetAddress(a, b, c, d);
    v = (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(b) << 16) |
        (static_cast<DWORD>(c) << 8) | d;
    return n;
}
void CIPAddressCtrl::ClearAddress() {
    if (auto* e = QtOf<QLineEdit>(m_widget))
        e->setText("...");
}
BOOL CIPAddressCtrl::IsBlank() const {
    BYTE a, b, c, d;
    return GetAddress(a, b, c, d) == 0;
}
