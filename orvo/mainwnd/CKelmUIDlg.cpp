/*
 * Builds the main window, starts what the application needs around it and takes it down again.
 * DoDataExchange first binds the controls and gives each view entry its button; OnInitDialog
 * relies on that when it loads the folders and the device tree, skins the controls, creates the
 * panels and sets up the video area. Views, panels and workers then reach the window through the
 * message map. Leaving goes through ConfirmExit, and OnDestroy detaches callbacks and stops
 * threads before it deletes the panels they could touch. ReleaseVideoLibraries is a separate,
 * later step.
 */
#include "CKelmUIDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "MainPopups.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/LocalConfigFormat.h"
#include "orvo/engine/MainWindowPoster.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/OrvoLog.h"
#include "orvo/engine/WorkerVideo.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WinApi.h"

#include <cstdio>

namespace {
using namespace platform::ui::templates;

// The view tabs of the template, in its order (x 16, width 100, height 22).
constexpr int kTemplateTabs[kMainViewCount] = {1005, 1006, 1001, 1004, 1016, 1092, 1003,
                                               1095, 1096, 1097, 1098, 1002, 475};

// Positions are in dialog units, not pixels. Tab i starts at y = 26 + 26 * i, so the last one, i =
// 12, covers 338 to 360 and stays inside the height of 473.
DialogTemplate MakeCKelmUIDlgTemplate() {
    std::vector<DialogItemTemplate> items;
    for (int i = 0; i < static_cast<int>(kMainViewCount); ++i)
        items.push_back(Button(kTemplateTabs[i], 16, 26 + 26 * i, 100, 22, BS_OWNERDRAW));
    items.push_back(Button(IDC_MORE_VIEWS, 492, 16, 13, 22, BS_OWNERDRAW));
    // The six top buttons need consecutive ids from IDC_TOP_CONTROL_PANEL on, because
    // DoDataExchange and SkinTopBar address them by the same index. The last one starts at 40 + 66
    // * 5 = 370.
    for (int i = 0; i < 6; ++i)
        items.push_back(Button(IDC_TOP_CONTROL_PANEL + i, 40 + 66 * i, 0, 66, 16, BS_OWNERDRAW));
    items.push_back(Button(IDC_MINIMIZE, 623, 0, 18, 16, BS_OWNERDRAW));
    items.push_back(Button(IDC_RESTORE, 642, 0, 18, 16, BS_OWNERDRAW));
    items.push_back(Button(IDC_CLOSE, 660, 0, 18, 16, BS_OWNERDRAW));
    items.push_back(Button(IDC_LOCK, 604, 0, 19, 17, BS_PUSHBUTTON));
    // 15 units high (16 would end a unit below the dialog's 473).
    items.push_back(Button(IDC_LOG_PANE, 5, 458, 48, 15, BS_OWNERDRAW));
    items.push_back(Button(IDC_EVENT_PANE, 56, 458, 48, 15, BS_OWNERDRAW));
    items.push_back(Button(IDC_AUDIO, 109, 458, 21, 15, BS_OWNERDRAW));
    items.push_back(Button(IDC_PANE_TALL, 637, 458, 16, 15, BS_OWNERDRAW));
    items.push_back(Button(IDC_PANE_NORMAL, 661, 458, 16, 15, BS_OWNERDRAW));
    items.push_back(Static(IDC_LOGO, 10, 2, 28, 16, SS_LEFT));
    items.push_back(Static(IDC_USER_LABEL, 536, 20, 130, 18, SS_LEFT));
    // The video area draws itself (CVideoAreaCtrl); a top-level window of the layer
    // always has its task-bar entry.
    items.push_back(Static(IDC_VIDEO_AREA, 153, 41, 528, 393, SS_LEFT));
    DialogTemplate t = Dialog(CKelmUIDlg::IDD, 682, 473, WS_POPUP | WS_SYSMENU, {});
    t.items = std::move(items);
    return t;
}
const DialogRegistrar kCKelmUIDlgRegistration(MakeCKelmUIDlgTemplate());

constexpr UINT kMainWindowIcon = 128;
constexpr COLORREF kBackground = RGB(0xB4, 0xB4, 0xB4);
constexpr COLORREF kLabelText = RGB(0x28, 0x28, 0x28);
// The skin pictures have no colour of their own to leave out.
constexpr uint16_t kChineseLangId = 2052;
constexpr uint16_t kEnglishLangId = 1033;

bool Chinese() {
    return CLangTable::Instance()->GetLangId() == kChineseLangId;
}

/** The look of the top bar, the tabs and the pane buttons: transparent, text over the
 *  picture, white text, no border. */
void SkinBarButton(CButtonST& button, UINT normal, UINT hover, CFont* font, const CString& text) {
    // SetBitmaps takes the hover picture first and the normal one second, the reverse of this
    // function's own parameters.
    button.SetBitmaps(hover, kNoKey, normal, kNoKey);
    button.SetFont(font);
    button.DrawTransparent();
    button.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    button.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
    button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    button.DrawBorder(FALSE);
    button.SetWindowText(text);
}
} // namespace

// Several handlers serve more than one id: tab 1006 and IDC_TOP_LIVE both open the preview, and
// tab 1004 and menu command 32790 both open file management. A view handler must therefore not
// assume which control was used.
BEGIN_MESSAGE_MAP(CKelmUIDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_DISK_WATCH_STEP, &CKelmUIDlg::OnDiskWatchStep)
ON_MESSAGE(WM_SHOW_AUDIO_PANEL, &CKelmUIDlg::OnShowAudioPanel)
ON_BN_CLICKED(IDC_CLOSE, &CKelmUIDlg::OnCloseButton)
ON_BN_CLICKED(IDC_MINIMIZE, &CKelmUIDlg::OnMinimizeButton)
ON_BN_CLICKED(IDC_LOCK, &CKelmUIDlg::OnLockButton)
ON_BN_CLICKED(1005, &CKelmUIDlg::ShowControlPanelView)
ON_BN_CLICKED(IDC_TOP_CONTROL_PANEL, &CKelmUIDlg::ShowControlPanelView)
ON_BN_CLICKED(1006, &CKelmUIDlg::ShowPreviewView)
ON_BN_CLICKED(IDC_TOP_LIVE, &CKelmUIDlg::ShowPreviewView)
ON_BN_CLICKED(1001, &CKelmUIDlg::OnTimeSearchButton)
ON_COMMAND(32783, &CKelmUIDlg::ShowTimeSearchView)
ON_BN_CLICKED(1004, &CKelmUIDlg::ShowFileManageView)
ON_COMMAND(32790, &CKelmUIDlg::ShowFileManageView)
ON_BN_CLICKED(1016, &CKelmUIDlg::ShowEventSearchView)
ON_COMMAND(32789, &CKelmUIDlg::ShowEventSearchView)
ON_BN_CLICKED(1092, &CKelmUIDlg::ShowRemoteBackupView)
ON_COMMAND(32791, &CKelmUIDlg::ShowRemoteBackupView)
ON_BN_CLICKED(1003, &CKelmUIDlg::ShowLogSearchView)
ON_BN_CLICKED(IDC_TOP_LOG_SEARCH, &CKelmUIDlg::OnLogSearchButton)
ON_BN_CLICKED(1095, &CKelmUIDlg::ShowDeviceManageView)
ON_BN_CLICKED(1096, &CKelmUIDlg::ShowLocalConfigView)
ON_BN_CLICKED(1097, &CKelmUIDlg::ShowRemoteConfigView)
ON_BN_CLICKED(1098, &CKelmUIDlg::ShowUserManageView)
ON_BN_CLICKED(1002, &CKelmUIDlg::ShowMapView)
ON_BN_CLICKED(475, &CKelmUIDlg::ShowTvWallView)
ON_BN_CLICKED(IDC_MORE_VIEWS, &CKelmUIDlg::OnMoreViews)
ON_BN_CLICKED(IDC_TOP_VIDEO_SEARCH, &CKelmUIDlg::OnVideoSearchMenu)
ON_BN_CLICKED(IDC_TOP_CONFIG, &CKelmUIDlg::OnConfigMenu)
ON_BN_CLICKED(IDC_TOP_HELP, &CKelmUIDlg::OnHelpMenu)
ON_COMMAND(ID_HELP_USER_MANUAL, &CKelmUIDlg::OnUserManual)
ON_COMMAND(ID_HELP_ABOUT, &CKelmUIDlg::OnAbout)
ON_BN_CLICKED(IDC_AUDIO, &CKelmUIDlg::OnAudioButton)
ON_BN_CLICKED(IDC_LOG_PANE, &CKelmUIDlg::OnLogPaneButton)
ON_BN_CLICKED(IDC_EVENT_PANE, &CKelmUIDlg::OnEventPaneButton)
ON_BN_CLICKED(IDC_PANE_NORMAL, &CKelmUIDlg::OnPaneNormalButton)
ON_BN_CLICKED(IDC_PANE_TALL, &CKelmUIDlg::OnPaneTallButton)
// The video area and its status strips.
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_COMMAND(ID_FULL_SCREEN, &CKelmUIDlg::OnFullScreen)
ON_BN_CLICKED(IDC_RESTORE, &CKelmUIDlg::OnMaximizeRestore)
ON_MESSAGE(WM_LEAVE_VIDEO_FULLSCREEN, &CKelmUIDlg::OnLeaveVideoFullScreen)
ON_MESSAGE(WM_VIEW_LAYOUT_CHANGED, &CKelmUIDlg::OnViewLayoutChanged)
ON_MESSAGE(WM_SIDE_TREE_ACTIVITY, &CKelmUIDlg::OnSideTreeActivity)
ON_MESSAGE(WM_SYNC_AUDIO_WINDOW, &CKelmUIDlg::OnSyncAudioWindow)
ON_MESSAGE(WM_SET_CHANNEL_TREE_STATE, &CKelmUIDlg::OnSetChannelTreeState)
ON_MESSAGE(WM_QUERY_DEVICE_PREVIEWED, &CKelmUIDlg::OnQueryDevicePreviewed)
ON_MESSAGE(WM_QUERY_GROUP_PREVIEWED, &CKelmUIDlg::OnQueryGroupPreviewed)
ON_MESSAGE(WM_REDRAW_WINDOW_STATUS, &CKelmUIDlg::OnRedrawWindowStatus)
ON_MESSAGE(WM_SHOW_NETWORK_BREAK, &CKelmUIDlg::OnShowNetworkBreak)
ON_MESSAGE(WM_DEVICE_REMOVED, &CKelmUIDlg::OnDeviceRemoved)
ON_MESSAGE(WM_VIDEO_WINDOW_CLOSED, &CKelmUIDlg::OnVideoWindowClosed)
ON_COMMAND(ID_CLOSE_PREVIEW, &CKelmUIDlg::OnClosePreview)
ON_COMMAND(ID_CLOSE_ALL_PREVIEW, &CKelmUIDlg::OnCloseAllPreview)
ON_COMMAND(ID_MASTER_STREAM, &CKelmUIDlg::OnMasterStream)
ON_COMMAND(ID_SUB_STREAM, &CKelmUIDlg::OnSubStream)
ON_COMMAND(ID_LIVE_AUDIO, &CKelmUIDlg::OnLiveAudio)
ON_COMMAND(ID_PLAYBACK_AUDIO, &CKelmUIDlg::OnPlaybackAudio)
ON_COMMAND(ID_LIVE_RECORD, &CKelmUIDlg::OnRecord)
ON_MESSAGE(WM_ARM_DEVICE_ALARM, &CKelmUIDlg::OnArmDeviceAlarm)
ON_MESSAGE(WM_DEVICE_MESSAGE, &CKelmUIDlg::OnDeviceMessage)
ON_BN_CLICKED(1055, &CKelmUIDlg::OnSearch)
ON_BN_CLICKED(1065, &CKelmUIDlg::OnPlayTimeLine)
ON_NOTIFY(NM_DBLCLK, 1081, &CKelmUIDlg::OnEventListDblClk)
ON_NOTIFY(NM_DBLCLK, 1087, &CKelmUIDlg::OnFileListDblClk)
ON_NOTIFY(NM_CLICK, 1012, &CKelmUIDlg::OnSearchTreeClick)
ON_MESSAGE(WM_PLAYBACK_FINISHED, &CKelmUIDlg::OnPlaybackFinished)
ON_MESSAGE(WM_RETURN_TO_SEARCH_PANEL, &CKelmUIDlg::OnReturnToSearchPanel)
ON_MESSAGE(WM_SEARCH_CHANNEL_SELECTED, &CKelmUIDlg::OnSearchChannelSelected)
ON_MESSAGE(WM_CALENDAR_CHANGED, &CKelmUIDlg::OnCalendarChanged)
ON_MESSAGE(WM_CAPTURE_NOT_PLAYING, &CKelmUIDlg::OnCaptureNotPlaying)
ON_MESSAGE(WM_PLAYBACK_FIND_SEGMENT, &CKelmUIDlg::OnPlaybackFindSegment)
ON_MESSAGE(WM_PLAYBACK_CHECK_RANGE, &CKelmUIDlg::OnPlaybackCheckRange)
END_MESSAGE_MAP()

CKelmUIDlg::CKelmUIDlg(AppSettings& app, CWnd* parent)
    : CDialog(IDD, parent), ToolMenuEntries(MakeToolMenuEntries()), LivePanel(this),
      SearchTimePanel(this), PlaybackBar(this), TimeLinePanel(this), SystemLogPane(this),
      EventListPanel(this), FileListPanel(this), SearchChannelTree(this), BackupPanel(this),
      TvWallPanel(this), WaitDialog(this), LogSearchPanel(this), FunctionPanel(this),
      DeviceManagePanel(this), LocalConfigPanel(this), RemoteConfigPanel(this),
      UserManagePanel(this), SystemEventPane(this), m_app(app),
      m_localConfigHost(
          app, [this] { return IsAnyRecording(); }, [this] { ToggleRecordAll(); }) {
    // The entries are indexed by view number here and in OnInitDialog, so their order in
    // ToolMenuEntries has to follow the MAIN_VIEW values.
    CurrentView = &ToolMenuEntries[MAIN_VIEW_CONTROL_PANEL];
    m_popups = std::make_unique<MainPopups>();
    // The host is a member handed over by address, so it exists for as long as the panel does.
    LocalConfigPanel.SetHost(&m_localConfigHost);
}

CKelmUIDlg::~CKelmUIDlg() {
    // The window has to go while this object is still whole: OnDestroy uses the members, and by
    // the time a base class destructor runs they are already gone.
    if (m_hWnd)
        DestroyWindow();
}

void CKelmUIDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // ViewButtons in the order 1006, 1001, 1002, 1003, 1004, 1005, 475, 1095 to 1098, 1016, 1092.
    static constexpr int kViewButtonIds[kMainViewCount] = {1006, 1001, 1002, 1003, 1004, 1005, 475,
                                                           1095, 1096, 1097, 1098, 1016, 1092};
    // This table fixes which button sits at which index of ViewButtons; the template's tab order
    // is a different one. The search below uses the same table to turn a control id back into an
    // index.
    for (int i = 0; i < static_cast<int>(kMainViewCount); ++i)
        DDX_Control(dx, kViewButtonIds[i], ViewButtons[i]);
    DDX_Control(dx, IDC_LOGO, LogoLabel);
    DDX_Control(dx, IDC_MORE_VIEWS, MoreViewsButton);
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, IDC_TOP_CONTROL_PANEL + i, TopButtons[i]);
    DDX_Control(dx, IDC_LOG_PANE, LogPaneButton);
    DDX_Control(dx, IDC_EVENT_PANE, EventPaneButton);
    DDX_Control(dx, IDC_AUDIO, AudioButton);
    DDX_Control(dx, IDC_PANE_TALL, PaneTallButton);
    DDX_Control(dx, IDC_PANE_NORMAL, PaneNormalButton);
    DDX_Control(dx, IDC_CLOSE, CloseButton);
    DDX_Control(dx, IDC_RESTORE, RestoreButton);
    DDX_Control(dx, IDC_MINIMIZE, MinimizeButton);
    DDX_Control(dx, IDC_USER_LABEL, UserLabel);
    DDX_Control(dx, IDC_VIDEO_AREA, VideoArea);
    // Each view's row knows its tab.
    for (auto& entry : ToolMenuEntries) {
        // An entry whose tab id is 1001 gets &ViewButtons[1], for example. An id absent from the
        // table would leave Button unset, and OnInitDialog uses it without a test, so a new view
        // needs its id in the table too.
        const int id = ViewTabControlId(entry.MainView);
        for (int i = 0; i < static_cast<int>(kMainViewCount); ++i)
            if (kViewButtonIds[i] == id)
                entry.Button = &ViewButtons[i];
    }
}

// Esc is swallowed before the dialog sees it, so the key cannot turn into a cancel and start the
// exit questions.
BOOL CKelmUIDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL CKelmUIDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetProp(kWindowProperty, reinterpret_cast<void*>(1));
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        menu->AppendMenu(MF_SEPARATOR);
        // OnSysCommand masks the low four bits of the command, so IDM_ABOUTBOX must have these
        // bits clear to be recognised there.
        menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, "About Orvo(&A)...");
    }
    SetIcon(LoadIcon(kMainWindowIcon), TRUE);
    SetIcon(LoadIcon(kMainWindowIcon), FALSE);
    SetWindowText(LangText(948));
    ShowWindow(SW_SHOW);
    LoadLocalFolders();
    // The folder is asked for through a callback each time, not copied now, so a folder changed
    // later in the settings is used without setting the host again. The lambdas hold the address
    // of m_app, which must outlive the panel.
    BackupPanel.SetHost({[app = &m_app] { return app->LocalFolders().backup; },
                         [this](bool running) { SetBackupRunning(running); },
                         [](const std::string& folder, uint32_t minimumMB) {
                             return IsDiskSpaceLow(folder, minimumMB) != FALSE;
                         }});
    PlaybackBar.SetPictureFolder([app = &m_app] { return app->LocalFolders().picture; });
    DECODE_SetDecPlanarCallback(&CKelmUIDlg::OnDecodedFrame, this);
    // The tree is loaded before the reconnect thread starts, so the thread does not meet a
    // half-filled tree; OnDestroy goes the opposite way.
    CDeviceTreeManager::Instance()->LoadTree();
    CDeviceTreeManager::Instance()->StartReconnectThread();

    MaxViewTabs = 5;
    m_openViews.SetMaxTabs(MaxViewTabs);
    PaneLayout = 0;
    MenuStreamKind = -1;
    WindowSize = CSize(1024, 768);
    WindowGrowth = CSize(0, 0);
    BackgroundBrush.CreateSolidBrush(kBackground);
    // The position is left alone here because CenterWindow sets it next, and that needs the final
    // size.
    SetWindowPos(nullptr, 0, 0, WindowSize.cx, WindowSize.cy, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    // The fonts come before the skins, since the skin methods hand the fonts' addresses to the
    // buttons.
    CreateFonts();
    SkinTopBar();
    SkinViewTabs();
    MoreViewsButton.SetBitmaps(598, kNoKey, 597, kNoKey);
    // Hides the tabs of views 0 to 10; the map and the TV wall get their own calls after the
    // panels are made. LayoutViewTabs then works from the single tab opened below.
    for (uint32_t view : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u, 10u, 4u, 5u})
        ToolMenuEntries[view].Button->ShowWindow(SW_HIDE);
    m_openViews.Clear();
    m_openViews.OpenTab(MAIN_VIEW_CONTROL_PANEL, true);
    CurrentView = &ToolMenuEntries[MAIN_VIEW_PREVIEW]; // so that the control panel is shown below
    LayoutViewTabs();
    SkinPaneButtons();
    PlaceUserLabels();
    GetDlgItem(IDC_LOCK)->ShowWindow(SW_HIDE);
    VideoArea.ShowWindow(SW_HIDE);

    // Needs the window at its final size, because the panels are placed from the client rectangle.
    CreateMemberPanels();
    MainMenu.LoadMenu(129);
    ToolMenuEntries[MAIN_VIEW_MAP].Button->ShowWindow(SW_HIDE);
    ToolMenuEntries[MAIN_VIEW_TV_WALL].Button->ShowWindow(SW_HIDE);
    InitVideoArea();

    std::fill(std::begin(WindowStatusWord), std::end(WindowStatusWord), 0u);
    std::fill(std::begin(WindowStatusWordPrevious), std::end(WindowStatusWordPrevious), 0u);
    PlaybackActive = 0;
    MenuChannelId = 0;
    SearchDevice = 0;
    LiveViewActive = 1;
    // Windows are counted from 0, so -1 stands for no window in this and the other window members
    // set to it.
    LiveAudioWindow = -1;
    SingleWindowFirst = -1;
    WaitDialog.Create(CWaitDlg::IDD, this);
    // For the 1024 x 768 window the position comes to 462, 334. The two zeros are not a size:
    // SWP_NOSIZE makes the call ignore them.
    WaitDialog.SetWindowPos(&CWnd::wndTopMost, WindowSize.cx / 2 - 50, WindowSize.cy / 2 - 50, 0, 0,
                            SWP_NOSIZE | SWP_NOACTIVATE);
    WaitDialog.ShowWindow(SW_HIDE);
    VideoFullScreen = FALSE;
    CurrentWindow = 0;
    CurrentWindowChannel = CurrentWindowSource = 0;
    CurrentWindowDevice = 0;
    PlaybackView = 0;
    PlaybackAudioWindow = -1;
    SavedLiveSplitMode = LAYOUT_SPLIT_1;
    VideoArea.GetWindowRect(&VideoAreaRect);

    SetTimer(kPurgeTimer, kPurgePeriodMs);
    ShowControlPanelView();
    m_popups->CreateAudioPopup(this, GetDlgItem(IDC_AUDIO), m_app.Volumes);
    // The poster captures the window handle and not this, so a call from another thread touches no
    // member of the dialog. PostMessage returns at once and fails when the window no longer
    // exists.
    const HWND self = m_hWnd;
    orvo::engine::SetMainWindowPoster([self](uint32_t m, uintptr_t w, intptr_t l) {
        return ::PostMessage(self, m, w, l) != FALSE;
    });
    StartDiskWatch();
    EventSearchView = 0;
    CreateAlarmTips(MainPopups::kAlarmTipCount);
    // FALSE keeps the dialog manager from giving the focus to the first control.
    return FALSE;
}

// Fills in defaults below the program folder first and replaces them only when the stored record
// was read and decoded completely. A failure is reported but does not stop the start.
void CKelmUIDlg::LoadLocalFolders() {
    LocalFoldersRecord folders;
    folders.snapshotFolder = m_app.ProgramFolder + "Pic/";
    folders.backupFolder = m_app.ProgramFolder + "Backup/";
    folders.recordFolder = m_app.ProgramFolder + "Record/";
    folders.packMinutes = 15;
    CLocalConfigFile* file = CLocalConfigFile::Instance();
    std::vector<uint8_t> set;
    const uint16_t type = local_config::kLocalFoldersType;
    // Decoding goes into a record of its own, so a failed decode cannot leave the defaults half
    // overwritten.
    LocalFoldersRecord read;
    // The conditions depend on their order: the size is checked before Decode reads the record,
    // which begins 24 bytes into the block. A block too short for that prefix and the whole record
    // counts as a failed read.
    if (file->Open(LocalDeviceRecord::Standard()) &&
        file->ReadBlocks(std::span<const uint16_t>(&type, 1), &set) &&
        set.size() >= 24 + local_config::kLocalFoldersSize &&
        LocalFoldersRecord::Decode(set.data() + 24, &read)) {
        folders = read;
    } else {
        // Start-up goes on with the default folders; the operator is told which.
        AfxMessageBox(LangText(778) + "\n" + folders.snapshotFolder + "\n" + folders.backupFolder +
                      "\n" + folders.recordFolder);
    }
    // The folders are created for the defaults as well as for stored paths, so that the first
    // snapshot, backup or recording finds its folder.
    for (const std::string* folder :
         {&folders.snapshotFolder, &folders.backupFolder, &folders.recordFolder})
        CLocalConfigDlg::MakeDirectoryPath(*folder);
    m_app.PictureFolder = folders.snapshotFolder;
    m_app.BackupFolder = folders.backupFolder;
    m_app.RecordFolder = folders.recordFolder;
    m_app.RecordFileMinutes = folders.packMinutes;
}

void CKelmUIDlg::CreateFonts() {
    // The language table must be loaded by now, as the language decides the face: the Chinese one
    // is a pixel lower than Arial. Only MainFont depends on it; the tab and label fonts are Arial
    // in both cases.
    if (Chinese())
        MainFont.CreateFont(14, 0, 0, 0, 560, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
    else
        MainFont.CreateFont(15, 0, 0, 0, 560, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    TabFont.CreateFont(15, 0, 0, 0, 550, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    LabelFont.CreateFont(10, 5, 0, 2, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
}

void CKelmUIDlg::SkinTopBar() {
    // The text ids stand in the order of the buttons' ids, starting at IDC_TOP_CONTROL_PANEL.
    static constexpr int kTexts[6] = {931, 346, 932, 354, 657, 355};
    for (int i = 0; i < 6; ++i)
        SkinBarButton(TopButtons[i], 132, 529, &MainFont, LangText(kTexts[i]));
}

void CKelmUIDlg::SkinViewTabs() {
    for (auto& entry : ToolMenuEntries) {
        CString text = LangText(static_cast<int>(entry.TextId));
        if (entry.MainView == MAIN_VIEW_REMOTE_BACKUP &&
            CLangTable::Instance()->GetLangId() == kEnglishLangId)
            text = "  " + text;
        // The control panel is the first view shown, so its tab alone begins with the selected
        // pictures.
        const bool selected = entry.MainView == MAIN_VIEW_CONTROL_PANEL;
        SkinBarButton(*entry.Button, selected ? entry.SelectedBitmap : entry.NormalBitmap,
                      selected ? entry.SelectedHoverBitmap : entry.NormalHoverBitmap, &TabFont,
                      text);
    }
}

void CKelmUIDlg::SkinPaneButtons() {
    SkinBarButton(LogPaneButton, 571, 572, &MainFont, LangText(426));
    SkinBarButton(EventPaneButton, 571, 572, &MainFont, LangText(939));
    AudioButton.SetBitmaps(568, kNoKey, 567, kNoKey);
    PaneTallButton.SetBitmaps(566, kNoKey, 565, kNoKey);
    PaneNormalButton.SetBitmaps(570, kNoKey, 569, kNoKey);
    for (CButtonST* b : {&AudioButton, &PaneTallButton, &PaneNormalButton}) {
        b->DrawTransparent();
        b->DrawBorder(FALSE);
        b->SetTooltipText(CString());
    }
    // Each pair is the normal icon, then the hover icon, in the order close, restore, minimize.
    // SetBitmaps wants the hover one first, hence index 1 before index 0.
    static constexpr UINT kIcons[3][2] = {{141, 142}, {143, 144}, {145, 146}};
    CButtonST* corner[3] = {&CloseButton, &RestoreButton, &MinimizeButton};
    for (int i = 0; i < 3; ++i) {
        corner[i]->SetBitmaps(LoadIcon(kIcons[i][1]), kNoKey, LoadIcon(kIcons[i][0]), kNoKey);
        corner[i]->DrawTransparent();
        corner[i]->DrawBorder(FALSE);
        corner[i]->ShowWindow(SW_SHOW);
    }
}

void CKelmUIDlg::PlaceUserLabels() {
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    UserLabel.SetFont(&LabelFont);
    UserLabel.SetWindowText(LangText(342) + " " + user.userName);
    CRect client, label;
    GetClientRect(&client);
    UserLabel.GetWindowRect(&label);
    // With a client width of 1024 the label starts at x = 862. The rectangle read above is in
    // screen coordinates, but only its width and height are used, so it needs no conversion.
    UserLabel.MoveWindow(client.right - 162, client.top + 38, label.Width(), label.Height());
    UserLabel.ShowWindow(SW_SHOW);
    // The bar's bold face: the 10-pixel label font is lost in the empty corner.
    LogoLabel.SetFont(&MainFont);
    LogoLabel.SetWindowText("Orvo");
    LogoLabel.ShowWindow(SW_SHOW);
}

void CKelmUIDlg::CreateMemberPanels() {
    CRect c;
    GetClientRect(&c);
    // In a client area of 1024 x 768 this is the strip from x 230 to 1024 and y 708 to 744, which
    // leaves 24 pixels free below it. The playback bar and the live panel share it, so showing one
    // means hiding the other.
    const CRect bar(230, c.Height() - 60, c.Width(), c.Height() - 24);
    PlaybackBar.Create(CSearchMainDlg::IDD, this);
    PlaybackBar.MoveWindow(bar);
    PlaybackBar.ShowWindow(SW_HIDE);
    PlaybackBar.Relayout(WindowGrowth);
    LivePanel.Create(CLiveDlg::IDD, this);
    LivePanel.MoveWindow(bar);
    LivePanel.ShowWindow(SW_HIDE);
    LivePanel.Relayout(WindowGrowth);
    // The two sheets are allocated here and owned by the window, which deletes them in OnDestroy;
    // the other panels are plain members.
    SettingSheet = new CSettingSheet(this);
    SettingSheet->Create(CSettingSheet::IDD, this);
    SettingSheet->ShowWindow(SW_HIDE);
    // The last two arguments are width and height: at a client height of 768 the sheet covers y
    // 424 to 744.
    SettingSheet->MoveWindow(c.left, c.bottom - 344, 228, 320);
    SettingSheet->Relayout(WindowGrowth);
    SidePanel = new CMysheet(this);
    SidePanel->Create(CMysheet::IDD, this);
    SidePanel->ShowWindow(SW_HIDE);
    // The height follows from the sheet below: 68 + (768 - 412) = 424, exactly where the setting
    // sheet begins. Changing one of these numbers opens a gap or an overlap between the two.
    SidePanel->MoveWindow(c.left, c.top + 68, 228, c.Height() - 412);
    SidePanel->Relayout(WindowGrowth);
    CRect video;
    VideoArea.GetWindowRect(&video);
    SidePanel->SetVideoAreaRect(video);
    // The panes are pop-ups owned by the window: placed in screen coordinates.
    CRect window;
    GetWindowRect(&window);
    const std::pair<CSystemPaneDlg*, UINT> panes[] = {{&SystemLogPane, CSystemLogDlg::IDD},
                                                      {&SystemEventPane, CSystemEventDlg::IDD}};
    for (const auto& [pane, templateId] : panes) {
        pane->Create(templateId, this);
        // The pane ends 167 - 143 = 24 pixels above the window's lower edge, level with the bottom
        // of the control strip.
        pane->SetWindowPos(&CWnd::wndTop, window.left, window.bottom - 167, window.Width(), 143, 0);
        // The list can be set up only after Create, when its control exists.
        pane->InitList();
        pane->ShowWindow(SW_HIDE);
    }
    CurrentPane = &SystemLogPane;
}

// Sets up the layout library, which computes the ports, and then the display library, which draws
// into them. The outcome of each is kept in a flag and a failure does not end the start.
void CKelmUIDlg::InitVideoArea() {
    m_layoutReady = LAYOUT_Init(kVideoWindowCount);
    const DISPLAY_WINDOW window = VideoArea.Register();
    // DISPLAY_Init is called only when the video widget gave a window; with window 0 the test
    // stops there and the display counts as not ready.
    m_displayReady = window != 0 && DISPLAY_Init(window, kPortRecordCount) != 0;
    // The display's ports are in the video widget's client coordinates.
    CRect area;
    VideoArea.GetClientRect(&area);
    LAYOUT_SetDisplayArea(static_cast<uint16_t>(area.left), static_cast<uint16_t>(area.top),
                          static_cast<uint16_t>(area.Width()),
                          static_cast<uint16_t>(area.Height()));
    // The split mode is set after the area, so that the ports asked for next are computed from the
    // real size.
    LAYOUT_SetSplitMode(LAYOUT_SPLIT_4, true, 0);
    _display_port ports[kPortRecordCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    // Without a port the display keeps no layout and no window is selected. Otherwise the first
    // port becomes both the selected and the highlighted window, so the two agree from the start.
    if (count > 0) {
        DISPLAY_SetDisplayPort(ports, count);
        CSelectedWindow::Instance().SetIndex(ports[0].index);
        DISPLAY_HighLightWindow(ports[0].index);
    }
    std::fill(std::begin(PortRecords), std::end(PortRecords), _display_port{});
    // While the GUI waits for a worker, live video goes on in the video widget.
    CMessageBus::Instance().SetWaitHook(&CKelmUIDlg::RepaintVideoWhileWaiting, VideoArea.Video());
}

void CKelmUIDlg::ReleaseVideoLibraries() {
    LAYOUT_Cleanup();
    DISPLAY_Quit();
}

// Static, so that the decoder library can take it as a plain function. It leaves the user pointer
// unused and touches no member, so a late picture does not reach into a window that is being
// destroyed.
void CKelmUIDlg::OnDecodedFrame(int32_t deviceId, uint16_t channel, int32_t source,
                                const decode_planarInfo* picture, void*) {
    worker_video::ShowDecodedPicture(deviceId, channel, source, *picture);
}

void CKelmUIDlg::CreateAlarmTips(int count) {
    CRect workArea;
    // The work area leaves out the task bar, so the tips do not cover it.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
    for (int i = 0; i < count; ++i)
        m_popups->CreateAlarmTip(i, AlarmTipRect(workArea, i));
}

// Stacks the tips upwards from the lower right corner, six to a column, with further columns to
// the left. For a 1920 x 1040 work area a tip is 1040 / 6 = 173 high: index 0 lies at 1590, 867
// and index 7, the second tip of the second column, at 1920 - 660 = 1260, 1040 - 346 = 694.
CRect CKelmUIDlg::AlarmTipRect(const CRect& workArea, int index) {
    const int height = workArea.Height() / 6;
    const int left = workArea.right - (index / 6 + 1) * 330;
    const int top = workArea.Height() - (index % 6 + 1) * height;
    return CRect(left, top, left + 330, top + height);
}

BOOL CKelmUIDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
    return CDialog::OnCommand(wParam, lParam);
}

// A cancel during full-screen video is ignored; otherwise it takes the close button's way, with
// the same questions.
void CKelmUIDlg::OnCancel() {
    if (!VideoFullScreen)
        OnCloseButton();
}

// Each question must be answered with OK; any other answer keeps the application running. Work in
// progress is asked about first, and true is returned only after the exit has been logged.
bool CKelmUIDlg::ConfirmExit() {
    if (IsAnyRecording()) {
        CMessageBoxDlg ask(LangText(712), LangText(940), this);
        if (ask.DoModal() != IDOK)
            return false;
        ToggleRecordAll();
    }
    // The backup question already includes text 770, the plain exit question, so this flag keeps
    // it from being asked a second time.
    bool confirmed = false;
    if (IsBackupRunning()) {
        // A backup would be cut: ask before it is cancelled.
        CMessageBoxDlg ask(LangText(712), LangText(675) + ": " + LangText(770), this);
        if (ask.DoModal() != IDOK)
            return false;
        BackupPanel.CancelBackup();
        confirmed = true;
    }
    // This panel is not made by CreateMemberPanels, so it may have no window yet.
    if (RemoteConfigPanel.GetSafeHwnd())
        RemoteConfigPanel.StopAreaEditorPreviews();
    if (!confirmed) {
        CMessageBoxDlg ask(LangText(712), LangText(770), this);
        if (ask.DoModal() != IDOK)
            return false;
    }
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_EXIT, LangText(298));
    return true;
}

void CKelmUIDlg::OnCloseButton() {
    // The dialog ends instead of the process: the destruction and the
    // application's shut-down close files and join threads.
    if (ConfirmExit())
        EndDialog(IDOK);
}

void CKelmUIDlg::ToggleRecordAll() {
    LivePanel.RecordAll();
}

void CKelmUIDlg::OnMinimizeButton() {
    // Sent as a system command so that the button and the system menu share the one branch in
    // OnSysCommand.
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CKelmUIDlg::OnLockButton() {
    CLockDlg lock(this);
    lock.DoModal();
}

void CKelmUIDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CKelmUIDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off before the
    // comparison: 0xF023 still counts as SC_MINIMIZE, 0xF020.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        OnAbout();
        return;
    }
    if ((id & 0xFFF0) == SC_MINIMIZE) {
        ShowWindow(SW_MINIMIZE);
        return;
    }
    if ((id & 0xFFF0) == SC_MAXIMIZE || (id & 0xFFF0) == SC_RESTORE) {
        // Maximize and restore are carried out by ApplyMaximize alone; returning without Default
        // keeps the system from resizing the window as well.
        ApplyMaximize((id & 0xFFF0) == SC_MAXIMIZE);
        return;
    }
    Default();
}

// The brushes returned are a member and a shared hollow one, so they remain valid after the call,
// while the control is painted with them.
CBrush* CKelmUIDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &BackgroundBrush;
    if (kind == CTLCOLOR_STATIC && dc && wnd) {
        dc->SetBkMode(TRANSPARENT);
        const int id = wnd->GetDlgCtrlID();
        if (id == IDC_USER_LABEL || id == IDC_LOGO) {
            // Both lie on the window's own grey: text of that grey would not show.
            dc->SetTextColor(kLabelText);
            // The hollow brush paints nothing, so the window's background shows through behind the
            // text.
            return CBrush::Hollow();
        }
        dc->SetTextColor(RGB(255, 255, 255));
        return &BackgroundBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}

// Works from the outside in: first everything that can call into the window is detached or
// stopped, then the panels and drawing objects go.
void CKelmUIDlg::OnDestroy() {
    // The hook was given the video widget, so it is cleared before that widget can disappear.
    CMessageBus::Instance().SetWaitHook(nullptr, nullptr);
    CloseAlarmChannels();
    // Done while the window still exists. The watch thread may be waiting for a step's answer, and
    // stopping the watch is what releases it.
    StopDiskWatch();
    KillTimer(kPurgeTimer);
    orvo::engine::SetMainWindowPoster({});
    // The reconnect thread ends before the tree is unloaded, so it cannot work on entries that are
    // being freed.
    CDeviceTreeManager::Instance()->StopReconnectThread();
    CDeviceTreeManager::Instance()->UnloadTree();
    // The layout and the display are released by the application after the
    // workers and the decoder have stopped (ReleaseVideoLibraries); until then
    // the decoded-frame callback may still draw.
    delete SidePanel;
    // Cleared at once, so that a message arriving during the rest of the destruction finds null
    // and not a deleted sheet.
    SidePanel = nullptr;
    delete SettingSheet;
    SettingSheet = nullptr;
    // These panels are members, so only their windows are destroyed here and the objects go with
    // the dialog. The handle is tested because not all of them are created at start-up;
    // SearchTimePanel, for one, is not made in CreateMemberPanels.
    for (CDialog* panel :
         {static_cast<CDialog*>(&LivePanel), static_cast<CDialog*>(&SearchTimePanel),
          static_cast<CDialog*>(&PlaybackBar), static_cast<CDialog*>(&TimeLinePanel),
          static_cast<CDialog*>(&SystemLogPane), static_cast<CDialog*>(&EventListPanel),
          static_cast<CDialog*>(&FileListPanel), static_cast<CDialog*>(&LogSearchPanel),
          static_cast<CDialog*>(&FunctionPanel), static_cast<CDialog*>(&SystemEventPane)})
        if (panel->GetSafeHwnd())
            panel->DestroyWindow();
    LogoLabel.DestroyWindow();
    BackgroundBrush.DeleteObject();
    m_popups->DestroyAll();
    Default();
}
