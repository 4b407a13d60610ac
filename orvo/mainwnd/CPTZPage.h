#pragma once
/**
 * CPTZPage (template 156): the PTZ sheet's first page. Steers the camera of
 * the selected video window: eight directions and stop, zoom, focus and iris
 * on key press and release (WM_BUTTON_PRESSED / WM_BUTTON_RELEASED from the
 * kit buttons), the speed slider 1 to 8, saving the position as a preset
 * (code 15), and, by device, the pattern, auto-scan and saving-pattern
 * toggles (DVRs) or the track record and run rows (dome cameras).
 *
 * Every command goes to the PTZ worker (mailbox 6) as BUS_MSG_PTZ_CONTROL,
 * sent with CMessageBus::SendAndWait; the page calls no device library. The
 * toggles and the track record button change only when the device took their
 * command, and only then is their log row written. GUI thread only.
 */
#include <cstdint>
#include <optional>

#include "PtzPageRules.h"
#include "SelectedWindowStream.h"
#include "orvo/controls/CMySliderCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"

constexpr int IDC_PTZ_PAD = 1029, IDC_PTZ_SPEED_LABEL = 1066, IDC_PTZ_SPEED = 1034,
              IDC_PTZ_PRESET_LABEL = 1507, IDC_PTZ_PRESET = 1508, IDC_PTZ_SAVE_PRESET = 1673,
              IDC_PTZ_TRACK_LABEL = 2171, IDC_PTZ_TRACK_RECORD_NUMBER = 1510,
              IDC_PTZ_TRACK_RECORD = 1674, IDC_PTZ_TRACK_RUN_LABEL = 1511,
              IDC_PTZ_TRACK_RUN_NUMBER = 1512, IDC_PTZ_TRACK_RUN = 1675, IDC_PTZ_PATTERN = 1035,
              IDC_PTZ_AUTO_SCAN = 1036, IDC_PTZ_SAVING_PATTERN = 1041;

class CPTZPage : public CDialog {
public:
    enum { IDD = 156 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CPTZPage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc does not close the page. */
    void OnCancel() override {}

    /** The sheet's WM_SETTING_SHEET_REFRESH: adapts the rows and the preset
     *  combo to the selected window's device when its stream changed. */
    void RefreshForSelectedWindow();
    /** A pattern, auto scan or pattern saving shows its start text again; sends nothing. */
    void ResetPatternButtons();
    /** Sends code to the selected window's stream with the slider speed (the
     *  track number while the track flag is set); 1 when the worker answered
     *  status 0, else 0 (its box shown). */
    int SendPtzCommand(uint32_t code);

    /** State for tests. */
    const PtzToggleState& Toggles() const { return m_toggles; }
    bool TrackRecording() const { return m_trackRecording; }
    int PresetEntries() const { return m_presets.GetSafeHwnd() ? m_presets.GetCount() : 0; }
    std::optional<SheetStream> CurrentStream() const { return m_current; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    LRESULT OnButtonPressed(WPARAM id, LPARAM);
    LRESULT OnButtonReleased(WPARAM id, LPARAM);
    void OnPattern() { PressToggle(PtzToggle::Pattern); }
    void OnAutoScan() { PressToggle(PtzToggle::AutoScan); }
    void OnSavePattern() { PressToggle(PtzToggle::SavingPattern); }
    void OnSavePreset();
    void OnTrackRecord();
    void OnTrackRun();

    void PressToggle(PtzToggle toggle);
    void ShowToggleTexts();
    void ShowTrackRows(bool show);
    void FillPresetCombo(int count);
    void SkinButtons();

    PtzToggleState m_toggles;
    CButtonST m_keys[9];
    CBrush m_brush;
    CButtonST m_lens[6];
    CButtonST m_toggleButtons[3];
    CMySliderCtrl m_speed;
    CButtonST m_savePreset, m_trackRecord, m_trackRun;
    CComboBox m_presets, m_trackRecordNumber, m_trackRunNumber;
    CStatic m_pad;
    std::optional<SheetStream> m_current; ///< the stream the page was last adapted to
    uint32_t m_trackNumber = 0;
    bool m_trackNumberFlag = false;
    bool m_trackRecording = false;
};
