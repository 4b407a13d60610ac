#pragma once
/**
 * CListPage (template 147): the side panel's device tree page. Areas, their
 * devices and each device's channels from the engine's device tree, with
 * icons for their state (TreeIcon), the hidden recording mark, the video
 * window each shown channel sits in, and a 2-s poll of the devices' status
 * that stops the recordings of a device that dropped, shows "Network Break"
 * on its windows and restarts the recordings when it returns.
 *
 * Commands (context menu of menu 437, double click, drag and drop; in
 * CListPage_Commands.cpp) open and close channels and devices, switch
 * streams, record, talk and arm; each waits for the live worker's answer
 * before it changes the tree. GUI thread only.
 */
#include <cstdint>
#include <vector>

#include "CSidePage.h"

constexpr int IDC_LIST_TREE = 1012;

/** The image index of an item of the device tree page. */
enum TreeIcon : int {
    TREE_ICON_AREA = 0,
    TREE_ICON_DEVICE_OFFLINE = 1,
    TREE_ICON_DEVICE_ONLINE = 2,
    TREE_ICON_CHANNEL = 3,
    TREE_ICON_CHANNEL_SHOWN = 4,
    TREE_ICON_CHANNEL_RECORDING = 5,
    TREE_ICON_DEVICE_TALK = 6,
};

struct TreeNodeEntry;
struct LiveRecordRequest;

class CListPage : public CSidePage {
public:
    enum { IDD = 147 };
    /** Defined beside the template, so that every program using the class registers it. */
    CListPage();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    /** TRUE lets the sheet show this page (asks 761 when the group page shows video). */
    virtual BOOL ConfirmActivate();
    /** Rebuilds the tree, keeping shown, recording, online and talking states. */
    void RefreshTree();
    /** Ends a voice talk started from this page. */
    void StopTalk();
    /** One tick of the status poll (timer 1 runs it every 2 s while the page shows). */
    void PollDeviceStatus();
    BOOL IsNodePreviewed(uint32_t nodeId) const;

    bool Talking() const { return m_talking; }
    uint32_t TalkDevice() const { return m_talkDevice; }
    const std::vector<uint32_t>& ArmedDevices() const { return m_armed; }
    const std::vector<uint32_t>& DisarmedDevices() const { return m_disarmed; }

    // The commands (public so that tests and the menu reach them alike).
    void OnOpenChannel();
    void OnRecord();
    void OnMasterStream() { SwitchStream(0); }
    void OnSubStream() { SwitchStream(1); }
    void OnOpenDevice();
    void OnCloseDevice();
    void OnAllMasterStream() { AllToStream(0); }
    void OnAllSubStream() { AllToStream(1); }
    void OnAlarmOn();
    void OnAlarmOff();
    void OnTalk();

    DECLARE_MESSAGE_MAP()

protected:
    void BuildTree(const std::vector<TreeNodeEntry>& nodes, bool rebuild,
                   const std::vector<std::pair<uint32_t, int>>& deviceIcons);
    void OnTimer(UINT_PTR id);
    void OnTreeRClick(NMHDR*, LRESULT* result);
    void OnTreeDblClk(NMHDR*, LRESULT* result);
    void OnTreeBeginDrag(NMHDR* header, LRESULT* result);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system);
    void DropOnWindow(HTREEITEM item, int h) override;

    /** Step B: opens a channel item in window w on the sub stream; the status. */
    uint32_t OpenItem(HTREEITEM item, int w);
    /** The device open from window w0 (menu and drop). */
    void OpenDeviceAt(HTREEITEM device, int w0, bool refresh);
    void SwitchStream(uint32_t stream);
    void AllToStream(uint32_t stream);
    /** Whether item is a channel of the device item. */
    bool IsChannelOf(HTREEITEM item, HTREEITEM device) const;
    std::string ChannelLogText(HTREEITEM item, int actionTextId) const;
    std::string DeviceLogText(HTREEITEM device, int actionTextId) const;
    /** The full record request of a channel item. */
    LiveRecordRequest RecordRequestOf(HTREEITEM item) const;
    void AutoArm();

    uint32_t m_talkDevice = 0;
    bool m_armFlag = true;
    bool m_talking = false;
    uint32_t m_menuDevice = 0;
    std::vector<uint32_t> m_armed, m_disarmed;
};
