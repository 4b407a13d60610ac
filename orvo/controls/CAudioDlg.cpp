/*
 * Turns the slider and the Mute box into AudioControl messages. The current mode selects the
 * message and mailbox, the mute flag and the kept volume, so one pair of controls serves three
 * sources. SetMode and the control handlers meet in SendVolume and ApplyMute, which both post
 * through PostToWorker. Each mode's mute flag lives as long as the pop-up object and survives a
 * switch to another mode.
 */
#include "CAudioDlg.h"

#include <vector>

#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CMessageBus.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCAudioDlgTemplate =
    Dialog(CAudioDlg::IDD, 86, 37, WS_POPUP | WS_SYSMENU,
           {Slider(IDC_AUDIO_SLIDER, 1, 7, 80, 12, TBS_BOTH | TBS_NOTICKS),
            Check(IDC_AUDIO_MUTE, 9, 21, 52, 13, BS_AUTOCHECKBOX, TextId(336))});
const DialogRegistrar kCAudioDlgRegistration(kCAudioDlgTemplate);

struct AudioRoute {
    uint32_t message;
    uint32_t mailbox;
};
// Live and talk share a mailbox and are told apart by the message alone. The default branch serves
// live.
AudioRoute RouteOf(int mode) {
    switch (mode) {
    case CAudioDlg::kTalk:
        return {BUS_MSG_TALK_AUDIO, BUS_BOX_LIVE};
    case CAudioDlg::kPlayback:
        return {BUS_MSG_PLAYBACK_AUDIO, BUS_BOX_PLAYBACK};
    default:
        return {BUS_MSG_LIVE_AUDIO, BUS_BOX_LIVE};
    }
}
// Relies on the modes being consecutive. The constructor replaces an invalid mode with live and
// SetMode ignores one, so m_mode stays valid and MutedFlag(m_mode) is not null where ApplyMute
// dereferences it.
bool ValidMode(int mode) {
    return mode >= CAudioDlg::kLive && mode <= CAudioDlg::kPlayback;
}
} // namespace

BEGIN_MESSAGE_MAP(CAudioDlg, CDialog)
ON_WM_CTLCOLOR()
ON_WM_ACTIVATE()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_AUDIO_MUTE, &CAudioDlg::OnMuteClicked)
END_MESSAGE_MAP()

CAudioDlg::CAudioDlg(CWnd* parent, int mode, AudioVolumes& volumes, CMessageBus* bus)
    : CDialog(IDD, parent), m_font(std::make_unique<CFont>()), m_bus(bus),
      m_mode(ValidMode(mode) ? mode : kLive), m_volumes(volumes) {}

// The window is destroyed here, while the slider, box, font and brush members still exist; they
// are gone by the time the base destructor runs.
CAudioDlg::~CAudioDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CAudioDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AUDIO_SLIDER, m_slider);
    DDX_Control(dx, IDC_AUDIO_MUTE, m_mute);
}

BOOL CAudioDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bkBrush.CreateSolidBrush(kBackground);
    // A bus given to the constructor wins. Without one the pointer stays null until this point,
    // and PostToWorker drops what is sent before.
    if (!m_bus)
        m_bus = &CMessageBus::Instance();
    m_slider.SetPos(100);
    m_font->CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                       "Arial");
    for (CWnd* child : Children())
        child->SetFont(m_font.get());
    m_mute.SetWindowText(CLangTable::Instance()->GetText(336));
    return TRUE;
}

BOOL* CAudioDlg::MutedFlag(int mode) {
    switch (mode) {
    case kLive:
        return &m_liveMuted;
    case kTalk:
        return &m_talkMuted;
    case kPlayback:
        return &m_playbackMuted;
    default:
        return nullptr;
    }
}

BOOL CAudioDlg::IsMuted(int mode) const {
    return mode == kLive       ? m_liveMuted
           : mode == kTalk     ? m_talkMuted
           : mode == kPlayback ? m_playbackMuted
                               : FALSE;
}

void CAudioDlg::SetMode(int mode, int volume) {
    if (!ValidMode(mode))
        return;
    // The mode is taken first: what follows is sent to and kept for the new mode,
    // not for the one shown before.
    m_mode = mode;
    m_slider.EnableWindow(TRUE);
    m_slider.SetPos(volume);
    // A muted mode posts only the mute and leaves its kept volume alone. An unmuted one posts only
    // the volume, which SendVolume also stores.
    if (*MutedFlag(mode)) {
        m_mute.SetCheck(BST_CHECKED);
        ApplyMute();
    } else {
        m_mute.SetCheck(BST_UNCHECKED);
        SendVolume();
    }
}

// flags says which value counts; callers pass 0 for the other one.
void CAudioDlg::PostToWorker(uint32_t flags, uint32_t volume, uint32_t mute) {
    if (!m_bus)
        return;
    AudioControl msg;
    msg.flags = flags;
    msg.volume = volume;
    msg.mute = mute;
    std::vector<uint8_t> payload;
    msg.Encode(&payload);
    const AudioRoute route = RouteOf(m_mode);
    m_bus->Post(BUS_BOX_GUI, route.mailbox, 0, 0, route.message, payload);
}

// With the slider at 40 in talk mode, this posts 40 to the live mailbox and sets the talk volume
// to 40. The volume is kept even if there is no bus to post on.
void CAudioDlg::SendVolume() {
    const int v = m_slider.GetPos();
    PostToWorker(AudioControl::kVolume, static_cast<uint32_t>(v), 0);
    if (int* kept = m_volumes.ForMode(m_mode))
        *kept = v;
}

// An auto check box has already toggled when its click arrives, so GetCheck gives the new state.
// The slider is disabled while muted, and unmuting posts mute 0 without a volume.
void CAudioDlg::ApplyMute() {
    const bool muted = m_mute.GetCheck() == BST_CHECKED;
    *MutedFlag(m_mode) = muted ? TRUE : FALSE;
    m_slider.EnableWindow(muted ? FALSE : TRUE);
    PostToWorker(AudioControl::kMute, 0, muted ? 1 : 0);
}

void CAudioDlg::OnMuteClicked() {
    ApplyMute();
}

void CAudioDlg::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    if (bar == &m_slider)
        SendVolume();
    CDialog::OnHScroll(code, pos, bar);
}

void CAudioDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CDialog::OnActivate(state, other, minimized);
    // Hiding instead of destroying keeps the controls and mute flags for the next showing.
    if (state == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

CBrush* CAudioDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_bkBrush;
    // As in Win32, a check box asks for its colours as a static control, so this branch colours
    // the Mute label. The returned brush is a member because it must outlive the call.
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kTextColor);
        return &m_bkBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
