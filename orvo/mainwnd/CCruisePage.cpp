/*
 * Lists the cruises of the selected window's stream and lets the user run, stop, add, change and
 * delete them. LoadCruises has ReadCruises fetch the table, and OnLoaded takes the result and sets
 * m_current and m_currentType, which the edit and delete handlers use to choose between the camera
 * and the DVR way. A DVR's table is changed in m_dvrTable and a deletion writes it back whole,
 * while a camera has a fixed set of cruises that are cleared one by one. Cruise numbers count from
 * 0 in the tables and from 1 on screen.
 */
#include "CCruisePage.h"

#include "CSetCuriseDlg.h"
#include "DvrConfigSession.h"
#include "MainMessages.h"
#include "PtzPageRules.h"
#include "PtzSheetActions.h"
#include "SheetListPage.h"
#include "SheetNumbers.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"
#include "os/ByteIo.h"
#include "platform/ui/DialogBuilders.h"

#include <vector>

namespace {
using namespace platform::ui::templates;

const DialogRegistrar kCCruisePageRegistration(
    Dialog(CCruisePage::IDD, 152, 184, WS_CHILD,
           {List(IDC_CRUISE_LIST, 1, 0, 150, 170, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
            Button(IDC_CRUISE_RUN, 43, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISE_STOP, 56, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISE_ADD, 69, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISE_MODIFY, 82, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_CRUISE_DELETE, 95, 171, 13, 12, BS_OWNERDRAW)}));

/** Reads a stream's cruise table: the camera's 0xB402 or the DVR's 0xD03. */
CCruisePage::Loaded ReadCruises(SheetStream stream) {
    CDeviceTreeManager& tree = *CDeviceTreeManager::Instance();
    CCruisePage::Loaded out;
    // Stream and type are filled in before the read, so that even a failed one tells OnLoaded
    // which kind of device it has to set the page up for.
    out.stream = stream;
    out.type = tree.GetDeviceType(stream.device);
    const bool camera = out.type == 1;
    // The buffer has exactly the size of the record for this kind of device, and its size is
    // passed along with the read.
    std::vector<uint8_t> block(camera ? IpcCruiseTable::kSize : DvrCruiseTable::kSize, 0);
    if (tree.GetDVRConfig(stream.device,
                          camera ? IpcCruiseTable::kParamId : DvrCruiseTable::kItemId,
                          static_cast<int32_t>(stream.channel), block.data(),
                          static_cast<uint32_t>(block.size()), 0) < 1)
        return out;
    // A block that arrives but cannot be decoded counts as not read, the same as a failed request.
    out.read = camera ? IpcCruiseTable::Decode(block, &out.camera)
                      : DvrCruiseTable::Decode(block, &out.dvr);
    return out;
}

/** Text 10 with its "%d" replaced by the cruise's number (the text is no format). */
CString CameraClearedText(int number) {
    // Cuts the text around the placeholder: "Patrol %d cleared" with number 3 becomes "Patrol " +
    // "3" + " cleared", the last part starting two characters after the "%". Only the first
    // placeholder is replaced, and a text without one is returned unchanged.
    const std::string text = SheetText(10);
    const size_t at = text.find("%d");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + std::to_string(number) + text.substr(at + 2);
}

} // namespace

BEGIN_MESSAGE_MAP(CCruisePage, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_CRUISE_RUN, &CCruisePage::OnRun)
ON_BN_CLICKED(IDC_CRUISE_STOP, &CCruisePage::OnStop)
ON_BN_CLICKED(IDC_CRUISE_ADD, &CCruisePage::OnAdd)
ON_BN_CLICKED(IDC_CRUISE_MODIFY, &CCruisePage::OnModify)
ON_BN_CLICKED(IDC_CRUISE_DELETE, &CCruisePage::OnDelete)
ON_MESSAGE(CCruisePage::WM_CRUISES_LOADED, &CCruisePage::OnLoaded)
END_MESSAGE_MAP()

CCruisePage::CCruisePage(CWnd* parent) : CDialog(IDD, parent) {}

void CCruisePage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CRUISE_LIST, m_list);
    DDX_Control(dx, IDC_CRUISE_RUN, m_run);
    DDX_Control(dx, IDC_CRUISE_STOP, m_stop);
    DDX_Control(dx, IDC_CRUISE_ADD, m_add);
    DDX_Control(dx, IDC_CRUISE_MODIFY, m_modify);
    DDX_Control(dx, IDC_CRUISE_DELETE, m_delete);
}

BOOL CCruisePage::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kSheetPageColour);
    InitSheetList(m_list, 0, 344);
    SkinSheetButton(m_run, 443, 442, true, 859);
    SkinSheetButton(m_stop, 449, 448, false, 311);
    SkinSheetButton(m_add, 201, 200, false, 647);
    SkinSheetButton(m_modify, 203, 202, false, 860);
    SkinSheetButton(m_delete, 205, 204, false, 406);
    return TRUE;
}

CBrush* CCruisePage::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, RGB(255, 255, 255)))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CCruisePage::OnPaint() {
    PaintSheetPageStrip(this);
}

// The number column is more than decoration: SelectedCruise and Rows read it back to find the
// table entry. Entry 4 is shown as " 5", padded to two places.
void CCruisePage::RefreshList() {
    std::vector<SheetListRow> rows;
    for (const CruiseRow& r : ListedCruises(m_dvrTable))
        rows.push_back({FormatNumber("%2u", r.number + 1), r.name});
    FillSheetList(m_list, rows);
}

void CCruisePage::LoadCruises() {
    LoadForSelectedWindow(
        m_load, m_current, GetSafeHwnd(), WM_CRUISES_LOADED,
        [this] {
            // Table and list are emptied together, so no row stays behind without its entry.
            // ReadCruises is a free function that gets the stream by value and touches no member
            // of the page.
            m_dvrTable = DvrCruiseTable{};
            FillSheetList(m_list, {});
        },
        &ReadCruises);
}

LRESULT CCruisePage::OnLoaded(WPARAM generation, LPARAM) {
    // A late load, or one for a window that is no longer selected, is dropped.
    std::optional<Loaded> loaded = TakeForSelectedWindow(m_load, generation);
    if (!loaded)
        return 0;
    m_current = loaded->stream;
    m_currentType = loaded->type;
    // Old contents go before the result is looked at, so a failed read leaves an empty list
    // instead of another stream's cruises.
    m_dvrTable = DvrCruiseTable{};
    FillSheetList(m_list, {});
    // A camera's cruises are a fixed set that can be changed or cleared but not extended, so Add
    // is hidden and each one gets a row with a generated name, whether or not it has any points.
    if (loaded->type == 1) {
        m_add.ShowWindow(SW_HIDE);
        if (!loaded->read)
            return 0;
        m_cameraTable = loaded->camera;
        std::vector<SheetListRow> rows;
        for (unsigned n = 1; n <= IpcCruiseTable::kCruises; ++n)
            rows.push_back({FormatNumber("%2u", n), FormatNumber("Patrol %2u", n)});
        FillSheetList(m_list, rows);
        return 0;
    }
    if (!loaded->read)
        return 0;
    m_dvrTable = loaded->dvr;
    RefreshList();
    // Needed because an earlier camera may have hidden the button.
    m_add.ShowWindow(SW_SHOW);
    return 0;
}

// Returns the cruise's number counted from 0, or a negative value when no row is selected or its
// text holds no valid number. The number comes from the row's text because row positions shift:
// once the first of cruises 1, 2 and 3 is deleted, row 0 is cruise 2.
int CCruisePage::SelectedCruise() const {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return -1;
    return RowTextNumber(m_list.GetItemText(row, 1), static_cast<int>(DvrCruiseTable::kEntries));
}

// Rebuilds number and name from what the list shows, in list order; rows without a valid number
// are left out.
std::vector<CruiseRow> CCruisePage::Rows() const {
    std::vector<CruiseRow> rows;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const int number =
            RowTextNumber(m_list.GetItemText(i, 1), static_cast<int>(DvrCruiseTable::kEntries));
        if (number >= 0)
            rows.push_back({static_cast<uint32_t>(number), m_list.GetItemText(i, 2)});
    }
    return rows;
}

void CCruisePage::RunOrStop(bool run) {
    if (!RequireUserRight(RIGHT_PTZ, 963))
        return;
    const int cruise = SelectedCruise();
    if (cruise < 0)
        return;
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    CWnd* sheet = GetParent();
    // Posted, not sent, so the sheet handles it after this handler has returned. Only starting a
    // cruise tells the sheet, stopping one does not.
    if (run && sheet)
        sheet->PostMessage(WM_PRESETS_CHANGED, 0, 0);
    const uint32_t status =
        SendPtzControl(*selected.stream, run ? PTZ_CODE_RUN_CRUISE : PTZ_CODE_STOP_CRUISE,
                       static_cast<uint32_t>(cruise), 0);
    // The log entry is written only when the command is reported done; any other status is shown
    // to the user.
    if (status == PTZ_STATUS_DONE)
        WritePtzLog(SheetText(run ? 913 : 914));
    else
        ShowPtzStatus(this, status);
}

// The caller must have checked that m_current is set, as it is dereferenced here without a test.
// The editor works directly on m_dvrTable through the pointer, which holds because DoModal returns
// before the page goes on. The list is rebuilt however the editor was closed.
void CCruisePage::OpenDvrEditor(CruiseEditMode mode) {
    const std::vector<CruiseRow> rows = Rows();
    // Brings the table in line with the rows on screen before the editor gets to see it.
    EnableListedCruises(&m_dvrTable, rows);
    CWnd* sheet = GetParent();
    CSetCuriseDlg editor(sheet ? sheet->GetParent() : nullptr);
    editor.SetTarget(m_list.GetNextItem(-1, LVNI_SELECTED), m_current->device, m_current->channel);
    editor.SetDvrCruiseTable(&m_dvrTable, mode);
    editor.DoModal();
    RefreshList();
}

void CCruisePage::OnAdd() {
    if (!RequireUserRight(RIGHT_PTZ, 963))
        return;
    m_editMode = CRUISE_EDIT_ADD;
    if (!SelectedWindowStream().stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    // Without a finished load there is no table to add to, and a camera's set cannot grow.
    if (!m_current || m_currentType == 1)
        return;
    // The limit is the number of cruises that can be listed, kListedEntries, compared with the
    // rows now shown.
    if (m_list.GetItemCount() >= static_cast<int>(DvrCruiseTable::kListedEntries)) {
        CWarringDlg full(SheetText(717), SheetText(956), 0, nullptr);
        full.DoModal();
        return;
    }
    OpenDvrEditor(CRUISE_EDIT_ADD);
}

void CCruisePage::OnModify() {
    if (!RequireUserRight(RIGHT_PTZ, 963))
        return;
    if (m_list.GetItemCount() == 0)
        return;
    m_editMode = CRUISE_EDIT_MODIFY;
    if (!SelectedWindowStream().stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    if (!m_current)
        return;
    if (m_currentType == 1) {
        CWnd* sheet = GetParent();
        CSetCuriseDlg editor(sheet ? sheet->GetParent() : nullptr);
        editor.SetTarget(m_list.GetNextItem(-1, LVNI_SELECTED), m_current->device,
                         m_current->channel);
        // The camera's editor changes m_cameraTable in place. The list needs no refresh
        // afterwards, as its rows carry generated names that do not depend on the table.
        editor.SetCameraCruiseTable(&m_cameraTable);
        editor.DoModal();
        return;
    }
    OpenDvrEditor(CRUISE_EDIT_MODIFY);
}

void CCruisePage::OnDelete() {
    if (!RequireUserRight(RIGHT_PTZ, 963))
        return;
    const int cruise = SelectedCruise();
    if (cruise < 0) {
        ShowMessageById(972, 0);
        return;
    }
    if (!SelectedWindowStream().stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    if (!m_current)
        return;
    if (m_currentType == 1)
        DeleteCameraCruise(cruise);
    else
        DeleteDvrCruise(cruise);
}

// The cruise leaves the table and the list first, and the whole table is then written to the
// device. If that save fails, the local copy no longer matches the device, which is why the page
// reloads instead of putting the row back.
void CCruisePage::DeleteDvrCruise(int number) {
    if (!DeleteCruise(&m_dvrTable, number))
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    m_list.DeleteItem(row);
    // Selects the row that is now first, so that a following run, change or delete has a cruise to
    // work on.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The table carries its own device and channel, so both are set before Encode builds the block
    // to send.
    m_dvrTable.device = m_current->device;
    m_dvrTable.channel = m_current->channel;
    if (SaveDvrTable(*CDeviceTreeManager::Instance(), m_current->device, DvrCruiseTable::kItemId,
                     m_dvrTable.Encode(), nullptr) == DvrTableSave::Saved)
        return;
    // The device kept its cruise: say so and show its table as it is.
    CWarringDlg failed(SheetText(712), SheetText(550), 0, nullptr);
    failed.DoModal();
    // With no current stream, Add, Modify and Delete return early until OnLoaded has taken over
    // the device's own table.
    m_current.reset();
    LoadCruises();
}

void CCruisePage::DeleteCameraCruise(int number) {
    // SelectedCruise checks the number against the DVR table's size, so the camera's own count has
    // to be checked here.
    if (static_cast<size_t>(number) >= IpcCruiseTable::kCruises)
        return;
    uint8_t word[4];
    // The command's data is the cruise number alone, counted from 0, in four bytes.
    platform::os::PutU32(word, static_cast<uint32_t>(number));
    if (CDeviceTreeManager::Instance()->SetDVRConfig(
            m_current->device, IpcCruiseTable::kClearParamId, -1, word, sizeof word) != 1)
        return;
    // The local copy follows only after the device has accepted the command. The row stays, since
    // the camera's list is fixed, and the message shows the number counted from 1: entry 2 is
    // reported as 3.
    ClearIpcCruise(&m_cameraTable, number);
    CWarringDlg cleared(SheetText(712), CameraClearedText(number + 1), 0, nullptr);
    cleared.DoModal();
}
