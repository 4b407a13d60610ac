#include "CEdit.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "HostWidget.h"

namespace platform::ui {

QWidget* CEdit::CreateQtWidget(QWidget* parent) {
    if (m_style & ES_MULTILINE) {
        auto* e = MakeHost<QPlainTextEdit>(this, parent);
        e->setFrameShape((m_exStyle & WS_EX_CLIENTEDGE) || (m_style & WS_BORDER)
                             ? QFrame::StyledPanel
                             : QFrame::NoFrame);
        e->setLineWrapMode((m_style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                      : QPlainTextEdit::WidgetWidth);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy((m_style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { OnQtTextChanged(); });
        return e;
    }
    auto* e = MakeHost<QLineEdit>(this, parent);
    e->setFrame((m_exStyle & WS_EX_CLIENTEDGE) || (m_style & WS_BORDER));
    if (m_style & ES_PASSWORD)
        e->setEchoMode(QLineEdit::Password);
    if (m_style & ES_NUMBER)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { OnQtTextChanged(); });
    return e;
}

void CEdit::OnQtTextChanged() {
    if (!m_widget)
        return;
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
        m_text = e->toPlainText().toStdString();
    else if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        m_text = l->text().toStdString();
    if (!(m_settingText && (m_style & ES_MULTILINE)))
        NotifyParent(EN_CHANGE);
}

void CEdit::SyncWidget() {
    if (!m_widget)
        return;
    CWnd::SyncWidget();
    const QString text = QString::fromStdString(m_text);
    m_settingText = true;
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        if (e->toPlainText() != text) {
            // Windows edits take CR LF; a bare LF works too.
            QString t = text;
            t.replace("\r\n", "\n");
            e->setPlainText(t);
        }
        e->setReadOnly(m_style & ES_READONLY);
        QTextOption opt = e->document()->defaultTextOption();
        opt.setAlignment((m_style & ES_CENTER)  ? Qt::AlignHCenter
                         : (m_style & ES_RIGHT) ? Qt::AlignRight
                                                : Qt::AlignLeft);
        e->document()->setDefaultTextOption(opt);
    } else if (auto* l = qobject_cast<QLineEdit*>(m_widget)) {
        if (l->text() != text)
            l->setText(text);
        l->setReadOnly(m_style & ES_READONLY);
        l->setAlignment((m_style & ES_CENTER)  ? Qt::AlignHCenter
                        : (m_style & ES_RIGHT) ? Qt::AlignRight
                                               : Qt::AlignLeft);
    }
    m_settingText = false;
    // Colours from the parent: read-only and disabled edits ask as statics.
    const UINT kind = (m_style & (ES_READONLY | WS_DISABLED)) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    CImageDC probe(std::make_shared<QImage>(1, 1, QImage::Format_RGB32));
    probe.SetTextColor(RGB(0, 0, 0));
    probe.SetBkMode(OPAQUE);
    probe.SetBkColor(RGB(255, 255, 255));
    CBrush* brush = QueryCtlColor(&probe, kind);
    QPalette pal = m_widget->palette();
    pal.setColor(QPalette::Text, ToQColor(probe.GetTextColor()));
    QColor base = brush && !brush->IsNull() && !brush->IsHollow() ? ToQColor(brush->Color())
                                                                  : QColor(255, 255, 255);
    if (brush && brush->IsHollow())
        base = Qt::transparent;
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Window, base);
    m_widget->setPalette(pal);
    m_widget->setAutoFillBackground(false);
}

void CEdit::SetLimitText(UINT max) {
    if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->setMaxLength(max == 0 ? 32767 : static_cast<int>(std::min<UINT>(max, 0x7FFFFFFF)));
}

void CEdit::SetReadOnly(BOOL readOnly) {
    m_style = readOnly ? (m_style | ES_READONLY) : (m_style & ~ES_READONLY);
    SyncWidget();
}

void CEdit::SetSel(int start, int end) {
    if (auto* l = qobject_cast<QLineEdit*>(m_widget)) {
        if (start == 0 && end == -1)
            l->selectAll();
        else if (start >= 0)
            l->setSelection(
                start, std::max(0, (end < 0 ? static_cast<int>(l->text().size()) : end) - start));
    }
}

void CEdit::ReplaceSel(const char* text) {
    if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->insert(QString::fromUtf8(text ? text : ""));
    else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
        e->insertPlainText(QString::fromUtf8(text ? text : ""));
}

} // namespace platform::ui
