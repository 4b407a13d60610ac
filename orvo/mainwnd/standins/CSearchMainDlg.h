#pragma once
/**
 * CSearchMainDlg (template 269): stand-in for the playback bar. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include <fennick/Fennick.h>

#include <cstdint>

class CSearchMainDlg : public CStandInPanel {
public:
    enum { IDD = 269 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchMainDlg(CWnd* parent = nullptr);
    /** Back to no playback: speed label and speed state. */
    void Reset() { ++m_resets; }
    int ResetCount() const { return m_resets; }
    /** The split code the split buttons show as current (four windows at first). */
    uint32_t GetSplitMode() const { return m_splitMode; }
    void SetSplitMode(uint32_t splitMode) { m_splitMode = splitMode; }
    /** Shows or hides the speed, step and pause controls. */
    void ShowPlaybackControls(int show) { m_controlsShown = show; }
    int PlaybackControlsShown() const { return m_controlsShown; }
    /** Written by the main window: 1 event playback, 0 file playback. */
    uint32_t PlaybackSource = 0;
    /** The page label from the top-left window's port record. */
    void UpdatePageLabel(_display_port topLeft) { m_topLeft = topLeft.index; }
    int TopLeftWindow() const { return m_topLeft; }

private:
    int m_topLeft = 0;
    int m_resets = 0;
    int m_controlsShown = 1;
    uint32_t m_splitMode = 0x20000;
};
