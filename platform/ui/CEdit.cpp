/*
 * Keeps a Qt edit widget and the control's own m_text in step, in both directions. SyncWidget()
 * pushes text, style and colours to the widget; the widget's textChanged signal brings edits back
 * through OnQtTextChanged(), which applies the limit, stores the text and notifies the parent. The
 * flag m_settingText marks changes made by the program, so that the limit is not applied to them.
 * Lengths and positions count UTF-16 units of QString, whereas m_text holds UTF-8 bytes.
 */
#include "CEdit.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "HostWidget.h"
#include "TextLimit.h"

using platform::ui::MakeHost;
using platform::ui::ToQColor;
using platform::ui::detail::CutInsertion;

QWidget* CEdit::CreateQtWidget(QWidget* parent) {
    // ES_MULTILINE picks the widget class once, at creation, and the other methods find out which
    // one they have by qobject_cast. Wrapping, scroll bars, password and number mode are also
    // fixed here, while read-only and alignment are applied again by each SyncWidget().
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
    // The pattern takes digits only, so no sign or decimal point, and also matches an empty field.
    // The edit is the validator's parent and deletes it.
    if (m_style & ES_NUMBER)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { OnQtTextChanged(); });
    return e;
}

// Runs for each text change, by the operator or the program. With a limit of 5 and "abcd" in the
// edit, pasting "xyz" gives 7 units, so CutInsertion() reduces the text to what fits and the
// widget is rewritten.
void CEdit::OnQtTextChanged() {
    if (!m_widget)
        return;
    QString now;
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
        now = e->toPlainText();
    else if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        now = l->text();
    if (!m_settingText && m_limit > 0 && now.size() > static_cast<qsizetype>(m_limit)) {
        // The operator typed or pasted past the limit: keep what fits.
        const QString before = QString::fromStdString(m_text);
        // Only growth is cut. If the program set 8 units under a limit of 5, deleting one leaves
        // 7, still over the limit but shorter than before, and is accepted as it is.
        if (now.size() > before.size()) {
            int cursor = 0;
            now = CutInsertion(before, now, static_cast<int>(m_limit), &cursor);
            SetWidgetText(now, cursor);
        }
        if (now == before)
            return; // nothing was taken in: no change to report
    }
    m_text = now.toStdString();
    // Text set by the program in a multi-line edit sends no EN_CHANGE, while in a single-line edit
    // it does. In both cases m_text has been updated already.
    if (!(m_settingText && (m_style & ES_MULTILINE)))
        NotifyParent(EN_CHANGE);
}

// Replaces the whole text with the limit switched off. The cursor is placed afterwards because
// setting the text moves it.
void CEdit::SetWidgetText(const QString& text, int cursor) {
    m_settingText = true;
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        e->setPlainText(text);
        QTextCursor c = e->textCursor();
        c.setPosition(std::clamp(cursor, 0, static_cast<int>(text.size())));
        e->setTextCursor(c);
    } else if (auto* l = qobject_cast<QLineEdit*>(m_widget)) {
        l->setText(text);
        l->setCursorPosition(cursor);
    }
    m_settingText = false;
}

void CEdit::SyncWidget() {
    if (!m_widget)
        return;
    CWnd::SyncWidget();
    const QString text = QString::fromStdString(m_text);
    // Covers the text calls below, whose textChanged signal runs OnQtTextChanged() before they
    // return; without the flag a long program text would be cut to the limit.
    m_settingText = true;
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        // The text is set only when it differs, as setting it would lose the cursor position and
        // the undo history. Text with CR LF differs at first; the change signal then stores the LF
        // form in m_text, so the next sync finds both equal.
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
    // The parent's colour handler expects a device context, so it gets one on a 1 x 1 image,
    // preset to black on white. Whatever text colour it leaves there goes into the palette.
    CImageDC probe(std::make_shared<QImage>(1, 1, QImage::Format_RGB32));
    probe.SetTextColor(RGB(0, 0, 0));
    probe.SetBkMode(OPAQUE);
    probe.SetBkColor(RGB(255, 255, 255));
    CBrush* brush = QueryCtlColor(&probe, kind);
    QPalette pal = m_widget->palette();
    pal.setColor(QPalette::Text, ToQColor(probe.GetTextColor()));
    // A solid brush gives the background its colour, no brush or a null one leaves it white, and a
    // hollow one makes it transparent.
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
    // Not QLineEdit::setMaxLength: that would cut texts set by the program as well.
    m_limit = std::min<UINT>(max, 0x7FFFFFFF);
}

// Without a selection both values are the cursor position, and without a widget both are 0.
void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (auto* l = qobject_cast<QLineEdit*>(m_widget)) {
        // QLineEdit reports -1 as selection start when nothing is selected, so the cursor position
        // is used in that case.
        if (l->hasSelectedText()) {
            start = static_cast<int>(l->selectionStart());
            end = start + static_cast<int>(l->selectedText().size());
        } else {
            start = end = static_cast<int>(l->cursorPosition());
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        const QTextCursor c = e->textCursor();
        start = c.selectionStart(), end = c.selectionEnd();
    }
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_LIMITTEXT:
        SetLimitText(static_cast<UINT>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return m_limit;
    case EM_SETSEL:
        // Narrowing to int keeps the special value -1 that SetSel() looks for, even though WPARAM
        // is unsigned.
        SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case EM_REPLACESEL:
        ReplaceSel(reinterpret_cast<const char*>(lParam));
        return 0;
    case EM_SETREADONLY:
        SetReadOnly(static_cast<BOOL>(wParam));
        return TRUE;
    case WM_PASTE:
        if (auto* l = qobject_cast<QLineEdit*>(m_widget))
            l->paste();
        else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
            e->paste();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CEdit::SetReadOnly(BOOL readOnly) {
    m_style = readOnly ? (m_style | ES_READONLY) : (m_style & ~ES_READONLY);
    // The sync also asks for colours again, since a read-only edit is coloured as a static.
    SyncWidget();
}

void CEdit::SetSel(int start, int end) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        QTextCursor c = e->textCursor();
        const int length = static_cast<int>(e->toPlainText().size());
        // The first call sets the anchor, the second moves the cursor and keeps the anchor. A
        // negative end means the end of the text.
        c.setPosition(std::clamp(start, 0, length));
        c.setPosition(end < 0 ? length : std::clamp(end, 0, length), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    } else if (auto* l = qobject_cast<QLineEdit*>(m_widget)) {
        // QLineEdit wants a start and a length: 2 to 5 becomes start 2, length 3, and 3 to -1 in a
        // text of 8 becomes start 3, length 5.
        if (start == 0 && end == -1)
            l->selectAll();
        else if (start == -1)
            l->deselect();
        else if (start >= 0)
            l->setSelection(
                start, std::max(0, (end < 0 ? static_cast<int>(l->text().size()) : end) - start));
    }
}

// Inserts at the cursor or over the selection; null counts as empty text and just removes the
// selection. m_settingText stays false, so the limit applies as it does to typing.
void CEdit::ReplaceSel(const char* text) {
    if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->insert(QString::fromUtf8(text ? text : ""));
    else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
        e->insertPlainText(QString::fromUtf8(text ? text : ""));
}
