#pragma once
/**
 * The main window's pop-ups of the skinned controls: the audio pop-up
 * (AudioPopup, template 272) and the pool of twelve alarm tips
 * (AlarmTipPool, template 739). This is the one place where the main window
 * makes and destroys them.
 *
 * The audio pop-up is made once, hidden, in the main window's live mode (0)
 * over the application's stored volumes, and kept for the window's life; the
 * main window shows and places it with its audio button and sets its mode
 * on WM_SHOW_AUDIO_PANEL. Each alarm tip is a top-level (desktop-parented)
 * top-most tool window made hidden at its place in the pool; a tip whose owner
 * is below 0 is free. GUI thread only.
 */
#include <map>
#include <memory>

#include "orvo/controls/AudioVolumes.h"
#include "platform/ui/CWnd.h"

class CAudioDlg;
class CAlarmTipDlg;
class CMessageBus;

class MainPopups {
public:
    static constexpr int kAlarmTipCount = 12;

    MainPopups();
    ~MainPopups();
    MainPopups(const MainPopups&) = delete;
    MainPopups& operator=(const MainPopups&) = delete;

    /**
     * Creates the hidden audio pop-up above the audio button (x = its left + 122,
     * y = its top - the pop-up's height - 2, screen coordinates), in live mode,
     * keeping its volumes in `volumes` (which must outlive the pop-up). bus: null
     * for the program's bus. A second call changes nothing.
     */
    void CreateAudioPopup(CWnd* owner, CWnd* audioButton, AudioVolumes& volumes,
                          CMessageBus* bus = nullptr);
    /** Creates tip key, hidden, at place (screen coordinates). */
    void CreateAlarmTip(int key, const CRect& place);
    /** Destroys the pop-up and every tip. */
    void DestroyAll();

    /** The audio pop-up; null before CreateAudioPopup and after DestroyAll. */
    CAudioDlg* AudioPopup() const { return m_audio.get(); }
    /** The tip of a key; null when there is none. */
    CAlarmTipDlg* AlarmTip(int key) const;
    /** The tip whose owner is the device, else the first free one in key order, else null. */
    CAlarmTipDlg* FindAlarmTip(int deviceNodeId) const;
    /** The place each tip was given, by key. */
    const std::map<int, CRect>& AlarmTipPlaces() const { return m_tipPlaces; }
    int AlarmTipCount() const { return static_cast<int>(m_tips.size()); }

private:
    std::unique_ptr<CAudioDlg> m_audio;
    std::map<int, std::unique_ptr<CAlarmTipDlg>> m_tips;
    std::map<int, CRect> m_tipPlaces;
};
