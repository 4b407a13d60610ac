#pragma once
/**
 * CMysheet (template 664): stand-in for the live view's side panel with the
 * device and group pages. An empty page that answers the main window's calls
 * (see CStandInPanel). Its count of locally recording channels is one
 * process-wide number that tests set (SetRecordingCount) and the live bar's
 * record-all stand-in clears, as the real record-all stops every recording.
 */
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CStandInPanel.h"

class CMysheet : public CStandInPanel {
public:
    enum { IDD = 664 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CMysheet(CWnd* parent = nullptr);

    /** The video area's screen rectangle (the drop target of the trees). */
    void SetVideoAreaRect(const CRect& rect) { m_videoArea = rect; }
    CRect VideoAreaRect() const { return m_videoArea; }
    /** Reloads both trees after a change made in device management. */
    void RefreshTrees() { ++m_refreshes; }
    int RefreshCount() const { return m_refreshes; }
    /** Number of channels that record locally on the active page. */
    int IsAnyRecording() const { return RecordingCount(); }
    BOOL IsWindowRecording(int window) const { return m_recordingWindows.count(window) != 0; }
    void SetWindowRecording(int window, bool on) {
        if (on)
            m_recordingWindows.insert(window);
        else
            m_recordingWindows.erase(window);
    }
    /** Whether the page shows an item in that window (bound and not cleared since). */
    BOOL IsWindowOpen(int window) const { return m_open.count(window) != 0; }
    void ClearWindow(int window) {
        m_cleared.push_back(window);
        m_open.erase(window);
        m_recordingWindows.erase(window);
    }
    void BindWindow(int window, uint32_t channelId) {
        m_bound.push_back({window, channelId});
        m_open[window] = channelId;
    }
    /** The windows cleared and bound so far, in order. */
    const std::vector<int>& ClearedWindows() const { return m_cleared; }
    const std::vector<std::pair<int, uint32_t>>& BoundWindows() const { return m_bound; }

    /** A channel's tree state (0 to 3; 1 recording): the recording count and the
     *  recording mark of the windows bound to the channel follow the marks set and
     *  cleared. */
    void SetChannelState(uint32_t channelId, int state);
    const std::vector<std::pair<uint32_t, int>>& ChannelStates() const { return m_states; }
    /** The side panel's entries of two windows change places (a window drag). */
    void SwapWindows(int a, int b);
    const std::vector<std::pair<int, int>>& Swaps() const { return m_swaps; }
    /** Ends a running voice talk (the device page's stop-talk). */
    void StopTalk() { ++m_talkStops; }
    int TalkStops() const { return m_talkStops; }
    void SetAudioWindow(int window) { m_audioWindow = window; }
    int AudioWindow() const { return m_audioWindow; }
    void SetFullScreen(int on) { m_fullScreen = on; }
    int FullScreen() const { return m_fullScreen; }
    /** Whether an open channel lies below a tree node or in a group. */
    BOOL IsNodePreviewed(uint32_t) const { return FALSE; }
    BOOL IsGroupPreviewed(uint32_t) const { return FALSE; }

    static void SetRecordingCount(int count);
    static int RecordingCount();

private:
    std::set<int> m_recordingWindows;
    std::map<int, uint32_t> m_open; ///< window -> channel id
    std::vector<int> m_cleared;
    std::vector<std::pair<int, uint32_t>> m_bound;
    std::vector<std::pair<uint32_t, int>> m_states;
    std::vector<std::pair<int, int>> m_swaps;
    CRect m_videoArea;
    int m_refreshes = 0;
    int m_audioWindow = -1;
    int m_fullScreen = 0;
    int m_talkStops = 0;
};
