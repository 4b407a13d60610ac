#pragma once
/**
 * CRemoteConfigTitle (template 354): the remote configuration view of the
 * main window. It owns the device list, the breadcrumb, the DVR page menu,
 * every DVR page and sub-dialog (created on first show), the DVR
 * configuration session and its block cache. Pages reach it through
 * IDvrConfigHost; device calls go through IConfigDeviceCalls.
 *
 * The session: EnterDvrConfig opens it on the device picked in the device
 * list and reads the 58 blocks twice (current and factory values); writes,
 * reboot, password, configuration file, motion-area save and the clock
 * operations go to the device whose session was opened (the session device),
 * never to a device that was picked but not opened. Hiding the view ends the
 * session (except while the cursor is in the screen's top-right 100 x 30
 * corner, where the main window's own buttons are); a lost session makes
 * every Apply answer 954 until a device is opened again. A read that fails
 * while the link is down stops the load (text 955); a write that fails while
 * the link is down marks the session lost.
 *
 * The frame is split by stage: CRemoteConfigTitle.cpp (window, layout, open),
 * _Session.cpp (session and cache), _Pages.cpp (navigation, menu and
 * breadcrumb), _SubDialogs.cpp (the pages' sub-dialog messages).
 */
#include "CLoadingDlg.h"
#include "CRemoteConfigMenu.h"
#include "CSelectDeviceDlg.h"
#include "DvrConfigCache.h"
#include "IConfigDeviceCalls.h"

#include "orvo/controls/CMenuStatic.h"
#include "orvo/rcfg/dvrpages/CAccountConfig.h"
#include "orvo/rcfg/dvrpages/CChannelBasic.h"
#include "orvo/rcfg/dvrpages/CCodeConfig.h"
#include "orvo/rcfg/dvrpages/CCoverDlg.h"
#include "orvo/rcfg/dvrpages/CCoverSetupDlg.h"
#include "orvo/rcfg/dvrpages/CDSTDlg.h"
#include "orvo/rcfg/dvrpages/CDateTimeDlg.h"
#include "orvo/rcfg/dvrpages/CDdnsConfig.h"
#include "orvo/rcfg/dvrpages/CDealAlarmDlg.h"
#include "orvo/rcfg/dvrpages/CEditAccount.h"
#include "orvo/rcfg/dvrpages/CEditAccountDlg.h"
#include "orvo/rcfg/dvrpages/CImExFileDlg.h"
#include "orvo/rcfg/dvrpages/CLiveAudioDlg.h"
#include "orvo/rcfg/dvrpages/CMainMonitor.h"
#include "orvo/rcfg/dvrpages/CMotionAlarmDlg.h"
#include "orvo/rcfg/dvrpages/CMotionDlg.h"
#include "orvo/rcfg/dvrpages/CNetworkBasic.h"
#include "orvo/rcfg/dvrpages/CNetworkStatus.h"
#include "orvo/rcfg/dvrpages/COtherAlarm.h"
#include "orvo/rcfg/dvrpages/CPtzSerialConfig.h"
#include "orvo/rcfg/dvrpages/CRecBasicNew.h"
#include "orvo/rcfg/dvrpages/CRecPlan.h"
#include "orvo/rcfg/dvrpages/CRecSnap.h"
#include "orvo/rcfg/dvrpages/CSensorAlarm.h"
#include "orvo/rcfg/dvrpages/CSmtpConfig.h"
#include "orvo/rcfg/dvrpages/CSpot.h"
#include "orvo/rcfg/dvrpages/CSystemConfigDlg.h"
#include "orvo/rcfg/dvrpages/CVideoLoss.h"
#include "orvo/rcfg/dvrpages/IDvrConfigHost.h"
#include "orvo/rcfg/ipcpages/CCIPCIspDome.h"
#include "orvo/rcfg/ipcpages/CDefaultSettingDlg.h"
#include "orvo/rcfg/ipcpages/CIPCAudioCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCCaptrueSettingDlg.h"
#include "orvo/rcfg/ipcpages/CIPCColorToBlackDlg.h"
#include "orvo/rcfg/ipcpages/CIPCDdnsDlg.h"
#include "orvo/rcfg/ipcpages/CIPCDevInfoDlg.h"
#include "orvo/rcfg/ipcpages/CIPCDevRunStateDlg.h"
#include "orvo/rcfg/ipcpages/CIPCDiskInfoDlg.h"
#include "orvo/rcfg/ipcpages/CIPCEncodeCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCFtpDlg.h"
#include "orvo/rcfg/ipcpages/CIPCIODlg.h"
#include "orvo/rcfg/ipcpages/CIPCIRControlDlg.h"
#include "orvo/rcfg/ipcpages/CIPCIspCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCLogCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCMailDlg.h"
#include "orvo/rcfg/ipcpages/CIPCMotionDlg.h"
#include "orvo/rcfg/ipcpages/CIPCNetWorkCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCOsdCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCOverlayDlg.h"
#include "orvo/rcfg/ipcpages/CIPCPTZAdvanceDlg.h"
#include "orvo/rcfg/ipcpages/CIPCPTZCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCPppoeDlg.h"
#include "orvo/rcfg/ipcpages/CIPCRecordCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCSetMotionDlg.h"
#include "orvo/rcfg/ipcpages/CIPCTimeCfgDlg.h"
#include "orvo/rcfg/ipcpages/CIPCUpgradeDlg.h"
#include "orvo/rcfg/ipcpages/CIPCUserManageDlg.h"
#include "orvo/rcfg/ipcpages/CIPCVersionInfoDlg.h"
#include "orvo/rcfg/ipcpages/CIPCWifiDlg.h"
#include "orvo/rcfg/ipcpages/CIPC_RestartDlg.h"
#include "orvo/rcfg/ipcpages/CRemoteIPCMenu.h"
#include "orvo/rcfg/ipcpages/IPCPirDlg.h"
#include "orvo/rcfg/ipcpages/IpcConfigCopies.h"
#include "orvo/rcfg/ipcpages/IpcPageIds.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class CDeviceManageDlg;
struct IpcRequestRow;

/** The camera pages the menu and the breadcrumb show (name, message suffix). */
#define ORVO_IPC_SHOWN_PAGES(X)                                                                    \
    X(Encode, ENCODE)                                                                              \
    X(Network, NETWORK)                                                                            \
    X(Time, TIME)                                                                                  \
    X(Ptz, PTZ)                                                                                    \
    X(Record, RECORD)                                                                              \
    X(Disk, DISK)                                                                                  \
    X(Log, LOG)                                                                                    \
    X(Osd, OSD)                                                                                    \
    X(DeviceInfo, DEVICE_INFO)                                                                     \
    X(Defaults, DEFAULTS)                                                                          \
    X(Restart, RESTART)                                                                            \
    X(Upgrade, UPGRADE)                                                                            \
    X(RunState, RUN_STATE)                                                                         \
    X(Version, VERSION)                                                                            \
    X(Pppoe, PPPOE)                                                                                \
    X(Ddns, DDNS)                                                                                  \
    X(Mail, MAIL)                                                                                  \
    X(Capture, CAPTURE)                                                                            \
    X(Audio, AUDIO)                                                                                \
    X(Users, USERS)                                                                                \
    X(Isp, ISP)                                                                                    \
    X(VideoMask, VIDEO_MASK)                                                                       \
    X(Motion, MOTION)                                                                              \
    X(AlarmIo, ALARM_IO)                                                                           \
    X(Ftp, FTP)                                                                                    \
    X(Wifi, WIFI)                                                                                  \
    X(ColorToBlack, COLOR_TO_BLACK)                                                                \
    X(IspDome, ISP_DOME)                                                                           \
    X(IrLamp, IR_LAMP)                                                                             \
    X(PtzAdvance, PTZ_ADVANCE)                                                                     \
    X(Pir, PIR)

/** The camera pages' get/save pairs (name, message suffix). */
#define ORVO_IPC_REQUEST_PAIRS(X)                                                                  \
    X(Encode, ENCODE)                                                                              \
    X(Network, NETWORK)                                                                            \
    X(Ptz, PTZ)                                                                                    \
    X(Record, RECORD)                                                                              \
    X(Time, TIME)                                                                                  \
    X(Osd, OSD)                                                                                    \
    X(DeviceInfo, DEVICE_INFO)                                                                     \
    X(Pppoe, PPPOE)                                                                                \
    X(Ddns, DDNS)                                                                                  \
    X(Mail, MAIL)                                                                                  \
    X(Audio, AUDIO)                                                                                \
    X(Isp, ISP)                                                                                    \
    X(Capture, CAPTURE)                                                                            \
    X(Ftp, FTP)                                                                                    \
    X(ColorToBlack, COLOR_TO_BLACK)                                                                \
    X(IspDome, ISP_DOME)                                                                           \
    X(IrLamp, IR_LAMP)                                                                             \
    X(PtzAdvance, PTZ_ADVANCE)

constexpr int IDC_RCFG_ROOT_CAPTION = 1122, IDC_RCFG_GROUP_CAPTION = 1123,
              IDC_RCFG_PAGE_CAPTION = 1133, IDC_RCFG_GROUP_BUTTON = 1135,
              IDC_RCFG_PAGE_BUTTON = 1136, IDC_RCFG_IPC_GROUP_BUTTON = 1653,
              IDC_RCFG_IPC_PAGE_BUTTON = 1662, IDC_RCFG_IPC_ROOT_CAPTION = 1764,
              IDC_RCFG_IPC_GROUP_CAPTION = 1765, IDC_RCFG_IPC_PAGE_CAPTION = 1766;

class CRemoteConfigTitle : public CDialog, public IDvrConfigHost {
public:
    enum { IDD = 354 };
    /** Null calls: the device-tree manager and the camera library. */
    explicit CRemoteConfigTitle(CWnd* parent = nullptr, IConfigDeviceCalls* calls = nullptr);
    ~CRemoteConfigTitle() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc: stops the motion editor's preview, posts IDCANCEL to the main window. */
    void OnCancel() override;

    // --- The main window's calls -------------------------------------------
    /** The main window grew by growth from its design size. */
    void LayoutPanels(CSize growth);
    void LayoutPanels(int cx, int cy);
    void SetDeviceManagePanel(CDeviceManageDlg* panel) { m_deviceManage = panel; }
    void RefreshDeviceTree();
    /** Hides the breadcrumb and every page (prompts as for a switch); FALSE
     *  when the main-output page vetoed. */
    BOOL HideAllPages();
    void ShowCoverSetupPage();
    void OnMotionAlarmPage();
    /** Stops the live previews of the two area editors. */
    void StopAreaEditorPreviews();

    // --- The pages' calls (IDvrConfigHost) ---------------------------------
    const uint8_t* GetCurrentBlock(uint32_t id, uint32_t* size) override;
    const uint8_t* GetDefaultBlock(uint32_t id, uint32_t* size) override;
    bool IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) override;
    int SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size,
                           uint32_t recordSize) override;
    bool IsSessionLost() override { return m_sessionLost; }
    int32_t SyncTime(void* block, uint32_t size) override;
    int32_t ChangTime(uint64_t utcSeconds) override;
    int GetCurrentDeviceKind();
    /** The 296-byte record kept from the login of the configuration device
     *  (cleared first: a camera or a device without a session gives zeros). */
    _sorvane_deviceinfo* GetCurrentDeviceInfo(_sorvane_deviceinfo* out);
    BOOL SupportsIpc960P();
    BOOL IsCurrentIpcPtzDome() const { return m_ipc.isPtzDome ? TRUE : FALSE; }
    int AlarmPageKind() const { return m_alarmPageKind; }

    // --- Session ------------------------------------------------------------
    BOOL EnterDvrConfig();
    /** Opens the camera deviceId: right, connection, model, the 27 reads
     *  with progress (CRemoteConfigTitle_Ipc.cpp). */
    BOOL EnterIpcConfig(uint32_t deviceId);
    /** Hides the camera menu, the camera breadcrumb and every camera page. */
    void HideIpcPages();
    uint32_t SessionDevice() const { return m_sessionDevice; }
    const DvrConfigCache& Cache() const { return m_cache; }
    /** The percentages the last load reported, in order. */
    const std::vector<int>& LoadProgress() const { return m_loadProgress; }
    /** Called with the loading dialog at each progress step (tests). */
    void SetLoadingObserver(std::function<void(CLoadingDlg&)> observer) {
        m_loadingObserver = std::move(observer);
    }

    // --- Navigation (CRemoteConfigTitle_Pages.cpp) --------------------------
    void ShowSystemPage();
    void ShowDateTimePage();
    void ShowDstPage();
    void ShowChannelPage();
    void ShowMainMonitorPage();
    void ShowSpotPage();
    void ShowLiveAudioPage();
    void ShowRecordBasicPage();
    void ShowRecordBitratePage();
    void ShowSnapPage();
    void ShowSchedulePage();
    void ShowSensorAlarmPage();
    void ShowMotionAlarmPage();
    void ShowVideoLossPage();
    void ShowOtherAlarmPage();
    void ShowNetworkPage();
    void ShowSubStreamPage();
    void ShowDdnsPage();
    void ShowMailPage();
    void ShowNetworkStatusPage();
    void ShowPtzSerialPage();
    void ShowEditAccountPage();
    void ShowImportExportPage();
    void ShowChangePasswordPage();
    void ShowAlarmLinkagePage();
    void ShowCurrentPage();
    void ShowGroupFirstPage();
    void OnBackToMenu();
    void OnGroupMenu();
    void OnPageMenu();
    /** Opens the pop-up menu left-aligned under the breadcrumb button, owned by the frame. */
    void OpenMenuBelow(CMenu* menu, CWnd& button);
    /** Reboots the session device (the menu entry has asked already). */
    void OnRebootDevice();
    /** Asks text 139, then OnRebootDevice (popup 33038, caption (12, 2)). */
    void OnRebootAsked();
    int CurrentGroup() const { return m_group; }
    int CurrentPage() const { return m_page; }
    int DeviceKind() const { return m_deviceKind; }
    uint8_t DeviceModel() const { return m_model; }

    // --- Camera side (CRemoteConfigTitle_Ipc*.cpp) ---------------------------
    static BOOL IsPtzDomeModel(uint32_t model);
    const IpcConfigCopies& IpcCopies() const { return m_ipc; }
    /** The camera the last successful EnterIpcConfig opened (0: none). */
    uint32_t IpcDevice() const { return m_ipcDevice; }
    void UpdateIpcNetworkCopy(const std::array<uint8_t, 96>& block);
    void UpdateIpcMotionCopy(const std::array<uint8_t, 408>& block);
    void UpdateIpcAlarmIoCopy(const std::array<uint8_t, 272>& block);
    void UpdateIpcPirCopy(const std::array<uint8_t, 268>& block);
    void UpdateIpcUserListCopy(const _msg_user_info_t* records, int32_t count);
    CRemoteIPCMenu& IpcMenu() { return m_ipcMenu; }
    CIpcConfigPage* IpcPage(IpcPageId id);
    /** The page-show routine of one camera page. */
    void ShowIpcPage(IpcPageId id);
#define ORVO_IPC_SHOW_DECL(Name, MSG) void ShowIpc##Name##Page();
    ORVO_IPC_SHOWN_PAGES(ORVO_IPC_SHOW_DECL)
#undef ORVO_IPC_SHOW_DECL
    void OnIpcBackToMenu();
    void OnIpcGroupMenu();
    void OnIpcPageMenu();
    void OnIpcGroupCaption();
    void OnIpcPageCaption();
    /** A camera popup command; false when id is none of them. */
    bool OnIpcCommand(UINT id);

    // --- Members the tests look at ------------------------------------------
    CRemoteConfigMenu& Menu() {
        return m_menu;
    }
    CSelectDeviceDlg& DeviceList() {
        return m_deviceList;
    }
    CSystemConfigDlg m_systemPage;
    CDateTimeDlg m_dateTimePage;
    CDSTDlg m_dstPage;
    CRecBasicNew m_recordBasicPage;
    CRecPlan m_schedulePage;
    CChannelBasic m_channelPage;
    CCodeConfig m_codePage;
    CMainMonitor m_mainMonitorPage;
    CSpot m_spotPage;
    CLiveAudioDlg m_liveAudioPage;
    CCoverSetupDlg m_coverSetupPage;
    CNetworkBasic m_networkPage;
    CDdnsConfig m_ddnsPage;
    CSmtpConfig m_mailPage;
    CAccountConfig m_passwordPage;
    CEditAccount m_accountPage;
    CEditAccountDlg m_accountEditor;
    CNetworkStatus m_networkStatusPage;
    CSensorAlarm m_sensorPage;
    CDealAlarmDlg m_linkagePage;
    CMotionAlarmDlg m_motionPage;
    CVideoLoss m_videoLossPage;
    COtherAlarm m_otherAlarmPage;
    CPtzSerialConfig m_ptzSerialPage;
    CRecSnap m_snapPage;
    CMotionDlg m_motionEditor;
    CCoverDlg m_coverEditor;
    CImExFileDlg m_importExportPage;
    CIPCEncodeCfgDlg m_ipcEncodePage;
    CIPCNetWorkCfgDlg m_ipcNetworkPage;
    CIPCPTZCfgDlg m_ipcPtzPage;
    CIPCRecordCfgDlg m_ipcRecordPage;
    CIPCTimeCfgDlg m_ipcTimePage;
    CIPCDiskInfoDlg m_ipcDiskPage;
    CIPCLogCfgDlg m_ipcLogPage;
    CIPCOsdCfgDlg m_ipcOsdPage;
    CIPCDevInfoDlg m_ipcDeviceInfoPage;
    CDefaultSettingDlg m_ipcDefaultsPage;
    CIPC_RestartDlg m_ipcRestartPage;
    CIPCUpgradeDlg m_ipcUpgradePage;
    CIPCDevRunStateDlg m_ipcRunStatePage;
    CIPCVersionInfoDlg m_ipcVersionPage;
    CIPCMailDlg m_ipcMailPage;
    CIPCPppoeDlg m_ipcPppoePage;
    CIPCDdnsDlg m_ipcDdnsPage;
    CIPCCaptrueSettingDlg m_ipcCapturePage;
    CIPCAudioCfgDlg m_ipcAudioPage;
    CIPCUserManageDlg m_ipcUsersPage;
    CIPCIspCfgDlg m_ipcIspPage;
    CIPCFtpDlg m_ipcFtpPage;
    CIPCWifiDlg m_ipcWifiPage;
    CIPCColorToBlackDlg m_ipcColorToBlackPage;
    CIPCSetMotionDlg m_ipcMotionAreaPage;
    CIPCOverlayDlg m_ipcVideoMaskPage;
    CIPCMotionDlg m_ipcMotionPage;
    CIPCIODlg m_ipcAlarmIoPage;
    CIPCIRControlDlg m_ipcIrLampPage;
    CIPCPTZAdvanceDlg m_ipcPtzAdvancePage;
    CCIPCIspDome m_ipcIspDomePage;
    IPCPirDlg m_ipcPirPage;

    DECLARE_MESSAGE_MAP()

protected:
    // Window.
    LRESULT OnOpenDevice(WPARAM, LPARAM);
    void OnShowWindow(BOOL show, UINT status);
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnDestroy();
    void ShowDvrBreadcrumb(bool show);
    void LayoutBreadcrumb(int rootId, int groupButtonId, int groupId, int pageButtonId, int pageId);

    // Session.
    void EndSession();
    BOOL LoadBlocks(uint32_t target, CLoadingDlg& loading);
    void ShowPrompt(int textId);

    // Navigation.
    /** Hides one page for a switch, with its leave prompt; false on a veto. */
    bool HideForSwitch(CDvrConfigPage& page);
    /** Hides the listed pages (every page when all), the menu, both editors
     *  and the import page; false when the main-output page vetoed (then
     *  nothing was hidden). */
    bool HideForSwitch(std::initializer_list<CDvrConfigPage*> pages, bool all);
    void EnsureCreated(CDvrConfigPage& page, UINT templateId, CPoint at);
    /** Steps 2-5 of a page switch after the hiding. */
    void ShowPage(CDvrConfigPage& page, UINT templateId, int group, int groupText, int pageNo,
                  int pageText);
    void SetCaptions(int group, int groupText, int pageNo, int pageText);
    void StopAndHideEditors();
    std::vector<CDvrConfigPage*> AllPages();
    void OnMenuCommand(UINT id);

    // Sub-dialogs (CRemoteConfigTitle_SubDialogs.cpp).
    LRESULT OnChangePassword(WPARAM, LPARAM);
    LRESULT OnEditMotionArea(WPARAM, LPARAM);
    LRESULT OnEditCoverArea(WPARAM, LPARAM);
    LRESULT OnCapturePicture(WPARAM, LPARAM);
    LRESULT OnSaveMotionArea(WPARAM, LPARAM);
    LRESULT OnMotionAreaBack(WPARAM, LPARAM);
    LRESULT OnConfigFile(WPARAM, LPARAM);
    LRESULT OnAlarmLinkageBack(WPARAM, LPARAM);
    LRESULT OnAddAccount(WPARAM, LPARAM);
    LRESULT OnModifyAccount(WPARAM, LPARAM);
    LRESULT OpenAccountEditor(LPARAM lParam, bool add);
    void OnAccountEditorOk();
    void OnAccountEditorBack();
    void OnPasswordBack();

    // Camera side.
    void ShowIpcBreadcrumb(bool show);
    void HandOverIpcCopy(IpcPageId id);
    void SetIpcCaptions(int group, int groupText, int pageNo, int pageText);
    /** A failed read of EnterIpcConfig: whether the camera is gone. */
    bool IpcLinkLost(uint32_t device);
#define ORVO_IPC_SHOW_HANDLER(Name, MSG) LRESULT OnIpcShow##Name(WPARAM, LPARAM);
    ORVO_IPC_SHOWN_PAGES(ORVO_IPC_SHOW_HANDLER)
#undef ORVO_IPC_SHOW_HANDLER
    LRESULT OnIpcEditMotionArea(WPARAM, LPARAM);
    LRESULT OnIpcMotionAreaBack(WPARAM, LPARAM);
    // Requests (CRemoteConfigTitle_IpcRequests.cpp).
#define ORVO_IPC_PAIR_HANDLERS(Name, MSG)                                                          \
    LRESULT OnIpcGet##Name(WPARAM, LPARAM);                                                        \
    LRESULT OnIpcSet##Name(WPARAM, LPARAM);
    ORVO_IPC_REQUEST_PAIRS(ORVO_IPC_PAIR_HANDLERS)
#undef ORVO_IPC_PAIR_HANDLERS
    LRESULT IpcGet(const IpcRequestRow& row, WPARAM wParam, LPARAM lParam);
    LRESULT IpcSave(const IpcRequestRow& row, WPARAM wParam, LPARAM lParam);
    LRESULT OnIpcGetDiskInfo(WPARAM, LPARAM);
    LRESULT OnIpcFormatDisk(WPARAM, LPARAM);
    LRESULT OnIpcGetFormatStatus(WPARAM, LPARAM);
    LRESULT OnIpcQueryLog(WPARAM, LPARAM);
    LRESULT OnIpcFactoryDefault(WPARAM, LPARAM);
    LRESULT OnIpcRestoreDefault(WPARAM, LPARAM);
    LRESULT OnIpcRestart(WPARAM, LPARAM);
    LRESULT OnIpcGetRunState(WPARAM, LPARAM);
    LRESULT OnIpcGetVersion(WPARAM, LPARAM);
    LRESULT OnIpcSetClock(WPARAM, LPARAM);
    /** The login id of the open camera; -1 without one. */
    int32_t IpcLoginId();
    /** The outcome box of a device command: ok when result >= 0. */
    void IpcCommandBox(int32_t result, int okText, int failText);

public:
    BOOL StartAreaEditor(bool cover);
    void LoadAreaBlock(bool cover);

protected:
    std::unique_ptr<IConfigDeviceCalls> m_ownCalls;
    IConfigDeviceCalls* m_calls;
    CDeviceManageDlg* m_deviceManage = nullptr;
    CPoint m_origin{25, 40};
    uint32_t m_sessionDevice = 0;
    bool m_sessionLost = false;
    DvrConfigCache m_cache;
    CBrush m_brush;
    CBrush m_stripBrush;
    CRemoteConfigMenu m_menu;
    CSelectDeviceDlg m_deviceList;
    CButtonST m_groupButton, m_pageButton;
    CMenuStatic m_rootCaption, m_groupCaption, m_pageCaption;
    CButtonST m_ipcGroupButton, m_ipcPageButton;
    CMenuStatic m_ipcRootCaption, m_ipcGroupCaption, m_ipcPageCaption;
    int m_group = 1;
    int m_page = 1;
    int m_alarmPageKind = 0;
    int m_editedChannel = 0;
    uint8_t m_passwordRecord[72] = {};
    uint8_t m_model = 0;
    int m_deviceKind = 0;
    std::vector<int> m_loadProgress;
    std::function<void(CLoadingDlg&)> m_loadingObserver;
    CRemoteIPCMenu m_ipcMenu;
    IpcConfigCopies m_ipc;
    uint32_t m_ipcDevice = 0;
};
