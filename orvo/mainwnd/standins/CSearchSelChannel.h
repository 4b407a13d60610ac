#pragma once
/**
 * CSearchSelChannel (template 436): stand-in for the channel tree of the playback views. An empty
 * page that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CSearchSelChannel : public CStandInPanel {
public:
    enum { IDD = 436 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchSelChannel(CWnd* parent = nullptr);
    /** The window's growth in height since start-up. */
    void Resize(int growthHeight) { Relayout(0, growthHeight); }
    void LoadTree() {}
    /** The device node id selected in the tree; 0 for none. */
    uint32_t GetSelectedDevice() const { return m_selectedDevice; }
    /** Stores the ids of the checked channels, at most max, in tree order; their number. */
    int GetCheckedChannels(uint32_t* ids, int max) const {
        const int n = std::min(max, static_cast<int>(m_checked.size()));
        std::copy_n(m_checked.begin(), n, ids);
        return n;
    }
    /** Stand-in only: what the operator ticked and selected. */
    void SetCheckedChannels(std::vector<uint32_t> ids) { m_checked = std::move(ids); }
    void SelectDevice(uint32_t deviceNodeId) { m_selectedDevice = deviceNodeId; }
    /** The tree's full-screen flag (the main window's full screen during a playback). */
    void SetFullScreen(int on) { m_fullScreen = on; }

private:
    int m_fullScreen = 0;
    uint32_t m_selectedDevice = 0;
    std::vector<uint32_t> m_checked;
};
