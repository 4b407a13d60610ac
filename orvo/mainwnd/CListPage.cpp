// The device tree page: its template, the tree build and rebuild, the status
// poll, the talk stop and the sheet's queries. The commands are in
// CListPage_Commands.cpp.
#include "CListPage.h"

#include "CKelmUIDlg.h"
#include "MainMessages.h"
#include "SideMenuRules.h"
#include "SidePanelBus.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// Fills a tree with areas, devices and channels from the engine's node list and keeps the device
// icons in step with the polled status. An icon is also the memory of the last poll:
// PollDeviceStatus finds a drop or a return by comparing it with the fresh status. The first build
// runs from OnInitDialog; RefreshTree later saves the online devices and runs the same BuildTree
// inside RebuildKeepingWindows. ItemOf links video windows to channel items, which is how the poll
// finds the recordings to stop or restart.
const DialogRegistrar
    kCListPageRegistration(Dialog(CListPage::IDD, 152, 206, WS_CHILD | WS_VISIBLE,
                                  {Tree(IDC_LIST_TREE, 1, 0, 150, 206,
                                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL |
                                            WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES)})
                               .WithFont("MS Shell Dlg", 8));
constexpr UINT kPollPeriodMs = 2000;
} // namespace

BEGIN_MESSAGE_MAP(CListPage, CSidePage)
ON_WM_TIMER()
ON_WM_INITMENUPOPUP()
ON_NOTIFY(NM_RCLICK, IDC_LIST_TREE, &CListPage::OnTreeRClick)
ON_NOTIFY(NM_DBLCLK, IDC_LIST_TREE, &CListPage::OnTreeDblClk)
ON_NOTIFY(TVN_BEGINDRAG, IDC_LIST_TREE, &CListPage::OnTreeBeginDrag)
ON_COMMAND(ID_SIDE_SUB_STREAM, &CListPage::OnSubStream)
ON_COMMAND(ID_SIDE_OPEN_CHANNEL, &CListPage::OnOpenChannel)
ON_COMMAND(ID_SIDE_MASTER_STREAM, &CListPage::OnMasterStream)
ON_COMMAND(ID_SIDE_OPEN, &CListPage::OnOpenDevice)
ON_COMMAND(ID_SIDE_CLOSE, &CListPage::OnCloseDevice)
ON_COMMAND(ID_SIDE_ALARM_ON, &CListPage::OnAlarmOn)
ON_COMMAND(ID_SIDE_ALL_MASTER, &CListPage::OnAllMasterStream)
ON_COMMAND(ID_SIDE_ALL_SUB, &CListPage::OnAllSubStream)
ON_COMMAND(ID_SIDE_ALARM_OFF, &CListPage::OnAlarmOff)
ON_COMMAND(ID_SIDE_RECORD, &CListPage::OnRecord)
ON_COMMAND(ID_SIDE_TALK, &CListPage::OnTalk)
END_MESSAGE_MAP()

CListPage::CListPage()
    : CSidePage(IDD, {TREE_ICON_CHANNEL, TREE_ICON_CHANNEL_SHOWN, TREE_ICON_CHANNEL_RECORDING}) {}

void CListPage::DoDataExchange(CDataExchange* dx) {
    CSidePage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_TREE, m_tree);
}

BOOL CListPage::OnInitDialog() {
    CSidePage::OnInitDialog();
    // The order must follow TreeIcon, whose values are used as image indexes: the third id, 665,
    // is index 2, TREE_ICON_DEVICE_ONLINE.
    CreateImageList({154, 401, 665, 477, 151, 666, 677});
    ApplyTreeLooks();
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    std::vector<TreeNodeEntry> nodes;
    CDeviceTreeManager::Instance()->GetAllNodes(&nodes);
    if (!nodes.empty())
        BuildTree(nodes, false, {});
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.EnsureVisible(root);
    SetTimer(kPollTimer, kPollPeriodMs);
    return TRUE;
}

// An area must come before its children in nodes, because parents are looked up among the areas
// added so far; a node whose parent is not found there becomes a root item. deviceIcons gives
// devices an icon to start with instead of offline.
void CListPage::BuildTree(const std::vector<TreeNodeEntry>& nodes, bool rebuild,
                          const std::vector<std::pair<uint32_t, int>>& deviceIcons) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::unordered_map<uint32_t, HTREEITEM> areas;
    std::vector<ChannelRecord> channels(256);
    for (const TreeNodeEntry& node : nodes) {
        const auto parent = areas.find(node.parentId);
        HTREEITEM parentItem = parent == areas.end() ? nullptr : parent->second;
        if (node.nodeType == 0) {
            areas[node.nodeId] = AddItem(node.name, TREE_ICON_AREA, node.nodeId, parentItem);
            if (parentItem)
                m_tree.Expand(parentItem, TVE_EXPAND);
            continue;
        }
        DeviceRecord device;
        if (!tree->GetDeviceInfo(node.nodeId, &device))
            continue;
        int icon = TREE_ICON_DEVICE_OFFLINE;
        // The talking device is recognised by its id, so it needs no entry in deviceIcons. A
        // device that fits neither case starts offline, and the next poll treats it as returning
        // if it is online.
        if (rebuild && m_talking && node.nodeId == m_talkDevice)
            icon = TREE_ICON_DEVICE_TALK;
        else
            for (const auto& [id, carried] : deviceIcons)
                if (id == node.nodeId)
                    icon = carried;
        HTREEITEM deviceItem = AddItem(device.name, icon, node.nodeId, parentItem);
        if (parentItem)
            m_tree.Expand(parentItem, TVE_EXPAND);
        // The buffer is shared by the devices of the loop. Without the clearing, a channel left
        // from the previous device could pass the deviceId test below.
        std::fill(channels.begin(), channels.end(), ChannelRecord{});
        const int count = tree->GetDeviceChannels(node.nodeId, channels);
        for (int i = 0; i < count && i < device.channelCount; ++i) {
            const ChannelRecord& c = channels[static_cast<size_t>(i)];
            if (c.deviceId == 0)
                continue;
            HTREEITEM item = AddItem(c.name, TREE_ICON_CHANNEL, c.channelId, deviceItem);
            if (rebuild)
                RebindAfterInsert(item);
        }
    }
}

void CListPage::RefreshTree() {
    // The online icon is carried over, so the next poll does not take every
    // online device for a returning one and start recordings that already run.
    std::vector<std::pair<uint32_t, int>> online;
    // This must be read before the rebuild replaces the items. A talking device has another icon
    // and is not collected; BuildTree restores it from m_talkDevice.
    for (const auto& [data, item] : m_index)
        if (ItemIcon(item) == TREE_ICON_DEVICE_ONLINE &&
            CDeviceTreeManager::Instance()->GetNodeType(data) == 1)
            online.push_back({data, TREE_ICON_DEVICE_ONLINE});
    RebuildKeepingWindows([&] {
        std::vector<TreeNodeEntry> nodes;
        CDeviceTreeManager::Instance()->GetAllNodes(&nodes);
        if (!nodes.empty())
            BuildTree(nodes, true, online);
    });
}

void CListPage::OnTimer(UINT_PTR id) {
    if (id == kPollTimer && IsWindowVisible())
        PollDeviceStatus();
    CSidePage::OnTimer(id);
}

// Status and icon together select the action. Offline icon, device online: it returned, its
// recordings restart and the icon becomes online. Online icon, device offline: it dropped, its
// recordings stop, and its check box is set if a window shows one of its channels. On the next
// poll the icon is already offline, so no second stop is sent, but the set box still brings the
// network break notice.
void CListPage::PollDeviceStatus() {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<TreeNodeEntry> nodes;
    tree->GetAllNodes(&nodes);
    HTREEITEM root = m_tree.GetRootItem();
    for (const TreeNodeEntry& node : nodes) {
        if (node.nodeType != 1)
            continue;
        HTREEITEM device = FindItemByData(root, node.nodeId);
        if (!device)
            return; // a stale tree until the next rebuild
        const bool online = tree->GetDeviceStatus(node.nodeId) != 0;
        const int icon = ItemIcon(device);
        if (online) {
            m_tree.SetCheck(device, FALSE);
            if (icon == TREE_ICON_DEVICE_OFFLINE) {
                // The drop leaves the channel icons alone, so a recording icon here still tells
                // which recordings to start again.
                for (int n = 0; n < kVideoWindowCount; ++n) {
                    HTREEITEM item = ItemOf(n);
                    if (item && m_tree.GetParentItem(item) == device &&
                        ItemIcon(item) == TREE_ICON_CHANNEL_RECORDING)
                        side_bus::SendRecord(true, RecordRequestOf(item));
                }
                SetIcon(device, TREE_ICON_DEVICE_ONLINE);
            }
        } else {
            if (icon == TREE_ICON_DEVICE_ONLINE) {
                for (int n = 0; n < kVideoWindowCount; ++n) {
                    HTREEITEM item = ItemOf(n);
                    if (!item || m_tree.GetParentItem(item) != device)
                        continue;
                    m_tree.SetCheck(device, TRUE);
                    if (ItemIcon(item) == TREE_ICON_CHANNEL_RECORDING) {
                        LiveRecordRequest stop = RecordRequestOf(item);
                        stop.folder.clear();
                        stop.packingTime = 0;
                        stop.name.clear();
                        side_bus::SendRecord(false, stop);
                    }
                }
            } else if (icon == TREE_ICON_DEVICE_TALK) {
                // Unlike in StopTalk, the talk state is cleared whatever the worker answers, since
                // the device is gone.
                side_bus::SendTalk(false, m_talkDevice);
                m_talking = false;
                m_talkDevice = 0;
                PostMain(WM_SHOW_AUDIO_PANEL, 1, 0);
            }
            SetIcon(device, TREE_ICON_DEVICE_OFFLINE);
        }
        // The check box means that windows still show channels of a dropped device. It is cleared
        // when the device returns or, below, when no window holds one of its channels any more,
        // which ends the notices.
        if (m_tree.GetCheck(device)) {
            bool any = false;
            for (int n = 0; n < kVideoWindowCount; ++n) {
                HTREEITEM item = ItemOf(n);
                ChannelRecord channel;
                if (item && m_tree.GetParentItem(item) == device && ChannelOf(item, &channel)) {
                    any = true;
                    PostMain(WM_SHOW_NETWORK_BREAK, channel.channelNumber, node.nodeId);
                }
            }
            if (!any)
                m_tree.SetCheck(device, FALSE);
        }
    }
}

void CListPage::StopTalk() {
    if (!m_talking)
        return;
    // On a refusal the state and the icon stay as they are, so a later call can try again.
    if (!side_bus::SendTalk(false, m_talkDevice))
        return;
    m_talking = false;
    m_talkDevice = 0;
    for (const auto& [data, item] : m_index)
        if (ItemIcon(item) == TREE_ICON_DEVICE_TALK)
            SetIcon(item, TREE_ICON_DEVICE_ONLINE);
}

BOOL CListPage::IsNodePreviewed(uint32_t nodeId) const {
    // The walk starts at the parent of each shown channel and goes up to the root, so nodeId may
    // be a device or an area at any depth; the channel's own id is not compared.
    for (int n = 0; n < kVideoWindowCount; ++n)
        if (HTREEITEM item = ItemOf(n))
            for (HTREEITEM up = m_tree.GetParentItem(item); up; up = m_tree.GetParentItem(up))
                if (ItemData(up) == nodeId)
                    return TRUE;
    return FALSE;
}

BOOL CListPage::ConfirmActivate() {
    return ConfirmShow(761);
}

LiveRecordRequest CListPage::RecordRequestOf(HTREEITEM item) const {
    ChannelRecord channel;
    // Without a channel record the request still carries the id from the tree item; the record is
    // reset first in case the failed call wrote part of it.
    if (!ChannelOf(item, &channel)) {
        channel = ChannelRecord{};
        channel.channelId = ItemData(item);
    }
    return side_bus::MakeRecordRequest(RecordFolder(), RecordFileMinutes(), channel);
}
