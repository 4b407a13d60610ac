/*
 * Shows a stream's presets in two steps: ReadPresets collects everything into a Loaded value away
 * from the GUI thread, and OnLoaded moves that value into the members and the list. m_table is the
 * DVR table behind the rows; it is handed to the editor by pointer and listed again after a save,
 * and for a camera it stays at its default. Running and editing both check the user right first
 * and the selected window second, and write their log row only after success.
 */
#include "CPresetPage.h"

#include "CSetPreset.h"
#include "MainMessages.h"
#include "PtzDeviceFacts.h"
#include "PtzPageRules.h"
#include "PtzSheetActions.h"
#include "SheetListPage.h"
#include "SheetNumbers.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/DialogBuilders.h"

#include <vector>

namespace {
using namespace platform::ui::templates;

const DialogRegistrar kCPresetPageRegistration(
    Dialog(CPresetPage::IDD, 152, 184, WS_CHILD,
           {List(IDC_PRESET_LIST, 1, 0, 150, 170,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_VSCROLL),
            Button(IDC_PRESET_RUN, 57, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_PRESET_MODIFY, 71, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_PRESET_HIDDEN1, 85, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_PRESET_HIDDEN2, 99, 171, 13, 12, BS_OWNERDRAW)}));

/** Reads a stream's presets: a camera's row count, or the DVR's table. */
CPresetPage::Loaded ReadPresets(SheetStream stream) {
    CDeviceTreeManager& tree = *CDeviceTreeManager::Instance();
    CPresetPage::Loaded out;
    out.stream = stream;
    out.type = tree.GetDeviceType(stream.device);
    // Type 1 is a camera: its row count follows from the model, so no preset table is read from
    // it.
    if (out.type == 1) {
        out.cameraRows = PtzPresetCount(ReadCameraModel(tree, stream.device), 0);
        return out;
    }
    std::vector<uint8_t> block(DvrPresetTable::kSize, 0);
    // Only a positive return is decoded. Otherwise read stays false and OnLoaded lists no rows.
    if (tree.GetDVRConfig(stream.device, DvrPresetTable::kItemId,
                          static_cast<int32_t>(stream.channel), block.data(),
                          static_cast<uint32_t>(block.size()), 0) > 0)
        out.read = DvrPresetTable::Decode(block, &out.table);
    return out;
}

} // namespace

BEGIN_MESSAGE_MAP(CPresetPage, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PRESET_MODIFY, &CPresetPage::OnModify)
ON_BN_CLICKED(IDC_PRESET_RUN, &CPresetPage::OnRun)
ON_MESSAGE(CPresetPage::WM_PRESETS_LOADED, &CPresetPage::OnLoaded)
END_MESSAGE_MAP()

CPresetPage::CPresetPage(CWnd* parent) : CDialog(IDD, parent) {}

void CPresetPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRESET_LIST, m_list);
    DDX_Control(dx, IDC_PRESET_MODIFY, m_modify);
    DDX_Control(dx, IDC_PRESET_HIDDEN1, m_hidden1);
    DDX_Control(dx, IDC_PRESET_HIDDEN2, m_hidden2);
    DDX_Control(dx, IDC_PRESET_RUN, m_run);
}

BOOL CPresetPage::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kSheetPageColour);
    InitSheetList(m_list, 2, 347);
    SkinSheetButton(m_run, 443, 442, true, 859);
    SkinSheetButton(m_modify, 203, 202, false, 860);
    m_hidden1.ShowWindow(SW_HIDE);
    m_hidden2.ShowWindow(SW_HIDE);
    m_modify.ShowWindow(SW_HIDE); // shown once a DVR channel's table is listed
    return TRUE;
}

CBrush* CPresetPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, RGB(255, 255, 255)))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CPresetPage::OnPaint() {
    PaintSheetPageStrip(this);
}

// Table numbers count from 0 and the list from 1, so number 0 is shown as " 1" and number 11 as
// "12".
void CPresetPage::ShowDvrRows(bool limitToCount) {
    std::vector<SheetListRow> rows;
    for (const PresetRow& r : PresetRowsInUse(m_table, limitToCount))
        rows.push_back({FormatNumber("%2u", r.number + 1), r.name});
    FillSheetList(m_list, rows);
}

// ReadPresets receives only the stream and touches no member of the page, which is what lets it
// run on another thread. The lambda empties the table and the list together, so that no rows
// remain without their data.
void CPresetPage::LoadPresets() {
    LoadForSelectedWindow(
        m_load, m_current, GetSafeHwnd(), WM_PRESETS_LOADED,
        [this] {
            m_table = DvrPresetTable{};
            FillSheetList(m_list, {});
        },
        &ReadPresets);
}

LRESULT CPresetPage::OnLoaded(WPARAM generation, LPARAM) {
    // A late load, or one for a window that is no longer selected, is dropped.
    std::optional<Loaded> loaded = TakeForSelectedWindow(m_load, generation);
    if (!loaded)
        return 0;
    m_current = loaded->stream;
    // Clears the previous stream's rows first, because a DVR read that failed adds none of its
    // own.
    m_table = DvrPresetTable{};
    FillSheetList(m_list, {});
    if (loaded->type == 1) {
        std::vector<SheetListRow> rows;
        // A camera gives no names, so each row gets the same word: a count of 128 makes rows "1"
        // to "128".
        for (int n = 1; n <= loaded->cameraRows; ++n)
            rows.push_back({FormatNumber("%u", static_cast<unsigned>(n)), "Preset"});
        FillSheetList(m_list, rows);
        m_modify.ShowWindow(SW_HIDE);
        return 0;
    }
    m_modify.ShowWindow(SW_SHOW);
    if (loaded->read) {
        m_table = loaded->table;
        ShowDvrRows(true);
    }
    return 0;
}

// Calls the selected preset on the window selected now, and waits for the worker's status before
// it logs or shows an error.
void CPresetPage::OnRun() {
    if (!RequireUserRight(RIGHT_PTZ, 962))
        return;
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    // The number comes from the row's text, not its index, because a DVR list leaves out unused
    // presets. With only presets 1 and 5 in use, the second row has index 1 but stands for 5.
    const int preset = PresetNumberOfRowText(m_list.GetItemText(row, 1));
    if (preset < 0)
        return;
    // Posted before the command is sent, so the sheet is told whatever status comes back.
    if (CWnd* sheet = GetParent())
        sheet->PostMessage(WM_PRESETS_CHANGED, 0, 0);
    const uint32_t status =
        SendPtzControl(*selected.stream, PTZ_CODE_CALL_PRESET, static_cast<uint32_t>(preset), 0);
    if (status == PTZ_STATUS_DONE)
        WritePtzLog(SheetText(347) + " " + SheetText(859));
    else
        ShowPtzStatus(this, status);
}

void CPresetPage::OnModify() {
    if (!RequireUserRight(RIGHT_PTZ, 962))
        return;
    if (!SelectedWindowStream().stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    // Without a loaded stream there is no table to edit.
    if (!m_current)
        return;
    CWnd* sheet = GetParent();
    CSetPreset editor(sheet ? sheet->GetParent() : nullptr);
    // Uses the loaded stream, not the selected one, because m_table was read from m_current. The
    // editor works through the pointer, so m_table must stay in place until DoModal returns.
    editor.SetData(m_current->device, static_cast<int32_t>(m_current->channel), &m_table);
    // Closing with OK is not enough: unless the editor reports a save, the list and the log stay
    // as they are.
    if (editor.DoModal() != IDOK || !editor.Saved())
        return;
    ShowDvrRows(false);
    WritePtzLog(SheetText(910));
}
