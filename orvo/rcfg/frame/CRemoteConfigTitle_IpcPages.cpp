// Camera page navigation: the page-show routines, the camera menu's and the
// popups' commands, the camera breadcrumb and the motion-area editor switch.
#include "CRemoteConfigTitle.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/rcfg/ipcpages/IpcCameraModels.h"
#include "platform/ui/CMenu.h"

namespace {

/** Where a camera page sits and which breadcrumb it sets. */
struct IpcShowRowSpec {
    IpcPageId page;
    // Dialog template used when the page is first shown; later shows reuse the window.
    UINT templateId;
    int dx, dy; ///< added to the page origin
    // group and pageNo are the position that SetIpcCaptions stores and the breadcrumb handlers
    // look up again. groupText and pageText are language table ids for the two captions.
    int group, groupText, pageNo, pageText;
};

// These are text ids, not group numbers. Some double as page texts: 967 names both the PTZ group
// and its first page.
constexpr int kIpcGroupBasic = 417, kIpcGroupLive = 346, kIpcGroupRecord = 968, kIpcGroupAlarm = 89,
              kIpcGroupNetwork = 965, kIpcGroupPtz = 967, kIpcGroupUsers = 443,
              kIpcGroupAdvanced = 90, kIpcGroupDevice = 420;

// Positions are unique but for two pairs: Isp and IspDome share group 2, page 3, and Ptz and
// PtzAdvance share group 6, page 1. Code that goes from a position back to a page has to settle
// those by the camera model. The motion-area editor has no row, because it is opened from the
// motion page and not through ShowIpcPage.
const IpcShowRowSpec kIpcShowTable[] = {
    {IpcPageId::Encode, CIPCEncodeCfgDlg::IDD, 20, 0, 3, kIpcGroupRecord, 2, 964},
    {IpcPageId::Network, CIPCNetWorkCfgDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 1, 965},
    {IpcPageId::Time, CIPCTimeCfgDlg::IDD, 30, 20, 1, kIpcGroupBasic, 1, 966},
    {IpcPageId::Ptz, CIPCPTZCfgDlg::IDD, 30, 0, 6, kIpcGroupPtz, 1, 967},
    {IpcPageId::Record, CIPCRecordCfgDlg::IDD, -70, 0, 3, kIpcGroupRecord, 1, 968},
    {IpcPageId::Disk, CIPCDiskInfoDlg::IDD, 0, 0, 8, kIpcGroupAdvanced, 1, 154},
    {IpcPageId::Log, CIPCLogCfgDlg::IDD, -30, 0, 8, kIpcGroupAdvanced, 2, 353},
    {IpcPageId::Osd, CIPCOsdCfgDlg::IDD, -30, 0, 2, kIpcGroupLive, 1, 993},
    {IpcPageId::DeviceInfo, CIPCDevInfoDlg::IDD, -30, 0, 9, kIpcGroupDevice, 1, 143},
    {IpcPageId::Defaults, CDefaultSettingDlg::IDD, -30, 0, 9, kIpcGroupDevice, 3, 142},
    {IpcPageId::Restart, CIPC_RestartDlg::IDD, -30, 0, 9, kIpcGroupDevice, 2, 136},
    {IpcPageId::Upgrade, CIPCUpgradeDlg::IDD, -30, 0, 9, kIpcGroupDevice, 4, 133},
    {IpcPageId::RunState, CIPCDevRunStateDlg::IDD, -30, 0, 9, kIpcGroupDevice, 5, 126},
    {IpcPageId::Version, CIPCVersionInfoDlg::IDD, -30, 0, 9, kIpcGroupDevice, 6, 116},
    {IpcPageId::Pppoe, CIPCPppoeDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 2, 996},
    {IpcPageId::Ddns, CIPCDdnsDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 3, 580},
    {IpcPageId::Mail, CIPCMailDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 4, 581},
    {IpcPageId::Capture, CIPCCaptrueSettingDlg::IDD, -30, 0, 3, kIpcGroupRecord, 3, 995},
    {IpcPageId::Audio, CIPCAudioCfgDlg::IDD, -30, 0, 2, kIpcGroupLive, 2, 317},
    {IpcPageId::Users, CIPCUserManageDlg::IDD, -30, 0, 7, kIpcGroupUsers, 1, 443},
    {IpcPageId::Isp, CIPCIspCfgDlg::IDD, -30, 0, 2, kIpcGroupLive, 3, 994},
    {IpcPageId::VideoMask, CIPCOverlayDlg::IDD, -30, 0, 2, kIpcGroupLive, 4, 578},
    {IpcPageId::Motion, CIPCMotionDlg::IDD, -30, -10, 4, kIpcGroupAlarm, 1, 379},
    {IpcPageId::AlarmIo, CIPCIODlg::IDD, -30, -10, 4, kIpcGroupAlarm, 2, 1019},
    {IpcPageId::Ftp, CIPCFtpDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 5, 1001},
    {IpcPageId::Wifi, CIPCWifiDlg::IDD, -30, 0, 5, kIpcGroupNetwork, 6, 1014},
    {IpcPageId::ColorToBlack, CIPCColorToBlackDlg::IDD, -30, 0, 8, kIpcGroupAdvanced, 3, 1018},
    {IpcPageId::IspDome, CCIPCIspDome::IDD, -30, 0, 2, kIpcGroupLive, 3, 994},
    {IpcPageId::IrLamp, CIPCIRControlDlg::IDD, -30, 0, 8, kIpcGroupAdvanced, 4, 27},
    {IpcPageId::PtzAdvance, CIPCPTZAdvanceDlg::IDD, -30, 0, 6, kIpcGroupPtz, 1, 442},
    {IpcPageId::Pir, IPCPirDlg::IDD, -30, -10, 4, kIpcGroupAlarm, 3, 1041},
};

// Returns a pointer into the constant table, or null for a page without a row, such as MotionArea;
// ShowIpcPage then does nothing.
const IpcShowRowSpec* FindIpcShowRow(IpcPageId id) {
    for (const IpcShowRowSpec& r : kIpcShowTable)
        if (r.page == id)
            return &r;
    return nullptr;
}

// Makes a view, not a copy: the span points into the array, so it is valid as long as the array
// lives. n must not exceed N, as nothing here checks it.
template <size_t N>
std::span<const uint8_t> IpcCopyBytes(const std::array<uint8_t, N>& a, size_t n) {
    return std::span<const uint8_t>(a.data(), n);
}
} // namespace

// Maps an id to the page object that is a member of the frame, so callers must not delete the
// result. The object exists before its window does; callers test GetSafeHwnd before they show or
// hide it. MotionArea is included although it has no table row, which lets the hide loops reach
// the editor too.
CIpcConfigPage* CRemoteConfigTitle::IpcPage(IpcPageId id) {
    switch (id) {
    case IpcPageId::Encode:
        return &m_ipcEncodePage;
    case IpcPageId::Network:
        return &m_ipcNetworkPage;
    case IpcPageId::Time:
        return &m_ipcTimePage;
    case IpcPageId::Ptz:
        return &m_ipcPtzPage;
    case IpcPageId::Record:
        return &m_ipcRecordPage;
    case IpcPageId::Disk:
        return &m_ipcDiskPage;
    case IpcPageId::Log:
        return &m_ipcLogPage;
    case IpcPageId::Osd:
        return &m_ipcOsdPage;
    case IpcPageId::DeviceInfo:
        return &m_ipcDeviceInfoPage;
    case IpcPageId::Defaults:
        return &m_ipcDefaultsPage;
    case IpcPageId::Restart:
        return &m_ipcRestartPage;
    case IpcPageId::Upgrade:
        return &m_ipcUpgradePage;
    case IpcPageId::RunState:
        return &m_ipcRunStatePage;
    case IpcPageId::Version:
        return &m_ipcVersionPage;
    case IpcPageId::Pppoe:
        return &m_ipcPppoePage;
    case IpcPageId::Ddns:
        return &m_ipcDdnsPage;
    case IpcPageId::Mail:
        return &m_ipcMailPage;
    case IpcPageId::Capture:
        return &m_ipcCapturePage;
    case IpcPageId::Audio:
        return &m_ipcAudioPage;
    case IpcPageId::Users:
        return &m_ipcUsersPage;
    case IpcPageId::Isp:
        return &m_ipcIspPage;
    case IpcPageId::VideoMask:
        return &m_ipcVideoMaskPage;
    case IpcPageId::Motion:
        return &m_ipcMotionPage;
    case IpcPageId::AlarmIo:
        return &m_ipcAlarmIoPage;
    case IpcPageId::Ftp:
        return &m_ipcFtpPage;
    case IpcPageId::Wifi:
        return &m_ipcWifiPage;
    case IpcPageId::ColorToBlack:
        return &m_ipcColorToBlackPage;
    case IpcPageId::IspDome:
        return &m_ipcIspDomePage;
    case IpcPageId::IrLamp:
        return &m_ipcIrLampPage;
    case IpcPageId::PtzAdvance:
        return &m_ipcPtzAdvancePage;
    case IpcPageId::Pir:
        return &m_ipcPirPage;
    case IpcPageId::MotionArea:
        return &m_ipcMotionAreaPage;
    // Count is the end marker, not a page. It is listed in place of a default label, so that
    // compilers can warn when a new enumerator has no case.
    case IpcPageId::Count:
        break;
    }
    return nullptr;
}

// Gives a page the frame's current copy each time it is shown, without asking the camera. That is
// why a successful save or get has to update m_ipc: otherwise the next show would bring back the
// old values. A new page with settings needs a case here, or it falls into the default and gets
// nothing.
void CRemoteConfigTitle::HandOverIpcCopy(IpcPageId id) {
    const IpcConfigCopies& c = m_ipc;
    switch (id) {
    // The page edits all three streams, so it receives the whole block, together with the model
    // code.
    case IpcPageId::Encode:
        m_ipcEncodePage.SetStreamConfigs(c.encodeStreams.data(), 3);
        m_ipcEncodePage.SetDeviceType(c.modelCode);
        return;
    case IpcPageId::Network:
        return m_ipcNetworkPage.SetConfig(c.network);
    // The Wi-Fi page works on the same 96-byte network copy as the network page, so a change
    // stored by one is seen by the other at its next show.
    case IpcPageId::Wifi:
        return m_ipcWifiPage.SetConfig(c.network);
    case IpcPageId::Time:
        return m_ipcTimePage.SetConfig(c.time);
    case IpcPageId::Ptz:
        return m_ipcPtzPage.SetConfig(c.ptz);
    case IpcPageId::Record:
        return m_ipcRecordPage.SetConfig(c.record);
    case IpcPageId::Osd:
        m_ipcOsdPage.SetConfig(IpcCopyBytes(c.osd, 64));
        m_ipcOsdPage.SetDeviceType(c.modelCode);
        return;
    case IpcPageId::DeviceInfo:
        return m_ipcDeviceInfoPage.SetConfig(IpcCopyBytes(c.deviceInfo, 96));
    case IpcPageId::Defaults:
        return m_ipcDefaultsPage.SetDeviceType(c.modelCode);
    case IpcPageId::RunState:
        return m_ipcRunStatePage.SetConfig(IpcCopyBytes(c.runState, 1244));
    case IpcPageId::Version:
        return m_ipcVersionPage.SetConfig(IpcCopyBytes(c.version, 184));
    case IpcPageId::Pppoe:
        return m_ipcPppoePage.SetConfig(IpcCopyBytes(c.pppoe, 136));
    case IpcPageId::Ddns:
        return m_ipcDdnsPage.SetConfig(IpcCopyBytes(c.ddns, 524));
    case IpcPageId::Mail:
        return m_ipcMailPage.SetConfig(IpcCopyBytes(c.mail, 620));
    case IpcPageId::Capture:
        return m_ipcCapturePage.SetConfig(IpcCopyBytes(c.capture, 248));
    case IpcPageId::Audio:
        return m_ipcAudioPage.SetConfig(IpcCopyBytes(c.audio, 12));
    // The count goes along with the pointer because the array has a fixed capacity and only the
    // first userCount records were filled by the camera.
    case IpcPageId::Users:
        return m_ipcUsersPage.SetUserList(c.userCount, c.userRecords.data());
    case IpcPageId::Isp:
        return m_ipcIspPage.SetConfig(c.isp);
    case IpcPageId::Motion:
        return m_ipcMotionPage.SetConfig(IpcCopyBytes(c.motion, 408));
    case IpcPageId::AlarmIo:
        return m_ipcAlarmIoPage.SetConfig(c.alarmIo);
    case IpcPageId::Ftp:
        return m_ipcFtpPage.SetConfig(IpcCopyBytes(c.ftp, 388));
    case IpcPageId::ColorToBlack:
        return m_ipcColorToBlackPage.SetConfig(c.colorToBlack);
    // The dome page has its own 24-byte copy. EnterIpcConfig fills either this one or the copy of
    // the Isp page, depending on isPtzDome, so the page shown must be chosen by the same flag.
    case IpcPageId::IspDome:
        m_ipcIspDomePage.SetConfig(IpcCopyBytes(c.ispDome, 24));
        m_ipcIspDomePage.SetDeviceType(c.modelCode);
        return;
    case IpcPageId::IrLamp:
        return m_ipcIrLampPage.SetConfig(IpcCopyBytes(c.irLamp, 12));
    case IpcPageId::PtzAdvance:
        return m_ipcPtzAdvancePage.SetConfig(IpcCopyBytes(c.ptzAdvanced, 8));
    case IpcPageId::Pir:
        return m_ipcPirPage.SetConfig(c.pir);
    default:
        return; // the SD card, log, restart, upgrade and video mask pages get nothing
    }
}

// Stores the position as well as writing the texts. OnIpcGroupCaption, OnIpcPageCaption and
// OnIpcPageMenu work from m_group and m_page, so a page shown without this call would leave them
// acting on the previous one.
void CRemoteConfigTitle::SetIpcCaptions(int group, int groupText, int pageNo, int pageText) {
    m_group = group;
    m_page = pageNo;
    m_ipcGroupCaption.SetWindowText(LangText(groupText));
    m_ipcPageCaption.SetWindowText(LangText(pageText));
}

// Shows one camera page in place of all others. Both lookups must succeed before anything changes,
// so an id without a row or page leaves the screen and the breadcrumb position as they were.
void CRemoteConfigTitle::ShowIpcPage(IpcPageId id) {
    const IpcShowRowSpec* row = FindIpcShowRow(id);
    CIpcConfigPage* page = IpcPage(id);
    if (!row || !page)
        return;
    // Hides every other page whatever the breadcrumb says, since the motion-area editor can be
    // open without being the recorded page.
    for (int i = 0; i < kIpcPageCount; ++i) {
        CIpcConfigPage* other = IpcPage(static_cast<IpcPageId>(i));
        if (other != page && other->GetSafeHwnd())
            other->ShowWindow(SW_HIDE);
    }
    if (m_ipcMenu.GetSafeHwnd())
        m_ipcMenu.ShowWindow(SW_HIDE);
    // Runs before the window is created, so on the first show the page's setters are called while
    // it has no window yet.
    HandOverIpcCopy(id);
    if (!page->GetSafeHwnd()) {
        page->Create(row->templateId, this);
        // Placed once, right after creation: the PTZ page lands 30 to the right of m_origin, the
        // record page 70 to the left. SWP_NOSIZE makes the zero width and height count for
        // nothing, so the template's size stays.
        page->SetWindowPos(nullptr, m_origin.x + row->dx, m_origin.y + row->dy, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The log page goes on top of the z-order; the others keep theirs.
    if (id == IpcPageId::Log)
        page->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOW);
    // The motion and alarm pages get the model only now, after their window exists and is shown,
    // unlike the model codes passed in HandOverIpcCopy.
    if (id == IpcPageId::Motion)
        m_ipcMotionPage.ShowPtzLinkage(m_ipc.modelCode);
    if (id == IpcPageId::AlarmIo)
        m_ipcAlarmIoPage.ShowPtzLinkage(m_ipc.modelCode);
    SetIpcCaptions(row->group, row->groupText, row->pageNo, row->pageText);
}

// Generates two methods for each name in the list: a direct show routine and a message handler
// that calls it and returns 0. MSG is not used here, but the list passes two arguments, so the
// parameter must stay.
#define ORVO_IPC_SHOW_DEF(Name, MSG)                                                               \
    void CRemoteConfigTitle::ShowIpc##Name##Page() {                                               \
        ShowIpcPage(IpcPageId::Name);                                                              \
    }                                                                                              \
    LRESULT CRemoteConfigTitle::OnIpcShow##Name(WPARAM, LPARAM) {                                  \
        ShowIpc##Name##Page();                                                                     \
        return 0;                                                                                  \
    }
// A name in the list must match an IpcPageId enumerator, or this does not compile. A missing row
// in kIpcShowTable is not caught that way: the generated routine would simply show nothing.
ORVO_IPC_SHOWN_PAGES(ORVO_IPC_SHOW_DEF)
#undef ORVO_IPC_SHOW_DEF

// --- Breadcrumb -----------------------------------------------------------------

void CRemoteConfigTitle::OnIpcBackToMenu() {
    // Must come first: HideIpcPages also hides the menu and the breadcrumb, which the next two
    // lines bring back.
    HideIpcPages();
    ShowIpcBreadcrumb(true);
    m_ipcMenu.ShowWindow(SW_SHOW);
}

void CRemoteConfigTitle::OnIpcGroupCaption() {
    // Entry n - 1 is the page numbered 1 in group n of kIpcShowTable, so group 5 leads to
    // kFirst[4], the network page. The order must follow the group numbers there.
    static constexpr IpcPageId kFirst[] = {
        IpcPageId::Time,   IpcPageId::Osd,     IpcPageId::Record,
        IpcPageId::Motion, IpcPageId::Network, IpcPageId::Ptz,
        IpcPageId::Users,  IpcPageId::Disk,    IpcPageId::DeviceInfo};
    // Keeps the index inside the nine entries; with any other group a click does nothing.
    if (m_group >= 1 && m_group <= 9)
        ShowIpcPage(kFirst[m_group - 1]);
}

// Shows the current page again from its stored position, which also hands it the frame's copy
// anew.
void CRemoteConfigTitle::OnIpcPageCaption() {
    const bool linkage = IsPtzLinkageModel(m_ipc.modelCode);
    // Two rows share this position, so the camera model decides between them; the same goes for
    // group 6, page 1 below.
    if (m_group == 2 && m_page == 3)
        return ShowIpcPage(m_ipc.isPtzDome ? IpcPageId::IspDome : IpcPageId::Isp);
    if (m_group == 6 && m_page == 1)
        return ShowIpcPage(linkage ? IpcPageId::PtzAdvance : IpcPageId::Ptz);
    // The remaining positions have one row each: group 3, page 2 finds the encode page. A position
    // without a row leaves the screen as it is.
    for (const IpcShowRowSpec& r : kIpcShowTable)
        if (r.group == m_group && r.pageNo == m_page && r.page != IpcPageId::IspDome &&
            r.page != IpcPageId::PtzAdvance)
            return ShowIpcPage(r.page);
}

// Returns true when the id belongs to a camera page and false otherwise, so that the caller can
// tell whether the command was handled. True does not say that the page could be shown.
bool CRemoteConfigTitle::OnIpcCommand(UINT id) {
    const bool linkage = IsPtzLinkageModel(m_ipc.modelCode);
    struct Command {
        UINT id;
        IpcPageId page;
    };
    // Several pages have two command ids, for example 32959 and 32969 for the network page. Ids
    // whose page depends on the model are kept out of this table and handled before it.
    static constexpr Command kCommands[] = {
        {32968, IpcPageId::Encode},     {32959, IpcPageId::Network},
        {32969, IpcPageId::Network},    {32960, IpcPageId::Time},
        {32970, IpcPageId::Time},       {32962, IpcPageId::Record},
        {32972, IpcPageId::Record},     {32979, IpcPageId::Disk},
        {32983, IpcPageId::Log},        {33000, IpcPageId::Osd},
        {33005, IpcPageId::Osd},        {32999, IpcPageId::DeviceInfo},
        {33014, IpcPageId::DeviceInfo}, {33015, IpcPageId::Defaults},
        {33016, IpcPageId::Restart},    {33017, IpcPageId::Upgrade},
        {33018, IpcPageId::RunState},   {33019, IpcPageId::Version},
        {33009, IpcPageId::Pppoe},      {33010, IpcPageId::Ddns},
        {33012, IpcPageId::Mail},       {33020, IpcPageId::Capture},
        {33006, IpcPageId::Audio},      {32998, IpcPageId::Users},
        {33013, IpcPageId::Users},      {33028, IpcPageId::VideoMask},
        {33021, IpcPageId::Motion},     {33029, IpcPageId::Motion},
        {33031, IpcPageId::AlarmIo},    {33033, IpcPageId::Ftp},
        {33032, IpcPageId::Wifi},       {33023, IpcPageId::ColorToBlack},
        {33034, IpcPageId::IrLamp},     {33036, IpcPageId::Pir},
    };
    if (id == 33007) {
        ShowIpcPage(m_ipc.isPtzDome ? IpcPageId::IspDome : IpcPageId::Isp);
        return true;
    }
    if (id == 32961 || id == 32971) {
        ShowIpcPage(linkage ? IpcPageId::PtzAdvance : IpcPageId::Ptz);
        return true;
    }
    for (const Command& c : kCommands)
        if (c.id == id) {
            ShowIpcPage(c.page);
            return true;
        }
    return false;
}

void CRemoteConfigTitle::OnIpcGroupMenu() {
    CMenu menu;
    if (!menu.LoadMenu(685))
        return;
    // Popup 0 lists the groups; popups 1 to 9 hold the pages of each group. The entry changed
    // below must get the id 32979, because OnIpcCommand has no row for 32980.
    CMenu* sub = menu.GetSubMenu(0);
    if (!sub)
        return;
    // The advanced group's entry leads to its first page, the SD card page.
    sub->ModifyMenu(32980, MF_BYCOMMAND | MF_STRING, 32979, LangText(90).c_str());
    OpenMenuBelow(sub, m_ipcGroupButton);
}

void CRemoteConfigTitle::OnIpcPageMenu() {
    CMenu menu;
    if (!menu.LoadMenu(685))
        return;
    // The group number is used directly as the popup index. Group 0 would find the list of groups,
    // which is why the range is tested as well as the pointer.
    CMenu* sub = menu.GetSubMenu(m_group);
    if (!sub || m_group < 1 || m_group > 9)
        return;
    const uint32_t model = m_ipc.modelCode;
    const bool linkage = IsPtzLinkageModel(model);
    // The menu is loaded anew on each call, so entries added or removed here do not pile up from
    // one opening to the next.
    switch (m_group) {
    case 4:
        if (IsPirModel(model))
            sub->AppendMenu(MF_STRING, 33036, LangText(1041).c_str());
        break;
    case 5:
        if (linkage)
            sub->DeleteMenu(33032, MF_BYCOMMAND);
        break;
    // The id stays 32971 and only the text follows the model. OnIpcCommand makes the same choice
    // for that id, so text and page agree.
    case 6:
        sub->ModifyMenu(32971, MF_BYCOMMAND | MF_STRING, 32971,
                        LangText(linkage ? 442 : 967).c_str());
        break;
    // The two changes are independent: linkage models lose the entry 33023, while models 0xA20 and
    // 0xA21 gain 33034, which opens the IrLamp page.
    case 8:
        if (linkage)
            sub->DeleteMenu(33023, MF_BYCOMMAND);
        if (model == 0xA20 || model == 0xA21)
            sub->AppendMenu(MF_STRING, 33034, LangText(27).c_str());
        break;
    default:
        break;
    }
    OpenMenuBelow(sub, m_ipcPageButton);
}

// --- The motion-area editor -------------------------------------------------------

LRESULT CRemoteConfigTitle::OnIpcEditMotionArea(WPARAM, LPARAM) {
    if (m_ipcMotionPage.GetSafeHwnd())
        m_ipcMotionPage.ShowWindow(SW_HIDE);
    // The editor is created on first use, at the same offset as the motion page's row (-30, -10),
    // so it takes that page's place. SetIpcCaptions is not called, so the breadcrumb stays on the
    // motion page.
    if (!m_ipcMotionAreaPage.GetSafeHwnd()) {
        m_ipcMotionAreaPage.Create(CIPCSetMotionDlg::IDD, this);
        m_ipcMotionAreaPage.SetWindowPos(nullptr, m_origin.x - 30, m_origin.y - 10, 0, 0,
                                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_ipcMotionAreaPage.ShowWindow(SW_SHOW);
    return 0;
}

// Swaps visibility without going through ShowIpcPage, so the motion page does not get the frame's
// copy again and keeps what it held when the editor was opened.
LRESULT CRemoteConfigTitle::OnIpcMotionAreaBack(WPARAM, LPARAM) {
    if (m_ipcMotionAreaPage.GetSafeHwnd())
        m_ipcMotionAreaPage.ShowWindow(SW_HIDE);
    if (m_ipcMotionPage.GetSafeHwnd())
        m_ipcMotionPage.ShowWindow(SW_SHOW);
    return 0;
}
