// The group page's commands: the group and channel pop-ups, double click,
// opening and closing a channel or a whole group, stream switches, local
// recording, and dragging a group or a channel onto a video window.
#include "CGroupPage.h"
#include "CKelmUIDlg.h"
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
#include "platform/ui/ModalHook.h"

#include <castrel/Castrel.h>

#include <algorithm>

// Takes the group's name from the parent item, so item must be a channel item. The result has the
// form: text 903, "[group] ", text 583, "[device : channel]: ", action text.
std::string CGroupPage::ChannelLogText(HTREEITEM item, int actionTextId) const {
    return Text(903) + "[" + m_tree.GetItemText(m_tree.GetParentItem(item)) + "] " + Text(583) +
           "[" + m_tree.GetItemText(item) + "]: " + Text(actionTextId);
}

std::string CGroupPage::GroupLogText(HTREEITEM group, int actionTextId) const {
    return Text(350) + "[" + m_tree.GetItemText(group) + "]: " + Text(actionTextId);
}

// The null tests matter because callers pass ItemOf(w) directly, and that is null for a window
// without an item.
bool CGroupPage::InGroup(HTREEITEM item, HTREEITEM group) const {
    return item && group && m_tree.GetParentItem(item) == group;
}

// Any status not named here ends without a message. An already live channel is reported only on
// request, so that ordinary opens stay quiet about it.
void CGroupPage::ReportOpen(HTREEITEM item, uint32_t status, bool reportLive) {
    if (status == LIVE_OPEN_DEVICE_FAILED)
        Tell(759);
    else if (status == LIVE_OPEN_UNKNOWN_CHANNEL)
        Tell(760);
    else if (status == LIVE_OPEN_ALREADY_LIVE && reportLive)
        AfxMessageBox(("[" + m_tree.GetItemText(item) + "]  " + Text(1132)).c_str());
}

// ---- menus ------------------------------------------------------------------------------

void CGroupPage::OnTreeRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    HTREEITEM item = HitItemUnderCursor();
    CMenu menu;
    if (!item || !menu.LoadMenu(437))
        return;
    const int icon = ItemIcon(item);
    CMenu* sub = nullptr;
    if (icon == GROUP_ICON_GROUP) {
        sub = menu.GetSubMenu(kGroupSubmenu);
        // -1 stands for no radio mark. The value is kept in a member because OnInitMenuPopup
        // applies it later, while the menu opens, and SwitchStream compares against it.
        m_menuRadioIndex = -1;
        if (sub)
            ApplyMenuItems(*sub, GroupMenuItems());
    } else {
        sub = menu.GetSubMenu(kChannelSubmenu);
        // The mark follows the stream the channel runs on now; for a closed channel it is replaced
        // by -1 below.
        m_menuRadioIndex = side_bus::QueryStream(ItemData(item)) == 0 ? kRadioMain : kRadioSub;
        ChannelMenuState state = ChannelMenuState::Shown;
        if (icon == GROUP_ICON_CHANNEL) {
            state = ChannelMenuState::Idle;
            m_menuRadioIndex = -1;
        } else if (icon == GROUP_ICON_CHANNEL_RECORDING) {
            state = ChannelMenuState::Recording;
        }
        if (sub)
            ApplyMenuItems(*sub, ChannelMenuItems(state, false));
    }
    const CPoint at = CWnd::GetCursorPos();
    // The submenu is part of menu, so menu may be destroyed only after the pop-up has closed.
    if (sub)
        sub->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
    menu.DestroyMenu();
}

void CGroupPage::OnInitMenuPopup(CMenu* popup, UINT index, BOOL system) {
    CSidePage::OnInitMenuPopup(popup, index, system);
    if (popup)
        ApplyRadioMark(*popup, m_menuRadioIndex);
}

// ---- channels -----------------------------------------------------------------------------

bool CGroupPage::OpenChannelAt(HTREEITEM item, int w) {
    // Records whether the windows changed in any way, not whether the open succeeded: when window
    // w is freed and the open then fails, the result is still true and the caller refreshes the
    // layout.
    bool changed = false;
    if (!FreeWindow(w, true, &changed))
        return false;
    const uint32_t status = side_bus::OpenLive(ItemData(item), 1, w);
    if (status == LIVE_OPEN_OK) {
        SetIcon(item, GROUP_ICON_CHANNEL_SHOWN);
        SetItemOf(w, item);
        changed = true;
        Log(LOG_OP_LIVE, ChannelLogText(item, 346));
    } else {
        ReportOpen(item, status, false);
    }
    return changed;
}

void CGroupPage::OnOpenChannel() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item || ItemIcon(item) == GROUP_ICON_GROUP || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    // The command is a toggle: an item that already has a window is closed, and only one without a
    // window is opened.
    if (const int w = WindowOf(item); w >= 0) {
        side_bus::CloseLive(ItemData(item));
        PostMain(WM_VIEW_LAYOUT_CHANGED);
        // The window is sent as its index plus 1, so window 0 goes out as 1; the group commands
        // send 0 when they name no single window.
        PostMain(WM_VIDEO_WINDOW_CLOSED, static_cast<WPARAM>(w + 1));
        SetItemOf(w, nullptr);
        SetIcon(item, GROUP_ICON_CHANNEL);
        return;
    }
    if (OpenChannelAt(item, TargetWindow()))
        PostMain(WM_VIEW_LAYOUT_CHANGED);
}

void CGroupPage::OnTreeDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    HTREEITEM item = HitItemUnderCursor();
    // Only a closed channel goes on, since OnOpenChannel would close one that is shown.
    if (item && ItemIcon(item) == GROUP_ICON_CHANNEL)
        OnOpenChannel();
}

void CGroupPage::SwitchStream(uint32_t stream) {
    const int radio = stream == 0 ? kRadioMain : kRadioSub;
    HTREEITEM item = m_tree.GetSelectedItem();
    // Choosing the stream that is already marked does nothing, which spares a needless close and
    // reopen.
    if (m_menuRadioIndex == radio || !item || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    // The window is looked up after the close, so CloseForReopen has to leave the item bound to
    // it. Without a window there is nowhere to reopen the stream.
    CloseForReopen(item);
    const int w = WindowOf(item);
    if (w < 0)
        return;
    const uint32_t status = side_bus::OpenLive(ItemData(item), stream, w);
    if (status == LIVE_OPEN_OK) {
        m_menuRadioIndex = radio;
        Log(LOG_OP_LIVE, ChannelLogText(item, stream == 0 ? 299 : 300));
    } else {
        ReportOpen(item, status, false);
    }
    // The close ended the channel's local recording.
    KeepRecordingAfterReopen(item, status == LIVE_OPEN_OK);
    SendMain(WM_SYNC_AUDIO_WINDOW);
    // The reopened stream needs its sound requested again when its window was the one being heard.
    ChannelRecord channel;
    if (m_audioWindow == w && ChannelOf(item, &channel))
        side_bus::PostLiveAudio(channel.deviceId, channel.channelNumber);
}

void CGroupPage::OnRecord() {
    HTREEITEM item = m_tree.GetSelectedItem();
    ChannelRecord channel;
    if (!item || ItemIcon(item) == GROUP_ICON_GROUP || !RequireUserRight(RIGHT_LOCAL_RECORD, 886) ||
        !ChannelOf(item, &channel))
        return;
    const LiveRecordRequest request =
        side_bus::MakeRecordRequest(RecordFolder(), RecordFileMinutes(), channel);
    // The recording mark decides the direction: an unmarked item starts, a marked one stops. The
    // disk test applies to a start only, so that a recording can still be stopped on a full disk.
    const bool start = !Marked(item);
    if (start && CKelmUIDlg::IsDiskSpaceLow(request.folder, 1024)) {
        CWarringDlg warning(Text(712), Text(990), 0, nullptr);
        warning.DoModal();
        return;
    }
    // The row is written, and the item marked, only when the device did it.
    if (!side_bus::SendRecord(start, request)) {
        CMessageBoxDlg failed(Text(712), Text(start ? 866 : 867), nullptr);
        failed.DoModal();
        return;
    }
    // The state is set by channel id and not on the clicked item, because the same channel can
    // have an item under several groups.
    SetChannelState(channel.channelId, start ? 1 : 0);
    Log(LOG_OP_LOCAL_RECORD, Text(903) + "[" + request.name + "] " + Text(583) + "[" +
                                 channel.name + "]: " + Text(start ? 864 : 865));
}

// ---- groups ------------------------------------------------------------------------------

void CGroupPage::OnOpenGroup() {
    HTREEITEM group = m_tree.GetSelectedItem();
    if (!group || ItemIcon(group) != GROUP_ICON_GROUP || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    OpenGroupAt(group, TargetWindow(), false);
}

void CGroupPage::OpenGroupAt(HTREEITEM group, int w0, bool drop) {
    std::vector<ChannelRecord> channels(device_tree::kGroupSlotCount);
    const int n = CDeviceTreeManager::Instance()->GetGroupChannels(ItemData(group), channels);
    // The windows from w0 on; they and the group's channels shown elsewhere are
    // freed first, after one question for every recording among them.
    const std::vector<int> targets = WindowsFrom(w0, n);
    if (!FreeWindowsFor(targets, [&](HTREEITEM item) { return InGroup(item, group); }))
        return;
    PostMain(WM_VIDEO_WINDOW_CLOSED, 0);
    DISPLAY_Refresh();
    // Pass 4: the i-th channel item to the i-th window.
    bool opened = false;
    // The index moves on even when an open fails, so each channel keeps its place. With targets 4,
    // 5 and 6 and a failure of the second channel, window 5 stays empty and the third channel
    // still goes to 6.
    size_t i = 0;
    for (HTREEITEM child = m_tree.GetChildItem(group); child && i < targets.size();
         child = m_tree.GetNextSiblingItem(child), ++i) {
        const uint32_t status = side_bus::OpenLive(ItemData(child), 1, targets[i]);
        if (status == LIVE_OPEN_OK) {
            SetItemOf(targets[i], child);
            // A channel that is still marked as recording gets the recording picture back instead
            // of the plain shown one.
            SetIcon(child, Marked(child) ? GROUP_ICON_CHANNEL_RECORDING : GROUP_ICON_CHANNEL_SHOWN);
            opened = true;
        } else if (drop && status == LIVE_OPEN_ALREADY_LIVE) {
            // Other failures stay silent here, so that a group of unreachable channels does not
            // raise one message box after another.
            ReportOpen(child, status, true);
        }
    }
    // One log row stands for the whole group, and it is written when at least one channel opened.
    if (opened)
        Log(LOG_OP_LIVE, GroupLogText(group, 346));
    const bool wrapped = w0 + n >= kVideoWindowCount;
    const bool grew = !targets.empty() && !wrapped;
    if (drop || grew)
        PostMain(WM_VIEW_LAYOUT_CHANGED);
    if (wrapped && n > 0) {
        CMessageBoxDlg note(Text(712), Text(763), Main());
        note.DoModal();
    }
}

void CGroupPage::OnCloseGroup() {
    HTREEITEM group = m_tree.GetSelectedItem();
    if (!group || ItemIcon(group) != GROUP_ICON_GROUP || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    // Looks for a recording in all of the group's windows first, so the user is asked once, before
    // anything is closed. The FreeWindow calls below then pass false where the single opens pass
    // true.
    bool recording = false;
    for (int w = 0; w < kVideoWindowCount; ++w)
        recording = recording || (InGroup(ItemOf(w), group) && Marked(ItemOf(w)));
    if (recording && !AskStopRecording())
        return;
    // The first window that cannot be freed ends the command: windows freed before it stay freed,
    // and neither the messages nor the log row follow.
    for (int w = 0; w < kVideoWindowCount; ++w)
        if (InGroup(ItemOf(w), group) && !FreeWindow(w, false, nullptr))
            return;
    PostMain(WM_VIDEO_WINDOW_CLOSED, 0);
    DISPLAY_Refresh();
    Log(LOG_OP_LIVE, GroupLogText(group, 904));
}

void CGroupPage::AllToStream(uint32_t stream) {
    HTREEITEM group = m_tree.GetSelectedItem();
    if (!group || ItemIcon(group) != GROUP_ICON_GROUP || !RequireUserRight(RIGHT_LIVE, 883))
        return;
    const int switched =
        SwitchShownToStream(stream, [&](HTREEITEM item) { return InGroup(item, group); });
    // Nothing is logged when no shown channel of the group changed its stream.
    if (switched > 0)
        Log(LOG_OP_LIVE, GroupLogText(group, stream == 0 ? 301 : 302));
}

// ---- drag and drop --------------------------------------------------------------------------

void CGroupPage::OnTreeBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    SendMain(WM_SIDE_TREE_ACTIVITY);
    const auto* tv = reinterpret_cast<NMTREEVIEW*>(header);
    HTREEITEM item = m_tree.HitTest(tv->ptDrag);
    if (!item)
        return;
    // The commands work on the selected item, so the selection is moved to the item being dragged.
    m_tree.SelectItem(item);
    BeginItemDrag(item, tv->ptDrag);
}

// A group fills the windows from h on, and a closed channel goes to h alone. A channel that is
// shown or recording matches neither branch, so dropping it changes nothing.
void CGroupPage::DropOnWindow(HTREEITEM item, int h) {
    if (!RequireUserRight(RIGHT_LIVE, 883))
        return;
    const int icon = ItemIcon(item);
    if (icon == GROUP_ICON_GROUP) {
        OpenGroupAt(item, h, true);
    } else if (icon == GROUP_ICON_CHANNEL) {
        bool freed = false;
        if (!FreeWindow(h, true, &freed))
            return;
        const uint32_t status = side_bus::OpenLive(ItemData(item), 1, h);
        if (status == LIVE_OPEN_OK) {
            SetIcon(item, GROUP_ICON_CHANNEL_SHOWN);
            SetItemOf(h, item);
            Log(LOG_OP_LIVE, ChannelLogText(item, 346));
        } else {
            // Unlike the menu's open, a drop also tells the user when the channel is live already.
            ReportOpen(item, status, true);
        }
    }
}
