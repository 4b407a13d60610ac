// The device tree page's commands: the context menus of menu 437, the
// double click, the channel and device opens and closes, the stream switches,
// local recording, voice talk, arming, and dragging a device or a channel
// onto a video window. Every request waits for the live worker's answer.
#include "CKelmUIDlg.h"
#include "CListPage.h"
#include "MainMessages.h"
#include "QueuedInput.h"
#include "SideMenuRules.h"
#include "SidePanelBus.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CMenu.h"

#include <castrel/Castrel.h>

#include <algorithm>

namespace {

// Turns menu choices, double clicks and drops into requests to the live worker and then updates
// the tree. The usual path for an open checks the user right, frees the target window, sends the
// request through side_bus and, on success, binds the item to the window, sets its icon and logs
// the action. m_menuDevice names the device that arming acts on; right click, double click and
// drop set it, and a successful open reaches OnAlarmOn through AutoArm. m_menuRadioIndex carries
// the current stream from the right click to the menu and to SwitchStream.
bool Contains(const std::vector<uint32_t>& list, uint32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Holds because the three channel icons have adjacent values, 3 to 5; the talk icon, 6, belongs to
// a device and falls outside. A new icon placed between them would count as a channel.
bool IsChannelIcon(int icon) {
    return icon >= TREE_ICON_CHANNEL && icon <= TREE_ICON_CHANNEL_RECORDING;
}

} // namespace

std::string CListPage::ChannelLogText(HTREEITEM item, int actionTextId) const {
    return Text(903) + "[" + m_tree.GetItemText(m_tree.GetParentItem(item)) + "] " + Text(583) +
           "[" + m_tree.GetItemText(item) + "]: " + Text(actionTextId);
}

std::string CListPage::DeviceLogText(HTREEITEM device, int actionTextId) const {
    return Text(903) + "[" + m_tree.GetItemText(device) + "]: " + Text(actionTextId);
}

bool CListPage::IsChannelOf(HTREEITEM item, HTREEITEM device) const {
    return item && device && m_tree.GetParentItem(item) == device;
}

// ---- menus ------------------------------------------------------------------------------

void CListPage::OnTreeRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    HTREEITEM item = HitItemUnderCursor();
    if (!item)
        return;
    const int icon = ItemIcon(item);
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    CMenu menu;
    if (icon == TREE_ICON_AREA || icon == TREE_ICON_DEVICE_OFFLINE || !menu.LoadMenu(437))
        return;
    CMenu* sub = nullptr;
    if (icon == TREE_ICON_DEVICE_ONLINE || icon == TREE_ICON_DEVICE_TALK) {
        m_menuDevice = ItemData(item);
        m_armFlag = true;
        // An armed entry counts while the device is logged in. Without a login it is stale and is
        // removed, so the menu offers arming again and OnAlarmOn does not return early on the old
        // entry.
        if (const auto it = std::find(m_armed.begin(), m_armed.end(), m_menuDevice);
            it != m_armed.end()) {
            if (tree->GetLoginId(m_menuDevice) > 0)
                m_armFlag = false;
            else
                m_armed.erase(it);
        }
        m_menuRadioIndex = -1;
        DeviceMenuFacts facts;
        facts.nvr = tree->GetDeviceTypeField(m_menuDevice) == 2;
        facts.armed = !m_armFlag;
        facts.talking = m_talking;
        facts.isTalkDevice = m_talkDevice == m_menuDevice;
        sub = menu.GetSubMenu(kDeviceSubmenu);
        if (sub)
            ApplyMenuItems(*sub, DeviceMenuItems(facts));
    } else {
        m_menuDevice = ItemData(m_tree.GetParentItem(item));
        m_menuRadioIndex = -1;
        // The stream is queried for a channel that sits in a window; an idle one, or an answer
        // other than 0 and 1, keeps -1 and shows no mark. SwitchStream later compares its choice
        // with this value.
        if (WindowOf(item) >= 0) {
            const uint32_t stream = side_bus::QueryStream(ItemData(item));
            if (stream == 0 || stream == 1)
                m_menuRadioIndex = stream == 0 ? kRadioMain : kRadioSub;
        }
        const ChannelMenuState state = icon == TREE_ICON_CHANNEL ? ChannelMenuState::Idle
                                       : icon == TREE_ICON_CHANNEL_SHOWN
                                           ? ChannelMenuState::Shown
                                           : ChannelMenuState::Recording;
        sub = menu.GetSubMenu(kChannelSubmenu);
        if (sub)
            ApplyMenuItems(*sub,
                           ChannelMenuItems(state, tree->GetDeviceTypeField(m_menuDevice) == 2));
    }
    const CPoint at = CWnd::GetCursorPos();
    if (sub)
        sub->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
    menu.DestroyMenu();
}

void CListPage::OnInitMenuPopup(CMenu* popup, UINT index, BOOL system) {
    CSidePage::OnInitMenuPopup(popup, index, system);
    if (popup)
        ApplyRadioMark(*popup, m_menuRadioIndex);
}

// ---- opening channels -------------------------------------------------------------------

void CListPage::AutoArm() {
    // A device the user disarmed with OnAlarmOff is in m_disarmed, and opening one of its channels
    // does not arm it again.
    if (!Contains(m_disarmed, m_menuDevice))
        OnAlarmOn();
}

// Window w must already be free. The binding, the icon, arming and the log follow a success; on
// failure this method leaves the tree as it was, two of the statuses show a message, and the
// caller goes on from the returned status.
uint32_t CListPage::OpenItem(HTREEITEM item, int w) {
    const uint32_t status = side_bus::OpenLive(ItemData(item), 1, w);
    switch (status) {
    case LIVE_OPEN_OK:
        SetItemOf(w, item);
        SetIcon(item, TREE_ICON_CHANNEL_SHOWN);
        AutoArm();
        Log(LOG_OP_LIVE, ChannelLogText(item, 346));
        break;
    case LIVE_OPEN_DEVICE_FAILED:
        Tell(759);
        break;
    case LIVE_OPEN_UNKNOWN_CHANNEL:
        Tell(760);
        break;
    default:
        break;
    }
    return status;
}

void CListPage::OnOpenChannel() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item || !IsChannelIcon(ItemIcon(item)) || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    // The command is a toggle: a channel that has a window is closed instead of opened. The window
    // index is posted one higher, so window 0 goes out as 1.
    if (const int n = WindowOf(item); n >= 0) {
        side_bus::CloseLive(ItemData(item));
        PostMain(WM_VIEW_LAYOUT_CHANGED);
        PostMain(WM_VIDEO_WINDOW_CLOSED, static_cast<WPARAM>(n + 1));
        SetItemOf(n, nullptr);
        SetIcon(item, TREE_ICON_CHANNEL);
        return;
    }
    const int w = TargetWindow();
    bool freed = false;
    if (!FreeWindow(w, true, &freed))
        return;
    // OpenItem stands first so that it runs even if freed is true. The layout message also goes
    // out after a failed open when a window was emptied for it.
    if (OpenItem(item, w) == LIVE_OPEN_OK || freed)
        PostMain(WM_VIEW_LAYOUT_CHANGED);
}

void CListPage::OnTreeDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    HTREEITEM item = HitItemUnderCursor();
    HTREEITEM parent = item ? m_tree.GetParentItem(item) : nullptr;
    if (!parent)
        return;
    const int icon = ItemIcon(item);
    // A channel is known by its parent being a device node (type 1), which rules out devices lying
    // in areas. Channels already shown or recording are left alone, so a double click does not
    // close them.
    if (CDeviceTreeManager::Instance()->GetNodeType(ItemData(parent)) != 1 ||
        icon == TREE_ICON_CHANNEL_SHOWN || icon == TREE_ICON_CHANNEL_RECORDING)
        return;
    m_menuDevice = ItemData(parent);
    if (!RequireUserRight(RIGHT_LIVE, 883))
        return;
    const int w = TargetWindow();
    bool freed = false;
    if (!FreeWindow(w, true, &freed))
        return;
    const uint32_t status = OpenItem(item, w);
    // A nonzero result tells the tree control to skip its own double-click handling.
    if (status == LIVE_OPEN_DEVICE_FAILED || status == LIVE_OPEN_UNKNOWN_CHANNEL)
        *result = 1;
    if (status == LIVE_OPEN_OK || freed)
        PostMain(WM_VIEW_LAYOUT_CHANGED);
}

// ---- devices ------------------------------------------------------------------------------

void CListPage::OnOpenDevice() {
    HTREEITEM device = m_tree.GetSelectedItem();
    if (!device || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    OpenDeviceAt(device, TargetWindow(), true);
    PostMain(WM_VIEW_LAYOUT_CHANGED);
}

void CListPage::OpenDeviceAt(HTREEITEM device, int w0, bool refresh) {
    DeviceRecord record;
    if (!CDeviceTreeManager::Instance()->GetDeviceInfo(ItemData(device), &record))
        return;
    // The windows the channels go to, from w0 on, after window 127 window 0;
    // never more than the video area has, so none is used twice. Every target
    // window is freed, and so is every other window showing a channel of this
    // device: recordings among them stop after one question.
    const std::vector<int> targets = WindowsFrom(w0, static_cast<int>(record.channelCount));
    if (!FreeWindowsFor(targets, [&](HTREEITEM item) { return IsChannelOf(item, device); }))
        return;
    if (refresh)
        DISPLAY_Refresh();
    bool opened = false;
    size_t i = 0;
    for (HTREEITEM child = m_tree.GetChildItem(device); child && i < targets.size();
         child = m_tree.GetNextSiblingItem(child), ++i) {
        // Child and window advance together: opened from window 126, a device with four channels
        // puts them in 126, 127, 0 and 1. Either failure handled below ends the loop, but the
        // channels opened before it stay open.
        const int w = targets[i];
        const uint32_t status = side_bus::OpenLive(ItemData(child), 1, w);
        if (status == LIVE_OPEN_OK) {
            SetItemOf(w, child);
            SetIcon(child, Marked(child) ? TREE_ICON_CHANNEL_RECORDING : TREE_ICON_CHANNEL_SHOWN);
            AutoArm();
            opened = true;
        } else if (status == LIVE_OPEN_DEVICE_FAILED) {
            Tell(759);
            break;
        } else if (status == LIVE_OPEN_UNKNOWN_CHANNEL) {
            Tell(760);
            break;
        }
    }
    if (opened)
        Log(LOG_OP_LIVE, DeviceLogText(device, 346));
}

void CListPage::OnCloseDevice() {
    HTREEITEM device = m_tree.GetSelectedItem();
    if (!device || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    bool recording = false;
    // The first pass just looks, so one question covers all recordings of the device before
    // anything is closed. If a window cannot be freed in the second pass, the windows after it
    // stay open and nothing is logged.
    for (int w = 0; w < kVideoWindowCount; ++w)
        recording = recording || (IsChannelOf(ItemOf(w), device) && Marked(ItemOf(w)));
    if (recording && !AskStopRecording())
        return;
    for (int w = 0; w < kVideoWindowCount; ++w)
        if (IsChannelOf(ItemOf(w), device) && !FreeWindow(w, false, nullptr))
            return;
    DISPLAY_Refresh();
    Log(LOG_OP_LIVE, DeviceLogText(device, 904));
}

// ---- streams ------------------------------------------------------------------------------

void CListPage::SwitchStream(uint32_t stream) {
    const int radio = stream == 0 ? kRadioMain : kRadioSub;
    HTREEITEM item = m_tree.GetSelectedItem();
    if (m_menuRadioIndex == radio || !item || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    CloseForReopen(item);
    // The window is looked up after the close, so CloseForReopen must leave the item bound to it.
    // Below 0 the channel is not shown and there is nothing to reopen.
    const int n = WindowOf(item);
    if (n < 0)
        return;
    const uint32_t status = side_bus::OpenLive(ItemData(item), stream, n);
    if (status == LIVE_OPEN_OK) {
        m_menuRadioIndex = radio;
        Log(LOG_OP_LIVE, ChannelLogText(item, stream == 0 ? 299 : 300));
    } else if (status == LIVE_OPEN_DEVICE_FAILED) {
        Tell(759);
    } else if (status == LIVE_OPEN_UNKNOWN_CHANNEL) {
        Tell(760);
    }
    // The close ended the channel's local recording.
    KeepRecordingAfterReopen(item, status == LIVE_OPEN_OK);
    // Sent rather than posted, so the main window has handled it before m_audioWindow is compared
    // below. If the reopened window is the audio one, its sound is requested anew.
    SendMain(WM_SYNC_AUDIO_WINDOW);
    ChannelRecord channel;
    if (m_audioWindow == n && ChannelOf(item, &channel))
        side_bus::PostLiveAudio(channel.deviceId, channel.channelNumber);
}

void CListPage::AllToStream(uint32_t stream) {
    HTREEITEM device = m_tree.GetSelectedItem();
    if (!device || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    const int switched =
        SwitchShownToStream(stream, [&](HTREEITEM item) { return IsChannelOf(item, device); });
    if (switched > 0)
        Log(LOG_OP_LIVE, DeviceLogText(device, stream == 0 ? 301 : 302));
}

// ---- recording and talk ---------------------------------------------------------------------

void CListPage::OnRecord() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item || !RequireUserRight(RIGHT_LOCAL_RECORD, 886))
        return;
    const LiveRecordRequest request = RecordRequestOf(item);
    // The mark decides the direction: unmarked starts, marked stops. The disk check applies to a
    // start alone, so low disk space does not keep a recording from being stopped.
    const bool start = !Marked(item);
    if (start && CKelmUIDlg::IsDiskSpaceLow(request.folder, 1024)) {
        CWarringDlg warning(Text(712), Text(990), 0, nullptr);
        warning.DoModal();
        return;
    }
    if (!side_bus::SendRecord(start, request)) {
        CMessageBoxDlg failed(Text(712), Text(start ? 866 : 867), nullptr);
        failed.DoModal();
        return;
    }
    SetChannelState(ItemData(item), start ? 1 : 0);
    ChannelRecord channel;
    ChannelOf(item, &channel);
    Log(LOG_OP_LOCAL_RECORD, Text(903) + "[" + request.name + "] " + Text(583) + "[" +
                                 channel.name + "]: " + Text(start ? 864 : 865));
}

void CListPage::OnTalk() {
    HTREEITEM device = m_tree.GetSelectedItem();
    if (!device || !RequireUserRight(RIGHT_TALK, 890))
        return;
    PostMain(WM_SHOW_AUDIO_PANEL, m_talking ? 1 : 2);
    const uint32_t id = ItemData(device);
    // m_talking decides between stop and start, as the page holds one talk at a time. Flags and
    // icon change after the worker agrees, so a refused start leaves the page idle and a refused
    // stop leaves it talking.
    if (m_talking) {
        if (!side_bus::SendTalk(false, id)) {
            CMessageBoxDlg failed(Text(712), Text(946), nullptr);
            failed.DoModal();
            return;
        }
        m_talking = false;
        m_talkDevice = 0;
        SetIcon(device, TREE_ICON_DEVICE_ONLINE);
    } else {
        if (!side_bus::SendTalk(true, id)) {
            CMessageBoxDlg failed(Text(712), Text(945), nullptr);
            failed.DoModal();
            return;
        }
        m_talking = true;
        m_talkDevice = id;
        SetIcon(device, TREE_ICON_DEVICE_TALK);
    }
}

// ---- arming ---------------------------------------------------------------------------------

void CListPage::OnAlarmOn() {
    m_armFlag = true;
    // Keeps one entry and one message per armed device: OpenDeviceAt calls AutoArm for every
    // channel it opens, and with eight channels the first call arms while the other seven return
    // here.
    if (Contains(m_armed, m_menuDevice))
        return;
    PostMain(WM_ARM_DEVICE_ALARM, m_menuDevice, 0);
    m_armed.push_back(m_menuDevice);
    // Arming can follow the opening of a channel, when the selected item is that channel, while
    // the log needs the device above it.
    HTREEITEM item = m_tree.GetSelectedItem();
    if (item && IsChannelIcon(ItemIcon(item)))
        item = m_tree.GetParentItem(item);
    Log(LOG_OP_LIVE, DeviceLogText(item, 873));
}

void CListPage::OnAlarmOff() {
    m_armFlag = false;
    // Only an armed device is disarmed and noted in m_disarmed, which AutoArm reads. The message
    // is the one used for arming, with 1 instead of 0 as its last value.
    const auto it = std::find(m_armed.begin(), m_armed.end(), m_menuDevice);
    if (it == m_armed.end())
        return;
    m_armed.erase(it);
    PostMain(WM_ARM_DEVICE_ALARM, m_menuDevice, 1);
    m_disarmed.push_back(m_menuDevice);
    Log(LOG_OP_LIVE, DeviceLogText(m_tree.GetSelectedItem(), 874));
}

// ---- drag and drop --------------------------------------------------------------------------

void CListPage::OnTreeBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    const auto* tv = reinterpret_cast<NMTREEVIEW*>(header);
    HTREEITEM item = m_tree.HitTest(tv->ptDrag);
    if (!item)
        return;
    // The dragged item becomes the selected one, because a drop may arm the device and OnAlarmOn
    // takes the name for its log from the selection.
    m_tree.SelectItem(item);
    const int icon = ItemIcon(item);
    if (icon != TREE_ICON_DEVICE_ONLINE && icon != TREE_ICON_CHANNEL &&
        icon != TREE_ICON_DEVICE_TALK)
        return;
    BeginItemDrag(item, tv->ptDrag);
}

void CListPage::DropOnWindow(HTREEITEM item, int h) {
    if (!RequireUserRight(RIGHT_LIVE, 883))
        return;
    // The icon is read again at the drop, since the status poll may have changed it during the
    // drag; a device that went offline meanwhile matches no branch and nothing happens.
    const int icon = ItemIcon(item);
    bool changed = false;
    if (icon == TREE_ICON_CHANNEL) {
        m_menuDevice = ItemData(m_tree.GetParentItem(item));
        bool freed = false;
        if (!FreeWindow(h, true, &freed))
            return;
        changed = OpenItem(item, h) == LIVE_OPEN_OK || freed;
    } else if (icon == TREE_ICON_DEVICE_ONLINE) {
        m_menuDevice = ItemData(item);
        OpenDeviceAt(item, h, false);
        changed = true;
    }
    if (changed)
        PostMain(WM_VIEW_LAYOUT_CHANGED);
}
