#pragma once
/**
 * CRemoteIPCMenu (template 684): the IP-camera configuration menu, 31 link
 * labels in nine rows, each row with its group picture at the left. A click
 * on a label sends the label's show message to the frame (wParam and lParam
 * 0). LayoutForDeviceType shows and hides the model-dependent labels: the
 * PTZ domes get the dome ISP and PTZ Advanced labels, the IR-lamp domes IR
 * Control in the place of Color to Black, model 0xC10 the PIR label. The
 * labels of the dome ISP and PTZ Advanced pages are plain (no hover look).
 */
#include "orvo/controls/CMenuStatic.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

#include <array>
#include <memory>
#include <vector>

enum IpcMenuLabel : int {
    IDC_IPC_MENU_TIME = 1760,
    IDC_IPC_MENU_OSD = 1764,
    IDC_IPC_MENU_AUDIO = 1863,
    IDC_IPC_MENU_ISP = 1865,
    IDC_IPC_MENU_ISP_DOME = 1869,
    IDC_IPC_MENU_VIDEO_MASK = 1866,
    IDC_IPC_MENU_RECORD = 1762,
    IDC_IPC_MENU_ENCODE = 1758,
    IDC_IPC_MENU_CAPTURE = 1862,
    IDC_IPC_MENU_MOTION = 1867,
    IDC_IPC_MENU_ALARM_IO = 1868,
    IDC_IPC_MENU_PIR = 2179,
    IDC_IPC_MENU_NETWORK = 1759,
    IDC_IPC_MENU_PPPOE = 1859,
    IDC_IPC_MENU_DDNS = 1860,
    IDC_IPC_MENU_MAIL = 1861,
    IDC_IPC_MENU_FTP = 1979,
    IDC_IPC_MENU_WIFI = 1993,
    IDC_IPC_MENU_PTZ = 1761,
    IDC_IPC_MENU_PTZ_ADVANCE = 1766,
    IDC_IPC_MENU_USERS = 1864,
    IDC_IPC_MENU_DISK = 1763,
    IDC_IPC_MENU_LOG = 1821,
    IDC_IPC_MENU_COLOR_TO_BLACK = 1999,
    IDC_IPC_MENU_IR_LAMP = 1870,
    IDC_IPC_MENU_DEVICE_INFO = 1765,
    IDC_IPC_MENU_RESTART = 1841,
    IDC_IPC_MENU_DEFAULTS = 1840,
    IDC_IPC_MENU_UPGRADE = 1844,
    IDC_IPC_MENU_RUN_STATE = 1845,
    IDC_IPC_MENU_VERSION = 1858,
};

/** A hover label of the camera menu: black on the menu's grey. */
class CIpcMenuLabel : public CMenuStatic {
public:
    CIpcMenuLabel();
};

class CRemoteIPCMenu : public CDialog {
public:
    enum { IDD = 684 };
    static constexpr int kRows = 9;
    static constexpr int kLabels = 31;

    CRemoteIPCMenu();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    void LayoutForDeviceType(uint32_t model);
    /** A label's place now (client coordinates). */
    CRect LabelRect(int id) const;
    bool IsLabelShown(int id) const;
    /** The show message a label sends; 0 for no label. */
    static UINT LabelMessage(int id);
    void OnLabel(UINT id);

    DECLARE_MESSAGE_MAP()

protected:
    void ShowLabel(int id, bool show);
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    CBrush m_brush;
    std::vector<std::unique_ptr<CIpcMenuLabel>> m_hoverLabels;
    std::array<CBitmap, kRows> m_pictures;
    CFont m_font;
};
