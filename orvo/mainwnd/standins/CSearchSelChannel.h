#pragma once
/**
 * CSearchSelChannel (template 436): stand-in for the channel tree of the playback views. An empty
 * page that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include <cstdint>

class CSearchSelChannel : public CStandInPanel {
public:
    enum { IDD = 436 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchSelChannel(CWnd* parent = nullptr);
    /** The window's growth in height since start-up. */
    void Resize(int growthHeight) { Relayout(0, growthHeight); }
    void LoadTree() {}
    /** The device node id selected in the tree; 0 for none. */
    uint32_t GetSelectedDevice() const { return 0; }
    /** The tree's full-screen flag (the main window's full screen during a playback). */
    void SetFullScreen(int on) { m_fullScreen = on; }

private:
    int m_fullScreen = 0;
};
