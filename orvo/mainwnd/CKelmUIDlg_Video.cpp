// The video area of the main window: selection, dragging a stream to another
// window, the single-window view, full screen with pan and rubber band, the
// caption drag, maximize and restore, the skin painting, the layout-changed
// repaint and the messages relayed to the side panel and the settings sheet.
//
// Coordinates: the display's ports are in the video widget's client
// coordinates (Castrel's framebuffer). Mouse points arrive in the main
// window's client coordinates; they are made screen points as the handlers
// reason in screen coordinates, and a screen point is a port point less the
// video area's screen origin.
#include "CKelmUIDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "VideoAreaRules.h"
#include "VideoWidget.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WinApi.h"

#include <vector>

namespace {

CSize ScreenSize() {
    return CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void PostAudio(uint32_t box, uint32_t message, uint32_t deviceId, uint32_t channel) {
    std::vector<uint8_t> audio;
    AudioControl{AudioControl::kSelect, deviceId, channel, 0, 0}.Encode(&audio);
    CMessageBus::Instance().Post(BUS_BOX_GUI, box, 0, 0, message, audio);
}
} // namespace

// ---- coordinates and the layout ------------------------------------------------

CPoint CKelmUIDlg::VideoOrigin() const {
    CRect area;
    VideoArea.GetWindowRect(&area);
    return area.TopLeft();
}

int CKelmUIDlg::HitWindow(CPoint screen, _display_port* out) const {
    const CPoint origin = VideoOrigin();
    const int x = screen.x - origin.x, y = screen.y - origin.y;
    if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF)
        return -1;
    _display_port port{};
    const int32_t hit =
        LAYOUT_GetHitPort(static_cast<uint16_t>(x), static_cast<uint16_t>(y), &port);
    if (hit >= 0 && out)
        *out = port;
    return hit;
}

CRect CKelmUIDlg::PortClientRect(const _display_port& port) const {
    const CPoint origin = VideoOrigin();
    CRect r(origin.x + port.x, origin.y + port.y, origin.x + port.x + port.width,
            origin.y + port.y + port.height);
    ScreenToClient(&r);
    return r;
}

void CKelmUIDlg::ApplyLayoutToDisplay() {
    _display_port ports[kPortRecordCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    if (count > 0)
        DISPLAY_SetDisplayPort(ports, count);
}

void CKelmUIDlg::SelectWindow(int index) {
    CSelectedWindow::Instance().SetIndex(index);
    DISPLAY_HighLightWindow(index);
}

void CKelmUIDlg::SetDisplayAreaFromWidget() {
    CRect client;
    VideoArea.GetClientRect(&client);
    LAYOUT_SetDisplayArea(0, 0, static_cast<uint16_t>(std::max(0, client.Width())),
                          static_cast<uint16_t>(std::max(0, client.Height())));
}

void CKelmUIDlg::ReplaceVideoArea() {
    VideoArea.GetWindowRect(&VideoAreaRect);
    if (SidePanel)
        SidePanel->SetVideoAreaRect(VideoAreaRect);
    SetDisplayAreaFromWidget();
    _display_port ports[kPortRecordCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    if (count > 0) {
        DISPLAY_SetDisplayPort(ports, count);
        SelectWindow(ports[0].index);
    }
    DISPLAY_Refresh();
}

void CKelmUIDlg::RefreshSettingSheet(bool showPtz) {
    if (!SettingSheet || !SettingSheet->GetSafeHwnd())
        return;
    SettingSheet->PostMessage(WM_SETTING_SHEET_REFRESH, 0, 0);
    if (showPtz)
        SettingSheet->PostMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
}

// ---- mouse ------------------------------------------------------------------------

void CKelmUIDlg::OnVideoLButtonDown(UINT flags, CPoint point) {
    if (VideoFullScreen) {
        FullScreenDragging = TRUE;
        FullScreenDragPoint = point;
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    if (PlaybackActive && screen.x < 232 && screen.y > 69) {
        CMessageBoxDlg box(LangText(712), LangText(772), this);
        box.DoModal();
    }
    _display_port port{};
    const int hit = HitWindow(screen, &port);
    if (hit >= 0) {
        SelectWindow(hit);
        if (hit != CurrentWindow)
            RefreshSettingSheet(true);
        CurrentWindow = hit;
        CurrentWindowChannel = port.channel;
        CurrentWindowSource = port.source;
        CurrentWindowDevice = port.deviceId;
        WindowDragPending = 1;
    }
    CRect window;
    GetWindowRect(&window);
    window.bottom = window.top + 66;
    if (window.PtInRect(screen)) {
        CaptionDragPoint = screen;
        CaptionDragActive = 1;
        SetCapture();
    }
    CDialog::OnLButtonDown(flags, point);
}

void CKelmUIDlg::OnVideoMouseMove(UINT flags, CPoint point) {
    if (VideoFullScreen) {
        if (!FullScreenDragging)
            return;
        if (!RubberBandArmed) {
            DISPLAY_Move(point.x - FullScreenDragPoint.x, point.y - FullScreenDragPoint.y);
            FullScreenDragPoint = point;
        } else if (auto* video = VideoArea.Video()) {
            // The band in the video widget's coordinates (the area fills the client).
            CRect band = RubberBandRect(FullScreenDragPoint, point);
            ClientToScreen(&band);
            const CPoint origin = VideoOrigin();
            band.OffsetRect(-origin.x, -origin.y);
            video->SetRubberBand(QRect(band.left, band.top, band.Width(), band.Height()));
        }
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    if (WindowDragPending) {
        CRect area;
        VideoArea.GetWindowRect(&area);
        if (area.PtInRect(screen)) {
            CWnd::SetCursor(kCursorVideoDrag);
        } else {
            WindowDragPending = 0;
            CWnd::SetCursor(IDC_ARROW);
        }
    }
    if (CaptionDragActive && !m_maximized)
        DragCaption(screen);
    OnRedrawWindowStatus(0, 0);
    CDialog::OnMouseMove(flags, point);
}

void CKelmUIDlg::DragCaption(CPoint screen) {
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(screen.x - CaptionDragPoint.x, screen.y - CaptionDragPoint.y);
    const CSize size = ScreenSize();
    window = ClampToScreen(window, size.cx, size.cy);
    SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CaptionDragPoint = screen;
    PlacePopupPanels(window);
    ReplaceVideoArea();
}

void CKelmUIDlg::PlacePopupPanels(const CRect& window) {
    if (PlaybackBar.GetSafeHwnd() && PlaybackBar.IsWindowVisible())
        PlaybackBar.MoveWindow(PlaybackBarPlace(window));
    for (CDialog* pane :
         {static_cast<CDialog*>(&SystemLogPane), static_cast<CDialog*>(&SystemEventPane)})
        if (pane->GetSafeHwnd() && pane->IsWindowVisible())
            pane->MoveWindow(PanePlace(window, PaneLayout));
}

void CKelmUIDlg::OnVideoLButtonUp(UINT flags, CPoint point) {
    if (VideoFullScreen) {
        FullScreenDragging = FALSE;
        RubberBandArmed = FALSE;
        return;
    }
    if (WindowDragPending) {
        CPoint screen = point;
        ClientToScreen(&screen);
        _display_port target{};
        const int t = HitWindow(screen, &target);
        const int s = CurrentWindow;
        if (t >= 0 && t != s)
            MoveOrSwapStream(s, t, target);
        WindowDragPending = 0;
        CWnd::SetCursor(IDC_ARROW);
    }
    if (CaptionDragActive) {
        CaptionDragActive = 0;
        ReleaseCapture();
    }
    CDialog::OnLButtonUp(flags, point);
}

void CKelmUIDlg::MoveOrSwapStream(int s, int t, const _display_port& target) {
    const bool sourceStream = CurrentWindowSource != 0;
    if (sourceStream)
        LAYOUT_UnbindPort(static_cast<uint16_t>(s));
    if (target.source != 0) {
        LAYOUT_UnbindPort(static_cast<uint16_t>(t));
        LAYOUT_BindPortVideoStream(static_cast<uint16_t>(s), static_cast<int32_t>(target.deviceId),
                                   static_cast<int16_t>(target.channel),
                                   static_cast<int16_t>(target.source));
    }
    if (sourceStream)
        LAYOUT_BindPortVideoStream(
            static_cast<uint16_t>(t), static_cast<int32_t>(CurrentWindowDevice),
            static_cast<int16_t>(CurrentWindowChannel), static_cast<int16_t>(CurrentWindowSource));
    ApplyLayoutToDisplay();
    PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    SelectWindow(t);
    const auto follow = [s, t](int32_t& audio) {
        if (audio == s)
            audio = t;
        else if (audio == t)
            audio = s;
    };
    if (LivePanel.GetSafeHwnd() && LivePanel.IsWindowVisible()) {
        // The previous words follow their streams too, so that the next alarm
        // report finds no change where only the window changed.
        if (s >= 0 && s < kVideoWindowCount && t < kVideoWindowCount) {
            std::swap(WindowStatusWord[s], WindowStatusWord[t]);
            std::swap(WindowStatusWordPrevious[s], WindowStatusWordPrevious[t]);
        }
        follow(LiveAudioWindow);
        if (SidePanel)
            SidePanel->SwapWindows(t, s);
    } else if (PlaybackBar.GetSafeHwnd() && PlaybackBar.IsWindowVisible()) {
        follow(PlaybackAudioWindow);
    }
}

void CKelmUIDlg::OnVideoLButtonDblClk(UINT flags, CPoint point) {
    if (VideoFullScreen) {
        PostMessage(WM_LEAVE_VIDEO_FULLSCREEN, 0, 0);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    _display_port port{};
    const int w = HitWindow(screen, &port);
    if (w < 0) {
        CDialog::OnLButtonDblClk(flags, point);
        return;
    }
    CSelectedWindow::Instance().SetIndex(w);
    if (w != CurrentWindow)
        RefreshSettingSheet(true);
    const uint32_t audioBox = PlaybackActive ? BUS_BOX_PLAYBACK : BUS_BOX_LIVE;
    const uint32_t audioMessage = PlaybackActive ? BUS_MSG_PLAYBACK_AUDIO : BUS_MSG_LIVE_AUDIO;
    if (SingleWindowFirst == -1) {
        CRect window;
        GetWindowRect(&window);
        const int first = HitWindow(CPoint(window.left + 245, window.top + 90), nullptr);
        std::vector<uint8_t> split;
        SplitModeRequest{LAYOUT_SPLIT_1, 0, static_cast<uint32_t>(w)}.Encode(&split);
        SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, split, nullptr);
        PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
        SelectWindow(w);
        if (LiveViewActive)
            SavedLiveSplitMode = LivePanel.GetSplitMode();
        else if (PlaybackActive)
            SavedLiveSplitMode = PlaybackBar.GetSplitMode();
        if (LiveAudioWindow != w)
            PostAudio(audioBox, audioMessage, port.deviceId, port.channel);
        SingleWindowFirst = first;
    } else {
        std::vector<uint8_t> split;
        SplitModeRequest{SavedLiveSplitMode, 0, static_cast<uint32_t>(SingleWindowFirst)}.Encode(
            &split);
        SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, split, nullptr);
        PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
        if (LiveAudioWindow != w) {
            _display_port ports[kPortRecordCount] = {};
            LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
            const bool known = LiveAudioWindow >= 0 && LiveAudioWindow < kPortRecordCount;
            PostAudio(audioBox, audioMessage, known ? ports[LiveAudioWindow].deviceId : 0,
                      known ? ports[LiveAudioWindow].channel : 0);
        }
        DISPLAY_HighLightWindow(w);
        SingleWindowFirst = -1;
    }
    CDialog::OnLButtonDblClk(flags, point);
}

void CKelmUIDlg::OnVideoRButtonDown(UINT flags, CPoint point) {
    if (VideoFullScreen) {
        RubberBandArmed = TRUE;
        return;
    }
    OnVideoContextMenu(flags, point);
}

// ---- full screen ------------------------------------------------------------------

std::vector<CWnd*> CKelmUIDlg::FullScreenHidden() {
    std::vector<CWnd*> hidden;
    for (CButtonST& b : TopButtons)
        hidden.push_back(&b);
    for (CMyButton& b : ViewButtons)
        hidden.push_back(&b);
    for (CWnd* w : {static_cast<CWnd*>(&MoreViewsButton), static_cast<CWnd*>(&CloseButton),
                    static_cast<CWnd*>(&RestoreButton), static_cast<CWnd*>(&MinimizeButton),
                    static_cast<CWnd*>(&LogPaneButton), static_cast<CWnd*>(&EventPaneButton),
                    static_cast<CWnd*>(&AudioButton), static_cast<CWnd*>(&PaneTallButton),
                    static_cast<CWnd*>(&PaneNormalButton), static_cast<CWnd*>(&UserLabel),
                    static_cast<CWnd*>(&LogoLabel)})
        hidden.push_back(w);
    return hidden;
}

void CKelmUIDlg::OnFullScreen() {
    m_fullScreenShown.clear();
    std::vector<CWnd*> hide = FullScreenHidden();
    if (PlaybackActive) {
        hide.insert(hide.end(), {&SearchChannelTree, &SearchTimePanel, &PlaybackBar});
    } else {
        hide.insert(hide.end(), {SidePanel, SettingSheet, &LivePanel});
    }
    hide.insert(hide.end(), {&SystemLogPane, &SystemEventPane});
    for (CWnd* w : hide)
        if (w && w->GetSafeHwnd() && w->IsWindowVisible()) {
            m_fullScreenShown.push_back(w);
            w->ShowWindow(SW_HIDE);
        }
    if (PlaybackActive)
        SearchChannelTree.SetFullScreen(1);
    else if (SidePanel)
        SidePanel->SetFullScreen(1);
    const CSize screen = ScreenSize();
    if (WindowSize.cx < screen.cx || WindowSize.cy < screen.cy)
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    VideoArea.SetWindowPos(nullptr, 0, 0, screen.cx, screen.cy, SWP_NOZORDER);
    LAYOUT_SetDisplayArea(0, 0, static_cast<uint16_t>(screen.cx), static_cast<uint16_t>(screen.cy));
    ApplyLayoutToDisplay();
    DISPLAY_Refresh();
    VideoFullScreen = TRUE;
}

LRESULT CKelmUIDlg::OnLeaveVideoFullScreen(WPARAM, LPARAM) {
    const CSize screen = ScreenSize();
    if (WindowSize.cx < screen.cx || WindowSize.cy < screen.cy)
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    CRect client;
    GetClientRect(&client);
    VideoArea.MoveWindow(NormalVideoArea(client));
    VideoArea.GetWindowRect(&VideoAreaRect);
    SetDisplayAreaFromWidget();
    ApplyLayoutToDisplay();
    VideoFullScreen = FALSE;
    for (CWnd* w : m_fullScreenShown)
        if (w && w->GetSafeHwnd())
            w->ShowWindow(SW_SHOW);
    m_fullScreenShown.clear();
    if (PlaybackActive)
        SearchChannelTree.SetFullScreen(0);
    else if (SidePanel)
        SidePanel->SetFullScreen(0);
    LayoutViewTabs();
    RubberBandArmed = TRUE;
    if (auto* video = VideoArea.Video())
        video->SetRubberBand(std::nullopt);
    DISPLAY_Refresh();
    return 0;
}

// ---- maximize and restore ---------------------------------------------------------

void CKelmUIDlg::ApplyMaximize(bool maximize) {
    if (maximize == m_maximized)
        return;
    if (maximize) {
        GetWindowRect(&m_restoreRect);
        const CSize screen = ScreenSize();
        MoveWindow(0, 0, screen.cx, screen.cy);
    } else {
        MoveWindow(m_restoreRect);
    }
    m_maximized = maximize;
}

void CKelmUIDlg::OnMaximizeRestore() {
    SendMessage(WM_SYSCOMMAND, m_maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const CSize size(window.Width(), window.Height());
    WindowGrowth = CSize(size.cx - WindowSize.cx, size.cy - WindowSize.cy);
    WindowSize = size;
    MaxViewTabs = (size.cx - 200) / 160;
    const MainPanelPlaces p = RelayoutPlaces(window, client, PaneLayout);
    const auto visible = [](CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowVisible(); };
    if (visible(&PlaybackBar)) {
        PlaybackBar.MoveWindow(p.playbackBar);
        PlaybackBar.Relayout(WindowGrowth);
    }
    for (CSystemPaneDlg* pane : {static_cast<CSystemPaneDlg*>(&SystemLogPane),
                                 static_cast<CSystemPaneDlg*>(&SystemEventPane)})
        if (visible(pane)) {
            pane->MoveWindow(p.panes);
            pane->Relayout(WindowGrowth);
        }
    VideoArea.SetWindowPos(nullptr, 0, 0, p.videoArea.cx, p.videoArea.cy,
                           SWP_NOMOVE | SWP_NOZORDER);
    if (visible(SettingSheet)) {
        SettingSheet->SetWindowPos(nullptr, p.settingSheet.x, p.settingSheet.y, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER);
        SettingSheet->Relayout(WindowGrowth);
    }
    if (visible(SidePanel)) {
        SidePanel->MoveWindow(p.sidePanel);
        SidePanel->Relayout(WindowGrowth);
    }
    if (visible(&SearchTimePanel)) {
        SearchTimePanel.MoveWindow(p.searchTime);
        SearchTimePanel.Relayout(WindowGrowth);
    }
    if (visible(&SearchChannelTree)) {
        SearchChannelTree.MoveWindow(p.searchTree);
        SearchChannelTree.Resize(WindowGrowth.cy);
    }
    if (visible(&TimeLinePanel)) {
        TimeLinePanel.MoveWindow(p.timeLine);
        TimeLinePanel.Relayout(WindowGrowth);
    }
    if (visible(&FileListPanel)) {
        FileListPanel.MoveWindow(p.searchLists);
        FileListPanel.Relayout(WindowGrowth);
    }
    if (visible(&EventListPanel)) {
        EventListPanel.MoveWindow(p.searchLists);
        EventListPanel.Relayout(WindowGrowth);
    }
    if (visible(&BackupPanel)) {
        BackupPanel.MoveWindow(p.searchLists);
        BackupPanel.Relayout(WindowGrowth);
    }
    if (visible(&LivePanel)) {
        LivePanel.MoveWindow(p.livePanel);
        LivePanel.Relayout(WindowGrowth);
    }
    if (visible(&FunctionPanel)) {
        FunctionPanel.MoveWindow(p.wideViews);
        FunctionPanel.Relayout(WindowGrowth);
    }
    if (visible(&DeviceManagePanel)) {
        DeviceManagePanel.MoveWindow(p.wideViews);
        DeviceManagePanel.Relayout(WindowGrowth);
    }
    if (visible(&UserManagePanel)) {
        UserManagePanel.MoveWindow(p.wideViews);
        UserManagePanel.Relayout(WindowGrowth);
    }
    if (visible(&LocalConfigPanel)) {
        LocalConfigPanel.MoveWindow(p.wideViews);
        LocalConfigPanel.Relayout(WindowGrowth);
    }
    if (visible(&LogSearchPanel)) {
        LogSearchPanel.MoveWindow(p.wideViews);
        LogSearchPanel.Relayout(WindowGrowth.cx, WindowGrowth.cy);
    }
    if (visible(&RemoteConfigPanel)) {
        RemoteConfigPanel.MoveWindow(p.wideViews);
        RemoteConfigPanel.LayoutPanels(WindowGrowth);
    }
    ReplaceVideoArea();
    CloseButton.SetWindowPos(nullptr, client.right - 32, client.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
    RestoreButton.SetWindowPos(nullptr, client.right - 60, client.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER);
    MinimizeButton.SetWindowPos(nullptr, client.right - 88, client.top, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
    UserLabel.SetWindowPos(nullptr, client.right - 162, client.top + 38, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
    CRect logButton;
    LogPaneButton.GetWindowRect(&logButton);
    const int b = logButton.Width(), y = client.bottom - 24;
    LogPaneButton.SetWindowPos(nullptr, client.left + 8, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EventPaneButton.SetWindowPos(nullptr, client.left + 12 + b, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    AudioButton.SetWindowPos(nullptr, client.left + 20 + 2 * b, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PaneTallButton.SetWindowPos(nullptr, client.right - 68, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PaneNormalButton.SetWindowPos(nullptr, client.right - 32, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    LayoutViewTabs();
    Invalidate();
    UpdateWindow();
}

// ---- painting -----------------------------------------------------------------------

void CKelmUIDlg::OnPaint() {
    CPaintDC dc(this);
    if (!VideoFullScreen) {
        CRect c;
        GetClientRect(&c);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap band, footer;
        StretchSkinBitmap(dc, 132, CRect(c.left, c.top, c.right, c.top + 26));
        if (band.LoadBitmap(235)) {
            CBitmap* old = memory.SelectObject(&band);
            const int bw = band.GetSize().cx;
            // Tiled from the right edge leftwards; the leftover at the left from the bitmap's right
            // end.
            int x = c.right - bw;
            for (; x >= c.left; x -= bw)
                dc.BitBlt(x, c.top + 26, bw, 40, &memory, 0, 0, SRCCOPY);
            const int rest = x + bw - c.left;
            if (rest > 0)
                dc.BitBlt(c.left, c.top + 26, rest, 40, &memory, bw - rest, 0, SRCCOPY);
            memory.SelectObject(old);
        }
        StretchSkinBitmap(dc, 564, CRect(c.right - 180, c.top + 26, c.right, c.top + 66));
        if (footer.LoadBitmap(573)) {
            CBitmap* old = memory.SelectObject(&footer);
            const int fw = footer.GetSize().cx;
            int x = c.left;
            for (; x + fw <= c.right; x += fw)
                dc.BitBlt(x, c.bottom - 24, fw, 24, &memory, 0, 0, SRCCOPY);
            if (x < c.right)
                dc.BitBlt(x, c.bottom - 24, c.right - x, 24, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
        DISPLAY_Refresh();
    }
    OnRedrawWindowStatus(0, 0);
}

BOOL CKelmUIDlg::OnEraseBkgnd(CDC* dc) {
    CDialog::OnEraseBkgnd(dc);
    return TRUE;
}

// ---- layout changes and relayed messages ------------------------------------------

LRESULT CKelmUIDlg::OnViewLayoutChanged(WPARAM, LPARAM) {
    CRect area;
    VideoArea.GetWindowRect(&area);
    ScreenToClient(&area);
    InvalidateRect(&area, TRUE);
    if (VideoArea.GetSafeHwnd())
        VideoArea.Invalidate();
    RefreshSettingSheet(false);
    // "Network Break" stays only over windows that still show a stream.
    if (auto* video = VideoArea.Video()) {
        _display_port ports[kVideoWindowCount];
        const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
        std::vector<QRect> windows;
        for (int32_t i = 0; i < count; ++i)
            if (ports[i].width > 0 && ports[i].source != 0)
                windows.emplace_back(ports[i].x, ports[i].y, ports[i].width, ports[i].height);
        video->RetainNetworkBreaks(windows);
    }
    CRect window;
    GetWindowRect(&window);
    _display_port first{};
    if (HitWindow(CPoint(window.left + 245, window.top + 90), &first) < 0)
        return 0;
    if (LiveViewActive)
        LivePanel.UpdatePageLabel(first);
    else
        PlaybackBar.UpdatePageLabel(first);
    OnRedrawWindowStatus(0, 0);
    return 0;
}

LRESULT CKelmUIDlg::OnSideTreeActivity(WPARAM, LPARAM) {
    if (SettingSheet && SettingSheet->GetSafeHwnd())
        SettingSheet->PostMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
    return 0;
}

LRESULT CKelmUIDlg::OnSyncAudioWindow(WPARAM, LPARAM) {
    if (SidePanel)
        SidePanel->SetAudioWindow(LiveAudioWindow);
    return 0;
}

LRESULT CKelmUIDlg::OnSetChannelTreeState(WPARAM channelId, LPARAM state) {
    if (SidePanel)
        SidePanel->SetChannelState(static_cast<uint32_t>(channelId), static_cast<int>(state));
    return 0;
}

// The answers go back as the sent message's result, which the device
// management view reads to refuse its edit.
LRESULT CKelmUIDlg::OnQueryDevicePreviewed(WPARAM, LPARAM nodeId) {
    return SidePanel && SidePanel->IsNodePreviewed(static_cast<uint32_t>(nodeId)) ? 1 : 0;
}

LRESULT CKelmUIDlg::OnQueryGroupPreviewed(WPARAM, LPARAM groupId) {
    return SidePanel && SidePanel->IsGroupPreviewed(static_cast<uint32_t>(groupId)) ? 1 : 0;
}

void CKelmUIDlg::RepaintVideoWhileWaiting(void* context) {
    if (auto* video = static_cast<orvo::mainwnd::VideoWidget*>(context))
        if (video->isVisible())
            video->repaint();
}
