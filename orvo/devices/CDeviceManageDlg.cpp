// The device management view's frame: its template, the two trees with their
// fill, the context menus, the status refresh, the layout, the questions to
// the main window and the log rows. The commands are in the _Areas, _Devices,
// _Groups and _Files files.
#include "CDeviceManageDlg.h"
#include "orvo/controls/Skins.h"

#include "DeviceManageText.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/resources/OrvoResources.h"
#include "os/TextField.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/SkinScroll.h"

namespace {
using namespace platform::ui::templates;
constexpr DWORD kTreeStyle =
    TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_HSCROLL;
// The button captions are placeholders that OnInitDialog empties. The places are in dialog units
// and hold until Relayout moves everything in pixels; of them only the trees' left and top edges
// survive it.
const DialogTemplate kCDeviceManageDlgTemplate =
    Dialog(CDeviceManageDlg::IDD, 682, 416, WS_CHILD,
           {Tree(IDC_DEVMANAGE_DEVICE_TREE, 1, 0, 300, 413, kTreeStyle | WS_TABSTOP),
            Tree(IDC_DEVMANAGE_GROUP_TREE, 381, 0, 300, 413, kTreeStyle | WS_TABSTOP),
            Button(IDC_DEVMANAGE_ADD_TO_GROUP, 319, 112, 42, 14, BS_DEFPUSHBUTTON, "=>>"),
            Button(IDC_DEVMANAGE_REMOVE_FROM_GROUP, 319, 136, 42, 14, "<<="),
            Button(IDC_DEVMANAGE_IMPORT, 319, 280, 42, 14, "Import"),
            Button(IDC_DEVMANAGE_EXPORT, 319, 304, 42, 14, "Export")})
        .WithFont("MS Shell Dlg", 8);
const DialogRegistrar kCDeviceManageDlgRegistration(kCDeviceManageDlgTemplate);

constexpr COLORREF kViewBackground = RGB(0xB4, 0xB4, 0xB4);
constexpr COLORREF kTreeBackground = RGB(0xCD, 0xCD, 0xCD);
constexpr int kTreeWidth = 450, kButtonWidth = 64, kButtonHeight = 22;

// Builds a 16 by 16 list with one image per icon. An icon's position in the argument is its image
// index, so callers must keep the order of the TREE_IMG or GROUP_IMG constants. The list has no
// mask, hence the tree's background colour behind the icons. The caller owns the result.
std::unique_ptr<CImageList> MakeImages(std::initializer_list<UINT> icons) {
    auto list = std::make_unique<CImageList>();
    const int n = static_cast<int>(icons.size());
    list->Create(16, 16, ILC_COLOR24, n, n);
    list->SetBkColor(kTreeBackground);
    for (UINT icon : icons)
        list->Add(LoadIcon(icon));
    return list;
}

// The tree only borrows the list. The view keeps it alive until OnDestroy has detached it.
void PrepareTree(CTreeCtrl& tree, CImageList* images) {
    tree.SetImageList(images, TVSIL_NORMAL);
    tree.SetBkColor(kTreeBackground);
    tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
}

} // namespace

// The ON_COMMAND entries receive what is chosen in the menus of TrackTreeMenu, which names this
// window as the menu's owner.
BEGIN_MESSAGE_MAP(CDeviceManageDlg, CDialog)
ON_WM_CTLCOLOR()
ON_NOTIFY(NM_RCLICK, IDC_DEVMANAGE_DEVICE_TREE, &CDeviceManageDlg::OnDeviceTreeRClick)
ON_NOTIFY(NM_RCLICK, IDC_DEVMANAGE_GROUP_TREE, &CDeviceManageDlg::OnGroupTreeRClick)
ON_NOTIFY(NM_DBLCLK, IDC_DEVMANAGE_GROUP_TREE, &CDeviceManageDlg::OnGroupTreeDblClk)
ON_NOTIFY(NM_DBLCLK, IDC_DEVMANAGE_DEVICE_TREE, &CDeviceManageDlg::OnDeviceTreeDblClk)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(ID_DEVMANAGE_ADD_AREA, &CDeviceManageDlg::OnAddArea)
ON_COMMAND(ID_DEVMANAGE_MODIFY_AREA, &CDeviceManageDlg::OnModifyArea)
ON_COMMAND(ID_DEVMANAGE_DELETE_AREA, &CDeviceManageDlg::OnDeleteArea)
ON_COMMAND(ID_DEVMANAGE_ADD_DEVICE, &CDeviceManageDlg::OnAddDevice)
ON_COMMAND(ID_DEVMANAGE_MODIFY_DEVICE, &CDeviceManageDlg::OnModifyDevice)
ON_COMMAND(ID_DEVMANAGE_DELETE_DEVICE, &CDeviceManageDlg::OnDeleteDevice)
ON_COMMAND(ID_DEVMANAGE_MODIFY_CHANNEL, &CDeviceManageDlg::OnModifyChannel)
ON_COMMAND(ID_DEVMANAGE_ADD_GROUP, &CDeviceManageDlg::OnAddGroup)
ON_COMMAND(ID_DEVMANAGE_MODIFY_GROUP, &CDeviceManageDlg::OnModifyGroup)
ON_COMMAND(ID_DEVMANAGE_DELETE_GROUP, &CDeviceManageDlg::OnDeleteGroup)
ON_COMMAND(ID_DEVMANAGE_DELETE_GROUP_CHANNEL, &CDeviceManageDlg::OnDeleteGroupChannel)
ON_BN_CLICKED(IDC_DEVMANAGE_ADD_TO_GROUP, &CDeviceManageDlg::OnAddToGroup)
ON_BN_CLICKED(IDC_DEVMANAGE_REMOVE_FROM_GROUP, &CDeviceManageDlg::OnRemoveFromGroup)
ON_BN_CLICKED(IDC_DEVMANAGE_IMPORT, &CDeviceManageDlg::OnImport)
ON_BN_CLICKED(IDC_DEVMANAGE_EXPORT, &CDeviceManageDlg::OnExport)
END_MESSAGE_MAP()

CDeviceManageDlg::CDeviceManageDlg(CWnd* parent) : CDialog(IDD, parent) {}

CDeviceManageDlg::~CDeviceManageDlg() {
    // Destroying the window here runs OnDestroy while the trees and image lists it works on still
    // exist.
    if (m_hWnd)
        DestroyWindow();
}

void CDeviceManageDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DEVMANAGE_DEVICE_TREE, m_deviceTree);
    DDX_Control(dx, IDC_DEVMANAGE_GROUP_TREE, m_groupTree);
    DDX_Control(dx, IDC_DEVMANAGE_ADD_TO_GROUP, m_btnAddToGroup);
    DDX_Control(dx, IDC_DEVMANAGE_REMOVE_FROM_GROUP, m_btnRemoveFromGroup);
    DDX_Control(dx, IDC_DEVMANAGE_IMPORT, m_btnImport);
    DDX_Control(dx, IDC_DEVMANAGE_EXPORT, m_btnExport);
}

BOOL CDeviceManageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set before the fills below, which call the manager through this pointer without testing it.
    m_treeManager = CDeviceTreeManager::Instance();
    m_scrollSkin.LoadBitmap(kBmpScrollSkin);
    const struct {
        CButtonST* button;
        UINT hover, normal;
        int tip;
    } buttons[] = {
        {&m_btnAddToGroup, kBmpGroupAddChannelHover, kBmpGroupAddChannelNormal, 868},
        {&m_btnRemoveFromGroup, kBmpGroupRemoveChannelHover, kBmpGroupRemoveChannelNormal, 869},
        {&m_btnImport, kBmpDeviceImportHover, kBmpDeviceImportNormal, 870},
        {&m_btnExport, kBmpDeviceExportHover, kBmpDeviceExportNormal, 871}};
    for (const auto& b : buttons) {
        // The bitmap takes the place of the caption, and the tooltip says what the button does.
        b.button->SetWindowText(CString());
        b.button->SetBitmaps(b.hover, kNoKey, b.normal, kNoKey);
        b.button->DrawTransparent();
        b.button->DrawBorder(FALSE);
        b.button->SetTooltipText(LangText(b.tip));
    }
    m_bkBrush.CreateSolidBrush(kViewBackground);

    // Area, offline device, online device, channel: the order behind the TREE_IMG constants. Other
    // methods read an item's image to learn what the item is, so a swap here would show wrong
    // icons, and a changed constant would have to be matched here.
    m_deviceImages =
        MakeImages({kIconArea, kIconDeviceOffline, kIconDeviceOnline, kIconChannelShown});
    PrepareTree(m_deviceTree, m_deviceImages.get());
    RefillDeviceTree();
    m_groupImages = MakeImages({kIconArea, kIconChannelShown});
    PrepareTree(m_groupTree, m_groupImages.get());
    ReloadGroupTree();
    if (HTREEITEM first = m_groupTree.GetRootItem())
        m_groupTree.EnsureVisible(first);
    m_lastGroupItem = nullptr;
    // Started after the tree is filled. Until the first tick all devices show the offline image
    // that InsertDeviceItem gave them.
    SetTimer(kStatusTimer, kStatusPeriodMs);
    return TRUE;
}

void CDeviceManageDlg::OnDestroy() {
    // Stopped first, so that no status refresh meets items or images that are being taken down.
    KillTimer(kStatusTimer);
    CDialog::OnDestroy();
    // The parent gets its destroy message before its child windows go, so the trees can still be
    // reached. They have to let go of the lists before these are freed below.
    m_deviceTree.SetImageList(nullptr, TVSIL_NORMAL);
    m_groupTree.SetImageList(nullptr, TVSIL_NORMAL);
    m_deviceImages.reset();
    m_groupImages.reset();
    m_scrollSkin.DeleteObject();
    // From here on the stored item handles would point to items that no longer exist.
    m_nodeItems.clear();
    ForgetContext();
    m_lastGroupItem = nullptr;
}

// This is a child window inside the main window, so a cancel must not end it as it would a modal
// dialog. The command is passed to the parent instead, and posted, so it is handled after this
// call has returned.
void CDeviceManageDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

CBrush* CDeviceManageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CDialog::OnCtlColor(dc, wnd, kind);
    // Static texts draw without a background of their own, so the view's brush shows behind the
    // letters.
    if (kind == CTLCOLOR_STATIC && dc)
        dc->SetBkMode(TRANSPARENT);
    if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC)
        return &m_bkBrush;
    return brush;
}

BOOL CDeviceManageDlg::TakeDeviceTreeChanged() {
    // Reads and clears in one step: a change is reported to one caller only, and the next call
    // gives FALSE until the flag is set again.
    return std::exchange(m_deviceTreeChanged, FALSE);
}

BOOL CDeviceManageDlg::TakeGroupTreeChanged() {
    return std::exchange(m_groupTreeChanged, FALSE);
}

// --- The trees ------------------------------------------------------------------

int CDeviceManageDlg::ItemImage(const CTreeCtrl& tree, HTREEITEM item) const {
    // The image index doubles as the item's type throughout this view. The result is -1 for a null
    // item or a failed read, which callers treat as none of the known types.
    int image = -1, selected = -1;
    if (!item || !tree.GetItemImage(item, image, selected))
        return -1;
    return image;
}

// Adds a device with its channels below it and returns the device's item. It enters the item in
// m_nodeItems and raises m_channelTotal by the channel items it creates, so a caller that clears
// the tree has to reset both first, as RefillDeviceTree does.
HTREEITEM CDeviceManageDlg::InsertDeviceItem(HTREEITEM parent, uint32_t deviceId,
                                             const char* name) {
    // The normal and the selected image are the same, so a selected item keeps its icon.
    // RefreshStatus corrects the offline image at its next run.
    HTREEITEM item =
        m_deviceTree.InsertItem(name, TREE_IMG_DEVICE_OFFLINE, TREE_IMG_DEVICE_OFFLINE, parent);
    m_deviceTree.SetItemData(item, deviceId);
    m_nodeItems[deviceId] = item;
    // One item per entry the device owns, by channel number; numbers it does
    // not own (a damaged file, a table that ran full) get none.
    std::vector<ChannelRecord> channels(device_tree::kMaxDeviceChannels);
    const int n = m_treeManager->GetDeviceChannels(deviceId, channels);
    // n is checked against the buffer as well, so a larger count from the manager cannot lead past
    // its end.
    for (int i = 0; i < n && i < static_cast<int>(channels.size()); ++i) {
        const ChannelRecord& c = channels[i];
        if (c.deviceId != deviceId)
            continue;
        const std::string label(c.Name());
        HTREEITEM channel =
            m_deviceTree.InsertItem(label.c_str(), TREE_IMG_CHANNEL, TREE_IMG_CHANNEL, item);
        // Channel items store the channel id, while areas and devices store their node id. The
        // number alone does not tell which it is; the item's image does.
        m_deviceTree.SetItemData(channel, c.channelId);
        ++m_channelTotal;
    }
    return item;
}

void CDeviceManageDlg::FillDeviceTree(const std::vector<TreeNodeEntry>& nodes,
                                      std::unordered_map<uint32_t, HTREEITEM>& map) {
    // Every node comes after its parent, so its parent's item is in the map.
    for (const TreeNodeEntry& n : nodes) {
        // A parent id of 0 means the top level. A parent that is not in the map, for instance a
        // device that was skipped below, also puts the node at the root instead of losing it.
        const auto found = n.parentId != 0 ? map.find(n.parentId) : map.end();
        HTREEITEM parent = found != map.end() ? found->second : TVI_ROOT;
        if (n.nodeType == device_tree::kNodeDevice) {
            DeviceRecord record;
            // A device without a record gets no item and no map entry. RefreshStatus passes over
            // it for that reason.
            if (!m_treeManager->GetDeviceInfo(n.nodeId, &record))
                continue;
            // A device's label comes from its device record, an area's from the node entry.
            // FieldText is given the field's size as the bound.
            const std::string name(platform::os::FieldText(record.name, device_tree::kTextSize));
            map[n.nodeId] = InsertDeviceItem(parent, n.nodeId, name.c_str());
        } else {
            const std::string name(platform::os::FieldText(n.name, device_tree::kTextSize));
            HTREEITEM item =
                m_deviceTree.InsertItem(name.c_str(), TREE_IMG_AREA, TREE_IMG_AREA, parent);
            m_deviceTree.SetItemData(item, n.nodeId);
            map[n.nodeId] = item;
        }
        // Expanded after the child is inserted, because a tree item without children does not
        // expand.
        if (parent != TVI_ROOT)
            m_deviceTree.Expand(parent, TVE_EXPAND);
    }
}

// Rebuilds the device tree from the manager's nodes. All earlier item handles become invalid, so
// the index and the context go with them; callers must fetch items again through NodeItem.
void CDeviceManageDlg::RefillDeviceTree() {
    m_deviceTree.DeleteAllItems();
    m_nodeItems.clear();
    // A context in the group tree points to an item this refill does not touch, so it is kept.
    if (!m_contextInGroups)
        ForgetContext();
    // InsertDeviceItem counts up again from here during the fill.
    m_channelTotal = 0;
    std::vector<TreeNodeEntry> nodes;
    m_treeManager->GetAllNodes(&nodes);
    if (!nodes.empty())
        FillDeviceTree(nodes, m_nodeItems);
    if (HTREEITEM first = m_deviceTree.GetRootItem())
        m_deviceTree.EnsureVisible(first);
}

// Rebuilds the group tree: one root item per group, with its channels directly below. It mirrors
// RefillDeviceTree in that it drops only a context that lies in its own tree.
void CDeviceManageDlg::ReloadGroupTree() {
    m_groupTree.DeleteAllItems();
    m_lastGroupItem = nullptr;
    if (m_contextInGroups)
        ForgetContext();
    std::vector<GroupRecord> groups;
    m_treeManager->GetGroups(&groups);
    // One buffer with room for a full group serves all groups; only the first n entries belong to
    // the current one.
    std::vector<ChannelRecord> channels(device_tree::kGroupSlotCount);
    for (const GroupRecord& g : groups) {
        const std::string name(g.Name());
        HTREEITEM group =
            m_groupTree.InsertItem(name.c_str(), GROUP_IMG_GROUP, GROUP_IMG_GROUP, TVI_ROOT);
        m_groupTree.SetItemData(group, g.groupId);
        const int n = m_treeManager->GetGroupChannels(g.groupId, channels);
        for (int i = 0; i < n; ++i) {
            DeviceRecord device;
            m_treeManager->GetDeviceInfo(channels[i].deviceId, &device);
            // The device's name goes in front because channels of different devices can share a
            // name: a device "Gate" with a channel "Cam 1" shows as "Gate : Cam 1".
            const CString label =
                FillText("%s : %s", {platform::os::FieldText(device.name, device_tree::kTextSize),
                                     channels[i].Name()});
            HTREEITEM item =
                m_groupTree.InsertItem(label.c_str(), GROUP_IMG_CHANNEL, GROUP_IMG_CHANNEL, group);
            m_groupTree.SetItemData(item, channels[i].channelId);
        }
    }
}

// Searches depth first: an item, then all below it, then its next sibling. Only the number is
// compared, so a node id and a channel id of equal value both match and the first one met is
// returned. NodeItem looks up areas and devices without that ambiguity.
HTREEITEM CDeviceManageDlg::FindItemByData(HTREEITEM start, DWORD data) const {
    for (HTREEITEM item = start; item; item = m_deviceTree.GetNextSiblingItem(item)) {
        if (m_deviceTree.GetItemData(item) == data)
            return item;
        if (HTREEITEM below = FindItemByData(m_deviceTree.GetChildItem(item), data))
            return below;
    }
    return nullptr;
}

// Adds to *total and does not clear it, so the caller sets the start value. An area holding a
// device with 4 channel items and a sub-area whose device has 8 adds 12. It reads the tree and
// must therefore run before the item is deleted.
void CDeviceManageDlg::CountChannelsBelow(HTREEITEM item, int* total) const {
    if (!item || !total || !m_deviceTree.ItemHasChildren(item))
        return;
    const int image = ItemImage(m_deviceTree, item);
    if (image == TREE_IMG_DEVICE_OFFLINE || image == TREE_IMG_DEVICE_ONLINE) {
        // The items the device shows: what the total counted when they were added.
        for (HTREEITEM c = m_deviceTree.GetChildItem(item); c;
             c = m_deviceTree.GetNextSiblingItem(c))
            ++*total;
        return;
    }
    if (image != TREE_IMG_AREA)
        return;
    for (HTREEITEM c = m_deviceTree.GetChildItem(item); c; c = m_deviceTree.GetNextSiblingItem(c))
        CountChannelsBelow(c, total);
}

HTREEITEM CDeviceManageDlg::NodeItem(uint32_t nodeId) const {
    // A node without an item is a normal case, answered with nullptr.
    const auto it = m_nodeItems.find(nodeId);
    return it == m_nodeItems.end() ? nullptr : it->second;
}

// Removes an item and all below it from the index, and drops a context that points to one of them.
// It walks the live tree, so it has to run before DeleteItem.
void CDeviceManageDlg::ForgetIndexBelow(HTREEITEM item) {
    const int image = ItemImage(m_deviceTree, item);
    // A channel's number is a channel id, which could equal some node's id; looking it up here
    // could remove the entry of an unrelated node.
    if (image != TREE_IMG_CHANNEL) {
        const auto it = m_nodeItems.find(static_cast<uint32_t>(m_deviceTree.GetItemData(item)));
        // The entry goes only if it still names this item, so a node that has meanwhile been given
        // another item keeps its entry.
        if (it != m_nodeItems.end() && it->second == item)
            m_nodeItems.erase(it);
    }
    for (HTREEITEM c = m_deviceTree.GetChildItem(item); c; c = m_deviceTree.GetNextSiblingItem(c))
        ForgetIndexBelow(c);
    if (m_contextItem == item && !m_contextInGroups)
        ForgetContext();
}

void CDeviceManageDlg::ForgetContext() {
    m_contextItem = nullptr;
    m_contextText.clear();
    m_contextInGroups = false;
}

// Notes the item a context menu was opened on, for the commands that follow. The item is selected
// as well, because a right click by itself does not move a tree's selection.
void CDeviceManageDlg::SetContext(HTREEITEM item, bool inGroups) {
    CTreeCtrl& tree = inGroups ? m_groupTree : m_deviceTree;
    tree.SelectItem(item);
    m_contextText = tree.GetItemText(item);
    m_contextItem = item;
    m_contextInGroups = inGroups;
}

void CDeviceManageDlg::DeleteGroupTreeItem(HTREEITEM item) {
    if (!item)
        return;
    // The item and the channel items below it may be named nowhere afterwards.
    auto forget = [this](HTREEITEM at) {
        if (m_contextInGroups && m_contextItem == at)
            ForgetContext();
        if (m_lastGroupItem == at)
            m_lastGroupItem = nullptr;
    };
    forget(item);
    // Groups are one level deep, so a walk over the direct children reaches all items that
    // DeleteItem takes along.
    for (HTREEITEM c = m_groupTree.GetChildItem(item); c; c = m_groupTree.GetNextSiblingItem(c))
        forget(c);
    m_groupTree.DeleteItem(item);
}

// The counterpart for the device tree. Its items nest to any depth, hence the recursive
// ForgetIndexBelow. m_channelTotal is not adjusted here.
void CDeviceManageDlg::DeleteDeviceTreeItem(HTREEITEM item) {
    if (!item)
        return;
    ForgetIndexBelow(item);
    m_deviceTree.DeleteItem(item);
}

// --- Context menus -----------------------------------------------------------------

void CDeviceManageDlg::TrackTreeMenu(int popup, std::initializer_list<UINT> greyed) {
    CMenu menu;
    if (!menu.LoadMenu(129))
        return;
    CMenu* sub = menu.GetSubMenu(popup);
    if (!sub)
        return;
    // The menu is loaded afresh for each call, so what is greyed here does not carry over to the
    // next one.
    for (UINT id : greyed)
        sub->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    const CPoint at = GetCursorPos();
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

namespace {

// The item under the cursor when the cursor is on its icon, label or state icon.
HTREEITEM ItemUnderCursor(CTreeCtrl& tree) {
    // The cursor is in screen coordinates while HitTest expects the tree's own, hence the
    // conversion. A hit on the indent or to the right of the label counts as empty space.
    CPoint at = CWnd::GetCursorPos();
    tree.ScreenToClient(&at);
    UINT flags = 0;
    HTREEITEM item = tree.HitTest(at, &flags);
    return item && (flags & TVHT_ONITEM) ? item : nullptr;
}

} // namespace

void CDeviceManageDlg::OnDeviceTreeRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM item = ItemUnderCursor(m_deviceTree);
    if (!item) {
        // Empty space: only a top-level area can be added.
        m_contextText.clear();
        TrackTreeMenu(kAreaMenu, {ID_DEVMANAGE_ADD_DEVICE, ID_DEVMANAGE_MODIFY_AREA,
                                  ID_DEVMANAGE_DELETE_AREA});
        return;
    }
    SetContext(item, false);
    // The image decides the menu. Online and offline devices share one, and an item without a
    // known image gets none.
    switch (ItemImage(m_deviceTree, item)) {
    case TREE_IMG_AREA:
        TrackTreeMenu(kAreaMenu, {});
        break;
    case TREE_IMG_DEVICE_OFFLINE:
    case TREE_IMG_DEVICE_ONLINE:
        TrackTreeMenu(kDeviceMenu, {});
        break;
    case TREE_IMG_CHANNEL:
        TrackTreeMenu(kChannelMenu, {});
        break;
    default:
        break;
    }
}

void CDeviceManageDlg::OnGroupTreeRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM item = ItemUnderCursor(m_groupTree);
    if (!item) {
        // On empty space there is no group to change or delete, so those two are greyed and adding
        // one remains.
        TrackTreeMenu(kGroupMenu, {ID_DEVMANAGE_MODIFY_GROUP, ID_DEVMANAGE_DELETE_GROUP});
        return;
    }
    SetContext(item, true);
    TrackTreeMenu(ItemImage(m_groupTree, item) == GROUP_IMG_GROUP ? kGroupMenu : kGroupChannelMenu,
                  {});
}

// --- Status refresh -------------------------------------------------------------------

void CDeviceManageDlg::OnTimer(UINT_PTR id) {
    // Timers with other ids belong to the base class.
    if (id == kStatusTimer)
        RefreshStatus();
    else
        CDialog::OnTimer(id);
}

// Brings the device icons in line with the current status on each timer tick. It does not add or
// remove items, so a device that is new in the manager stays out of sight until the tree is filled
// or given an item.
void CDeviceManageDlg::RefreshStatus() {
    std::vector<TreeNodeEntry> nodes;
    if (!m_treeManager || !m_treeManager->GetAllNodes(&nodes))
        return;
    for (const TreeNodeEntry& n : nodes) {
        if (n.nodeType != device_tree::kNodeDevice)
            continue;
        HTREEITEM item = NodeItem(n.nodeId);
        if (!item)
            continue; // a device without an item holds up no other
        const int image =
            IsDeviceOnline(n.nodeId) ? TREE_IMG_DEVICE_ONLINE : TREE_IMG_DEVICE_OFFLINE;
        // Setting the image only when it differs avoids needless redrawing and makes
        // m_imageChanges count real changes.
        if (ItemImage(m_deviceTree, item) != image) {
            m_deviceTree.SetItemImage(item, image, image);
            ++m_imageChanges;
        }
    }
}

// --- Layout --------------------------------------------------------------------------

void CDeviceManageDlg::Relayout(int, int) {
    // The parent may call this before the window exists; then there is nothing to place. The two
    // arguments are not used, since the client area is read afresh.
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int height = client.Height() - 4;
    CRect deviceAt, groupAt;
    // GetWindowRect gives screen coordinates and MoveWindow wants those of this window, so each
    // rectangle is converted first. The trees keep their left and top edges and change only in
    // size.
    m_deviceTree.GetWindowRect(&deviceAt);
    ScreenToClient(&deviceAt);
    m_groupTree.GetWindowRect(&groupAt);
    ScreenToClient(&groupAt);
    m_deviceTree.MoveWindow(deviceAt.left, deviceAt.top, kTreeWidth, height);
    m_groupTree.MoveWindow(groupAt.left, groupAt.top, kTreeWidth, height);
    // The button column starts 28 pixels right of the device tree: with the tree at 2 that is 2 +
    // 450 + 28 = 480.
    const int left = deviceAt.left + kTreeWidth + 28;
    m_btnAddToGroup.MoveWindow(left, 120, kButtonWidth, kButtonHeight);
    m_btnRemoveFromGroup.MoveWindow(left, 156, kButtonWidth, kButtonHeight);
    // These two hang from the bottom edge. With a client bottom of 600, Export starts at 600 - 120
    // - 22 = 458 and Import 36 higher, at 422, which leaves 14 pixels between them.
    const int exportTop = client.bottom - 120 - kButtonHeight;
    m_btnExport.MoveWindow(left, exportTop, kButtonWidth, kButtonHeight);
    m_btnImport.MoveWindow(left, exportTop - 36, kButtonWidth, kButtonHeight);
    SkinWndScroll(&m_deviceTree, &m_scrollSkin);
    SkinWndScroll(&m_groupTree, &m_scrollSkin);
}

// --- Questions and log rows --------------------------------------------------------------

bool CDeviceManageDlg::IsNodePreviewed(uint32_t nodeId) {
    // The answer may come back in either of two ways: through this member, set while the message
    // is handled, or as the message's result. It is cleared before asking so that an earlier
    // answer does not count. SendMessage returns after the handler has finished, so both can be
    // read right after it.
    m_deviceOpenAnswer = FALSE;
    CWnd* main = GetParent();
    const LRESULT answer = main ? main->SendMessage(WM_QUERY_DEVICE_PREVIEWED, 0, nodeId) : 0;
    const bool open = m_deviceOpenAnswer || answer != 0;
    m_deviceOpenAnswer = FALSE;
    return open;
}

bool CDeviceManageDlg::IsGroupPreviewed(uint32_t groupId) {
    // Same exchange as in IsNodePreviewed, with a flag of its own so that the two questions do not
    // mix. Without a parent window the answer is no.
    m_groupOpenAnswer = FALSE;
    CWnd* main = GetParent();
    const LRESULT answer = main ? main->SendMessage(WM_QUERY_GROUP_PREVIEWED, 0, groupId) : 0;
    const bool open = m_groupOpenAnswer || answer != 0;
    m_groupOpenAnswer = FALSE;
    return open;
}

void CDeviceManageDlg::DeviceRemoved(uint32_t deviceId) {
    // Sent, not posted, so the main window has handled the removal before the caller goes on. The
    // id travels in the first parameter here, while the two questions above pass it in the second.
    if (CWnd* main = GetParent())
        main->SendMessage(WM_DEVICE_REMOVED, deviceId, 0);
}

bool CDeviceManageDlg::IsDeviceOnline(uint32_t deviceId) {
    // Before the manager is set, a device counts as offline.
    return m_treeManager && m_treeManager->GetDeviceStatus(deviceId) != 0;
}

bool CDeviceManageDlg::PreviewAllows(PreviewVerdict verdict) {
    // A text id of 0 stands for permission. For any other the reason is shown first, and the
    // caller gets false after the user has closed the box, so it only has to stop.
    const int text = PreviewRefusalTextId(verdict);
    if (text == 0)
        return true;
    CWarringDlg box(LangText(712), LangText(text), 0, nullptr);
    box.DoModal();
    return false;
}

void CDeviceManageDlg::WriteOperationLog(const std::string& content) {
    ::WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_DEVICE_MANAGE, content);
}
