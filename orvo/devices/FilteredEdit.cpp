/*
 * Runs a dialog's edit through a NameFilter: Open seeds the filter with the text the dialog starts
 * with, and Changed judges each later text and writes back what the filter returns. Open has to
 * come first, as a refusal falls back on that text.
 */
#include "FilteredEdit.h"

#include "DeviceManageText.h"
#include "orvo/controls/CWarringDlg.h"
#include "platform/ui/CEdit.h"

void FilteredEdit::Open(CWnd* dialog) {
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(m_id));
    if (edit)
        edit->SetLimitText(static_cast<UINT>(m_maxBytes));
    CString text;
    dialog->GetDlgItemText(m_id, text);
    m_filter.Open(text);
    m_guard = false;
}

void FilteredEdit::Changed(CWnd* dialog) {
    if (m_guard)
        return;
    // SetDlgItemText below raises EN_CHANGE again before it returns; the flag makes that nested
    // call leave at once.
    m_guard = true;
    CString text;
    dialog->GetDlgItemText(m_id, text);
    const NameFilter::Verdict v = m_filter.Check(text);
    if (v.refused) {
        CWarringDlg box(LangText(712), LangText(m_refusalTextId), 0, nullptr);
        box.DoModal();
    }
    if (v.text != text || v.refused) {
        dialog->SetDlgItemText(m_id, v.text);
        if (auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(m_id)))
            edit->SetSel(static_cast<int>(v.caret), static_cast<int>(v.caret));
    }
    m_guard = false;
}
