/*
 * Runs the remote configuration view: a device list on the left, a breadcrumb strip along the top
 * and, beside the list, the DVR menu or the camera menu. An open-device message makes OnOpenDevice
 * look up the chosen device's kind, enter its configuration and show the matching menu and
 * breadcrumb. Device access goes through m_calls, which is either passed in or the frame's own
 * adapter. Hiding the view normally ends the device session in OnShowWindow, and destroying the
 * window drops the cached blocks.
 */
#include "CRemoteConfigTitle.h"

#include "CDeviceTreeConfigCalls.h"
#include "RemoteConfigMessages.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/rcfg/ipcpages/IpcConfigMessages.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/WinApi.h"

namespace {
using namespace platform::ui::templates;
// The DVR and camera breadcrumbs start at the same places. LayoutBreadcrumb later moves the items
// in pixels but keeps their sizes, so the widths given here decide how far apart they end up.
const DialogTemplate kCRemoteConfigTitleTemplate = Dialog(
    CRemoteConfigTitle::IDD, 682, 416, WS_CHILD,
    {Static(IDC_RCFG_ROOT_CAPTION, 226, 3, 66, 11, SS_NOTIFY, TextId(448)),
     Button(IDC_RCFG_GROUP_BUTTON, 300, 2, 11, 10, BS_OWNERDRAW),
     Static(IDC_RCFG_GROUP_CAPTION, 320, 3, 60, 11, SS_NOTIFY, TextId(417)),
     Button(IDC_RCFG_PAGE_BUTTON, 390, 2, 11, 10, BS_OWNERDRAW),
     Static(IDC_RCFG_PAGE_CAPTION, 405, 3, 90, 11, SS_NOTIFY, TextId(449)),
     Static(IDC_RCFG_IPC_ROOT_CAPTION, 226, 3, 66, 11, SS_NOTIFY, TextId(448)),
     Button(IDC_RCFG_IPC_GROUP_BUTTON, 300, 2, 11, 10, BS_OWNERDRAW),
     Static(IDC_RCFG_IPC_GROUP_CAPTION, 320, 3, 80, 11, SS_NOTIFY, TextId(417)),
     Button(IDC_RCFG_IPC_PAGE_BUTTON, 390, 2, 11, 10, BS_OWNERDRAW),
     Static(IDC_RCFG_IPC_PAGE_CAPTION, 405, 3, 90, 11, SS_NOTIFY, TextId(966)),
     Button(1763, 226, 1, 30, 10), Button(1756, 262, 1, 30, 10), Button(1757, 298, 1, 30, 10),
     Button(1758, 334, 1, 30, 10), Button(1759, 370, 1, 30, 10), Button(1760, 406, 1, 30, 10)});
const DialogRegistrar kCRemoteConfigTitleRegistration(kCRemoteConfigTitleTemplate);

// An id without a control is passed over.
void ShowItem(CWnd* parent, int id, bool show) {
    if (CWnd* w = parent->GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
} // namespace

// Entries are searched from the top and the first match wins, so the two command ranges stand
// after the single commands. Moved up, OnMenuCommand would take any single command whose id lies
// within a range. Clicks in the DVR menu arrive through the range 1127 to 2190. The ORVO_IPC lists
// expand to entries by name: a shown page needs a handler named OnIpcShow plus its name, and a
// request pair needs both an OnIpcGet and an OnIpcSet handler.
BEGIN_MESSAGE_MAP(CRemoteConfigTitle, CDialog)
ON_MESSAGE(WM_RCFG_OPEN_DEVICE, &CRemoteConfigTitle::OnOpenDevice)
ON_MESSAGE(WM_RCFG_CHANGE_PASSWORD, &CRemoteConfigTitle::OnChangePassword)
ON_MESSAGE(WM_RCFG_EDIT_MOTION_AREA, &CRemoteConfigTitle::OnEditMotionArea)
ON_MESSAGE(WM_RCFG_EDIT_COVER_AREA, &CRemoteConfigTitle::OnEditCoverArea)
ON_MESSAGE(WM_RCFG_CAPTURE_PICTURE, &CRemoteConfigTitle::OnCapturePicture)
ON_MESSAGE(WM_RCFG_SAVE_MOTION_AREA, &CRemoteConfigTitle::OnSaveMotionArea)
ON_MESSAGE(WM_RCFG_MOTION_AREA_BACK, &CRemoteConfigTitle::OnMotionAreaBack)
ON_MESSAGE(WM_RCFG_CONFIG_FILE, &CRemoteConfigTitle::OnConfigFile)
ON_MESSAGE(WM_RCFG_ALARM_LINKAGE_BACK, &CRemoteConfigTitle::OnAlarmLinkageBack)
ON_MESSAGE(WM_RCFG_ADD_ACCOUNT, &CRemoteConfigTitle::OnAddAccount)
ON_MESSAGE(WM_RCFG_MODIFY_ACCOUNT, &CRemoteConfigTitle::OnModifyAccount)
ON_COMMAND(IDC_RCFG_ACCOUNT_EDITOR_OK, &CRemoteConfigTitle::OnAccountEditorOk)
ON_COMMAND(IDC_RCFG_ACCOUNT_EDITOR_BACK, &CRemoteConfigTitle::OnAccountEditorBack)
ON_COMMAND(IDC_RCFG_PASSWORD_BACK, &CRemoteConfigTitle::OnPasswordBack)
ON_COMMAND(IDC_RCFG_ALARM_LINKAGE, &CRemoteConfigTitle::ShowAlarmLinkagePage)
#define ORVO_IPC_SHOW_ENTRY(Name, MSG)                                                             \
    ON_MESSAGE(WM_RCFG_IPC_SHOW_##MSG, &CRemoteConfigTitle::OnIpcShow##Name)
ORVO_IPC_SHOWN_PAGES(ORVO_IPC_SHOW_ENTRY)
#undef ORVO_IPC_SHOW_ENTRY
#define ORVO_IPC_PAIR_ENTRIES(Name, MSG)                                                           \
    ON_MESSAGE(WM_RCFG_IPC_GET_##MSG, &CRemoteConfigTitle::OnIpcGet##Name)                         \
    ON_MESSAGE(WM_RCFG_IPC_SET_##MSG, &CRemoteConfigTitle::OnIpcSet##Name)
ORVO_IPC_REQUEST_PAIRS(ORVO_IPC_PAIR_ENTRIES)
#undef ORVO_IPC_PAIR_ENTRIES
ON_MESSAGE(WM_RCFG_IPC_GET_DISK_INFO, &CRemoteConfigTitle::OnIpcGetDiskInfo)
ON_MESSAGE(WM_RCFG_IPC_FORMAT_DISK, &CRemoteConfigTitle::OnIpcFormatDisk)
ON_MESSAGE(WM_RCFG_IPC_GET_FORMAT_STATUS, &CRemoteConfigTitle::OnIpcGetFormatStatus)
ON_MESSAGE(WM_RCFG_IPC_QUERY_LOG, &CRemoteConfigTitle::OnIpcQueryLog)
ON_MESSAGE(WM_RCFG_IPC_FACTORY_DEFAULT, &CRemoteConfigTitle::OnIpcFactoryDefault)
ON_MESSAGE(WM_RCFG_IPC_RESTORE_DEFAULT, &CRemoteConfigTitle::OnIpcRestoreDefault)
ON_MESSAGE(WM_RCFG_IPC_RESTART, &CRemoteConfigTitle::OnIpcRestart)
ON_MESSAGE(WM_RCFG_IPC_GET_RUN_STATE, &CRemoteConfigTitle::OnIpcGetRunState)
ON_MESSAGE(WM_RCFG_IPC_GET_VERSION, &CRemoteConfigTitle::OnIpcGetVersion)
ON_MESSAGE(WM_RCFG_IPC_SET_CLOCK, &CRemoteConfigTitle::OnIpcSetClock)
ON_MESSAGE(WM_RCFG_IPC_EDIT_MOTION_AREA, &CRemoteConfigTitle::OnIpcEditMotionArea)
ON_MESSAGE(WM_RCFG_IPC_MOTION_AREA_BACK, &CRemoteConfigTitle::OnIpcMotionAreaBack)
ON_COMMAND(IDC_RCFG_IPC_ROOT_CAPTION, &CRemoteConfigTitle::OnIpcBackToMenu)
ON_COMMAND(IDC_RCFG_IPC_GROUP_CAPTION, &CRemoteConfigTitle::OnIpcGroupCaption)
ON_COMMAND(IDC_RCFG_IPC_PAGE_CAPTION, &CRemoteConfigTitle::OnIpcPageCaption)
ON_COMMAND(IDC_RCFG_IPC_GROUP_BUTTON, &CRemoteConfigTitle::OnIpcGroupMenu)
ON_COMMAND(IDC_RCFG_IPC_PAGE_BUTTON, &CRemoteConfigTitle::OnIpcPageMenu)
ON_COMMAND(IDC_RCFG_ROOT_CAPTION, &CRemoteConfigTitle::OnBackToMenu)
ON_COMMAND(IDC_RCFG_GROUP_CAPTION, &CRemoteConfigTitle::ShowGroupFirstPage)
ON_COMMAND(IDC_RCFG_PAGE_CAPTION, &CRemoteConfigTitle::ShowCurrentPage)
ON_COMMAND(IDC_RCFG_GROUP_BUTTON, &CRemoteConfigTitle::OnGroupMenu)
ON_COMMAND(IDC_RCFG_PAGE_BUTTON, &CRemoteConfigTitle::OnPageMenu)
ON_COMMAND_RANGE(1127, 2190, &CRemoteConfigTitle::OnMenuCommand)
ON_COMMAND_RANGE(32790, 33040, &CRemoteConfigTitle::OnMenuCommand)
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CRemoteConfigTitle::CRemoteConfigTitle(CWnd* parent, IConfigDeviceCalls* calls)
    : CDialog(IDD, parent),
      m_ownCalls(calls ? nullptr : std::make_unique<CDeviceTreeConfigCalls>()),
      m_calls(calls ? calls : m_ownCalls.get()), m_deviceList(m_calls) {
    // The initialisers above build on each other: m_deviceList takes m_calls, which may point to
    // the object m_ownCalls holds. Members are initialised in the order the class declares them,
    // so that order must be kept there. The pages get this frame as their host and use it for
    // blocks and session state.
    for (CDvrConfigPage* page : AllPages())
        page->SetHost(this);
}

CRemoteConfigTitle::~CRemoteConfigTitle() = default;

void CRemoteConfigTitle::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RCFG_GROUP_BUTTON, m_groupButton);
    DDX_Control(dx, IDC_RCFG_PAGE_BUTTON, m_pageButton);
    DDX_Control(dx, IDC_RCFG_ROOT_CAPTION, m_rootCaption);
    DDX_Control(dx, IDC_RCFG_GROUP_CAPTION, m_groupCaption);
    DDX_Control(dx, IDC_RCFG_PAGE_CAPTION, m_pageCaption);
    DDX_Control(dx, IDC_RCFG_IPC_GROUP_BUTTON, m_ipcGroupButton);
    DDX_Control(dx, IDC_RCFG_IPC_PAGE_BUTTON, m_ipcPageButton);
    DDX_Control(dx, IDC_RCFG_IPC_ROOT_CAPTION, m_ipcRootCaption);
    DDX_Control(dx, IDC_RCFG_IPC_GROUP_CAPTION, m_ipcGroupCaption);
    DDX_Control(dx, IDC_RCFG_IPC_PAGE_CAPTION, m_ipcPageCaption);
}

BOOL CRemoteConfigTitle::OnInitDialog() {
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
    m_stripBrush.CreateSolidBrush(RGB(100, 100, 100));
    // Binds the breadcrumb controls through DoDataExchange; the button and caption members used
    // below have no window before this.
    CDialog::OnInitDialog();
    m_origin = CPoint(370, 40);
    m_deviceList.Create(CSelectDeviceDlg::IDD, this);
    m_deviceList.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_deviceList.ShowWindow(SW_SHOW);
    m_menu.Create(CRemoteConfigMenu::IDD, this);
    // The menus start right of the 290-pixel device list and below the 26-pixel strip that OnPaint
    // fills.
    m_menu.SetWindowPos(nullptr, 290, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_menu.ShowWindow(SW_HIDE);
    m_ipcMenu.Create(CRemoteIPCMenu::IDD, this);
    m_ipcMenu.SetWindowPos(nullptr, 290, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_ipcMenu.ShowWindow(SW_HIDE);
    for (CButtonST* b : {&m_groupButton, &m_pageButton, &m_ipcGroupButton, &m_ipcPageButton}) {
        b->SetBitmaps(kBmpBreadcrumbHover, 0, kBmpBreadcrumbNormal, 0);
        b->DrawTransparent();
        b->DrawBorder(FALSE);
        b->ShowWindow(SW_HIDE);
    }
    // Created once and kept hidden at the page origin, 370, 40.
    m_linkagePage.Create(CDealAlarmDlg::IDD, this);
    m_linkagePage.SetWindowPos(nullptr, m_origin.x, m_origin.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_linkagePage.ShowWindow(SW_HIDE);
    m_linkagePage.SetParentFrame(this);
    CLangTable* t = CLangTable::Instance();
    m_rootCaption.SetWindowText(t->GetText(448));
    m_groupCaption.SetWindowText(t->GetText(417));
    m_pageCaption.SetWindowText(t->GetText(449));
    m_ipcRootCaption.SetWindowText(t->GetText(448));
    m_ipcGroupCaption.SetWindowText(t->GetText(417));
    m_ipcPageCaption.SetWindowText(t->GetText(966));
    ShowDvrBreadcrumb(false);
    for (int id : {IDC_RCFG_IPC_ROOT_CAPTION, IDC_RCFG_IPC_GROUP_CAPTION, IDC_RCFG_IPC_PAGE_CAPTION,
                   IDC_RCFG_IPC_GROUP_BUTTON, IDC_RCFG_IPC_PAGE_BUTTON})
        ShowItem(this, id, false);
    LayoutBreadcrumb(IDC_RCFG_ROOT_CAPTION, IDC_RCFG_GROUP_BUTTON, IDC_RCFG_GROUP_CAPTION,
                     IDC_RCFG_PAGE_BUTTON, IDC_RCFG_PAGE_CAPTION);
    LayoutBreadcrumb(IDC_RCFG_IPC_ROOT_CAPTION, IDC_RCFG_IPC_GROUP_BUTTON,
                     IDC_RCFG_IPC_GROUP_CAPTION, IDC_RCFG_IPC_PAGE_BUTTON,
                     IDC_RCFG_IPC_PAGE_CAPTION);
    // The camera shortcut buttons: one row at the top, never shown.
    int x = 340;
    // Each button starts 10 pixels after the end of the one before: with a first button 45 pixels
    // wide, the second starts at 395.
    for (int id : {1763, 1756, 1757, 1758, 1759, 1760}) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            w->SetWindowPos(nullptr, x, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            w->ShowWindow(SW_HIDE);
            x += r.Width() + 10;
        }
    }
    CRect c;
    GetClientRect(&c);
    // The children now exist, so they can take their sizes from the real client area.
    LayoutPanels(c.Width(), c.Height());
    return TRUE;
}

// Places five items from left to right, each after its gap and the real width of the one before.
// With widths of 99, 16, 90 and 16 pixels for the first four, the items start at 340, 449, 475,
// 575 and 594. A missing item adds neither its gap nor a width.
void CRemoteConfigTitle::LayoutBreadcrumb(int rootId, int groupButtonId, int groupId,
                                          int pageButtonId, int pageId) {
    int x = 340;
    const int gaps[] = {0, 10, 10, 10, 3};
    const int ids[] = {rootId, groupButtonId, groupId, pageButtonId, pageId};
    for (int i = 0; i < 5; ++i) {
        CWnd* w = GetDlgItem(ids[i]);
        if (!w)
            continue;
        x += gaps[i];
        CRect r;
        w->GetWindowRect(&r);
        w->SetWindowPos(nullptr, x, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        x += r.Width();
    }
}

void CRemoteConfigTitle::ShowDvrBreadcrumb(bool show) {
    for (int id : {IDC_RCFG_GROUP_BUTTON, IDC_RCFG_PAGE_BUTTON, IDC_RCFG_ROOT_CAPTION,
                   IDC_RCFG_GROUP_CAPTION, IDC_RCFG_PAGE_CAPTION})
        ShowItem(this, id, show);
}

// The size passed in is not used; the client area is measured instead.
void CRemoteConfigTitle::LayoutPanels(CSize) {
    if (!GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    LayoutPanels(c.Width(), c.Height());
}

// The list and menus are sized from the current client area, while cx and cy are only passed on to
// LayoutTree. The list keeps its 290 pixels and the menus take the rest, so a client width of 1100
// gives them 810.
void CRemoteConfigTitle::LayoutPanels(int cx, int cy) {
    if (!GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    if (m_deviceList.GetSafeHwnd()) {
        m_deviceList.MoveWindow(0, 0, 290, c.Height());
        m_deviceList.LayoutTree(cx, cy);
    }
    // SWP_NOMOVE keeps the menus where OnInitDialog put them; only their size follows the window.
    for (CDialog* menu : {static_cast<CDialog*>(&m_menu), static_cast<CDialog*>(&m_ipcMenu)})
        if (menu->GetSafeHwnd())
            menu->SetWindowPos(nullptr, 0, 0, c.Width() - 290, c.Height(),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRemoteConfigTitle::RefreshDeviceTree() {
    // Does nothing until OnInitDialog has created the list.
    if (m_deviceList.GetSafeHwnd())
        m_deviceList.RefreshTree();
}

void CRemoteConfigTitle::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    // Starts at 290 because the device list covers everything to the left of that.
    dc.FillSolidRect(CRect(290, 0, c.right, 26), RGB(100, 100, 100));
}

// The id test expects the breadcrumb ids to form one unbroken block from IDC_RCFG_ROOT_CAPTION to
// IDC_RCFG_IPC_PAGE_CAPTION. The parent test keeps out controls of child dialogs that happen to
// use the same ids.
CBrush* CRemoteConfigTitle::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        // The breadcrumb captions sit on the dark strip along the top.
        if (wnd && wnd->GetParent() == this && wnd->GetDlgCtrlID() >= IDC_RCFG_ROOT_CAPTION &&
            wnd->GetDlgCtrlID() <= IDC_RCFG_IPC_PAGE_CAPTION)
            return &m_stripBrush;
    }
    return &m_brush;
}

// Returns 1 whether or not the configuration could be entered, so the sender cannot tell from the
// result. When entering fails, no menu or breadcrumb is shown here.
LRESULT CRemoteConfigTitle::OnOpenDevice(WPARAM, LPARAM) {
    DeviceRecord record;
    const uint32_t target = m_calls->GetConfigDeviceId();
    // A failed lookup gives kind 0, which takes the DVR branch like every kind but 1;
    // EnterDvrConfig then decides whether the device opens.
    m_deviceKind =
        m_calls->GetDeviceInfo(target, &record) ? static_cast<int>(record.deviceKind) : 0;
    if (m_deviceKind == 1) {
        if (EnterIpcConfig(target)) {
            HideAllPages();
            m_ipcMenu.ShowWindow(SW_SHOW);
            ShowIpcBreadcrumb(true);
        }
    } else if (EnterDvrConfig()) {
        // Entries are arranged before the menu appears, so the operator does not see them jump.
        m_menu.ApplyDeviceKind(m_deviceKind);
        m_menu.ShowWindow(SW_SHOW);
        ShowDvrBreadcrumb(true);
    }
    RedrawWindow();
    return 1;
}

// Hiding the view ends the device session, with two exceptions: a nonzero status, which means the
// hide did not come from a ShowWindow call, and a cursor in the top right corner of the main
// screen.
void CRemoteConfigTitle::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (show)
        return;
    // Hidden with the main window (minimised, closing): the session stays.
    if (status != 0)
        return;
    const CPoint cursor = GetCursorPos();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // The corner is 100 pixels wide and 30 high. On a screen 1920 pixels wide it covers x from
    // 1820 to 1919 and y from 0 to 29.
    const bool inCorner =
        cursor.x >= width - 100 && cursor.x < width && cursor.y >= 0 && cursor.y < 30;
    // A session device of 0 means there is nothing to close. The lost flag is set along with the
    // exit, so later code can tell that the session has ended.
    if (!inCorner && m_sessionDevice != 0) {
        m_calls->ExitDVRConfig(m_sessionDevice);
        m_sessionLost = true;
    }
    // The editor is hidden by its own call, so it does not reappear by itself when the view is
    // shown again.
    if (m_coverEditor.GetSafeHwnd())
        m_coverEditor.ShowWindow(SW_HIDE);
}

// The base class is not called, as it would end this dialog; the request goes to the main window
// instead.
void CRemoteConfigTitle::OnCancel() {
    if (m_motionEditor.GetSafeHwnd())
        m_motionEditor.StopPreview();
    // If this frame were itself the top-level window, posting to it would bring the command
    // straight back here, again and again.
    if (CWnd* main = GetTopLevelParent())
        if (main != this)
            main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Drops the cached blocks but sends nothing to the device; the session is closed when the view is
// hidden.
void CRemoteConfigTitle::OnDestroy() {
    m_cache.Clear();
    CDialog::OnDestroy();
}

// The window checks skip an editor that has not been created, as OnInitDialog creates neither of
// them.
void CRemoteConfigTitle::StopAreaEditorPreviews() {
    if (m_motionEditor.GetSafeHwnd())
        m_motionEditor.StopPreview();
    if (m_coverEditor.GetSafeHwnd())
        m_coverEditor.StopPreview();
}
