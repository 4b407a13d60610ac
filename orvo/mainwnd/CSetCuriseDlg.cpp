/*
 * Edits one cruise at a time in a private copy of a DVR or camera table, and hands that copy back
 * only after the device has stored it. The setters must run before the dialog opens, because
 * OnInitDialog reads the device type, fills the combo and builds the rows from what they left.
 * From then on SelectedCruise names the cruise that the handlers work on. Adding, deleting, moving
 * and renaming change the copy first or together with the list, so both stay in step. OnApply
 * encodes the copy, sends it and updates the caller's table on success.
 */
#include "CSetCuriseDlg.h"

#include "CPresetToCurise.h"
#include "DvrConfigSession.h"
#include "PtzDeviceFacts.h"
#include "PtzPageRules.h"
#include "PtzSheetActions.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/DialogBuilders.h"

#include <string>

namespace {
using namespace platform::ui::templates;

// CBS_DROPDOWNLIST allows no typing in the combo, so SelectedCruise only has to read texts that
// OnInitDialog added. The owner-drawn buttons get their look from the skin calls there.
const DialogRegistrar kCSetCuriseDlgRegistration(
    Dialog(CSetCuriseDlg::IDD, 355, 200,
           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, TextId(915),
           {Static(IDC_CRUISEDLG_LABEL, 19, 11, 55, 10, TextId(359)),
            Combo(IDC_CRUISEDLG_COMBO, 77, 9, 100, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            Static(IDC_CRUISEDLG_NAME_LABEL, 205, 11, 32, 10, TextId(957)),
            Edit(IDC_CRUISEDLG_NAME, 239, 9, 59, 13, ES_AUTOHSCROLL | WS_TABSTOP,
                 ExStyle(WS_EX_CLIENTEDGE)),
            List(IDC_CRUISEDLG_LIST, 16, 29, 302, 146,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_VSCROLL),
            Button(IDC_CRUISEDLG_TOP, 337, 30, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_UP, 337, 51, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_DOWN, 337, 72, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_BOTTOM, 337, 93, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_ADD, 21, 181, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_DELETE, 47, 181, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISEDLG_APPLY, 248, 182, 40, 14, BS_OWNERDRAW, TextId(480))}));

// Shown for a DVR and hidden for a camera. Hiding is not the only guard: Move and OnNameChange
// also return at once for a camera.
constexpr int kDvrOnly[] = {IDC_CRUISEDLG_TOP,    IDC_CRUISEDLG_UP,         IDC_CRUISEDLG_DOWN,
                            IDC_CRUISEDLG_BOTTOM, IDC_CRUISEDLG_NAME_LABEL, IDC_CRUISEDLG_NAME};

} // namespace

BEGIN_MESSAGE_MAP(CSetCuriseDlg, CMyDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_CRUISEDLG_TOP, &CSetCuriseDlg::OnMoveTop)
ON_BN_CLICKED(IDC_CRUISEDLG_UP, &CSetCuriseDlg::OnMoveUp)
ON_BN_CLICKED(IDC_CRUISEDLG_DOWN, &CSetCuriseDlg::OnMoveDown)
ON_BN_CLICKED(IDC_CRUISEDLG_BOTTOM, &CSetCuriseDlg::OnMoveBottom)
ON_BN_CLICKED(IDC_CRUISEDLG_ADD, &CSetCuriseDlg::OnAddPoint)
ON_BN_CLICKED(IDC_CRUISEDLG_DELETE, &CSetCuriseDlg::OnDeletePoint)
ON_BN_CLICKED(IDC_CRUISEDLG_APPLY, &CSetCuriseDlg::OnApply)
ON_CBN_SELCHANGE(IDC_CRUISEDLG_COMBO, &CSetCuriseDlg::OnCruiseSelChange)
ON_EN_CHANGE(IDC_CRUISEDLG_NAME, &CSetCuriseDlg::OnNameChange)
END_MESSAGE_MAP()

CSetCuriseDlg::CSetCuriseDlg(CWnd* parent) : CMyDialog(IDD, parent) {}

// Only stores the values; OnInitDialog uses the device to find the type and the index as the combo
// position to start from.
void CSetCuriseDlg::SetTarget(int32_t cruiseIndex, uint32_t device, uint32_t channel) {
    m_cruiseIndex = cruiseIndex;
    m_device = device;
    m_channel = channel;
}

// A null table gives an empty one to edit, and OnApply then has nowhere to copy the result. In add
// mode the new cruise exists only in the copy, so closing without a successful Apply leaves the
// caller's table as it was.
void CSetCuriseDlg::SetDvrCruiseTable(DvrCruiseTable* table, CruiseEditMode mode) {
    m_dvrCaller = table;
    m_dvrCopy = table ? *table : DvrCruiseTable{};
    if (mode == CRUISE_EDIT_ADD)
        m_newCruise = AddCruise(&m_dvrCopy);
}

void CSetCuriseDlg::SetCameraCruiseTable(IpcCruiseTable* table) {
    m_cameraCaller = table;
    m_cameraCopy = table ? *table : IpcCruiseTable{};
}

// Binds the members to the template's controls; everything OnInitDialog does with buttons, list,
// combo and name relies on it.
void CSetCuriseDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CRUISEDLG_TOP, m_top);
    DDX_Control(dx, IDC_CRUISEDLG_UP, m_up);
    DDX_Control(dx, IDC_CRUISEDLG_DOWN, m_down);
    DDX_Control(dx, IDC_CRUISEDLG_BOTTOM, m_bottom);
    DDX_Control(dx, IDC_CRUISEDLG_ADD, m_add);
    DDX_Control(dx, IDC_CRUISEDLG_DELETE, m_delete);
    DDX_Control(dx, IDC_CRUISEDLG_APPLY, m_apply);
    DDX_Control(dx, IDC_CRUISEDLG_LIST, m_list);
    DDX_Control(dx, IDC_CRUISEDLG_COMBO, m_combo);
    DDX_Control(dx, IDC_CRUISEDLG_NAME, m_name);
}

BOOL CSetCuriseDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(SheetText(915));
    m_brush.CreateSolidBrush(kSheetPageColour);
    SkinSheetButton(m_top, 460, 459, false, 0);
    SkinSheetButton(m_up, 462, 461, false, 0);
    SkinSheetButton(m_down, 458, 457, false, 0);
    SkinSheetButton(m_bottom, 456, 455, false, 0);
    SkinSheetButton(m_add, 201, 200, false, 0);
    SkinSheetButton(m_delete, 205, 204, false, 0);
    SkinSheetTextButton(m_apply, 316, 315, 480);
    // Typing stops one short of the size of the stored name field.
    m_name.LimitText(static_cast<UINT>(DvrCruiseEntry::kNameSize - 1));
    m_list.InitSkinScroll();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // A zero-width column 0 puts the visible texts in columns 1 to 3, which is why SetRow writes
    // to c + 1 and Move reads from 1.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    // Camera() tests this value, so it must be set before the first use below: visibility,
    // headings, combo contents and FillRows all depend on it.
    m_type = CDeviceTreeManager::Instance()->GetDeviceType(m_device);
    for (int id : kDvrOnly)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(Camera() ? SW_HIDE : SW_SHOW);
    CRect r;
    m_list.GetClientRect(&r);
    const int third = r.Width() / 3;
    // The headings follow the row texts: a camera row starts with its slot and has the preset
    // second, while a DVR row has the preset (text 347) first.
    const int columns[3] = {Camera() ? 15 : 347, Camera() ? 347 : 857, 294};
    for (int i = 0; i < 3; ++i)
        m_list.InsertColumn(i + 1, SheetText(columns[i]).c_str(), LVCFMT_CENTER, third);
    int select = m_cruiseIndex < 0 ? 0 : m_cruiseIndex;
    if (Camera()) {
        for (unsigned n = 1; n <= IpcCruiseTable::kCruises; ++n)
            m_combo.AddString(std::to_string(n).c_str());
        if (select >= static_cast<int>(IpcCruiseTable::kCruises))
            select = 0;
    } else {
        // The combo lists cruise numbers plus one, and these may have gaps: numbers 0, 2 and 5
        // appear as 1, 3 and 6. If SetDvrCruiseTable added cruise 5, the loop finds it at position
        // 2 and selects that instead of the requested index.
        const std::vector<uint32_t> numbers = EditorCruiseNumbers(m_dvrCopy);
        for (size_t i = 0; i < numbers.size(); ++i) {
            m_combo.AddString(std::to_string(numbers[i] + 1).c_str());
            if (static_cast<int>(numbers[i]) == m_newCruise)
                select = static_cast<int>(i);
        }
        // With an empty combo this gives -1, which selects nothing; SelectedCruise then returns -1
        // and the edit handlers do nothing.
        if (select >= m_combo.GetCount())
            select = m_combo.GetCount() - 1;
    }
    m_combo.SetCurSel(select);
    // Must follow SetCurSel, since FillRows asks the combo which cruise to show.
    FillRows();
    m_rowCount = 0;
    return TRUE;
}

CBrush* CSetCuriseDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, RGB(0, 0, 0)))
        return brush;
    return CMyDialog::OnCtlColor(dc, wnd, kind);
}

// For a camera the combo position is the cruise index. For a DVR the position may differ from the
// number, so the number is taken from the item's text.
int CSetCuriseDlg::SelectedCruise() const {
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return -1;
    if (Camera())
        return index < static_cast<int>(IpcCruiseTable::kCruises) ? index : -1;
    CString text;
    m_combo.GetLBText(index, text);
    return RowTextNumber(text, static_cast<int>(DvrCruiseTable::kEntries));
}

int CSetCuriseDlg::SelectedRow() const {
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

// Ignores a row outside the list, so callers may pass -1 when no row is left.
void CSetCuriseDlg::SelectRow(int row) {
    if (row >= 0 && row < m_list.GetItemCount())
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Overwrites an existing row or appends one. Callers pass at most the current row count, so rows
// are added without gaps.
void CSetCuriseDlg::SetRow(int row, const PointRowTexts& texts) {
    if (row >= m_list.GetItemCount())
        m_list.InsertItem(row, "");
    for (int c = 0; c < 3; ++c)
        m_list.SetItemText(row, c + 1, texts[static_cast<size_t>(c)].c_str());
}

// Rebuilds the list from the copy, which also drops the row selection.
void CSetCuriseDlg::FillRows() {
    m_list.DeleteAllItems();
    const int cruise = SelectedCruise();
    if (Camera()) {
        int row = 0;
        for (const IpcCruiseRow& r : IpcCruiseRows(m_cameraCopy, cruise))
            SetRow(row++, CameraPointRow(r.slot, r.preset, r.seconds));
        return;
    }
    const DvrCruiseEntry* entry = m_dvrCopy.Entry(cruise);
    // Setting the text of an edit control raises EN_CHANGE. The flag makes OnNameChange ignore it,
    // so only the user's typing is written to the copy.
    m_filling = true;
    m_name.SetWindowText(entry ? entry->name : std::string());
    m_filling = false;
    if (!entry)
        return;
    for (size_t p = 0; p < entry->Points(); ++p)
        SetRow(static_cast<int>(p), DvrPointRow(entry->points[p]));
}

void CSetCuriseDlg::OnCruiseSelChange() {
    FillRows();
}

// Stores the name in the copy at every change, so OnApply has no need to read the edit box.
void CSetCuriseDlg::OnNameChange() {
    if (m_filling || Camera())
        return;
    const int cruise = SelectedCruise();
    if (cruise < 0)
        return;
    CString name;
    m_name.GetWindowText(name);
    SetCruiseName(&m_dvrCopy, cruise, name);
}

void CSetCuriseDlg::Move(CruiseMove move) {
    if (Camera())
        return;
    const int row = SelectedRow();
    // The table is changed first and decides whether the move is possible; a negative result
    // leaves the list untouched. Otherwise it is the point's new row, selected at the end so that
    // repeated clicks keep moving the same point.
    const int moved = MoveCruisePoint(&m_dvrCopy, SelectedCruise(), row, move);
    if (moved < 0)
        return;
    // The rows follow the points, each keeping its own texts.
    std::vector<PointRowTexts> rows;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        rows.push_back(
            {m_list.GetItemText(i, 1), m_list.GetItemText(i, 2), m_list.GetItemText(i, 3)});
    MoveInRange(rows.begin(), static_cast<int>(rows.size()), row, move);
    for (size_t i = 0; i < rows.size(); ++i)
        SetRow(static_cast<int>(i), rows[i]);
    SelectRow(moved);
}

// The point dialog supplies the slot as well, so this fills a chosen slot rather than appending.
// The rows are rebuilt because the slot may already have a row.
void CSetCuriseDlg::AddCameraPoint() {
    CPresetToCurise point(nullptr);
    point.SetMode(POINT_DIALOG_CAMERA);
    if (point.DoModal() != IDOK)
        return;
    int slot = 0;
    uint32_t preset = 0, seconds = 0;
    if (!CameraSlotFromResults(point.GetResult(1), point.GetResult(2), point.GetResult(3), &slot,
                               &preset, &seconds))
        return;
    if (SetIpcCruiseSlot(&m_cameraCopy, SelectedCruise(), slot, preset, seconds))
        FillRows();
}

void CSetCuriseDlg::AddDvrPoint() {
    _sorvane_deviceinfo info{};
    // If the device information can't be read, the dialog falls back to the 128-preset mode.
    const bool wide =
        CDeviceTreeManager::Instance()->GetDeviceInfoFromDevice(m_device, &info) != 0 &&
        info.modelCode == kDvr256PresetsMark;
    const uint32_t mode = wide ? POINT_DIALOG_DVR_256 : POINT_DIALOG_DVR_128;
    CPresetToCurise dialog(nullptr);
    dialog.SetMode(mode);
    if (dialog.DoModal() != IDOK)
        return;
    const int cruise = SelectedCruise();
    const DvrCruiseEntry* entry = m_dvrCopy.Entry(cruise);
    if (!entry)
        return;
    // The limit is checked after the point dialog is accepted and before its results are
    // converted. A cruise that already holds kMaxPoints is refused with a message.
    if (entry->Points() >= DvrCruiseEntry::kMaxPoints) {
        CWarringDlg full(SheetText(717), SheetText(958), 0, nullptr);
        full.DoModal();
        return;
    }
    DvrCruisePoint point;
    // The conversion runs first and AddCruisePoint only if it succeeds; when either fails, no row
    // is added.
    if (!DvrPointFromResults(mode, dialog.GetResult(1), dialog.GetResult(2), dialog.GetResult(3),
                             &point) ||
        !AddCruisePoint(&m_dvrCopy, cruise, point))
        return;
    // This row uses DvrAddedPointRow, not the DvrPointRow of FillRows. Move carries the texts
    // along as they are, and the next FillRows replaces them.
    SetRow(m_list.GetItemCount(), DvrAddedPointRow(point));
}

void CSetCuriseDlg::OnAddPoint() {
    if (SelectedCruise() < 0)
        return;
    if (Camera())
        AddCameraPoint();
    else
        AddDvrPoint();
}

void CSetCuriseDlg::OnDeletePoint() {
    const int row = SelectedRow();
    const int cruise = SelectedCruise();
    if (row < 0 || cruise < 0)
        return;
    if (Camera()) {
        // A camera row is matched by the slot number in its first text, not by its position in the
        // list.
        if (ClearIpcCruiseSlot(&m_cameraCopy, cruise,
                               RowTextNumber(m_list.GetItemText(row, 1),
                                             static_cast<int>(IpcCruiseTable::kSlots))))
            FillRows();
        return;
    }
    if (!DeleteCruisePoint(&m_dvrCopy, cruise, row))
        return;
    m_list.DeleteItem(row);
    // Keeps a neighbour selected. Of five rows, deleting row 4 leaves four and selects row 3;
    // deleting row 1 selects the row that moved up into 1. Deleting the only row passes -1, which
    // SelectRow ignores.
    SelectRow(row < m_list.GetItemCount() ? row : m_list.GetItemCount() - 1);
}

void CSetCuriseDlg::OnApply() {
    CDeviceTreeManager& tree = *CDeviceTreeManager::Instance();
    bool saved = false;
    if (Camera()) {
        std::vector<uint8_t> block = m_cameraCopy.Encode();
        saved = tree.SetDVRConfig(m_device, IpcCruiseTable::kParamId, -1, block.data(),
                                  static_cast<uint32_t>(block.size())) == 1;
    } else {
        // The target is written into the copy before Encode, so the block that is sent carries
        // this device and channel whatever the caller's table held.
        m_dvrCopy.device = m_device;
        m_dvrCopy.channel = m_channel;
        int refusal = 0;
        const DvrTableSave save =
            SaveDvrTable(tree, m_device, DvrCruiseTable::kItemId, m_dvrCopy.Encode(), &refusal);
        // A refusal shows its own message instead of the general failure box; the edits stay in
        // the copy for another try.
        if (save == DvrTableSave::Refused) {
            ShowMessageById(refusal, 0);
            return;
        }
        saved = save == DvrTableSave::Saved;
    }
    if (!saved) {
        CWarringDlg failed(SheetText(712), SheetText(550), 0, nullptr);
        failed.DoModal();
        return;
    }
    CWarringDlg done(SheetText(712), SheetText(549), 0, nullptr);
    done.DoModal();
    // Reached only after a successful save, so the caller's table never takes edits the device did
    // not store. A failed save also writes no log entry.
    if (Camera() && m_cameraCaller)
        *m_cameraCaller = m_cameraCopy;
    if (!Camera() && m_dvrCaller)
        *m_dvrCaller = m_dvrCopy;
    WritePtzLog(SheetText(915));
}
