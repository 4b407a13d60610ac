#pragma once
/**
 * CSearchMainDlg (template 269): the control bar of remote playback, a popup
 * owned by the main window below the video area. Pause and resume, one frame,
 * the speed cycles and menus, the seek slider over a 30-minute window, the
 * jumps (30 minutes on a DVR, to the neighbouring file or event on a camera),
 * the snapshot, full screen, the split popup (CDivisionDlg) and Stop. Every
 * request goes to the playback worker (mailbox 3); a request that gets no
 * answer counts as no time (OSD time), refused (seek) or nothing (stop).
 *
 * The playback device is that of the first grid port bound to a playback
 * stream (source 2). Timer 1 (1000 ms) follows the playback time and ends the
 * playback after 4 ticks without a time (text 827) or 22 ticks with a still
 * picture while playing (828); timer 2 (500 ms) waits for a jump to take
 * effect, at most 10 ticks. GUI thread; the waits block it until the worker
 * answers.
 */
#include <cstdint>
#include <string>

#include "CDivisionDlg.h"
#include "PlaybackBarRules.h"
#include "PlaybackRecords.h"
#include "orvo/controls/CMySliderCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

#include <fennick/Fennick.h>

#include <functional>

constexpr int IDC_BAR_STOP = 1061, IDC_BAR_PAUSE = 1062, IDC_BAR_STEP = 1063,
              IDC_BAR_BACKWARD = 1064, IDC_BAR_FORWARD = 1065, IDC_BAR_PREVIOUS = 1066,
              IDC_BAR_NEXT = 1067, IDC_BAR_FULL_SCREEN = 1068, IDC_BAR_SNAPSHOT = 1069,
              IDC_BAR_SPLIT = 1070, IDC_BAR_BACKWARD_MENU = 1496, IDC_BAR_FORWARD_MENU = 1497,
              IDC_BAR_SLIDER = 1474, IDC_BAR_WINDOW_START = 1476, IDC_BAR_WINDOW_END = 1475,
              IDC_BAR_SPEED = 1509, IDC_BAR_PAGE = 1643;

class CSearchMainDlg : public CDialog {
public:
    enum { IDD = 269 };
    static constexpr UINT kTimeTimer = 1, kJumpTimer = 2;
    static constexpr UINT kTimeMs = 1000, kJumpMs = 500;

    explicit CSearchMainDlg(CWnd* parent = nullptr);
    ~CSearchMainDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    /** Shows (1, a DVR) or hides (0, a camera) step and speed buttons; the snapshot shows. */
    void ShowPlaybackControls(BOOL show);
    /** Speed label ">1X", next levels 9 and 7; the pause state stays. */
    void Reset();
    uint32_t GetSplitMode() const { return m_division.GetSplitMode(); }
    void SetSplitMode(uint32_t code) { m_division.SetSplitMode(code); }
    void Relayout(int cx, int cy);
    void Relayout(CSize) { Relayout(0, 0); }
    void UpdatePageLabel(_display_port topLeft);
    /** The picture folder of the snapshots (the application's, ending in "/"). */
    void SetPictureFolder(std::function<std::string()> folder) {
        m_pictureFolder = std::move(folder);
    }

    /** 0: the playback came from the file list, 1: from the event list (the jump list). */
    int PlaybackSource = 0;

    // Read by tests and the screens.
    bool Paused() const { return m_paused; }
    CString LabelText(int id) const;
    int SliderPos() const { return m_slider.GetPos(); }
    int64_t WindowStart() const { return m_windowStart; }
    int64_t JumpReference() const { return m_jumpReference; }
    CDivisionDlg& Division() { return m_division; }
    /** The file the last snapshot went to ("" before the first). */
    const std::string& LastSnapshot() const { return m_lastSnapshot; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnStop();
    void OnPause();
    void OnStep();
    void OnBackward();
    void OnForward();
    void OnPrevious() { Jump(true); }
    void OnNext() { Jump(false); }
    void OnFullScreen();
    void OnCapture();
    void OnSplitPopup();
    void OnBackwardMenu() { SpeedMenu(IDC_BAR_BACKWARD_MENU, 0); }
    void OnForwardMenu() { SpeedMenu(IDC_BAR_FORWARD_MENU, 1); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    bool FindDevice();
    /** The first port bound to a playback stream; false when there is none. */
    static bool FirstPlaybackPort(_display_port* out);
    void SendPlaybackControl(PlaybackControlCode code, uint32_t value);
    /** The OSD time; 0 when there is none or no answer came. */
    uint32_t QueryTime();
    void StopPort(const _display_port& port);
    void ApplyPauseState();
    void ShowPlayingState();
    void ShowPausedState();
    void EnableControls(BOOL enable);
    void SetLabel(int id, const std::string& text);
    void ShowWindowOf(uint32_t t);
    void MoveSlider(int position);
    void Jump(bool previous);
    void SpeedMenu(int button, int popup);
    void EndWithMessage(int textId);
    void OnTimeTick();
    void OnJumpTick();
    CWnd* Main() const { return GetParent(); }

    BOOL m_pauseUsed = FALSE;
    bool m_paused = false;
    int m_nextBackward = kBackwardLevelStart, m_nextForward = kForwardLevelStart;
    CBrush m_brush;
    CDivisionDlg m_division;
    CButtonST m_stop, m_pause, m_step, m_backward, m_forward, m_previous, m_next, m_fullScreen,
        m_snapshot, m_split, m_backwardMenu, m_forwardMenu;
    CMySliderCtrl m_slider;
    uint32_t m_deviceId = 0;
    int64_t m_windowStart = 0, m_windowEnd = 0;
    BarTickCounter m_ticks;
    bool m_seekPending = false;
    bool m_firstTick = false;
    uint32_t m_seekTarget = 0, m_timeBeforeSeek = 0;
    int64_t m_jumpReference = 0;
    bool m_jumpPrevious = false;
    uint32_t m_jumpTarget = 0;
    int m_jumpTicks = 0;
    bool m_snapshotAvailable = true;
    bool m_timeTimerRunning = false;
    std::function<std::string()> m_pictureFolder;
    std::string m_lastSnapshot;
};
