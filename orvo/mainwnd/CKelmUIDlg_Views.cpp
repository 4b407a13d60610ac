// The main window's views: the view commands, the tab row with its close
// corners, the member panels of each view, the top-bar menus, the user manual
// and the audio button.
#include "CKelmUIDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "MainPopups.h"
#include "UserManual.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CMessageBus.h"
#include "platform/ui/Shell.h"

#include <algorithm>
#include <vector>

// Turns view commands into the window's current view. A command id minus ID_VIEW_COMMAND_FIRST
// indexes ToolMenuEntries; ShowView then either closes that tab, when the click fell in its
// corner, or opens it, makes it current, shows its panels, runs its start steps and takes over
// device-tree changes. m_openViews holds the tab order and CurrentView the selected entry. The
// configuration and more-views menus reuse the tabs' command ids, so a choice there takes the same
// path as a tab click. The map view's command is accepted but changes nothing.
BOOL CKelmUIDlg::OnCmdMsg(UINT id, int code, void*, void*) {
    if (code == 0 && id >= ID_VIEW_COMMAND_FIRST && id < ID_VIEW_COMMAND_END &&
        id - ID_VIEW_COMMAND_FIRST < kMainViewCount) {
        const uint32_t view = id - ID_VIEW_COMMAND_FIRST;
        if (view != MAIN_VIEW_MAP)
            ShowView(view, id);
        return TRUE;
    }
    return FALSE;
}

// Tells a close click from a select click by where the cursor is now, since the command itself
// carries no position. The corner is a 15-pixel square at the top right: a tab spanning x 100 to
// 200 with its top at 70 closes for x 185 to 199 and y 70 to 84.
bool CKelmUIDlg::InCloseCorner(const _STRUCT_TOOL_MENU& entry) const {
    // Only a shown tab can be clicked in its corner.
    if (!entry.Button || !entry.Button->IsWindowVisible())
        return false;
    CRect tab;
    entry.Button->GetWindowRect(&tab);
    const CRect corner(tab.right - 15, tab.top, tab.right, tab.top + 15);
    return corner.PtInRect(CWnd::GetCursorPos()) != FALSE;
}

// Runs a pending area-editor step once. Bit 0 picks the motion alarm page, any other nonzero value
// the cover page, so a flag of 3 still goes to motion alarm. The flag is cleared last, which makes
// further calls do nothing until it is set again.
void CKelmUIDlg::RunAreaEditorStep() {
    if (AreaEditorFlag == 0)
        return;
    if (AreaEditorFlag & 1)
        RemoteConfigPanel.OnMotionAlarmPage();
    else
        RemoteConfigPanel.ShowCoverSetupPage();
    AreaEditorFlag = 0;
}

// Handles both selecting and closing a tab. The command matters as well as the view, because the
// same view can be reached from a tab or a menu and the corner rules differ. Nothing happens for
// the map view or an index outside ToolMenuEntries.
void CKelmUIDlg::ShowView(uint32_t mainView, UINT command) {
    if (mainView >= kMainViewCount || mainView == MAIN_VIEW_MAP)
        return;
    _STRUCT_TOOL_MENU& entry = ToolMenuEntries[mainView];
    // Runs before the corner tests, so a click that closes the tab sets these values too; closing
    // then sends the neighbour's command, which sets them again if that is a search view.
    switch (mainView) {
    case MAIN_VIEW_PREVIEW:
        PostMessage(WM_SHOW_AUDIO_PANEL, 1, 0);
        break;
    case MAIN_VIEW_TIME_SEARCH:
    case MAIN_VIEW_FILE_MANAGE:
    case MAIN_VIEW_REMOTE_BACKUP:
        EventSearchView = 0;
        // Each search view has its own PlaybackView number: 1 time, 2 files, 3 events, 4 backup.
        // EventSearchView goes to 0 here and is set to 1 only later, in RunViewSteps.
        PlaybackView = mainView == MAIN_VIEW_TIME_SEARCH   ? 1
                       : mainView == MAIN_VIEW_FILE_MANAGE ? 2
                                                           : 4;
        break;
    case MAIN_VIEW_EVENT_SEARCH:
        PlaybackView = 3;
        break;
    default:
        break;
    }
    // The time-search tab tests its corner before the area-editor step; the
    // menu's time search never closes the tab.
    const bool cornerFirst = command == 1001;
    const bool cornerTest = command != ID_SEARCH_TIME;
    if (cornerFirst && InCloseCorner(entry)) {
        // False means this was the last tab and OnCloseButton has been called instead, so the row
        // is left alone. On true the button has to be hidden here, because LayoutViewTabs only
        // touches views that are still open.
        if (CloseViewTab(&entry)) {
            LayoutViewTabs();
            entry.Button->ShowWindow(SW_HIDE);
        }
        return;
    }
    // The TV wall and the log search opened by command 1003 leave a pending area-editor step
    // waiting for a later view or menu.
    const bool areaStep =
        !(mainView == MAIN_VIEW_LOG_SEARCH && command == 1003) && mainView != MAIN_VIEW_TV_WALL;
    if (areaStep)
        RunAreaEditorStep();
    if (cornerTest && !cornerFirst && InCloseCorner(entry)) {
        // Closing the preview while something records needs the user's consent. Any answer but OK
        // keeps the tab and the recording; OK calls ToggleRecordAll before the tab goes.
        if (mainView == MAIN_VIEW_PREVIEW && IsAnyRecording()) {
            CMessageBoxDlg ask(LangText(712), LangText(940), this);
            if (ask.DoModal() != IDOK)
                return;
            ToggleRecordAll();
        }
        if (CloseViewTab(&entry)) {
            LayoutViewTabs();
            entry.Button->ShowWindow(SW_HIDE);
        }
        return;
    }
    // Choosing the current view again stops here, so its lists are not cleared and its panels are
    // not rebuilt. The corner test must come earlier, or the current tab could not be closed.
    if (CurrentView == &entry)
        return;
    // The control panel's tab is asked to go to the front of the row; the others pass false.
    OpenViewTab(&entry, mainView == MAIN_VIEW_CONTROL_PANEL);
    LayoutViewTabs();
    // The old tab must get its normal bitmaps before CurrentView is overwritten, since that
    // pointer is the only record of which tab was selected.
    if (CurrentView)
        SetTabBitmaps(*CurrentView, false);
    SetTabBitmaps(entry, true);
    CurrentView = &entry;
    // Playback ends when the preview opens, and also on a change to any other view while the live
    // view is inactive.
    if (PlaybackActive && (mainView == MAIN_VIEW_PREVIEW || LiveViewActive == 0)) {
        StopPlayback();
        PlaybackActive = 0;
    }
    // The order counts: ShowViewPanels creates the windows that RunViewSteps then clears and
    // enables, and the device-tree changes are applied last, to panels that already exist.
    ShowViewPanels(mainView);
    RunViewSteps(mainView);
    TakeDeviceTreeChanges(mainView);
}

// Swaps the hover and resting bitmaps together, so a tab never mixes the two states. An entry
// without a button is skipped.
void CKelmUIDlg::SetTabBitmaps(_STRUCT_TOOL_MENU& entry, bool selected) {
    if (!entry.Button)
        return;
    entry.Button->SetBitmaps(selected ? entry.SelectedHoverBitmap : entry.NormalHoverBitmap,
                             RGB(255, 0, 255), selected ? entry.SelectedBitmap : entry.NormalBitmap,
                             RGB(255, 0, 255));
}

// Places the open views' buttons in row order. With MaxViewTabs at 6 and 8 views open, indexes 0
// to 5 get a place and 6 and 7 are hidden, though they stay open and can be reached from the
// more-views menu. Call it after each change to m_openViews.
void CKelmUIDlg::LayoutViewTabs() {
    m_openViews.SetMaxTabs(MaxViewTabs);
    const auto& open = m_openViews.Open();
    for (size_t i = 0; i < open.size(); ++i) {
        CMyButton* tab = ToolMenuEntries[open[i]].Button;
        if (!tab)
            continue;
        if (static_cast<int>(i) < MaxViewTabs) {
            const TabRect r = ViewTabRow::TabPlace(static_cast<int>(i));
            tab->MoveWindow(r.x, r.y, r.width, r.height, TRUE);
            tab->ShowWindow(SW_SHOW);
        } else {
            tab->ShowWindow(SW_HIDE);
        }
    }
    const TabRect more = m_openViews.MorePlace();
    MoreViewsButton.MoveWindow(more.x, more.y, more.width, more.height, TRUE);
    MoreViewsButton.ShowWindow(m_openViews.MoreVisible() ? SW_SHOW : SW_HIDE);
}

// Changes only the row's list, so the caller has to run LayoutViewTabs to move the buttons. The
// result is TRUE in every case.
BOOL CKelmUIDlg::OpenViewTab(_STRUCT_TOOL_MENU* entry, BOOL front) {
    m_openViews.SetMaxTabs(MaxViewTabs);
    m_openViews.OpenTab(entry->MainView, front != FALSE);
    return TRUE;
}

// Returns TRUE when the tab is out of the row, including when it was not open at all, and FALSE
// when it was the last one and the window's close handling ran instead.
BOOL CKelmUIDlg::CloseViewTab(_STRUCT_TOOL_MENU* entry) {
    uint32_t neighbour = 0;
    switch (m_openViews.CheckClose(entry->MainView, &neighbour)) {
    case ViewTabRow::Close::NotOpen:
        return TRUE;
    case ViewTabRow::Close::LastTab:
        OnCloseButton();
        return FALSE;
    case ViewTabRow::Close::Closed:
        break;
    }
    // SendMessage waits for the neighbour's view to be shown, so CurrentView has moved on before
    // this tab leaves the row. A posted command would arrive only after the removal.
    SendMessage(WM_COMMAND, ToolMenuEntries[neighbour].CommandId, 0);
    m_openViews.Remove(entry->MainView);
    return TRUE;
}

// Creates the panel's window on first use and does nothing afterwards, so place counts only the
// first time. Later size changes reach a panel through its own layout call.
void CKelmUIDlg::CreateViewPanel(CDialog& panel, UINT templateId, const CRect& place) {
    if (panel.GetSafeHwnd())
        return;
    panel.Create(templateId, this);
    panel.MoveWindow(place);
}

// Shows the panels of one view and hides the rest. The shown list is built first, creating windows
// where needed; a pass over it shows them, and a second pass hides each existing panel that is not
// in it.
void CKelmUIDlg::ShowViewPanels(uint32_t mainView) {
    CRect c;
    GetClientRect(&c);
    const int W = c.Width(), H = c.Height();
    // Panels start 68 pixels down and end 24 above the bottom: a client height of 768 gives y 68
    // to 744. The right-hand variant also leaves 228 pixels on the left for the search column.
    const CRect wide(c.left, c.top + 68, c.left + W, c.top + 68 + H - 92);
    const CRect right(c.left + 228, c.top + 68, c.left + W, c.top + 68 + H - 92);
    std::vector<CWnd*> shown;
    // Relies on the order of the view constants: a view added between these two gets the search
    // column as well.
    const bool search = mainView >= MAIN_VIEW_TIME_SEARCH && mainView <= MAIN_VIEW_REMOTE_BACKUP;
    if (search) {
        // The tree ends exactly where the time panel begins. For a client height of 768 the tree
        // covers y 68 to 467 and the time panel 467 to 744, so the 369 and 301 have to change
        // together.
        CreateViewPanel(SearchChannelTree, CSearchSelChannel::IDD,
                        CRect(c.left, c.top + 68, c.left + 228, c.top + 68 + H - 369));
        SearchChannelTree.Resize(WindowGrowth.cy);
        CreateViewPanel(SearchTimePanel, CSearchTimeDlg::IDD,
                        CRect(c.left, c.bottom - 301, c.left + 228, c.bottom - 24));
        shown = {&SearchChannelTree, &SearchTimePanel};
    }
    switch (mainView) {
    case MAIN_VIEW_CONTROL_PANEL:
        if (!FunctionPanel.GetSafeHwnd()) {
            FunctionPanel.Create(CPanelDlg::IDD, this);
            FunctionPanel.SetWindowPos(nullptr, 0, 68, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            FunctionPanel.Relayout(WindowGrowth);
        }
        shown.push_back(&FunctionPanel);
        break;
    case MAIN_VIEW_PREVIEW:
        // SidePanel and SettingSheet are pointers and may be null, which is why both loops below
        // test the pointer before the window handle.
        shown = {SidePanel, SettingSheet, &LivePanel, &VideoArea};
        break;
    case MAIN_VIEW_TIME_SEARCH:
        CreateViewPanel(TimeLinePanel, CSearchItemDlg::IDD,
                        CRect(c.left + 230, c.top + 68, c.left + W, c.top + 68 + H - 92));
        TimeLinePanel.Relayout(WindowGrowth);
        shown.push_back(&TimeLinePanel);
        break;
    case MAIN_VIEW_FILE_MANAGE:
        CreateViewPanel(FileListPanel, CSearchFileDlg::IDD, right);
        FileListPanel.Relayout(WindowGrowth);
        shown.push_back(&FileListPanel);
        break;
    case MAIN_VIEW_EVENT_SEARCH:
        CreateViewPanel(EventListPanel, CSearchEventDlg::IDD, right);
        EventListPanel.Relayout(WindowGrowth);
        shown.push_back(&EventListPanel);
        break;
    case MAIN_VIEW_REMOTE_BACKUP:
        CreateViewPanel(BackupPanel, CBackUpDlg::IDD, right);
        BackupPanel.Relayout(WindowGrowth);
        shown.push_back(&BackupPanel);
        break;
    case MAIN_VIEW_LOG_SEARCH:
        CreateViewPanel(LogSearchPanel, CLogSearchDlg::IDD, wide);
        LogSearchPanel.Relayout(WindowGrowth.cx, WindowGrowth.cy - 10);
        shown.push_back(&LogSearchPanel);
        break;
    case MAIN_VIEW_DEVICE_MANAGE:
        CreateViewPanel(DeviceManagePanel, CDeviceManageDlg::IDD, wide);
        DeviceManagePanel.Relayout(WindowGrowth);
        shown.push_back(&DeviceManagePanel);
        break;
    case MAIN_VIEW_LOCAL_CONFIG:
        CreateViewPanel(LocalConfigPanel, CLocalConfigDlg::IDD, wide);
        LocalConfigPanel.Relayout(WindowGrowth);
        shown.push_back(&LocalConfigPanel);
        break;
    case MAIN_VIEW_REMOTE_CONFIG:
        // Layout and link are done once, with the window. The link is the address of the
        // DeviceManagePanel member, so that panel's window need not exist yet.
        if (!RemoteConfigPanel.GetSafeHwnd()) {
            CreateViewPanel(RemoteConfigPanel, CRemoteConfigTitle::IDD, wide);
            RemoteConfigPanel.LayoutPanels(WindowGrowth);
            RemoteConfigPanel.SetDeviceManagePanel(&DeviceManagePanel);
        }
        shown.push_back(&RemoteConfigPanel);
        break;
    case MAIN_VIEW_USER_MANAGE:
        CreateViewPanel(UserManagePanel, CUserManageDlg::IDD, wide);
        UserManagePanel.Relayout(WindowGrowth);
        shown.push_back(&UserManagePanel);
        break;
    case MAIN_VIEW_TV_WALL:
        if (!TvWallPanel.GetSafeHwnd()) {
            TvWallPanel.Create(CTvWallConfig::IDD, this);
            // Sized from WindowSize and not from the client rectangle used for the other panels,
            // and only when the window is created.
            TvWallPanel.SetWindowPos(nullptr, 0, 69, WindowSize.cx, WindowSize.cy - 75,
                                     SWP_NOZORDER);
            TvWallPanel.Relayout(WindowGrowth);
        }
        shown.push_back(&TvWallPanel);
        break;
    default:
        break;
    }
    for (CWnd* panel : shown)
        if (panel && panel->GetSafeHwnd())
            panel->ShowWindow(mainView == MAIN_VIEW_CONTROL_PANEL ? SW_SHOWNORMAL : SW_SHOW);
    // A new panel must be added here as well as to its case above, or it would stay visible after
    // the user moves to another view.
    CWnd* all[] = {&FunctionPanel,     SidePanel,          SettingSheet,       &LivePanel,
                   &VideoArea,         &SearchChannelTree, &SearchTimePanel,   &TimeLinePanel,
                   &FileListPanel,     &EventListPanel,    &BackupPanel,       &LogSearchPanel,
                   &DeviceManagePanel, &LocalConfigPanel,  &RemoteConfigPanel, &UserManagePanel,
                   &TvWallPanel};
    for (CWnd* panel : all)
        if (panel && panel->GetSafeHwnd() &&
            std::find(shown.begin(), shown.end(), panel) == shown.end())
            panel->ShowWindow(SW_HIDE);
}

// Resets a view's panels each time it becomes current. It uses the panels without creating them,
// so ShowViewPanels has to come first.
void CKelmUIDlg::RunViewSteps(uint32_t mainView) {
    switch (mainView) {
    case MAIN_VIEW_TIME_SEARCH:
        // Empties the time line of segments from an earlier search, then shares the remaining
        // search steps with the file and backup views.
        TimeLinePanel.SetRecordSegments(nullptr, 0);
        [[fallthrough]];
    case MAIN_VIEW_FILE_MANAGE:
    case MAIN_VIEW_REMOTE_BACKUP:
        if (mainView == MAIN_VIEW_FILE_MANAGE)
            FileListPanel.ClearList();
        if (mainView == MAIN_VIEW_REMOTE_BACKUP)
            BackupPanel.ClearList();
        SearchTimePanel.ShowRecordTypeBoxes(SW_HIDE);
        SearchChannelTree.EnableWindow(TRUE);
        SearchTimePanel.EnableWindow(TRUE);
        break;
    case MAIN_VIEW_EVENT_SEARCH:
        EventListPanel.ClearList();
        EventSearchView = 1;
        // Posted, not sent, so the selected device is handled only after this switch of view has
        // finished.
        PostMessage(WM_SEARCH_CHANNEL_SELECTED, 0, SearchChannelTree.GetSelectedDevice());
        SearchChannelTree.EnableWindow(TRUE);
        SearchTimePanel.EnableWindow(TRUE);
        break;
    case MAIN_VIEW_DEVICE_MANAGE:
        if (RemoteConfigPanel.GetSafeHwnd()) {
            RemoteConfigPanel.ShowWindow(SW_HIDE);
            RemoteConfigPanel.HideAllPages();
        }
        break;
    case MAIN_VIEW_USER_MANAGE:
        UserManagePanel.LoadUsers();
        break;
    case MAIN_VIEW_TV_WALL:
        TvWallPanel.ReloadTrees();
        break;
    default:
        break;
    }
}

// Device edits are picked up only on entering a view that uses the device tree. For other views
// the flags are not even read, so a change waits for the next view that watches it.
void CKelmUIDlg::TakeDeviceTreeChanges(uint32_t mainView) {
    const bool watches = (mainView >= MAIN_VIEW_PREVIEW && mainView <= MAIN_VIEW_REMOTE_BACKUP) ||
                         mainView == MAIN_VIEW_REMOTE_CONFIG;
    if (!watches)
        return;
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    // A device change refreshes the side panel's trees itself, so the group flag is looked at only
    // when no device change was reported, and only for the preview.
    if (DeviceManagePanel.TakeDeviceTreeChanged()) {
        if (SidePanel)
            SidePanel->RefreshTrees();
        if (SearchChannelTree.GetSafeHwnd())
            SearchChannelTree.LoadTree();
        if (RemoteConfigPanel.GetSafeHwnd())
            RemoteConfigPanel.RefreshDeviceTree();
        std::vector<TreeNodeEntry> nodes;
        // Ports are checked only against a tree that was read and is not empty; otherwise a failed
        // read would make each used window look as if its device were gone.
        if (mainView == MAIN_VIEW_PREVIEW && tree->GetAllNodes(&nodes) && !nodes.empty()) {
            LAYOUT_GetLayoutInfo(PortRecords, kPortRecordCount);
            for (_display_port& port : PortRecords) {
                DeviceRecord device;
                if (port.source != 0 && !tree->GetDeviceInfo(port.deviceId, &device)) {
                    // The window is cleared before the record is blanked, because blanking also
                    // wipes port.index.
                    if (SidePanel)
                        SidePanel->ClearWindow(port.index);
                    port = _display_port{};
                }
            }
        }
    } else if (mainView == MAIN_VIEW_PREVIEW && DeviceManagePanel.TakeGroupTreeChanged()) {
        if (SidePanel)
            SidePanel->RefreshTrees();
    }
    // ReopenLiveWindows sets LiveViewActive to 1 at its end, so returning to the preview does not
    // reopen the streams again while that value stands.
    if (mainView == MAIN_VIEW_PREVIEW && LiveViewActive == 0)
        ReopenLiveWindows();
}

// Restarts the live streams recorded in PortRecords after the live view was inactive. Each used
// port is checked against the device tree, opened over the bus and bound to its window; then
// audio, split mode and display ports are restored. One window's failure does not stop the others.
void CKelmUIDlg::ReopenLiveWindows() {
    RedrawWindow();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    // One buffer serves all ports, so entries past the current device's count can be left from an
    // earlier device. The count test below has to come before the buffer is indexed.
    std::vector<ChannelRecord> channels(256);
    for (int i = 0; i < kVideoWindowCount; ++i) {
        _display_port& port = PortRecords[i];
        if (port.source == 0)
            continue;
        const int window = port.index;
        DeviceRecord device;
        const int count = tree->GetDeviceInfo(port.deviceId, &device)
                              ? tree->GetDeviceChannels(port.deviceId, channels)
                              : 0;
        // A device edited meanwhile may have fewer channels than the port names.
        if (port.channel >= count || channels[port.channel].deviceId != port.deviceId) {
            // Audio must not stay tied to a window that no longer plays; -1 makes the audio step
            // after the loop skip itself.
            if (window == LiveAudioWindow)
                LiveAudioWindow = -1;
            if (SidePanel)
                SidePanel->ClearWindow(window);
            port = _display_port{};
            continue;
        }
        const ChannelRecord& channel = channels[port.channel];
        std::vector<uint8_t> open;
        LiveOpenRequest{channel.channelId, ClosedStreamKinds[i], static_cast<uint16_t>(window)}
            .Encode(&open);
        // Starts as a failure, so only a reply that sets it to 0 counts as opened.
        uint32_t status = 1;
        // A refused open clears the window but keeps its port record, unlike a missing channel,
        // whose record is blanked.
        if (!SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_OPEN, open, &status) || status != 0) {
            if (window == LiveAudioWindow)
                LiveAudioWindow = -1;
            if (SidePanel)
                SidePanel->ClearWindow(window);
        } else {
            if (SidePanel)
                SidePanel->BindWindow(window, channel.channelId);
            // A window still marked as recording gets its recording requested again, and the tree
            // is told only if that request succeeds.
            if (SidePanel && SidePanel->IsWindowRecording(i) &&
                SendRecordRequest(true, RecordRequest(channel)))
                PostMessage(WM_SET_CHANNEL_TREE_STATE, channel.channelId, 1);
        }
        PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    }
    // LiveAudioWindow is checked against both ends because it indexes two arrays. The OR sets one
    // status bit and leaves the window's others as they were.
    if (LiveAudioWindow >= 0 && LiveAudioWindow < kVideoWindowCount) {
        WindowStatusWord[LiveAudioWindow] |= 0x08;
        const _display_port& port = PortRecords[LiveAudioWindow];
        std::vector<uint8_t> audio;
        AudioControl{AudioControl::kSelect, port.deviceId, port.channel, 0, 0}.Encode(&audio);
        CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_AUDIO, audio);
    }
    SavedLiveSplitMode = LivePanel.GetSplitMode();
    // The split mode is set before the layout is read back, so the records passed to the display
    // belong to the restored split. A count of zero or less passes nothing on.
    LAYOUT_SetSplitMode(SavedLiveSplitMode, false, 0);
    const int32_t count = LAYOUT_GetLayoutInfo(PortRecords, kPortRecordCount);
    if (count > 0)
        DISPLAY_SetDisplayPort(PortRecords, count);
    LiveViewActive = 1;
}

// Opens the menu with its top left corner at the button's bottom left, in screen coordinates. This
// window is the owner, so the chosen command comes back to it. The button id must exist in the
// dialog, as the result of GetDlgItem is used directly.
void CKelmUIDlg::ShowMenuBelow(CMenu* menu, int buttonId) {
    CRect button;
    GetDlgItem(buttonId)->GetWindowRect(&button);
    menu->TrackPopupMenu(TPM_LEFTALIGN, button.left, button.bottom, this);
}

// Lists all open views, not only those without room in the row. For a view whose tab is hidden,
// InCloseCorner fails on visibility, so choosing it here selects it and cannot close it.
void CKelmUIDlg::OnMoreViews() {
    CMenu menu;
    menu.CreatePopupMenu();
    for (uint32_t view : m_openViews.Open())
        menu.AppendMenu(MF_STRING, ToolMenuEntries[view].CommandId,
                        LangText(static_cast<int>(ToolMenuEntries[view].TextId)).c_str());
    ShowMenuBelow(&menu, IDC_MORE_VIEWS);
}

void CKelmUIDlg::OnVideoSearchMenu() {
    RunAreaEditorStep();
    PlaybackBar.Reset();
    CMenu* sub = MainMenu.GetSubMenu(0);
    if (!sub)
        return;
    // The texts are set again at each opening, so the menu follows the current language. Each item
    // keeps its command id; only the text changes.
    for (auto [command, text] : {std::pair{ID_SEARCH_TIME, 401},
                                 {ID_SEARCH_FILE, 410},
                                 {ID_SEARCH_EVENT, 777},
                                 {ID_SEARCH_BACKUP, 675}})
        sub->ModifyMenu(command, MF_BYCOMMAND | MF_STRING, command, LangText(text).c_str());
    ShowMenuBelow(sub, IDC_TOP_VIDEO_SEARCH);
}

// Built afresh from ToolMenuEntries at each opening, so ids and texts match those of the tabs.
void CKelmUIDlg::OnConfigMenu() {
    RunAreaEditorStep();
    CMenu menu;
    menu.CreatePopupMenu();
    for (uint32_t view : {MAIN_VIEW_DEVICE_MANAGE, MAIN_VIEW_LOCAL_CONFIG, MAIN_VIEW_REMOTE_CONFIG,
                          MAIN_VIEW_USER_MANAGE})
        menu.AppendMenu(MF_STRING, ToolMenuEntries[view].CommandId,
                        LangText(static_cast<int>(ToolMenuEntries[view].TextId)).c_str());
    ShowMenuBelow(&menu, IDC_TOP_CONFIG);
}

void CKelmUIDlg::OnHelpMenu() {
    RunAreaEditorStep();
    // Submenu 1 of MainMenu is the help menu and submenu 0 the video search, so their order in the
    // menu resource matters.
    CMenu* sub = MainMenu.GetSubMenu(1);
    if (!sub)
        return;
    sub->ModifyMenu(ID_HELP_USER_MANUAL, MF_BYCOMMAND | MF_STRING, ID_HELP_USER_MANUAL,
                    LangText(992).c_str());
    sub->ModifyMenu(ID_HELP_ABOUT, MF_BYCOMMAND | MF_STRING, ID_HELP_ABOUT, LangText(356).c_str());
    ShowMenuBelow(sub, IDC_TOP_HELP);
}

// Adds the file name directly, so programFolder must already end in a separator. Language 2052,
// Simplified Chinese, gets the CN file; any other id, such as 1033, gets the EN one.
std::string CKelmUIDlg::UserManualPath(const std::string& programFolder, uint16_t langId) {
    return programFolder +
           (langId == 2052 ? "Orvo USER MANUAL-V1-CN.pdf" : "Orvo USER MANUAL-V1-EN.pdf");
}

void CKelmUIDlg::OnUserManual() {
    const std::string path =
        UserManualPath(m_app.ProgramFolder, CLangTable::Instance()->GetLangId());
    // Has to run before the shell is given the same path.
    EnsureUserManual(path);
    // The desktop's own failure (no viewer) is its to show.
    platform::ui::ShellOpen(path);
}

// Works as a toggle: a visible popup is hidden, a hidden one is first placed and then shown, so it
// does not appear at an old position after the main window has moved.
void CKelmUIDlg::OnAudioButton() {
    CWnd* popup = m_popups->AudioPopup();
    if (!popup)
        return;
    if (popup->IsWindowVisible()) {
        popup->ShowWindow(SW_HIDE);
        return;
    }
    PlaceAudioPopup();
    popup->ShowWindow(SW_SHOW);
}

// Puts the popup's bottom edge on the button's top edge, 30 pixels in from its left. With the
// button's top at 700 and a popup 120 high, y is 580. The zero sizes are ignored because of
// SWP_NOSIZE, and the popup does not take the focus.
void CKelmUIDlg::PlaceAudioPopup() {
    CWnd* popup = m_popups->AudioPopup();
    if (!popup)
        return;
    CRect button, own;
    AudioButton.GetWindowRect(&button);
    popup->GetWindowRect(&own);
    popup->SetWindowPos(nullptr, button.left + 30, button.top - own.Height(), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Switches the popup between playback (0), live (1) and talk (2) with the matching stored volume,
// without showing it. ShowView posts 1 for the preview; other values leave the mode as it is.
LRESULT CKelmUIDlg::OnShowAudioPanel(WPARAM which, LPARAM) {
    CAudioDlg* popup = m_popups->AudioPopup();
    if (!popup)
        return 0;
    AudioVolumes& volumes = m_app.Volumes;
    switch (which) {
    case 0:
        popup->SetMode(CAudioDlg::kPlayback, volumes.playback);
        break;
    case 1:
        popup->SetMode(CAudioDlg::kLive, volumes.live);
        break;
    case 2:
        popup->SetMode(CAudioDlg::kTalk, volumes.talk);
        break;
    default:
        break;
    }
    return 0;
}

CAlarmTipDlg* CKelmUIDlg::FindAlarmTip(int deviceNodeId) const {
    return m_popups->FindAlarmTip(deviceNodeId);
}
