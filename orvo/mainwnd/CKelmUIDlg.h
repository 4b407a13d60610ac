#pragma once
/**
 * CKelmUIDlg (template 102): the program's main window, run modally by the
 * application object after the login; its end ends the program. One
 * borderless window of 1024 x 768 pixels holding every view as a member
 * dialog: the function panel, the live view (side panel, live bar, PTZ
 * sheet, the video area 1051), the playback views, log search, device
 * management, local and remote configuration, user management, TV wall.
 *
 * Files: CKelmUIDlg.cpp start-up, close path, destruction, system menu, lock
 * and About; CKelmUIDlg_Views.cpp the views, tabs and menus;
 * CKelmUIDlg_Log.cpp the operation log, the log purge and the disk watch;
 * CKelmUIDlg_Playback.cpp the searches and the playbacks of the playback views.
 * The message numbers are in MainMessages.h.
 *
 * The close path (close button, Esc's cancel, the system close, the last
 * tab) asks its questions, writes "Exit" and ends the dialog, so that the
 * destruction and the application's shut-down run: files are closed and
 * threads joined. Enter does nothing. GUI thread only.
 */
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "AppSettings.h"
#include "CAboutDlg.h"
#include "CDiskWatch.h"
#include "CLiveDlg.h"
#include "CMysheet.h"
#include "CPanelDlg.h"
#include "CSettingSheet.h"
#include "CSystemEventDlg.h"
#include "CSystemLogDlg.h"
#include "CVideoAreaCtrl.h"
#include "MainLocalConfigHost.h"
#include "MainViews.h"
#include "MainWindowData.h"
#include "RecordDateCache.h"
#include "orvo/controls/CMyButton.h"
#include "orvo/controls/CWaitDlg.h"
#include "orvo/devices/CDeviceManageDlg.h"
#include "orvo/devices/CLocalConfigDlg.h"
#include "orvo/devices/CUserManageDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/playback/CBackUpDlg.h"
#include "orvo/playback/CLogSearchDlg.h"
#include "orvo/playback/CSearchEventDlg.h"
#include "orvo/playback/CSearchFileDlg.h"
#include "orvo/playback/CSearchItemDlg.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "orvo/playback/CSearchSelChannel.h"
#include "orvo/playback/CSearchTimeDlg.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CStatic.h"
#include "standins/CTvWallConfig.h"

#include <brenlow/Brenlow.h>

// Control ids of template 102.
constexpr int IDC_MORE_VIEWS = 1015, IDC_TOP_CONTROL_PANEL = 1629, IDC_TOP_LIVE = 1630,
              IDC_TOP_VIDEO_SEARCH = 1631, IDC_TOP_CONFIG = 1632, IDC_TOP_LOG_SEARCH = 1633,
              IDC_TOP_HELP = 1634, IDC_MINIMIZE = 1018, IDC_RESTORE = 1008, IDC_CLOSE = 1017,
              IDC_LOCK = 2197, IDC_LOG_PANE = 1007, IDC_EVENT_PANE = 1013, IDC_AUDIO = 1009,
              IDC_PANE_TALL = 1012, IDC_PANE_NORMAL = 1010, IDC_LOGO = 1011, IDC_USER_LABEL = 1458,
              IDC_VIDEO_AREA = 1051;

class MainPopups;
class CAlarmTipDlg;
struct DeviceMessage;
struct DeviceMessageRoute;
struct LiveRecordRequest;
struct ChannelRecord;

class CKelmUIDlg : public CDialog, public MainWindowData {
public:
    enum { IDD = 102 };
    using _STRUCT_TOOL_MENU = ToolMenuEntry;
    /** The window property (value 1) that a second start looks for. */
    static constexpr const char* kWindowProperty = "Orvo";
    static constexpr UINT kPurgeTimer = 1;
    static constexpr UINT kPurgePeriodMs = 1800000;

    explicit CKelmUIDlg(AppSettings& app, CWnd* parent = nullptr);
    ~CKelmUIDlg() override;

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    /** Enter ends nothing: swallowed like Esc. */
    void OnOK() override {}

    AppSettings& App() { return m_app; }

    // The close path and the system commands (CKelmUIDlg.cpp).
    void OnCloseButton();
    void OnMinimizeButton();
    void OnLockButton();
    void OnAbout();
    /** Stops every local recording (the live bar's record all). */
    void ToggleRecordAll();

    // The video area's context menu (CKelmUIDlg_Menu.cpp) and its commands
    // (CKelmUIDlg_LiveCommands.cpp).
    /** Right button-down outside full screen: menu 437's live or playback submenu. */
    void OnVideoContextMenu(UINT flags, CPoint point);
    void OnClosePreview();
    void OnCloseAllPreview();
    /** Closes every window's live stream, keeping the ports and stream kinds in
     *  PortRecords and ClosedStreamKinds for a later reopening; flag is not read. */
    void CloseAllPreviews(int flag);
    void OnMasterStream() { SwitchStream(0); }
    void OnSubStream() { SwitchStream(1); }
    void OnLiveAudio();
    void OnPlaybackAudio();
    void OnRecord();

    // Views (CKelmUIDlg_Views.cpp).
    void ShowView(uint32_t mainView, UINT command);
    void LayoutViewTabs();
    BOOL OpenViewTab(_STRUCT_TOOL_MENU* entry, BOOL front);
    BOOL CloseViewTab(_STRUCT_TOOL_MENU* entry);
    void ShowControlPanelView() { ShowView(MAIN_VIEW_CONTROL_PANEL, IDC_TOP_CONTROL_PANEL); }
    void ShowPreviewView() { ShowView(MAIN_VIEW_PREVIEW, IDC_TOP_LIVE); }
    void OnTimeSearchButton() { ShowView(MAIN_VIEW_TIME_SEARCH, 1001); }
    void ShowTimeSearchView() { ShowView(MAIN_VIEW_TIME_SEARCH, ID_SEARCH_TIME_VIEW); }
    void ShowFileManageView() { ShowView(MAIN_VIEW_FILE_MANAGE, 1004); }
    void ShowEventSearchView() { ShowView(MAIN_VIEW_EVENT_SEARCH, 1016); }
    void ShowRemoteBackupView() { ShowView(MAIN_VIEW_REMOTE_BACKUP, 1092); }
    void ShowLogSearchView() { ShowView(MAIN_VIEW_LOG_SEARCH, 1003); }
    void OnLogSearchButton() { ShowView(MAIN_VIEW_LOG_SEARCH, IDC_TOP_LOG_SEARCH); }
    void ShowDeviceManageView() { ShowView(MAIN_VIEW_DEVICE_MANAGE, 1095); }
    void ShowLocalConfigView() { ShowView(MAIN_VIEW_LOCAL_CONFIG, 1096); }
    void ShowRemoteConfigView() { ShowView(MAIN_VIEW_REMOTE_CONFIG, 1097); }
    void ShowUserManageView() { ShowView(MAIN_VIEW_USER_MANAGE, 1098); }
    void ShowMapView() {}
    void ShowTvWallView() { ShowView(MAIN_VIEW_TV_WALL, 475); }
    void OnMoreViews();
    void OnVideoSearchMenu();
    void OnConfigMenu();
    void OnHelpMenu();
    void OnUserManual();
    void OnAudioButton();
    void PlaceAudioPopup();
    /** WM_SHOW_AUDIO_PANEL: wParam 0 playback, 1 live, 2 talk, each with its stored volume. */
    LRESULT OnShowAudioPanel(WPARAM which, LPARAM);
    /** The alarm tip of a device: its own, else the first free one, else null. */
    CAlarmTipDlg* FindAlarmTip(int deviceNodeId) const;

    // Playback in the main window (CKelmUIDlg_Playback.cpp).
    /** Command 1055 of the time panel: checks, then the search of the current playback view. */
    void OnSearch();
    /** Command 1065 of the time line: plays the checked channels from the picker's time. */
    void OnPlayTimeLine();
    /** NM_DBLCLK of the event list 1081 and the file list 1087: plays that row in one window. */
    void OnEventListDblClk(NMHDR* notify, LRESULT* result);
    void OnFileListDblClk(NMHDR* notify, LRESULT* result);
    /** NM_CLICK of the search tree 1012: marks the selected device's recording days. */
    void OnSearchTreeClick(NMHDR* notify, LRESULT* result);
    /** Marks the device's recording days in the calendar (asked once per device);
     *  1 when days were marked, 0 when it has none. */
    int FindRecordDates(uint32_t deviceNodeId);
    /** The four searches: request is an encoded RecordSearchRequest. */
    void SearchRecordSegments(std::span<const uint8_t> request);
    void SearchFiles(std::span<const uint8_t> request);
    void SearchEvents(std::span<const uint8_t> request);
    void SearchBackupSegments(std::span<const uint8_t> request);
    /** Stops the playback of the first playback window; PlaybackAudioWindow -1. */
    void StopPlayback();
    LRESULT OnPlaybackFinished(WPARAM, LPARAM);
    LRESULT OnReturnToSearchPanel(WPARAM, LPARAM);
    LRESULT OnSearchChannelSelected(WPARAM, LPARAM deviceNodeId);
    LRESULT OnCalendarChanged(WPARAM, LPARAM);
    LRESULT OnCaptureNotPlaying(WPARAM, LPARAM);
    /** wParam 0/1 next/previous file, 2/3 next/previous event; lParam an int64_t time. */
    LRESULT OnPlaybackFindSegment(WPARAM which, LPARAM time);
    /** lParam a PlaybackRangeQuery of an IP-camera seek. */
    LRESULT OnPlaybackCheckRange(WPARAM, LPARAM query);

    // The log and event panes (CKelmUIDlg_Panes.cpp): 1007, 1013, 1010, 1012.
    void OnLogPaneButton() { ShowPane(SystemLogPane); }
    void OnEventPaneButton() { ShowPane(SystemEventPane); }
    void OnPaneNormalButton() { OnPaneLayoutButton(1); }
    void OnPaneTallButton() { OnPaneLayoutButton(2); }
    bool IsPaneVisible() const;

    // Alarm arming and device messages (CKelmUIDlg_Alarms.cpp).
    /** WM_ARM_DEVICE_ALARM (device node id, 0 arm / 1 disarm). */
    LRESULT OnArmDeviceAlarm(WPARAM deviceNodeId, LPARAM disarm);
    /** The device message callback (library threads): copies the message and
     *  posts it as WM_DEVICE_MESSAGE to the window whose handle is user. */
    static int32_t OnDvrMessage(int32_t command, int32_t loginId, char* buffer, uint32_t length,
                                void* user);
    /** WM_DEVICE_MESSAGE: routes the owned copy in lParam and frees it. */
    LRESULT OnDeviceMessage(WPARAM, LPARAM block);

    // Operation log, purge and disk watch (CKelmUIDlg_Log.cpp).
    static void WriteOperationLog(int majorType, int minorType, const CString& content);
    static BOOL IsDiskSpaceLow(const CString& path, DWORD minimumMB);
    static BOOL IsPrintableAscii(const CString& text);
    int IsAnyRecording() const;
    void StartDiskWatch();
    void StopDiskWatch();

    /** The user manual for a language: "<folder>Orvo USER MANUAL-V1-CN.pdf" for 2052, else -EN. */
    static std::string UserManualPath(const std::string& programFolder, uint16_t langId);
    /** The decoded-frame callback (decoding threads): the picture to its display port. */
    static void OnDecodedFrame(int32_t deviceId, uint16_t channel, int32_t source,
                               const decode_planarInfo* picture, void* user);
    // The video area (CKelmUIDlg_Video.cpp) and its status strips (CKelmUIDlg_Status.cpp).
    void OnVideoLButtonDown(UINT flags, CPoint point);
    void OnVideoMouseMove(UINT flags, CPoint point);
    void OnVideoLButtonUp(UINT flags, CPoint point);
    void OnVideoLButtonDblClk(UINT flags, CPoint point);
    void OnVideoRButtonDown(UINT flags, CPoint point);
    void OnFullScreen();
    LRESULT OnLeaveVideoFullScreen(WPARAM, LPARAM);
    void OnMaximizeRestore();
    LRESULT OnViewLayoutChanged(WPARAM, LPARAM);
    LRESULT OnSideTreeActivity(WPARAM, LPARAM);
    LRESULT OnSyncAudioWindow(WPARAM, LPARAM);
    LRESULT OnSetChannelTreeState(WPARAM channelId, LPARAM state);
    LRESULT OnQueryDevicePreviewed(WPARAM, LPARAM nodeId);
    LRESULT OnQueryGroupPreviewed(WPARAM, LPARAM groupId);
    LRESULT OnRedrawWindowStatus(WPARAM, LPARAM);
    LRESULT OnShowNetworkBreak(WPARAM channel, LPARAM deviceId);
    LRESULT OnDeviceRemoved(WPARAM nodeId, LPARAM);
    LRESULT OnVideoWindowClosed(WPARAM window, LPARAM);
    /** The grid window under a screen point (-1 none), its port record in *out. */
    int HitWindow(CPoint screen, _display_port* out) const;
    /** A port's rectangle in the main window's client coordinates. */
    CRect PortClientRect(const _display_port& port) const;
    bool IsMaximized() const { return m_maximized; }
    /** The GUI's wait hook while SendAndWait polls: repaints the video widget alone. */
    static void RepaintVideoWhileWaiting(void* videoWidget);

    /** Releases the layout and the display; the application calls it once the workers
     *  and the decoder have stopped. */
    static void ReleaseVideoLibraries();
    /** The rectangle of alarm tip i (0 to 11) on a work area. */
    static CRect AlarmTipRect(const CRect& workArea, int index);

    const ViewTabRow& OpenViews() const { return m_openViews; }
    uint32_t CurrentViewIndex() const { return CurrentView ? CurrentView->MainView : 0; }
    CWnd* ViewTab(uint32_t mainView) { return ToolMenuEntries[mainView].Button; }
    const CDiskWatch& DiskWatch() const { return m_diskWatch; }
    MainPopups& Popups() { return *m_popups; }

    // Members named by the Parts (see MainWindowData for the plain ones).
    CBrush BackgroundBrush;
    std::array<_STRUCT_TOOL_MENU, kMainViewCount> ToolMenuEntries;
    _STRUCT_TOOL_MENU* CurrentView = nullptr;
    CMyButton ViewButtons[kMainViewCount];
    CButtonST MoreViewsButton, CloseButton, RestoreButton, MinimizeButton;
    CStatic UserLabel;
    CMysheet* SidePanel = nullptr;
    CSettingSheet* SettingSheet = nullptr;
    CLiveDlg LivePanel;
    CSearchTimeDlg SearchTimePanel;
    CSearchMainDlg PlaybackBar;
    CSearchItemDlg TimeLinePanel;
    CStatic LogoLabel;
    CMenu MainMenu;
    CSystemLogDlg SystemLogPane;
    CSearchEventDlg EventListPanel;
    CSearchFileDlg FileListPanel;
    CSearchSelChannel SearchChannelTree;
    CBackUpDlg BackupPanel;
    CTvWallConfig TvWallPanel;
    CWaitDlg WaitDialog;
    CLogSearchDlg LogSearchPanel;
    CPanelDlg FunctionPanel;
    CDeviceManageDlg DeviceManagePanel;
    CLocalConfigDlg LocalConfigPanel;
    CRemoteConfigTitle RemoteConfigPanel;
    CUserManageDlg UserManagePanel;
    CSystemEventDlg SystemEventPane;
    CButtonST TopButtons[6];
    CButtonST LogPaneButton;
    CFont MainFont, TabFont, LabelFont;
    CButtonST EventPaneButton, AudioButton, PaneTallButton, PaneNormalButton;
    CDialog* CurrentPane = nullptr;
    CVideoAreaCtrl VideoArea;
    /** The last file and event search results, sorted by start time. */
    std::vector<RecFileEntry> FoundFiles;
    std::vector<RecEventEntry> FoundEvents;
    /** Recording days per device node id. */
    ::RecordDateCache RecordDateCache;

    DECLARE_MESSAGE_MAP()

protected:
    static constexpr UINT ID_SEARCH_TIME_VIEW = 32783;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point) { OnVideoLButtonDown(flags, point); }
    void OnMouseMove(UINT flags, CPoint point) { OnVideoMouseMove(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) { OnVideoLButtonUp(flags, point); }
    void OnLButtonDblClk(UINT flags, CPoint point) { OnVideoLButtonDblClk(flags, point); }
    void OnRButtonDown(UINT flags, CPoint point) { OnVideoRButtonDown(flags, point); }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    LRESULT OnDiskWatchStep(WPARAM step, LPARAM);

    // Start-up steps (CKelmUIDlg.cpp).
    void LoadLocalFolders();
    void CreateFonts();
    void SkinTopBar();
    void SkinViewTabs();
    void SkinPaneButtons();
    void PlaceUserLabels();
    void CreateMemberPanels();
    void InitVideoArea();
    void CreateAlarmTips(int count);
    /** The close path's questions; true when the program is to end. */
    bool ConfirmExit();

    // Playback (CKelmUIDlg_Playback.cpp).
    /** A list row played in one window: the event list's or the file list's. */
    void PlayListRow(bool events, int row);
    /** The start request; true only for the worker's 0. Refusals are shown
     *  (and end in OnPlaybackFinished); no reply shows 759. */
    bool SendPlaybackStart(const PlaybackStartRequest& request);
    /** The search through the wait box; false (759 shown) when no reply came. */
    bool RunSearch(uint32_t message, std::span<const uint8_t> request, std::vector<uint8_t>* reply);
    /** The playing face after a start in that split. */
    void ShowPlayingFace(uint32_t splitMode);
    /** A pause on the replaceable clock that keeps repainting the video widget. */
    void PauseRepainting(int64_t ms);

    // The live commands (CKelmUIDlg_LiveCommands.cpp).
    /** The stream switch of the menu window: 0 main, 1 sub. */
    void SwitchStream(uint32_t streamType);
    /** The record request of a channel from the local settings and its device. */
    LiveRecordRequest RecordRequest(const ChannelRecord& channel) const;
    /** Starts or stops one recording; true when the device did it. */
    bool SendRecordRequest(bool start, const LiveRecordRequest& request);

    // Device messages (CKelmUIDlg_Alarms.cpp).
    void ApplyDeviceMessage(const DeviceMessage& message);
    void WriteRoutedLines(const DeviceMessageRoute& route, uint32_t device);
    /** Closes every armed channel and frees the device messages still queued. */
    void CloseAlarmChannels();

    // The panes (CKelmUIDlg_Panes.cpp).
    void ShowPane(CSystemPaneDlg& pane);
    void OnPaneLayoutButton(int layout);
    /** Both panes placed for a layout (1 docked, 2 tall) and laid out; CurrentPane shown. */
    void PlacePanes(int layout);

    // Views (CKelmUIDlg_Views.cpp).
    bool InCloseCorner(const _STRUCT_TOOL_MENU& entry) const;
    void RunAreaEditorStep();
    void ShowViewPanels(uint32_t mainView);
    void CreateViewPanel(CDialog& panel, UINT templateId, const CRect& place);
    void HideAllViewPanels();
    void RunViewSteps(uint32_t mainView);
    void TakeDeviceTreeChanges(uint32_t mainView);
    void ReopenLiveWindows();
    void SetTabBitmaps(_STRUCT_TOOL_MENU& entry, bool selected);
    void ShowMenuBelow(CMenu* menu, int buttonId);

    // The video area (CKelmUIDlg_Video.cpp).
    CPoint VideoOrigin() const;
    void ApplyLayoutToDisplay();
    void SelectWindow(int index);
    void SetDisplayAreaFromWidget();
    /** VideoAreaRect, the side panel's drop target, the display area and the
     *  layout after the video area moved or resized; selects the first port. */
    void ReplaceVideoArea();
    void RefreshSettingSheet(bool showPtz);
    void DragCaption(CPoint screen);
    void PlacePopupPanels(const CRect& window);
    void MoveOrSwapStream(int s, int t, const _display_port& target);
    std::vector<CWnd*> FullScreenHidden();
    /** SC_MAXIMIZE covers the screen, SC_RESTORE returns to the rectangle before. */
    void ApplyMaximize(bool maximize);

    AppSettings& m_app;
    ViewTabRow m_openViews;
    CDiskWatch m_diskWatch;
    std::unique_ptr<MainPopups> m_popups;
    MainLocalConfigHost m_localConfigHost;
    bool m_layoutReady = false;
    bool m_displayReady = false;
    bool m_maximized = false;
    CRect m_restoreRect;
    std::vector<CWnd*> m_fullScreenShown;
};
