/*
 * Shows a DVR channel's presets as list rows and saves the edited table in one write. Row i stands
 * for entry i of the private copy from filling to saving, so the rows must keep their order. Names
 * go into the copy as soon as the in-place editor closes, while check marks live only in the list
 * until OnOK collects them. SetData must run before the dialog opens, because OnInitDialog fills
 * the list from the copy.
 */
#include "CSetPreset.h"

#include "DvrConfigSession.h"
#include "PtzSheetActions.h"
#include "SheetNumbers.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// The name edit's position here is only a placeholder: OnInitDialog hides it and EditCell moves it
// over a cell.
const DialogRegistrar kCSetPresetRegistration(
    Dialog(CSetPreset::IDD, 322, 188,
           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, TextId(910),
           {List(IDC_SETPRESET_LIST, 9, 7, 290, 135,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_VSCROLL),
            Button(IDC_SETPRESET_ALL, 7, 144, 40, 15, WS_TABSTOP, TextId(404)),
            Button(IDC_SETPRESET_INVERSE, 58, 145, 40, 15, WS_TABSTOP, TextId(405)),
            Button(IDOK, 199, 168, 40, 15, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(480)),
            Button(IDCANCEL, 254, 168, 40, 15, WS_TABSTOP, TextId(289)),
            Edit(IDC_SETPRESET_NAME, 9, 7, 60, 12, ES_AUTOHSCROLL)}));

} // namespace

BEGIN_MESSAGE_MAP(CSetPreset, CMyDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_SETPRESET_ALL, &CSetPreset::OnCheckAll)
ON_BN_CLICKED(IDC_SETPRESET_INVERSE, &CSetPreset::OnInvertChecks)
ON_EN_KILLFOCUS(IDC_SETPRESET_NAME, &CSetPreset::OnNameEditKillFocus)
ON_NOTIFY(NM_DBLCLK, IDC_SETPRESET_LIST, &CSetPreset::OnItemDblClick)
END_MESSAGE_MAP()

CSetPreset::CSetPreset(CWnd* parent) : CMyDialog(IDD, parent) {}

// A null table gives an empty copy, and OnOK then has no table to write back to.
int CSetPreset::SetData(uint32_t device, int32_t channel, DvrPresetTable* table) {
    m_device = device;
    m_channel = channel;
    m_caller = table;
    m_copy = table ? *table : DvrPresetTable{};
    return 1;
}

void CSetPreset::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SETPRESET_LIST, m_list);
    DDX_Control(dx, IDC_SETPRESET_ALL, m_all);
    DDX_Control(dx, IDC_SETPRESET_INVERSE, m_inverse);
    DDX_Control(dx, IDOK, m_apply);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, IDC_SETPRESET_NAME, m_nameEdit);
}

BOOL CSetPreset::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(SheetText(910));
    m_brush.CreateSolidBrush(kSheetPageColour);
    m_list.InitSkinScroll();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    // The name editor lives in the list, over the cell it edits.
    m_nameEdit.SetParent(&m_list);
    m_nameEdit.ShowWindow(SW_HIDE);
    m_nameEdit.LimitText(static_cast<UINT>(DvrPresetEntry::kNameSize - 1));
    SkinSmallButton(m_all, SheetText(404));
    SkinSmallButton(m_inverse, SheetText(405));
    SkinSmallButton(m_apply, SheetText(480));
    SkinSmallButton(m_cancel, SheetText(289));
    CRect r;
    m_list.GetClientRect(&r);
    const int third = r.Width() / 3;
    m_list.InsertColumn(COL_NONE, "", LVCFMT_CENTER, 0);
    m_list.InsertColumn(COL_CHECK, SheetText(402).c_str(), LVCFMT_CENTER, third);
    m_list.InsertColumn(COL_NUMBER, SheetText(341).c_str(), LVCFMT_CENTER, third);
    // The last column is five pixels narrower: a client width of 300 gives 100, 100 and 95.
    m_list.InsertColumn(COL_NAME, SheetText(347).c_str(), LVCFMT_CENTER, third - 5);
    const size_t rows = PresetEditorRowCount(m_copy);
    for (size_t i = 0; i < rows; ++i) {
        const DvrPresetEntry& e = m_copy.entries[i];
        const int row = static_cast<int>(i);
        m_list.InsertItem(row, "");
        // Numbers are stored from 0 and shown from 1, padded to two places: 0 appears as " 1" and
        // 9 as "10".
        m_list.SetItemText(row, COL_NUMBER, FormatNumber("%2u", e.number + 1u).c_str());
        m_list.SetItemText(row, COL_NAME, e.name.c_str());
        // Only the value 1 counts as in use; an entry with another value shows unchecked and is
        // saved as 0 unless the user checks it.
        m_list.SetCheck(row, e.inUse == 1 ? TRUE : FALSE);
    }
    return TRUE;
}

CBrush* CSetPreset::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, RGB(255, 255, 255)))
        return brush;
    return CMyDialog::OnCtlColor(dc, wnd, kind);
}

// Like OnInvertChecks, changes only the list; cancelling therefore leaves the entries' in-use
// marks alone.
void CSetPreset::OnCheckAll() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, TRUE);
}

void CSetPreset::OnInvertChecks() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, m_list.GetCheck(i) ? FALSE : TRUE);
}

bool CSetPreset::EditCell(int row, int column) {
    if (row < 0 || row >= m_list.GetItemCount() || column != COL_NAME)
        return false;
    // Remembers the cell, because OnNameEditKillFocus has only these two members to tell it where
    // the text belongs.
    m_editRow = row;
    m_editColumn = column;
    CRect cell;
    m_list.GetSubItemRect(row, column, LVIR_LABEL, cell);
    std::string text = m_list.GetItemText(row, column);
    if (text.size() > 127)
        text.resize(127);
    m_nameEdit.SetWindowText(text);
    m_nameEdit.MoveWindow(cell);
    m_nameEdit.ShowWindow(SW_SHOW);
    m_nameEdit.SetFocus();
    const int end = static_cast<int>(text.size());
    // An empty selection at the end puts the caret after the text, so typing appends instead of
    // replacing the name.
    m_nameEdit.SetSel(end, end);
    return true;
}

void CSetPreset::OnItemDblClick(NMHDR* hdr, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    // A double click outside the items reports item -1; EditCell itself rejects columns other than
    // the name.
    if (item && item->iItem != -1)
        EditCell(item->iItem, item->iSubItem);
    *result = 0;
}

void CSetPreset::OnNameEditKillFocus() {
    // OnOK calls this even when no editor is open. Without the test, an Apply with no name edited
    // would store the editor's empty text in row 0, the initial m_editRow, and later calls could
    // repeat an old edit.
    if (!m_nameEdit.IsWindowVisible())
        return;
    CString text;
    m_nameEdit.GetWindowText(text);
    m_nameEdit.ShowWindow(SW_HIDE);
    if (m_editRow < 0 || static_cast<size_t>(m_editRow) >= DvrPresetTable::kEntries)
        return;
    DvrPresetEntry& entry = m_copy.entries[static_cast<size_t>(m_editRow)];
    SetPresetName(&entry, text);
    // The cell shows what is stored: at most 35 bytes of the typed text.
    m_list.SetItemText(m_editRow, m_editColumn, entry.name.c_str());
}

void CSetPreset::OnOK() {
    // Takes over a name still being typed; it has to happen before the table is encoded.
    OnNameEditKillFocus();
    const int rows = m_list.GetItemCount();
    // Copies the check marks of the listed rows; entries beyond the list keep their in-use value.
    for (int i = 0; i < rows && static_cast<size_t>(i) < DvrPresetTable::kEntries; ++i)
        m_copy.entries[static_cast<size_t>(i)].inUse = m_list.GetCheck(i) ? 1 : 0;
    m_copy.device = m_device;
    m_copy.channel = static_cast<uint32_t>(m_channel);
    int refusal = 0;
    const DvrTableSave save = SaveDvrTable(*CDeviceTreeManager::Instance(), m_device,
                                           DvrPresetTable::kItemId, m_copy.Encode(), &refusal);
    // Returning before EndDialog leaves the list, the copy and m_saved as they are, so the user
    // can press Apply again.
    if (save == DvrTableSave::Refused) {
        ShowMessageById(refusal, 0);
        return; // the editor stays open with its edits
    }
    m_saved = save == DvrTableSave::Saved;
    // The caller sees the edits only after the DVR stored them, although the dialog ends with IDOK
    // after a failed write too.
    if (m_saved && m_caller)
        *m_caller = m_copy;
    CWarringDlg box(SheetText(712), SheetText(m_saved ? 549 : 550), 0, nullptr);
    box.DoModal();
    EndDialog(IDOK);
}
