#pragma once
/**
 * CSearchTimeDlg (template 265): the day and record-type panel of the
 * playback views: the month calendar with the recording days marked, the
 * five record-type boxes (the event search shows them) and Search, which goes
 * to the main window as WM_COMMAND 1055. A camera's model decides whether the
 * Pir box shows; its capability block (0xB090) is read once per device and
 * kept, so a tick never waits on the device again. The day reads on the UTC
 * calendar, as the engine turns device times into seconds. GUI thread.
 */
#include <cstdint>
#include <map>

#include "SearchPanelRules.h"
#include "orvo/controls/Calendar.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_TIME_SEARCH = 1055, IDC_TIME_MOTION = 1083, IDC_TIME_SENSOR = 1084,
              IDC_TIME_ALL = 1085, IDC_TIME_SCHEDULE = 1088, IDC_TIME_PIR = 1086;

class CSearchTimeDlg : public CDialog {
public:
    enum { IDD = 265 };
    explicit CSearchTimeDlg(CWnd* parent = nullptr);
    ~CSearchTimeDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

    /** Shows or hides the five boxes (SW_SHOW, SW_HIDE). */
    void ShowRecordTypeBoxes(int nCmdShow);
    int RecordTypeBoxes() const { return m_boxesShown; }
    /** The device of the ticked channels; active: the event search view shows. */
    void SetDevice(int deviceId, BOOL active);
    uint32_t GetRecordTypeMask() const;
    /** The chosen day 00:00:00 to 23:59:59; 0 (outputs untouched) without a valid day. */
    int GetSelectedDay(uint32_t* dayStart, uint32_t* dayEnd) const;
    void SetMarkedDays(const uint32_t* monthMasks, int monthCount, int firstYear, int firstMonth);
    void Relayout(int, int) {}
    void Relayout(CSize) {}

    bool CameraMode() const { return m_cameraMode; }
    uint32_t DeviceId() const { return m_deviceId; }
    Calendar& MonthCalendar() { return m_calendar; }
    /** How often a capability block was read (tests). */
    int CapabilityReads() const { return m_capabilityReads; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnSearch();
    void OnAll();
    void OnKind(UINT id);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    RecordTypeChecks ReadBoxes() const;
    void WriteBoxes(const RecordTypeChecks& boxes);
    bool Checked(int id) const;
    void Check(int id, bool on);
    void Show(int id, bool on);
    void LayoutBoxes();

    CBrush m_brush;
    CButtonST m_search;
    Calendar m_calendar;
    uint32_t m_deviceId = 0;
    bool m_cameraMode = false;
    int m_boxesShown = SW_SHOW;
    /** Per camera: whether its model shows the Pir box (successful reads only). */
    std::map<uint32_t, bool> m_pirCameras;
    int m_capabilityReads = 0;
};
