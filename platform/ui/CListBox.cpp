/*
 * Passes list box calls on to a QListWidget and keeps the application's value for each row in
 * m_data. The two run in parallel by row index, so InsertString, DeleteString and ResetContent
 * change both; code that adds or removes rows must do the same. Without a widget, insertion,
 * deletion and selection return LB_ERR.
 */
#include "CListBox.h"

#include <QListWidget>

#include "HostWidget.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;

QWidget* CListBox::CreateQtWidget(QWidget* parent) {
    auto* l = MakeHost<QListWidget>(this, parent);
    QObject::connect(l, &QListWidget::currentRowChanged, l,
                     [this](int) { NotifyParent(LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                     [this](QListWidgetItem*) { NotifyParent(LBN_DBLCLK); });
    return l;
}
int CListBox::AddString(const char* text) {
    return InsertString(-1, text);
}
int CListBox::InsertString(int index, const char* text) {
    auto* l = QtOf<QListWidget>(m_widget);
    if (!l)
        return LB_ERR;
    // With three rows, -1 and 9 both append at 3; AddString relies on this.
    const int at = index < 0 || index > l->count() ? l->count() : index;
    l->insertItem(at, QString::fromUtf8(text ? text : ""));
    m_data.insert(m_data.begin() + at, 0);
    return at;
}
int CListBox::DeleteString(UINT index) {
    auto* l = QtOf<QListWidget>(m_widget);
    if (!l || static_cast<int>(index) >= l->count())
        return LB_ERR;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete l->takeItem(static_cast<int>(index));
    m_data.erase(m_data.begin() + index);
    // Success returns the number of rows left, not the index.
    return l->count();
}
void CListBox::ResetContent() {
    if (auto* l = QtOf<QListWidget>(m_widget))
        l->clear();
    m_data.clear();
}
int CListBox::GetCount() const {
    auto* l = QtOf<QListWidget>(m_widget);
    return l ? l->count() : 0;
}
int CListBox::GetCurSel() const {
    auto* l = QtOf<QListWidget>(m_widget);
    return l ? l->currentRow() : LB_ERR;
}
int CListBox::SetCurSel(int index) {
    auto* l = QtOf<QListWidget>(m_widget);
    if (!l)
        return LB_ERR;
    // Holds back currentRowChanged, so a selection made by the program sends no LBN_SELCHANGE.
    const QSignalBlocker block(l);
    // An index past the end clears the selection and returns LB_ERR.
    l->setCurrentRow(index < l->count() ? index : -1);
    return index < l->count() ? index : LB_ERR;
}
void CListBox::GetText(int index, CString& text) const {
    auto* l = QtOf<QListWidget>(m_widget);
    text = l && index >= 0 && index < l->count() ? l->item(index)->text().toStdString() : "";
}
int CListBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= static_cast<int>(m_data.size()))
        return LB_ERR;
    m_data[static_cast<size_t>(index)] = data;
    return 0;
}
uintptr_t CListBox::GetItemData(int index) const {
    // Failure is LB_ERR cast to unsigned, a value with all bits set; a row storing that same value
    // looks identical.
    return index >= 0 && index < static_cast<int>(m_data.size())
               ? m_data[static_cast<size_t>(index)]
               : static_cast<uintptr_t>(LB_ERR);
}
