#pragma once
/**
 * CAudioDlg: the volume pop-up of one audio source (mode 0 live preview, 1
 * voice talk, 2 playback): a slider and a Mute box. Every change is posted on
 * the message bus to the worker that plays that audio (live and talk to the
 * live worker's mailbox 7, playback to mailbox 3); the slider position is kept
 * as the mode's volume in the owner's AudioVolumes. The pop-up hides itself as
 * soon as it loses activation; the owner shows it. GUI thread only.
 */
#include <memory>

#include "AudioVolumes.h"
#include "CMySliderCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

class CMessageBus;

constexpr int IDC_AUDIO_SLIDER = 1058, IDC_AUDIO_MUTE = 1060;

class CAudioDlg : public CDialog {
public:
    enum { IDD = 272 };
    enum Mode { kLive = 0, kTalk = 1, kPlayback = 2 };
    static constexpr COLORREF kBackground = RGB(0xB4, 0xB4, 0xB4);
    static constexpr COLORREF kTextColor = RGB(0x37, 0x37, 0x37);

    /**
     * mode: the source addressed until the first SetMode (the main window passes
     * 0, the playback view 2). volumes: the owner's, which must outlive the
     * pop-up. bus: null for the program's bus.
     */
    CAudioDlg(CWnd* parent, int mode, AudioVolumes& volumes, CMessageBus* bus = nullptr);
    ~CAudioDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /**
     * Switches to a mode (0 to 2; another value changes nothing) and shows volume
     * on the slider: a muted mode shows the box checked and sends mute on, an
     * unmuted one sends the volume.
     */
    void SetMode(int mode, int volume);
    int GetMode() const { return m_mode; }
    BOOL IsMuted(int mode) const;
    CMySliderCtrl& Slider() { return m_slider; }
    CButton& MuteBox() { return m_mute; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnMuteClicked();
    /** Sends the slider position as the current mode's volume and keeps it. */
    void SendVolume();
    /** Applies the Mute box to the current mode: its flag, the slider, the message. */
    void ApplyMute();
    void PostToWorker(uint32_t flags, uint32_t volume, uint32_t mute);
    BOOL* MutedFlag(int mode);

    CBrush m_bkBrush;
    std::unique_ptr<CFont> m_font;
    CMessageBus* m_bus;
    CMySliderCtrl m_slider;
    CButton m_mute;
    int m_mode;
    BOOL m_playbackMuted = FALSE, m_liveMuted = FALSE, m_talkMuted = FALSE;
    AudioVolumes& m_volumes;
};
