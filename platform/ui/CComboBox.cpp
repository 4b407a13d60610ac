/*
 * Keeps a QComboBox, the item data and the window text in step. The list methods change Qt's items
 * and m_data at the same index, so entry i of one belongs to entry i of the other. In an editable
 * box the field's signals lead to OnFieldChanged, which applies the limit, stores the text in
 * m_text and notifies the parent of typed changes; SyncWidget carries m_text the other way.
 * Without a widget the list calls report CB_ERR or an empty result.
 */
#include "CComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>

#include "HostWidget.h"
#include "TextLimit.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;
using platform::ui::detail::CutInsertion;

QWidget* CComboBox::CreateQtWidget(QWidget* parent) {
    auto* c = MakeHost<QComboBox>(this, parent);
    m_openHeight = 0;
    c->setEditable(IsEditable());
    // Qt emits activated for a choice by the operator and not for setCurrentIndex, which is why
    // SetCurSel stays silent.
    QObject::connect(c, &QComboBox::activated, c, [this](int) { NotifyParent(CBN_SELCHANGE); });
    if (QLineEdit* field = c->lineEdit()) {
        // Set before the signals are connected, so the first text does not come back as a change.
        field->setText(QString::fromStdString(m_text));
        // The window text follows the field, whoever changes it. Qt tells of an edit by the
        // operator (textEdited) just before the change itself.
        QObject::connect(field, &QLineEdit::textEdited, c,
                         [this](const QString&) { m_fieldTyped = true; });
        QObject::connect(c, &QComboBox::editTextChanged, c,
                         [this](const QString& text) { OnFieldChanged(text); });
    }
    return c;
}
void CComboBox::CreateChildParts() {
    if (!m_widget)
        return;
    // The widget still has the height of the open list here. It is remembered before the box
    // shrinks, then turned into rows of 16 pixels: a height of 100 shows 6 items, and a very small
    // one still shows 1.
    m_openHeight = m_widget->height();
    m_widget->resize(m_widget->width(), kClosedHeight);
    if (auto* c = QtOf<QComboBox>(m_widget))
        c->setMaxVisibleItems(std::max(1, m_openHeight / 16));
}

int CComboBox::AddString(const char* text) {
    return InsertString(-1, text);
}
int CComboBox::InsertString(int index, const char* text) {
    auto* c = QtOf<QComboBox>(m_widget);
    if (!c)
        return CB_ERR;
    // A negative index or one past the end appends.
    const int at = index < 0 || index > c->count() ? c->count() : index;
    // Qt makes the first item of an empty box current; an editable box keeps its field.
    const bool keepField = IsEditable() && c->count() == 0;
    const QString field = c->currentText();
    c->insertItem(at, QString::fromUtf8(text ? text : ""));
    if (keepField) {
        // Index -1 undoes Qt's selection but also empties the field, so the saved text is put back
        // after it. Both steps reach OnFieldChanged as untyped changes: m_text ends up right and
        // the parent hears nothing.
        c->setCurrentIndex(-1);
        c->setEditText(field);
    }
    // Inserted at the same place as the item, so the data of later items moves along with them.
    m_data.insert(m_data.begin() + at, 0);
    return at;
}
int CComboBox::DeleteString(UINT index) {
    auto* c = QtOf<QComboBox>(m_widget);
    if (!c || static_cast<int>(index) >= c->count())
        return CB_ERR;
    c->removeItem(static_cast<int>(index));
    m_data.erase(m_data.begin() + index);
    return c->count();
}
void CComboBox::ResetContent() {
    if (auto* c = QtOf<QComboBox>(m_widget))
        c->clear();
    m_data.clear();
}
int CComboBox::GetCount() const {
    auto* c = QtOf<QComboBox>(m_widget);
    return c ? c->count() : 0;
}
int CComboBox::GetCurSel() const {
    auto* c = QtOf<QComboBox>(m_widget);
    return c ? c->currentIndex() : CB_ERR;
}
int CComboBox::SetCurSel(int index) {
    auto* c = QtOf<QComboBox>(m_widget);
    if (!c)
        return CB_ERR;
    // An index out of range clears the selection and returns CB_ERR; SetCurSel(-1) is therefore
    // the way to select nothing.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}
void CComboBox::GetLBText(int index, CString& text) const {
    auto* c = QtOf<QComboBox>(m_widget);
    text = c && index >= 0 && index < c->count() ? c->itemText(index).toStdString() : "";
}
int CComboBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= static_cast<int>(m_data.size()))
        return CB_ERR;
    m_data[static_cast<size_t>(index)] = data;
    return 0;
}
uintptr_t CComboBox::GetItemData(int index) const {
    return index >= 0 && index < static_cast<int>(m_data.size())
               ? m_data[static_cast<size_t>(index)]
               : static_cast<uintptr_t>(CB_ERR);
}
int CComboBox::FindFrom(int start, const char* text, bool whole) const {
    auto* c = QtOf<QComboBox>(m_widget);
    if (!c || c->count() == 0)
        return CB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    const int n = c->count();
    // After start, round to the top and on up to start itself.
    const int first = start < 0 || start >= n ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const QString item = c->itemText(i);
        if (whole ? item.compare(t, Qt::CaseInsensitive) == 0
                  : item.startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}
int CComboBox::FindStringExact(int start, const char* text) const {
    return FindFrom(start, text, true);
}
int CComboBox::FindString(int start, const char* prefix) const {
    return FindFrom(start, prefix, false);
}
int CComboBox::SelectString(int start, const char* prefix) {
    const int found = FindString(start, prefix);
    if (found != CB_ERR)
        SetCurSel(found);
    return found;
}
// Runs on each change of the field, also on those made by its own setText below. That inner call
// finds the flag cleared, stores the cut text in m_text and sends nothing; the outer call then
// notifies once.
void CComboBox::OnFieldChanged(const QString& text) {
    const bool typed = std::exchange(m_fieldTyped, false);
    const QString before = QString::fromStdString(m_text);
    auto* c = QtOf<QComboBox>(m_widget);
    QLineEdit* field = c ? c->lineEdit() : nullptr;
    // The text must be over the limit and also longer than before. With a limit of 5, a program
    // text of 8 characters can thus be shortened to 7 by the operator without being cut.
    if (typed && field && m_limit > 0 && text.size() > m_limit && text.size() > before.size()) {
        // Typed or pasted past the limit: keep what fits (this sets the window text anew).
        int cursor = 0;
        const QString kept = CutInsertion(before, text, m_limit, &cursor);
        field->setText(kept);
        field->setCursorPosition(cursor);
        if (kept == before)
            return; // nothing was taken in: no change to report
    } else {
        m_text = text.toStdString();
    }
    if (typed)
        NotifyParent(CBN_EDITCHANGE);
}

BOOL CComboBox::LimitText(int max) {
    auto* c = QtOf<QComboBox>(m_widget);
    if (!c || !c->lineEdit())
        return FALSE;
    // A negative limit becomes 0, which means none.
    m_limit = std::max(0, max);
    return TRUE;
}

void CComboBox::SyncWidget() {
    CWnd::SyncWidget();
    auto* c = QtOf<QComboBox>(m_widget);
    // Written just when it differs, so a field that already matches keeps its cursor and emits no
    // change.
    if (c && c->lineEdit() && c->currentText() != QString::fromStdString(m_text))
        c->setEditText(QString::fromStdString(m_text));
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CB_LIMITTEXT)
        return LimitText(static_cast<int>(wParam));
    if (message == CB_GETCURSEL)
        return GetCurSel();
    if (message == CB_SETCURSEL)
        return SetCurSel(static_cast<int>(wParam));
    return CWnd::DefWindowProc(message, wParam, lParam);
}
