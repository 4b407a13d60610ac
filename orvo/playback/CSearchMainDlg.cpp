/*
 * Runs the playback control bar: it sends the commands, follows the playback time with a slider
 * and saves snapshots. Showing the bar looks up the playing device and starts a timer; on each
 * tick OnTimeTick asks for the time, moves the one-hour style window labels and the slider, and
 * ends playback when no time comes or the picture stands still. A slider release or a jump to the
 * previous or next stretch changes the position, and m_seekPending or a second timer then waits
 * until the new time is reached. Hiding the bar stops both timers. The main window is told of
 * results by messages.
 */
#include "CSearchMainDlg.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "ResultListLook.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/MainMessages.h"
#include "os/Clock.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/Shell.h"

#include <brenlow/Brenlow.h>

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchMainDlgTemplate =
    Dialog(CSearchMainDlg::IDD, 529, 22, WS_POPUP,
           {Button(IDC_BAR_STOP, 4, 4, 16, 14), Button(IDC_BAR_PAUSE, 22, 4, 16, 14),
            Button(IDC_BAR_STEP, 40, 4, 16, 14), Button(IDC_BAR_BACKWARD, 58, 4, 16, 14),
            Button(IDC_BAR_BACKWARD_MENU, 75, 4, 6, 14), Button(IDC_BAR_FORWARD, 83, 4, 16, 14),
            Button(IDC_BAR_FORWARD_MENU, 100, 4, 6, 14), Button(IDC_BAR_PREVIOUS, 108, 4, 16, 14),
            Button(IDC_BAR_NEXT, 126, 4, 16, 14), Static(IDC_BAR_SPEED, 146, 7, 30, 8),
            Static(IDC_BAR_WINDOW_START, 178, 7, 34, 8), Static(IDC_BAR_PAGE, 214, 7, 30, 8),
            Button(IDC_BAR_FULL_SCREEN, 410, 4, 16, 14), Button(IDC_BAR_SNAPSHOT, 432, 4, 16, 14),
            Button(IDC_BAR_SPLIT, 454, 4, 16, 14), Static(IDC_BAR_WINDOW_END, 484, 7, 34, 8),
            Slider(IDC_BAR_SLIDER, 0, 0, 529, 4, TBS_NOTICKS | TBS_BOTH)});
const DialogRegistrar kCSearchMainDlgRegistration(kCSearchMainDlgTemplate);

constexpr COLORREF kKey = RGB(255, 0, 255);
// Buffer size for a snapshot when the decoder gives no usable picture size.
constexpr uint32_t kSnapshotBytes = 8294400;

// The arguments are the hover bitmap, then the normal one. Passing the same id twice gives a
// button that doesn't react to the pointer, as the disabled looks do.
void Skin(CButtonST& b, UINT hover, UINT normal) {
    b.SetBitmaps(hover, kKey, normal, kKey);
}

std::tm LocalNow() {
    const std::time_t now = static_cast<std::time_t>(platform::os::UtcMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The name may fill its array without a terminating zero, so its length is limited to the array
// size.
std::string DeviceNameOf(const DeviceRecord& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}
} // namespace

BEGIN_MESSAGE_MAP(CSearchMainDlg, CDialog)
ON_BN_CLICKED(IDC_BAR_STOP, &CSearchMainDlg::OnStop)
ON_BN_CLICKED(IDC_BAR_PAUSE, &CSearchMainDlg::OnPause)
ON_BN_CLICKED(IDC_BAR_STEP, &CSearchMainDlg::OnStep)
ON_BN_CLICKED(IDC_BAR_BACKWARD, &CSearchMainDlg::OnBackward)
ON_BN_CLICKED(IDC_BAR_FORWARD, &CSearchMainDlg::OnForward)
ON_BN_CLICKED(IDC_BAR_PREVIOUS, &CSearchMainDlg::OnPrevious)
ON_BN_CLICKED(IDC_BAR_NEXT, &CSearchMainDlg::OnNext)
ON_BN_CLICKED(IDC_BAR_FULL_SCREEN, &CSearchMainDlg::OnFullScreen)
ON_BN_CLICKED(IDC_BAR_SNAPSHOT, &CSearchMainDlg::OnCapture)
ON_BN_CLICKED(IDC_BAR_SPLIT, &CSearchMainDlg::OnSplitPopup)
ON_BN_CLICKED(IDC_BAR_BACKWARD_MENU, &CSearchMainDlg::OnBackwardMenu)
ON_BN_CLICKED(IDC_BAR_FORWARD_MENU, &CSearchMainDlg::OnForwardMenu)
ON_WM_HSCROLL()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSearchMainDlg::CSearchMainDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSearchMainDlg::~CSearchMainDlg() {
    // Destroying the window here runs OnDestroy while this class's members are still alive; the
    // base destructor would be too late for that.
    if (m_hWnd)
        DestroyWindow();
}

// Buttons and slider are bound to members. The text labels are not; SetLabel and LabelText look
// them up by id.
void CSearchMainDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BAR_STOP, m_stop);
    DDX_Control(dx, IDC_BAR_PAUSE, m_pause);
    DDX_Control(dx, IDC_BAR_STEP, m_step);
    DDX_Control(dx, IDC_BAR_BACKWARD, m_backward);
    DDX_Control(dx, IDC_BAR_FORWARD, m_forward);
    DDX_Control(dx, IDC_BAR_PREVIOUS, m_previous);
    DDX_Control(dx, IDC_BAR_NEXT, m_next);
    DDX_Control(dx, IDC_BAR_FULL_SCREEN, m_fullScreen);
    DDX_Control(dx, IDC_BAR_SNAPSHOT, m_snapshot);
    DDX_Control(dx, IDC_BAR_SPLIT, m_split);
    DDX_Control(dx, IDC_BAR_BACKWARD_MENU, m_backwardMenu);
    DDX_Control(dx, IDC_BAR_FORWARD_MENU, m_forwardMenu);
    DDX_Control(dx, IDC_BAR_SLIDER, m_slider);
}

BOOL CSearchMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0x50, 0x50, 0x50));
    for (CButtonST* b : {&m_stop, &m_pause, &m_step, &m_backward, &m_forward, &m_previous, &m_next,
                         &m_fullScreen, &m_snapshot, &m_split, &m_backwardMenu, &m_forwardMenu}) {
        b->SetWindowText(CString());
        b->DrawBorder(FALSE);
        b->DrawTransparent();
    }
    // These bitmaps stay the same whether playing or paused. The remaining buttons get theirs from
    // ShowPlayingState below.
    Skin(m_stop, 653, 652);
    Skin(m_fullScreen, 291, 290);
    Skin(m_snapshot, 655, 654);
    Skin(m_split, 293, 292);
    Skin(m_backwardMenu, 453, 452);
    Skin(m_forwardMenu, 453, 452);
    m_slider.SetRange(0, kSliderMax);
    m_division.Create(CDivisionDlg::IDD, this);
    m_division.SetNotifyWindow(Main());
    m_paused = false;
    m_nextBackward = kBackwardLevelStart;
    m_nextForward = kForwardLevelStart;
    m_ticks = {};
    m_snapshotAvailable = true;
    ShowPlayingState();
    SetLabel(IDC_BAR_SPEED, ">1X");
    SetLabel(IDC_BAR_PAGE, "1/128");
    return TRUE;
}

void CSearchMainDlg::OnCancel() {
    if (CWnd* main = Main())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

CString CSearchMainDlg::LabelText(int id) const {
    CString text;
    if (const CWnd* w = GetDlgItem(id))
        w->GetWindowText(text);
    return text;
}

void CSearchMainDlg::SetLabel(int id, const std::string& text) {
    CWnd* w = GetDlgItem(id);
    if (!w)
        return;
    w->SetWindowText(text.c_str());
    // The transparent background repaints only when the label is shown again.
    w->ShowWindow(SW_HIDE);
    w->ShowWindow(SW_SHOW);
}

// Finds the first port in the layout whose source is 2, the value used here for playback. On
// false, *out is left as it was.
bool CSearchMainDlg::FirstPlaybackPort(_display_port* out) {
    _display_port ports[128] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, 128);
    // The second limit keeps the loop inside the array should count be larger than 128.
    for (int32_t i = 0; i < count && i < 128; ++i)
        if (ports[i].source == 2) {
            *out = ports[i];
            return true;
        }
    return false;
}

// The id is looked up once and then kept, so later calls don't notice a change in the layout.
// OnShowWindow sets it to 0 to force a new lookup. A playback port with device id 0 counts as
// none.
bool CSearchMainDlg::FindDevice() {
    if (m_deviceId != 0)
        return true;
    _display_port port{};
    if (!FirstPlaybackPort(&port))
        return false;
    m_deviceId = port.deviceId;
    return m_deviceId != 0;
}

// Posts a command without waiting for an answer, and drops it when no device is playing. Only
// forward and backward update the speed label here; callers that pause or resume set it
// themselves.
void CSearchMainDlg::SendPlaybackControl(PlaybackControlCode code, uint32_t value) {
    if (!FindDevice())
        return;
    std::vector<uint8_t> payload;
    PlaybackControlRequest{m_deviceId, code, value}.Encode(&payload);
    CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_PLAYBACK, 0, 0, BUS_MSG_PLAYBACK_CONTROL,
                                 payload);
    if (code == PLAYBACK_CTRL_FORWARD || code == PLAYBACK_CTRL_BACKWARD) {
        const std::string label = SpeedLabel(code, static_cast<int>(value));
        if (!label.empty())
            SetLabel(IDC_BAR_SPEED, label);
    }
}

// Returns 0 when no device is playing, when no answer comes and when the device itself reports 0,
// so callers treat these three cases alike.
uint32_t CSearchMainDlg::QueryTime() {
    if (!FindDevice())
        return 0;
    std::vector<uint8_t> payload;
    BusWord{m_deviceId}.Encode(&payload);
    uint32_t t = 0;
    if (!SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, payload, &t))
        return 0; // no answer counts as no time
    return t;
}

// The stop names the device and not a channel. The result is not passed back, so callers carry on
// either way.
void CSearchMainDlg::StopPort(const _display_port& port) {
    std::vector<uint8_t> payload;
    PlaybackStopRequest{port.deviceId}.Encode(&payload);
    SendBusRequest(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_STOP, payload, nullptr);
}

// Changes the looks, the enabled buttons and m_paused, but sends nothing; the caller has to send
// the matching command. Step can be used only while paused, so it is disabled here.
void CSearchMainDlg::ShowPlayingState() {
    m_paused = false;
    Skin(m_pause, 278, 277);
    Skin(m_step, 465, 465);
    m_step.EnableWindow(FALSE);
    Skin(m_backward, 283, 281);
    Skin(m_forward, 285, 284);
    Skin(m_previous, 287, 286);
    Skin(m_next, 289, 288);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_backward, &m_forward, &m_backwardMenu,
                                                &m_forwardMenu, &m_previous, &m_next, &m_slider})
        w->EnableWindow(TRUE);
}

// The mirror of ShowPlayingState: Step becomes usable, while speed, jump and slider are disabled
// because they act on running playback.
void CSearchMainDlg::ShowPausedState() {
    m_paused = true;
    Skin(m_pause, 237, 236);
    Skin(m_step, 280, 279);
    m_step.EnableWindow(TRUE);
    Skin(m_backward, 467, 467);
    Skin(m_forward, 466, 466);
    Skin(m_previous, 469, 469);
    Skin(m_next, 468, 468);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_backward, &m_forward, &m_backwardMenu,
                                                &m_forwardMenu, &m_previous, &m_next, &m_slider})
        w->EnableWindow(FALSE);
}

void CSearchMainDlg::OnPause() {
    // Tells OnShowWindow to send the pause state again when the bar is next shown, instead of just
    // assuming playback runs.
    m_pauseUsed = TRUE;
    if (!m_paused) {
        SendPlaybackControl(PLAYBACK_CTRL_PAUSE, 0);
        // Resuming plays at normal speed, so the next click on Forward or Backward has to begin at
        // the first level again.
        m_nextBackward = kBackwardLevelStart;
        m_nextForward = kForwardLevelStart;
        SetLabel(IDC_BAR_SPEED, "||");
        ShowPausedState();
        m_snapshot.ShowWindow(SW_HIDE);
        // With the timer stopped, no time is asked for during a pause and the slider stays where
        // it is.
        KillTimer(kTimeTimer);
        m_timeTimerRunning = false;
    } else {
        SendPlaybackControl(PLAYBACK_CTRL_RESUME, 0);
        SetLabel(IDC_BAR_SPEED, ">1X");
        ShowPlayingState();
        // The button comes back only if the last check of the playback time found one.
        if (m_snapshotAvailable)
            m_snapshot.ShowWindow(SW_SHOW);
        KillTimer(kTimeTimer);
        SetTimer(kTimeTimer, kTimeMs, nullptr);
        m_timeTimerRunning = true;
    }
}

// Sends the current state again without toggling it. Unlike OnPause it leaves the timer alone,
// since OnShowWindow starts that itself.
void CSearchMainDlg::ApplyPauseState() {
    if (m_paused) {
        SendPlaybackControl(PLAYBACK_CTRL_PAUSE, 0);
        SetLabel(IDC_BAR_SPEED, "||");
        ShowPausedState();
    } else {
        SendPlaybackControl(PLAYBACK_CTRL_RESUME, 0);
        SetLabel(IDC_BAR_SPEED, ">1X");
        ShowPlayingState();
    }
}

void CSearchMainDlg::OnStep() {
    SendPlaybackControl(PLAYBACK_CTRL_STEP, 0);
}

// m_nextForward holds the level the next click will send, so it is sent first and advanced
// afterwards. OnBackward keeps its own level in the same way.
void CSearchMainDlg::OnForward() {
    SendPlaybackControl(PLAYBACK_CTRL_FORWARD, static_cast<uint32_t>(m_nextForward));
    m_nextForward = NextSpeedLevel(PLAYBACK_CTRL_FORWARD, m_nextForward);
}

void CSearchMainDlg::OnBackward() {
    SendPlaybackControl(PLAYBACK_CTRL_BACKWARD, static_cast<uint32_t>(m_nextBackward));
    m_nextBackward = NextSpeedLevel(PLAYBACK_CTRL_BACKWARD, m_nextBackward);
}

// Opens the chosen submenu at the button's lower left corner. The picked entry comes back to this
// window as a command and is handled in OnCommand.
void CSearchMainDlg::SpeedMenu(int button, int popup) {
    CMenu menu;
    if (!menu.LoadMenu(454))
        return;
    CMenu* sub = menu.GetSubMenu(popup);
    CWnd* b = GetDlgItem(button);
    if (!sub || !b)
        return;
    CRect r;
    b->GetWindowRect(&r);
    sub->TrackPopupMenu(TPM_LEFTALIGN, r.left, r.bottom, this);
}

BOOL CSearchMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    SpeedMenuPick pick;
    // Menu commands carry an lParam of 0, while a control passes its window handle there. This
    // keeps a button whose id happens to match from being taken for a speed entry.
    if (lParam == 0 && SpeedMenuCommand(LOWORD(wParam), &pick)) {
        SendPlaybackControl(pick.code, static_cast<uint32_t>(pick.level));
        (pick.code == PLAYBACK_CTRL_FORWARD ? m_nextForward : m_nextBackward) = pick.nextLevel;
        // The matching button's level was moved to pick.nextLevel, so its next click goes on from
        // the menu choice. Returning TRUE ends the handling of the command.
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSearchMainDlg::OnHScroll(UINT code, UINT, CWnd* bar) {
    if (code != TB_ENDTRACK || bar != &m_slider)
        return; // one seek per release of the slider
    if (!FindDevice())
        return;
    // The slider position is relative to the window shown, so it needs m_windowStart to become a
    // time.
    const uint32_t wanted = SliderTime(m_windowStart, m_slider.GetPos());
    m_seekTarget = wanted;
    // A nonzero device type is a camera, as in Jump. The main window checks its target first, and
    // a result of 1 or -1 refuses the seek before anything is sent.
    if (CDeviceTreeManager::Instance()->GetDeviceType(m_deviceId) != 0) {
        PlaybackRangeCheck check{0, m_jumpReference, wanted};
        // SendMessage returns after the main window has handled the request, so check can live on
        // the stack and be read right below.
        if (CWnd* main = Main())
            main->SendMessage(WM_PLAYBACK_CHECK_RANGE, 0, reinterpret_cast<LPARAM>(&check));
        if (check.result == 1 || check.result == -1) {
            CMessageBoxDlg box(LangText(712), LangText(771), Main());
            box.DoModal();
            return;
        }
    }
    std::vector<uint8_t> payload;
    // Built here rather than through SendPlaybackControl, because the answer decides whether the
    // slider should wait for the seek.
    PlaybackControlRequest{m_deviceId, PLAYBACK_CTRL_SEEK, wanted}.Encode(&payload);
    uint32_t accepted = 0;
    // No answer counts as refused: the slider follows the time again.
    if (SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_CONTROL, payload, &accepted) &&
        accepted == 1)
        m_seekPending = true;
}

// Sets the window that slider positions are measured from, so it has to run before SliderPosition
// is called for a time outside the current window.
void CSearchMainDlg::ShowWindowOf(uint32_t t) {
    const PlaybackWindow w = PlaybackWindowOf(t);
    m_windowStart = w.start;
    m_windowEnd = w.end;
    SetLabel(IDC_BAR_WINDOW_START, w.startText);
    SetLabel(IDC_BAR_WINDOW_END, w.endText);
}

void CSearchMainDlg::MoveSlider(int position) {
    m_slider.SetPos(position);
}

void CSearchMainDlg::EndWithMessage(int textId) {
    // The timer has to stop before the box opens: a modal box keeps handling messages, and further
    // ticks could open more boxes on top of it.
    KillTimer(kTimeTimer);
    m_timeTimerRunning = false;
    CMessageBoxDlg box(LangText(712), LangText(textId), Main());
    box.DoModal();
    OnStop();
}

// One round of following playback. A time of 0 ends the round early and leaves the window labels
// and the slider untouched.
void CSearchMainDlg::OnTimeTick() {
    const uint32_t t = QueryTime();
    if (t == 0) {
        m_snapshotAvailable = false;
        m_snapshot.ShowWindow(SW_HIDE);
        // m_ticks carries the count of such rounds from tick to tick, so a single missing time
        // need not end playback.
        if (TickWithoutTime(&m_ticks) == BarTickEnd::NoTime)
            EndWithMessage(827);
        return;
    }
    if (!m_paused) {
        m_snapshot.ShowWindow(SW_SHOW);
        m_snapshotAvailable = true;
    }
    ShowWindowOf(t);
    // The first time seen after the bar was shown becomes the starting point for camera jumps and
    // for the range check of a seek.
    if (m_firstTick) {
        m_jumpReference = t;
        m_firstTick = false;
    }
    const int position = SliderPosition(m_windowStart, t);
    // While a seek is pending the slider stays where the user released it; otherwise it would
    // spring back to the old time until the device catches up. m_timeBeforeSeek is frozen
    // meanwhile, so SeekReached can compare the old time, the target and the current time.
    if (m_seekPending) {
        if (SeekReached(m_seekTarget, m_timeBeforeSeek, t)) {
            m_seekPending = false;
            MoveSlider(position);
        }
    } else {
        m_timeBeforeSeek = t;
        MoveSlider(position);
    }
    // The position is compared between ticks to notice a picture that stands still. The pause
    // state is passed along so that a pause can be told apart from the end.
    if (TickWithTime(&m_ticks, position, m_paused) == BarTickEnd::StillPicture)
        EndWithMessage(828);
}

void CSearchMainDlg::Jump(bool previous) {
    // The controls are locked until OnJumpTick sees the target or gives up. Each early return
    // below has to unlock them itself, because the jump timer isn't running yet.
    EnableControls(FALSE);
    m_jumpPrevious = previous;
    if (!FindDevice()) {
        EnableControls(TRUE);
        return;
    }
    const bool camera = CDeviceTreeManager::Instance()->GetDeviceType(m_deviceId) != 0;
    if (camera) {
        // No neighbour (reference 0, or the time comes back unchanged): nothing
        // stops, the controls come back.
        if (m_jumpReference <= 0) {
            EnableControls(TRUE);
            return;
        }
        // The main window writes the neighbour's time through this pointer. It is sent, not
        // posted, so the local variable is still valid and holds the result on the next line.
        int64_t target = m_jumpReference;
        if (CWnd* main = Main())
            main->SendMessage(WM_PLAYBACK_FIND_SEGMENT, FindSegmentCode(PlaybackSource, previous),
                              reinterpret_cast<LPARAM>(&target));
        if (target == m_jumpReference || target <= 0) {
            EnableControls(TRUE);
            return;
        }
        m_jumpTarget = static_cast<uint32_t>(target);
        // The next jump starts from the stretch just chosen, so repeated clicks move on one
        // stretch at a time.
        m_jumpReference = target;
        _display_port ports[128] = {};
        const int32_t count = LAYOUT_GetLayoutInfo(ports, 128);
        for (int32_t i = 0; i < count && i < 128; ++i)
            if (ports[i].source == 2) {
                // A camera jump doesn't seek: playback is stopped and then started afresh at the
                // target, so the stops have to come before the start request below.
                StopPort(ports[i]);
                if (CWnd* main = Main())
                    main->PostMessage(WM_PLAYBACK_FINISHED, 0, 0);
            }
        PlaybackStartRequest start;
        start.firstWindow = 0;
        start.start = m_jumpTarget;
        start.end = 0;
        start.deviceNodeId = m_deviceId;
        start.channels = {0};
        std::vector<uint8_t> payload;
        start.Encode(&payload);
        SendBusRequest(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_START, payload, nullptr);
    } else {
        // For a DVR the running playback is moved by a seek. The target is worked out from the
        // start of the window shown, not from m_jumpReference.
        m_jumpTarget = DvrJumpTarget(m_windowStart, previous);
        SendPlaybackControl(PLAYBACK_CTRL_SEEK, m_jumpTarget);
    }
    const uint32_t t = QueryTime();
    if (t != 0) {
        // Both ends belong to the window, so a time equal to m_windowStart or m_windowEnd keeps
        // the labels as they are.
        if (t < m_windowStart || t > m_windowEnd)
            ShowWindowOf(t);
        MoveSlider(SliderPosition(m_windowStart, t));
        SetLabel(IDC_BAR_SPEED, ">1X");
        m_nextBackward = kBackwardLevelStart;
        m_nextForward = kForwardLevelStart;
    }
    // The count restarts before the timer does, so a wait left over from an earlier jump can't
    // shorten this one.
    m_jumpTicks = 0;
    SetTimer(kJumpTimer, kJumpMs, nullptr);
}

void CSearchMainDlg::OnJumpTick() {
    const uint32_t t = QueryTime();
    // The wait is limited: after kJumpWaitTicks ticks that missed the target, the next tick ends
    // it and unlocks the controls even if the target was not reached.
    bool done = m_jumpTicks >= kJumpWaitTicks;
    if (!done) {
        const bool camera = CDeviceTreeManager::Instance()->GetDeviceType(m_deviceId) != 0;
        done = JumpReached(camera, m_jumpPrevious, m_jumpTarget, t);
        if (!done)
            ++m_jumpTicks;
    }
    if (done) {
        m_jumpTicks = 0;
        EnableControls(TRUE);
        KillTimer(kJumpTimer);
    }
}

void CSearchMainDlg::OnTimer(UINT_PTR id) {
    if (id == kTimeTimer)
        OnTimeTick();
    else if (id == kJumpTimer)
        OnJumpTick();
}

// Stop is not in this list, so the user can still end playback while a jump has the other controls
// locked.
void CSearchMainDlg::EnableControls(BOOL enable) {
    for (CWnd* w : std::initializer_list<CWnd*>{
             &m_pause, &m_step, &m_backward, &m_forward, &m_previous, &m_next, &m_fullScreen,
             &m_snapshot, &m_split, &m_backwardMenu, &m_forwardMenu, &m_slider})
        w->EnableWindow(enable);
    Skin(m_previous, 287, 286);
}

// Looks for the playing port in the layout instead of using m_deviceId. If nothing plays, no stop
// is sent, but the main window is still asked to return to the search panel.
void CSearchMainDlg::OnStop() {
    _display_port port{};
    if (FirstPlaybackPort(&port)) {
        StopPort(port);
        if (CWnd* main = Main())
            main->PostMessage(WM_PLAYBACK_FINISHED, 0, 0);
        m_nextBackward = kBackwardLevelStart;
        m_nextForward = kForwardLevelStart;
        SetLabel(IDC_BAR_SPEED, ">1X");
        ShowPlayingState();
    }
    m_snapshot.ShowWindow(SW_SHOW);
    m_snapshotAvailable = true;
    if (CWnd* main = Main())
        main->PostMessage(WM_RETURN_TO_SEARCH_PANEL, 0, 0);
}

void CSearchMainDlg::OnFullScreen() {
    m_snapshot.ShowWindow(SW_HIDE);
    if (CWnd* main = Main())
        main->PostMessage(WM_COMMAND, ID_FULL_SCREEN, reinterpret_cast<LPARAM>(m_hWnd));
}

void CSearchMainDlg::OnSplitPopup() {
    if (m_division.IsWindowVisible()) {
        m_division.ShowWindow(SW_HIDE);
        return;
    }
    CRect bar, popup;
    GetWindowRect(&bar);
    m_division.GetWindowRect(&popup);
    // Screen coordinates: the popup ends 2 pixels above the bar and 2 pixels inside its right
    // edge. With bar.right 1000, bar.top 700 and a popup of 200 by 150, it goes to 798, 548.
    m_division.SetWindowPos(nullptr, bar.right - popup.Width() - 2, bar.top - popup.Height() - 2, 0,
                            0, SWP_NOSIZE | SWP_NOZORDER);
    m_division.ShowWindow(SW_SHOW);
}

// Saves a picture of the selected window, shows it in its folder and logs it. Failures after the
// port check return without a log entry, and an incomplete file is not recorded in m_lastSnapshot.
void CSearchMainDlg::OnCapture() {
    if (!RequireUserRight(RIGHT_REPLAY_SNAP))
        return;
    _display_port ports[128] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, 128);
    const int32_t selected = CSelectedWindow::Instance().GetIndex();
    const _display_port* port = nullptr;
    for (int32_t i = 0; i < count && i < 128; ++i)
        if (ports[i].index == selected)
            port = &ports[i];
    // The selected window may be empty or not in the layout at all; both get the same message.
    if (!port || port->source == 0) {
        CMessageBoxDlg box(LangText(712), LangText(773), Main());
        box.DoModal();
        return;
    }
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    if (tree->GetDeviceStatus(port->deviceId) == 0)
        return;
    const std::string folder = m_pictureFolder ? m_pictureFolder() : std::string();
    DeviceRecord device;
    tree->GetDeviceInfo(port->deviceId, &device);
    // Room for the BMP of the stream's own picture size, whatever it is.
    uint32_t capacity = kSnapshotBytes;
    BITMAPINFOHEADER format{};
    if (DECODE_GetDecVideoFormat(static_cast<int32_t>(port->deviceId), port->channel, port->source,
                                 &format) == 1 &&
        format.biWidth > 0 && format.biHeight > 0) {
        // BMP rows are padded to a multiple of 4 bytes. A width of 1366 needs 4098 bytes, and
        // (1366 * 24 + 31) / 32 * 4 gives 4100.
        const uint64_t row = (static_cast<uint64_t>(format.biWidth) * 24 + 31) / 32 * 4;
        // 54 bytes are the two BMP headers; 1366 by 768 therefore needs 54 + 4100 * 768 = 3148854.
        // The sum is done in 64 bits and capped, so a huge size can't wrap to a small buffer.
        capacity = static_cast<uint32_t>(
            std::min<uint64_t>(54 + row * static_cast<uint64_t>(format.biHeight), 0x7FFFFFFF));
    }
    auto buffer = std::make_unique<uint8_t[]>(capacity);
    uint32_t size = 0;
    if (DECODE_CapturePictureJPEG(size, static_cast<int32_t>(port->deviceId), port->channel,
                                  buffer.get(), capacity) == 0) {
        if (CWnd* main = Main())
            main->PostMessage(WM_CAPTURE_NOT_PLAYING, 0, 0);
        return;
    }
    // size comes from the decoder and sets how much fwrite reads, so it must not exceed the
    // buffer.
    if (size == 0 || size > capacity)
        return;
    const std::string path =
        BarSnapshotPath(folder, DeviceNameOf(device), port->channel, LocalNow());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(buffer.get(), 1, size, file) == size;
    // fclose is tested first so that the file is closed even after a short write. Its result
    // matters too, because buffered data may fail to reach the disk only at that point.
    if (std::fclose(file) != 0 || !written)
        return;
    m_lastSnapshot = path;
    platform::ui::ShellShowInFolder(path);
    ChannelRecord channels[256] = {};
    const int channelCount = tree->GetDeviceChannels(port->deviceId, channels);
    // The channel is used as an index, so it is checked against the number of channels returned;
    // beyond that the log shows an empty name.
    const std::string channelName =
        port->channel < channelCount ? std::string(channels[port->channel].Name()) : std::string();
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REPLAY_SNAP,
                      LangText(903) + "[" + DeviceNameOf(device) + "] " + LangText(583) + "[" +
                          channelName + "]: " + LangText(881));
}

void CSearchMainDlg::ShowPlaybackControls(BOOL show) {
    for (CWnd* w : std::initializer_list<CWnd*>{&m_step, &m_backward, &m_forward, &m_backwardMenu,
                                                &m_forwardMenu})
        if (w->GetSafeHwnd())
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_snapshot.GetSafeHwnd())
        m_snapshot.ShowWindow(SW_SHOW);
    m_snapshotAvailable = true;
}

// Returns the speed label and both levels to their start without sending a command. The levels are
// reset even before the window exists.
void CSearchMainDlg::Reset() {
    if (GetSafeHwnd())
        SetLabel(IDC_BAR_SPEED, ">1X");
    m_nextBackward = kBackwardLevelStart;
    m_nextForward = kForwardLevelStart;
}

void CSearchMainDlg::UpdatePageLabel(_display_port topLeft) {
    if (GetSafeHwnd())
        SetLabel(IDC_BAR_PAGE, PageLabelText(PageLabelOf(GetSplitMode(), topLeft.index)));
}

// Hiding ends the work that was in progress and showing starts it afresh, so nothing is polled
// while the bar is out of sight.
void CSearchMainDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (!show) {
        m_firstTick = false;
        m_jumpTarget = 0;
        KillTimer(kJumpTimer);
        // A jump may have been waiting with the controls locked. Its timer has just been stopped,
        // so nothing else would unlock them.
        EnableControls(TRUE);
        if (m_division.GetSafeHwnd())
            m_division.ShowWindow(SW_HIDE);
        KillTimer(kTimeTimer);
        m_timeTimerRunning = false;
        return;
    }
    m_ticks.count = 0;
    // Another device may be playing since the bar was last shown, so the kept id is dropped.
    // Without a playing device the timer isn't started.
    m_deviceId = 0;
    if (!FindDevice())
        return;
    const uint32_t t = QueryTime();
    if (t != 0) {
        m_snapshotAvailable = true;
        ShowWindowOf(t);
        const int position = SliderPosition(m_windowStart, t);
        MoveSlider(position);
        // Gives the standstill check a position to compare the first tick with.
        m_ticks.lastPosition = position;
        if (!m_pauseUsed)
            ShowPlayingState();
        else
            ApplyPauseState();
    } else {
        m_snapshotAvailable = false;
    }
    // Makes the next tick with a time set m_jumpReference. The timer starts even if no time came
    // now, since one may arrive later.
    m_firstTick = true;
    SetTimer(kTimeTimer, kTimeMs, nullptr);
    m_timeTimerRunning = true;
}

// Stops playback that is still running when the bar goes away, before the base class handles the
// message.
void CSearchMainDlg::OnDestroy() {
    _display_port port{};
    if (FirstPlaybackPort(&port))
        StopPort(port);
    KillTimer(kTimeTimer);
    CDialog::OnDestroy();
}

void CSearchMainDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c, full, slider;
    GetClientRect(&c);
    m_fullScreen.GetWindowRect(&full);
    ScreenToClient(&full);
    const int y = full.top;
    // The right-hand group is laid out from 180 pixels before the right edge. With c.right 794 and
    // buttons 24 wide, full screen goes to 614, snapshot to 647, split to 680 and the end label to
    // 726.
    int x = c.right - 180;
    m_fullScreen.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    x += full.Width() + 9;
    m_snapshot.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect r;
    m_snapshot.GetWindowRect(&r);
    x += r.Width() + 9;
    m_split.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_split.GetWindowRect(&r);
    x += r.Width() + 22;
    if (CWnd* end = GetDlgItem(IDC_BAR_WINDOW_END)) {
        CRect e;
        end->GetWindowRect(&e);
        ScreenToClient(&e);
        end->SetWindowPos(nullptr, x, e.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    m_slider.GetWindowRect(&slider);
    ScreenToClient(&slider);
    m_slider.MoveWindow(slider.left, slider.top, c.Width(), slider.Height());
    // The popup is placed in screen coordinates beside the bar, so an open one has to be moved
    // along with it.
    if (m_division.GetSafeHwnd() && m_division.IsWindowVisible()) {
        CRect bar, popup;
        GetWindowRect(&bar);
        m_division.GetWindowRect(&popup);
        m_division.SetWindowPos(nullptr, bar.right - popup.Width() - 2,
                                bar.top - popup.Height() - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void CSearchMainDlg::OnPaint() {
    PaintPanelStrip(this, 0);
}

CBrush* CSearchMainDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (dc && (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_SCROLLBAR)) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        // Labels get a hollow brush so that the strip shows through. Old text is therefore not
        // erased behind new text, which is why SetLabel hides and shows the label.
        return kind == CTLCOLOR_STATIC ? CBrush::Hollow() : &m_brush;
    }
    return &m_brush;
}
