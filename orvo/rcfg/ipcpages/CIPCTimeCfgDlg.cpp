/*
 * Moves the camera's time settings between the page's byte copy, an IpcTimePageState and the
 * controls. FillControls decodes the copy and shows it; ReadControls goes the other way, and
 * OnSave validates and encodes what it returns. OnSyncPc bypasses that save path: it shows the
 * computer's local time, patches the clock bytes in the copy and sends just the clock. The lists
 * must be filled before a state is shown, because selections are made by index.
 */
#include "CIPCTimeCfgDlg.h"

#include "IpcConfigMessages.h"

#include "orvo/engine/CLangTable.h"
#include "os/Clock.h"
#include "platform/ui/DialogBuilders.h"

#include <cstdio>
#include <ctime>

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCIPCTimeCfgDlgTemplate = Dialog(
    CIPCTimeCfgDlg::IDD, 400, 300, WS_CHILD,
    {Static(1716, 20, 12, 200, 10, TextId(208)), Static(1717, 30, 34, 70, 10, TextId(209)),
     DateTime(IDC_IPC_TIME_DATE, 110, 32, 90, 13, DTS_SHORTDATEFORMAT | WS_TABSTOP),
     Static(1718, 30, 56, 70, 10, TextId(294)),
     Combo(IDC_IPC_TIME_HOUR, 110, 54, 36, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Combo(IDC_IPC_TIME_MINUTE, 150, 54, 36, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Combo(IDC_IPC_TIME_SECOND, 190, 54, 36, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Static(1720, 30, 78, 70, 10, TextId(462)),
     Combo(IDC_IPC_TIME_ZONE, 110, 76, 250, 200, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Static(1719, 20, 104, 200, 10, TextId(210)),
     Check(IDC_IPC_TIME_NTP, 30, 124, 100, 10, TextId(211) /* Enabled */),
     Static(1721, 30, 144, 70, 10, TextId(212)),
     IpAddress(IDC_IPC_TIME_SERVER, 110, 142, 100, 13, WS_TABSTOP),
     Static(1722, 30, 164, 70, 10, TextId(213)),
     Edit(IDC_IPC_TIME_PORT, 110, 162, 50, 13, ES_AUTOHSCROLL | WS_TABSTOP,
          ExStyle(WS_EX_CLIENTEDGE)),
     Static(1724, 0, 0, 0, 0, TextId(462)),
     Button(IDC_IPC_TIME_CHECK, 110, 200, 40, 16, TextId(274)),
     Button(IDC_IPC_TIME_SAVE, 160, 200, 60, 16, TextId(297)),
     Button(IDC_IPC_TIME_SYNC, 230, 200, 60, 16, TextId(214))});
const DialogRegistrar kCIPCTimeCfgDlgRegistration(kCIPCTimeCfgDlgTemplate);

// Entry i reads as the number i, so a list index is the value itself: with count 24 the entries
// run from "00" to "23", and index 7 is "07".
void FillTwoDigitNumbers(CComboBox& list, int count) {
    list.ResetContent();
    for (int i = 0; i < count; ++i) {
        char text[12];
        std::snprintf(text, sizeof text, "%02d", i);
        list.AddString(text);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CIPCTimeCfgDlg, CIpcConfigPage)
ON_BN_CLICKED(IDC_IPC_TIME_NTP, &CIPCTimeCfgDlg::OnNtpEnableClicked)
ON_BN_CLICKED(IDC_IPC_TIME_CHECK, &CIPCTimeCfgDlg::OnCheck)
ON_BN_CLICKED(IDC_IPC_TIME_SAVE, &CIPCTimeCfgDlg::OnSave)
ON_BN_CLICKED(IDC_IPC_TIME_SYNC, &CIPCTimeCfgDlg::OnSyncPc)
END_MESSAGE_MAP()

CIPCTimeCfgDlg::CIPCTimeCfgDlg(CWnd* parent)
    : CIpcConfigPage(IDD, IpcTimePageState::kBlockSize, parent) {
    AddButton(IDC_IPC_TIME_CHECK, ButtonSkin::Small, 274);
    AddButton(IDC_IPC_TIME_SAVE, ButtonSkin::Wide, 297);
    AddButton(IDC_IPC_TIME_SYNC, ButtonSkin::Wide, 214);
}

// Attaches the members to their child windows; InitControls and ShowState work through these
// members, so they need this exchange first.
void CIPCTimeCfgDlg::DoDataExchange(CDataExchange* dx) {
    CIpcConfigPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_IPC_TIME_DATE, m_date);
    DDX_Control(dx, IDC_IPC_TIME_HOUR, m_hour);
    DDX_Control(dx, IDC_IPC_TIME_MINUTE, m_minute);
    DDX_Control(dx, IDC_IPC_TIME_SECOND, m_second);
    DDX_Control(dx, IDC_IPC_TIME_ZONE, m_zone);
    DDX_Control(dx, IDC_IPC_TIME_SERVER, m_server);
    DDX_Control(dx, IDC_IPC_TIME_PORT, m_port);
}

void CIPCTimeCfgDlg::InitControls() {
    FillTwoDigitNumbers(m_hour, 24);
    FillTwoDigitNumbers(m_minute, 60);
    FillTwoDigitNumbers(m_second, 60);
    m_zone.ResetContent();
    // The zone names are consecutive texts from 215, and the list index is the zone value in the
    // state, so their order must not change.
    for (int i = 0; i < IpcTimePageState::kZones; ++i)
        m_zone.AddString(CLangTable::Instance()->GetText(215 + i).c_str());
    SYSTEMTIME first{}, last{};
    first.wYear = IpcTimePageState::kFirstYear;
    first.wMonth = 1;
    first.wDay = 1;
    last.wYear = IpcTimePageState::kLastYear;
    last.wMonth = 12;
    last.wDay = 31;
    last.wHour = 23;
    last.wMinute = 59;
    last.wSecond = 59;
    m_date.SetRange(&first, &last);
    m_port.LimitText(5);
}

void CIPCTimeCfgDlg::ShowState(const IpcTimePageState& s) {
    SYSTEMTIME d{};
    d.wYear = WORD(s.year);
    d.wMonth = WORD(s.month);
    d.wDay = WORD(s.day);
    m_date.SetTime(&d); // a date outside 1970..2099 is refused: the picker keeps its own
    m_hour.SetCurSel(s.hour);
    m_minute.SetCurSel(s.minute);
    m_second.SetCurSel(s.second);
    m_zone.SetCurSel(s.zone);
    unsigned a = 0, b = 0, c = 0, e = 0;
    if (std::sscanf(s.server.c_str(), "%u.%u.%u.%u", &a, &b, &c, &e) == 4 && a < 256 && b < 256 &&
        c < 256 && e < 256)
        m_server.SetAddress(BYTE(a), BYTE(b), BYTE(c), BYTE(e));
    else
        m_server.ClearAddress();
    m_port.SetWindowText(s.portText.c_str());
    CheckDlgButton(IDC_IPC_TIME_NTP, s.ntpEnable ? BST_CHECKED : BST_UNCHECKED);
    EnableNtp(s.ntpEnable);
}

void CIPCTimeCfgDlg::FillControls() {
    // Without a window there is nothing to fill, and the values stay in m_copy.
    if (GetSafeHwnd())
        ShowState(IpcTimePageState::Fill(m_copy));
}

// With NTP off the server field is disabled, while the port becomes read-only.
void CIPCTimeCfgDlg::EnableNtp(bool on) {
    m_server.EnableWindow(on ? TRUE : FALSE);
    m_port.SetReadOnly(on ? FALSE : TRUE);
}

IpcTimePageState CIPCTimeCfgDlg::ReadControls() {
    // Starting from the copy gives any state field without a control here its stored value. A list
    // with no selection yields -1, which goes into the state unchanged.
    IpcTimePageState s = IpcTimePageState::Fill(m_copy);
    SYSTEMTIME d{};
    m_date.GetTime(&d);
    s.year = d.wYear;
    s.month = d.wMonth;
    s.day = d.wDay;
    s.hour = m_hour.GetCurSel();
    s.minute = m_minute.GetCurSel();
    s.second = m_second.GetCurSel();
    s.zone = m_zone.GetCurSel();
    s.ntpEnable = IsDlgButtonChecked(IDC_IPC_TIME_NTP) == BST_CHECKED;
    // A blank field becomes an empty string, which keeps it distinct from 0.0.0.0.
    if (m_server.IsBlank()) {
        s.server.clear();
    } else {
        BYTE a = 0, b = 0, c = 0, e = 0;
        m_server.GetAddress(a, b, c, e);
        s.server = std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
                   std::to_string(e);
    }
    s.portText = m_port.GetWindowTextString();
    return s;
}

void CIPCTimeCfgDlg::OnNtpEnableClicked() {
    EnableNtp(IsDlgButtonChecked(IDC_IPC_TIME_NTP) == BST_CHECKED);
}

void CIPCTimeCfgDlg::OnCheck() {
    RunCheck(WM_RCFG_IPC_GET_TIME, 0, IpcTimePageState::kBlockSize, 0);
}

void CIPCTimeCfgDlg::OnSave() {
    // The controls are read once, so the check and the encoding see the same values. Both lambdas
    // refer to this local, so they must not be called after OnSave returns.
    const IpcTimePageState state = ReadControls();
    RunSave(
        WM_RCFG_IPC_SET_TIME, 0, [&] { return IpcTimePageState::Validate(state); },
        [&] { return IpcTimePageState::Build(state, m_copy); });
}

void CIPCTimeCfgDlg::OnSyncPc() {
    // Whole seconds are kept, so 5999 ms gives 5; localtime_r then applies the computer's own time
    // zone.
    const std::time_t now = static_cast<std::time_t>(platform::os::UtcMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    // Building on ReadControls instead of the copy carries unsaved edits into the state that
    // ShowState writes back to the controls.
    const IpcTimePageState shown = IpcTimePageState::WithLocalTime(ReadControls(), local);
    ShowState(shown);
    // The page's copy takes the clock it sends; the frame's copy keeps the old one.
    std::vector<uint8_t> clock = IpcTimePageState::ClockRecord(shown);
    // The clock starts at byte 48 of the 72-byte copy, so the record may hold at most 24 bytes;
    // std::copy does not check this.
    std::copy(clock.begin(), clock.end(), m_copy.begin() + 48);
    // The request is made over a span of the vector's bytes, so clock must stay alive and
    // unresized until SendToFrame returns.
    IpcPageBuffer request{std::span<uint8_t>(clock)};
    const LRESULT done = SendToFrame(WM_RCFG_IPC_SET_CLOCK, 0, request.AsParam());
    ShowBox(done ? 1 : 0, 717);
}
