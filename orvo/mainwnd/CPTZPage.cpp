/*
 * Steers the camera shown in the selected window. Press and release messages from the buttons are
 * looked up as keys and sent as a start and a stop code; the toggles and the track buttons go
 * through the same SendPtzCommand, while saving a preset sends its own request. The stream is
 * looked up again for each command, so commands follow the selection. SendPtzCommand takes its
 * speed from the slider unless m_trackNumberFlag is set, when the track number goes in its place.
 * RefreshForSelectedWindow fits the rows and the preset list to the device.
 */
#include "CPTZPage.h"

#include "PtzDeviceFacts.h"
#include "PtzSheetActions.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

#include <cstdio>

namespace {
using namespace platform::ui::templates;

/** A kit button of the template: id, place (dialog units), bitmaps, keyed
 *  with the pad's grey or not, tooltip (0: none). */
struct PtzButton {
    int id;
    int x, y, cx, cy;
    UINT in, out;
    bool keyed;
    int tooltip;
};

// The ids must be those FindPtzKey knows: a press with an unknown id sends no command. Row i
// belongs to m_keys[i], in the data exchange as well as in the skinning.
constexpr PtzButton kKeyButtons[9] = {
    {1028, 71, 9, 11, 11, 171, 170, true, 0},  {1020, 50, 18, 11, 11, 173, 172, true, 0},
    {1022, 90, 18, 11, 11, 175, 174, true, 0}, {1018, 44, 36, 11, 11, 165, 164, true, 0},
    {1030, 71, 35, 11, 11, 169, 168, true, 0}, {1017, 97, 36, 11, 11, 167, 166, true, 0},
    {1024, 49, 55, 11, 11, 161, 160, true, 0}, {1027, 71, 61, 11, 11, 159, 158, true, 0},
    {1026, 93, 55, 11, 11, 163, 162, true, 0},
};
constexpr PtzButton kLensButtons[6] = {
    {1015, 7, 86, 21, 14, 182, 181, true, 364},    {1014, 27, 86, 21, 14, 180, 178, true, 365},
    {1031, 55, 86, 21, 14, 186, 185, false, 367},  {1016, 75, 86, 21, 14, 184, 183, true, 366},
    {1032, 101, 86, 21, 14, 188, 187, false, 368}, {1033, 121, 86, 21, 14, 190, 189, false, 369},
};
constexpr int kToggleY[3] = {146, 159, 171};

constexpr COLORREF kLabelColour = RGB(55, 55, 55);

DialogTemplate MakeCPTZPageTemplate() {
    std::vector<DialogItemTemplate> items;
    items.push_back(Static(IDC_PTZ_PAD, 33, 2, 85, 78, SS_BITMAP));
    for (const PtzButton& b : kKeyButtons)
        items.push_back(Button(b.id, b.x, b.y, b.cx, b.cy, BS_OWNERDRAW));
    for (const PtzButton& b : kLensButtons)
        items.push_back(Button(b.id, b.x, b.y, b.cx, b.cy, BS_OWNERDRAW));
    items.push_back(Static(IDC_PTZ_SPEED_LABEL, 7, 106, 38, 10, TextId(348)));
    items.push_back(Slider(IDC_PTZ_SPEED, 46, 103, 99, 15, TBS_HORZ | TBS_NOTICKS));
    items.push_back(Static(IDC_PTZ_PRESET_LABEL, 7, 122, 40, 10, TextId(347)));
    items.push_back(Combo(IDC_PTZ_PRESET, 50, 120, 50, 100, CBS_DROPDOWNLIST | WS_VSCROLL));
    items.push_back(Button(IDC_PTZ_SAVE_PRESET, 103, 119, 42, 16, BS_OWNERDRAW, TextId(297)));
    items.push_back(Static(IDC_PTZ_TRACK_LABEL, 7, 139, 40, 10, TextId(1042)));
    items.push_back(Combo(IDC_PTZ_TRACK_RECORD_NUMBER, 49, 137, 50, 60, CBS_DROPDOWNLIST));
    items.push_back(Button(IDC_PTZ_TRACK_RECORD, 103, 136, 42, 16, BS_OWNERDRAW, TextId(19)));
    items.push_back(Static(IDC_PTZ_TRACK_RUN_LABEL, 7, 156, 40, 10, TextId(1042)));
    items.push_back(Combo(IDC_PTZ_TRACK_RUN_NUMBER, 49, 153, 50, 30, CBS_DROPDOWNLIST));
    items.push_back(Button(IDC_PTZ_TRACK_RUN, 103, 153, 42, 16, BS_OWNERDRAW, TextId(20)));
    // The toggle rows cover y 146 to 184 across the full width and so overlap the track rows at
    // 136 to 169. RefreshForSelectedWindow shows the track rows only in the layout that hides
    // toggles 0 and 2 and moves toggle 1 to the bottom.
    for (int i = 0; i < 3; ++i)
        items.push_back(Button(kPtzToggleRows[i].controlId, 0, kToggleY[i], 152, 13, BS_OWNERDRAW,
                               TextId(kPtzToggleRows[i].startText)));
    DialogTemplate t = Dialog(CPTZPage::IDD, 152, 184, WS_CHILD, {});
    t.items = std::move(items);
    return t;
}
const DialogRegistrar kCPTZPageRegistration(MakeCPTZPageTemplate());

} // namespace

BEGIN_MESSAGE_MAP(CPTZPage, CDialog)
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_BUTTON_PRESSED, &CPTZPage::OnButtonPressed)
ON_MESSAGE(WM_BUTTON_RELEASED, &CPTZPage::OnButtonReleased)
ON_BN_CLICKED(IDC_PTZ_PATTERN, &CPTZPage::OnPattern)
ON_BN_CLICKED(IDC_PTZ_AUTO_SCAN, &CPTZPage::OnAutoScan)
ON_BN_CLICKED(IDC_PTZ_SAVING_PATTERN, &CPTZPage::OnSavePattern)
ON_BN_CLICKED(IDC_PTZ_SAVE_PRESET, &CPTZPage::OnSavePreset)
ON_BN_CLICKED(IDC_PTZ_TRACK_RECORD, &CPTZPage::OnTrackRecord)
ON_BN_CLICKED(IDC_PTZ_TRACK_RUN, &CPTZPage::OnTrackRun)
END_MESSAGE_MAP()

CPTZPage::CPTZPage(CWnd* parent) : CDialog(IDD, parent) {}

void CPTZPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 9; ++i)
        DDX_Control(dx, kKeyButtons[i].id, m_keys[i]);
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, kLensButtons[i].id, m_lens[i]);
    // Toggle i here is row i of kPtzToggleRows and also the PtzToggle value i in ShowToggleTexts,
    // so the three orders must agree.
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kPtzToggleRows[i].controlId, m_toggleButtons[i]);
    DDX_Control(dx, IDC_PTZ_SPEED, m_speed);
    DDX_Control(dx, IDC_PTZ_SAVE_PRESET, m_savePreset);
    DDX_Control(dx, IDC_PTZ_TRACK_RECORD, m_trackRecord);
    DDX_Control(dx, IDC_PTZ_TRACK_RUN, m_trackRun);
    DDX_Control(dx, IDC_PTZ_PRESET, m_presets);
    DDX_Control(dx, IDC_PTZ_TRACK_RECORD_NUMBER, m_trackRecordNumber);
    DDX_Control(dx, IDC_PTZ_TRACK_RUN_NUMBER, m_trackRunNumber);
    DDX_Control(dx, IDC_PTZ_PAD, m_pad);
}

void CPTZPage::SkinButtons() {
    for (int i = 0; i < 9; ++i)
        SkinSheetButton(m_keys[i], kKeyButtons[i].in, kKeyButtons[i].out, true, 0);
    for (int i = 0; i < 6; ++i) {
        const PtzButton& b = kLensButtons[i];
        SkinSheetButton(m_lens[i], b.in, b.out, b.keyed, b.tooltip);
    }
    SkinSheetTextButton(m_savePreset, 316, 315, 297);
    SkinSheetTextButton(m_trackRecord, 316, 315, 19);
    SkinSheetTextButton(m_trackRun, 316, 315, 20);
    for (int i = 0; i < 3; ++i)
        SkinSheetTextButton(m_toggleButtons[i], 447, 446, kPtzToggleRows[i].startText);
}

BOOL CPTZPage::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kSheetPageColour);
    CBitmap pad;
    if (pad.LoadBitmap(157))
        m_pad.SetBitmap(&pad);
    SkinButtons();
    for (CComboBox* combo : {&m_trackRecordNumber, &m_trackRunNumber}) {
        // The list index is what gets sent, not the text: choosing "3" sends 2.
        for (const char* n : {"1", "2", "3", "4"})
            combo->AddString(n);
        combo->SetCurSel(0);
    }
    SetDlgItemText(IDC_PTZ_TRACK_LABEL, SheetText(1042));
    SetDlgItemText(IDC_PTZ_TRACK_RUN_LABEL, SheetText(1042));
    // Track rows stay hidden until RefreshForSelectedWindow finds a device that has them.
    ShowTrackRows(false);
    m_speed.SetRange(1, 8);
    m_speed.SetPos(5);
    m_toggles.Reset();
    const SelectedWindow selected = SelectedWindowStream();
    // With no stream there is no device to ask, so 128 presets are listed. m_current is not set
    // here, so the first refresh with a stream still fits the layout to its device.
    FillPresetCombo(selected.stream ? ReadPtzDeviceFacts(*CDeviceTreeManager::Instance(),
                                                         selected.stream->device)
                                          .PresetCount()
                                    : 128);
    // Only the slider is disabled without the right; the buttons stay enabled and refuse when
    // used.
    m_speed.EnableWindow(CurrentUser::Instance()->HasRight(RIGHT_PTZ) ? TRUE : FALSE);
    return TRUE;
}

CBrush* CPTZPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    // A null brush means the helper left this kind of control alone, and the base class decides.
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, kLabelColour))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CPTZPage::ShowTrackRows(bool show) {
    for (int id : {IDC_PTZ_TRACK_LABEL, IDC_PTZ_TRACK_RECORD_NUMBER, IDC_PTZ_TRACK_RECORD,
                   IDC_PTZ_TRACK_RUN_LABEL, IDC_PTZ_TRACK_RUN_NUMBER, IDC_PTZ_TRACK_RUN})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPTZPage::ShowToggleTexts() {
    for (int i = 0; i < 3; ++i)
        m_toggleButtons[i].SetWindowText(SheetText(m_toggles.TextId(static_cast<PtzToggle>(i))));
}

// Returns 1 only when the device reports the command done. Callers that keep a state, such as the
// toggles and the track recording, change it on that result alone. Other statuses are shown to the
// user here, so callers add no message.
int CPTZPage::SendPtzCommand(uint32_t code) {
    // The request has one field for both values. With track "2" chosen and the flag set it carries
    // 1, whatever the slider says.
    const uint32_t speed =
        m_trackNumberFlag ? m_trackNumber : static_cast<uint32_t>(m_speed.GetPos());
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        // A stop without a stream has nothing to stop and ends without a prompt.
        if (code != PTZ_CODE_STOP)
            ShowSheetPrompt(this, 773);
        return 0;
    }
    const uint32_t status = SendPtzControl(*selected.stream, code, 0, speed);
    if (status == PTZ_STATUS_DONE)
        return 1;
    ShowPtzStatus(this, status);
    return 0;
}

LRESULT CPTZPage::OnButtonPressed(WPARAM id, LPARAM) {
    const int control = static_cast<int>(id);
    const PtzKey* key = FindPtzKey(control);
    if (!CurrentUser::Instance()->HasRight(RIGHT_PTZ)) {
        // The text buttons and toggles refuse on their own click; one box per press.
        if (key)
            RequireUserRight(RIGHT_PTZ);
        return 0;
    }
    if (key) {
        // Any key but the stop key puts the toggles back to their initial state and texts before
        // its own command goes out.
        if (control != kPtzStopKey)
            ResetPatternButtons();
        SendPtzCommand(key->startCode);
    }
    // The three toggles are left out because PressToggle writes their log entry with its own text.
    // Other controls are logged here, whatever the command returned.
    if (control != IDC_PTZ_PATTERN && control != IDC_PTZ_AUTO_SCAN &&
        control != IDC_PTZ_SAVING_PATTERN)
        WritePtzLog(SheetText(343));
    return 0;
}

// Ends the movement begun by the press, so the camera is driven for as long as the key is held.
// The stop key already sent its code on the press. A missing right is passed over without a box,
// since the press has shown one.
LRESULT CPTZPage::OnButtonReleased(WPARAM id, LPARAM) {
    const PtzKey* key = FindPtzKey(static_cast<int>(id));
    if (!key || key->id == kPtzStopKey || !CurrentUser::Instance()->HasRight(RIGHT_PTZ))
        return 0;
    SendPtzCommand(key->stopCode);
    return 0;
}

void CPTZPage::ResetPatternButtons() {
    m_toggles.Reset();
    // Without a window only the state is reset; there are no buttons to relabel yet.
    if (GetSafeHwnd())
        ShowToggleTexts();
}

void CPTZPage::PressToggle(PtzToggle toggle) {
    if (!RequireUserRight(RIGHT_PTZ))
        return;
    // Press picks the codes from the toggle state and sends them through the callback, which
    // reports true only for a completed command. It returns the text id for the log, or 0 when
    // there is nothing to log.
    const int logText =
        m_toggles.Press(toggle, [this](uint32_t code) { return SendPtzCommand(code) == 1; });
    // Runs after failures too, so the buttons show the state m_toggles really holds.
    ShowToggleTexts();
    if (logText)
        WritePtzLog(SheetText(logText));
}

void CPTZPage::OnSavePreset() {
    if (!RequireUserRight(RIGHT_PTZ))
        return;
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    // The index is the preset number sent to the device: the first entry sends 0. An empty list
    // has no selection, gives a negative index and sends nothing.
    const int preset = m_presets.GetCurSel();
    if (preset < 0)
        return;
    const uint32_t status =
        SendPtzControl(*selected.stream, PTZ_CODE_SET_PRESET, static_cast<uint32_t>(preset), 0);
    if (status == PTZ_STATUS_DONE) {
        CWarringDlg saved(SheetText(712), SheetText(549), 0, nullptr);
        saved.DoModal();
        return;
    }
    ShowPtzStatus(this, status);
}

// A toggle between starting and stopping the recording of a track. The button text, the run
// controls and m_trackRecording change only after the device reports success, so a failed stop can
// simply be tried again.
void CPTZPage::OnTrackRecord() {
    if (!RequireUserRight(RIGHT_PTZ))
        return;
    // Set just for the send below and cleared at the end. A return added in between would leave
    // later movement keys sending the track number instead of the slider speed.
    m_trackNumberFlag = true;
    const int track = m_trackRecordNumber.GetCurSel();
    // No selection (-1) falls back to track 0, the first entry.
    m_trackNumber = track > 0 ? static_cast<uint32_t>(track) : 0;
    if (m_trackRecording) {
        if (SendPtzCommand(PTZ_CODE_STOP_PATTERN) == 1) {
            m_trackRunNumber.EnableWindow(TRUE);
            m_trackRun.EnableWindow(TRUE);
            m_trackRecord.SetWindowText(SheetText(19));
            m_trackRecording = false;
        }
    } else if (SendPtzCommand(PTZ_CODE_START_PATTERN) == 1) {
        // The run controls are locked while a track records, and the successful stop above unlocks
        // them.
        m_trackRunNumber.EnableWindow(FALSE);
        m_trackRun.EnableWindow(FALSE);
        m_trackRecord.SetWindowText(SheetText(17));
        m_trackRecording = true;
    }
    m_trackNumberFlag = false;
}

void CPTZPage::OnTrackRun() {
    if (!RequireUserRight(RIGHT_PTZ))
        return;
    m_trackNumberFlag = true;
    const int track = m_trackRunNumber.GetCurSel();
    m_trackNumber = track > 0 ? static_cast<uint32_t>(track) : 0;
    // The result is not needed, since this button keeps no state; SendPtzCommand has already shown
    // a failure.
    SendPtzCommand(PTZ_CODE_START_SAVING);
    m_trackNumberFlag = false;
}

void CPTZPage::RefreshForSelectedWindow() {
    const SelectedWindow selected = SelectedWindowStream();
    // With no window selected the page keeps its present layout and m_current.
    if (selected.window < 0)
        return;
    if (!selected.stream) {
        // Forgetting the stream makes the next one count as new, even if it is the same stream
        // again.
        m_current.reset();
        return;
    }
    // Leaving early for an unchanged stream also keeps the user's preset choice, which
    // FillPresetCombo would put back to the first entry.
    if (m_current == selected.stream)
        return;
    m_current = selected.stream;
    const PtzDeviceFacts facts =
        ReadPtzDeviceFacts(*CDeviceTreeManager::Instance(), selected.stream->device);
    CRect c;
    GetClientRect(&c);
    if (facts.type == 1) {
        // Within this type the track rows appear only when facts.Dome() holds; the single
        // remaining toggle moves to the bottom edge either way.
        ShowTrackRows(facts.Dome());
        m_toggleButtons[0].ShowWindow(SW_HIDE);
        m_toggleButtons[2].ShowWindow(SW_HIDE);
        m_toggleButtons[1].MoveWindow(0, c.bottom - 22, c.Width(), 25);
    } else {
        ShowTrackRows(false);
        m_toggleButtons[0].ShowWindow(SW_SHOW);
        m_toggleButtons[2].ShowWindow(SW_SHOW);
        // Placed 21 pixels higher than in the other layout, which leaves room below for toggle 2.
        m_toggleButtons[1].MoveWindow(0, c.bottom - 43, c.Width(), 25);
    }
    FillPresetCombo(facts.PresetCount());
}

// Entries go in by ascending index because OnSavePreset sends the index itself; a sorted or
// filtered list would store the wrong preset. A count of 0 leaves the list empty with nothing
// selected.
void CPTZPage::FillPresetCombo(int count) {
    m_presets.ResetContent();
    for (int i = 0; i < count; ++i)
        m_presets.AddString(PtzPresetComboText(i).c_str());
    m_presets.SetCurSel(0);
}
