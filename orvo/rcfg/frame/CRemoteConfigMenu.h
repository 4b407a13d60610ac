#pragma once
/**
 * CRemoteConfigMenu (template 355): the DVR page menu, one row per group
 * (group picture, heading, page entries). A click on an entry sends
 * WM_COMMAND with the entry's id to the frame; Reboot (2190) asks text 139
 * first. ApplyDeviceModel and ApplyDeviceKind show, hide and move entries by
 * the DVR's model byte and device kind, so hidden entries leave no gap
 * (saved rectangles R0..R15).
 */
#include "orvo/controls/CMenuStatic.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <memory>
#include <vector>

/** The menu entries' control ids. */
enum RcfgMenuEntry : int {
    IDC_MENU_SYSTEM = 1130,
    IDC_MENU_DATE_TIME = 1131,
    IDC_MENU_DST = 1132,
    IDC_MENU_LIVE = 1127,
    IDC_MENU_MAIN_MONITOR = 1171,
    IDC_MENU_SPOT = 1144,
    IDC_MENU_AUDIO = 1145,
    IDC_MENU_VIDEO_CLOUD = 1151,
    IDC_MENU_RECORD_BASIC = 1140,
    IDC_MENU_RECORD_BITRATE = 1138,
    IDC_MENU_SNAP = 1784,
    IDC_MENU_SCHEDULE = 1141,
    IDC_MENU_SENSOR = 1148,
    IDC_MENU_MOTION = 1149,
    IDC_MENU_VIDEO_LOSS = 1150,
    IDC_MENU_OTHER_ALARM = 1152,
    IDC_MENU_NETWORK = 1155,
    IDC_MENU_SUB_STREAM = 1640,
    IDC_MENU_MAIL = 1158,
    IDC_MENU_DDNS = 1157,
    IDC_MENU_NETWORK_STATUS = 1159,
    IDC_MENU_SERIAL_PORT = 1161,
    IDC_MENU_EDIT_ACCOUNT = 1164,
    IDC_MENU_IMPORT_EXPORT = 1665,
    IDC_MENU_REBOOT = 2190,
};

/** A menu entry: the link look in black on the menu's grey. */
class CMenuEntryStatic : public CMenuStatic {
public:
    CMenuEntryStatic();
};

class CRemoteConfigMenu : public CDialog {
public:
    enum { IDD = 355 };
    static constexpr int kRows = 9;
    static constexpr int kRectangles = 16;

    CRemoteConfigMenu();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc posts IDCANCEL to the main window. */
    void OnCancel() override;

    void ApplyDeviceModel(uint8_t model);
    void ApplyDeviceKind(int kind);
    uint8_t DeviceModel() const { return m_model; }
    /** The saved rectangle Rn (client coordinates). */
    CRect SavedRect(int n) const { return m_rects[n]; }
    /** An entry's place now (client coordinates). */
    CRect EntryRect(int id) const;
    bool IsEntryShown(int id) const;
    /** What a click on the entry does (the Reboot question included). */
    void OnEntry(UINT id);

    DECLARE_MESSAGE_MAP()

protected:
    void ShowEntry(int id, bool show);
    void PlaceEntry(int id, int rect);
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    CBrush m_brush;
    std::vector<std::unique_ptr<CMenuEntryStatic>> m_entries;
    std::array<CBitmap, kRows> m_pictures;
    std::array<CRect, kRectangles> m_rects;
    CFont m_headingFont, m_entryFont;
    uint8_t m_model = 0;
};
