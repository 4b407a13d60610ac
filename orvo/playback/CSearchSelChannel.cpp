/*
 * Fills a tree with areas, their devices and the devices' channels, and lets the user tick the
 * channels to search. Mouse notifications are resolved to an item, and the click, double-click or
 * right-click handler then changes the boxes together with m_ticks, the record of the device and
 * its number of ticked channels. Both must change together, because the next tick is judged by
 * m_ticks and not by the tree. An item's image index doubles as its kind. The parent window is
 * told of clicks and of new ticks, while a timer keeps the online icons current.
 */
#include "CSearchSelChannel.h"

#include <functional>
#include <map>
#include <vector>

#include "ResultListLook.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchSelChannelTemplate = Dialog(
    CSearchSelChannel::IDD, 152, 245, WS_CHILD | WS_VISIBLE,
    {Tree(IDC_CHANNEL_TREE, 0, 0, 152, 245,
          TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS)});
// Must stay below the template: objects at namespace scope in one source file are initialised in
// the order of their definition, and this one takes the template.
const DialogRegistrar kCSearchSelChannelRegistration(kCSearchSelChannelTemplate);
constexpr COLORREF kTreeBackground = RGB(0xCD, 0xCD, 0xCD);
constexpr uint32_t kNvrKind = 2;

// Visits an item before its children. A false from f ends only the current sibling list: the loops
// further up go on to their next sibling and call f again, so a visitor must cope with calls after
// it has returned false.
void ForEachItem(const CTreeCtrl& tree, HTREEITEM from, const std::function<bool(HTREEITEM)>& f) {
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        if (!f(i))
            return;
        ForEachItem(tree, tree.GetChildItem(i), f);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CSearchSelChannel, CDialog)
ON_NOTIFY(NM_CLICK, IDC_CHANNEL_TREE, &CSearchSelChannel::OnTreeClick)
ON_NOTIFY(NM_DBLCLK, IDC_CHANNEL_TREE, &CSearchSelChannel::OnTreeDoubleClick)
ON_NOTIFY(NM_RCLICK, IDC_CHANNEL_TREE, &CSearchSelChannel::OnTreeRightClick)
ON_COMMAND(ID_SEARCH_TREE_ALL, &CSearchSelChannel::OnSelectAll)
ON_COMMAND(ID_SEARCH_TREE_CLEAR, &CSearchSelChannel::OnClear)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSearchSelChannel::CSearchSelChannel(CWnd* parent) : CDialog(IDD, parent) {}

// The window is destroyed here, while the tree, brush and image list it uses still exist; members
// are destroyed only after this body has run.
CSearchSelChannel::~CSearchSelChannel() {
    if (m_hWnd)
        DestroyWindow();
}

void CSearchSelChannel::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHANNEL_TREE, m_tree);
}

BOOL CSearchSelChannel::OnInitDialog() {
    // Has to come first: the base class runs the data exchange that attaches m_tree to its
    // control, and the lines below use m_tree.
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_images = std::make_unique<CImageList>();
    m_images->Create(16, 16, ILC_COLOR24, 4, 4);
    m_images->SetBkColor(kTreeBackground);
    // The position in this list becomes the image index, so the order must match kArea,
    // kDeviceOffline, kDeviceOnline and kChannel, which ImageOf callers compare against.
    for (UINT icon : {154u, 401u, 665u, 151u})
        m_images->Add(LoadIcon(icon));
    m_tree.SetImageList(m_images.get(), TVSIL_NORMAL);
    m_tree.SetBkColor(kTreeBackground);
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    LoadTree();
    SetTimer(kOnlineTimer, kOnlineMs, nullptr);
    return TRUE;
}

// Hands the cancel to the parent and does not call the base class, so Escape does not end this
// child dialog on its own.
void CSearchSelChannel::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Rebuilds the tree from the device tree manager and drops all ticks. Before the tree control
// exists it does nothing.
void CSearchSelChannel::LoadTree() {
    if (!m_tree.GetSafeHwnd())
        return;
    m_tree.DeleteAllItems();
    CDeviceTreeManager* manager = CDeviceTreeManager::Instance();
    std::vector<TreeNodeEntry> nodes;
    manager->GetAllNodes(&nodes);
    std::map<uint32_t, HTREEITEM> items;
    // Only nodes already inserted can be found, so a parent has to precede its children in the
    // node list; otherwise the child lands at the root level.
    auto parentOf = [&](uint32_t id) {
        auto it = items.find(id);
        return it == items.end() ? TVI_ROOT : it->second;
    };
    for (const TreeNodeEntry& node : nodes) {
        const HTREEITEM parent = node.parentId == 0 ? TVI_ROOT : parentOf(node.parentId);
        // The length is bounded by the array size, so a name that fills the whole array without a
        // terminating zero is still read correctly.
        const std::string name(node.name, strnlen(node.name, sizeof node.name));
        if (node.nodeType == 0) {
            const HTREEITEM area = m_tree.InsertItem(name.c_str(), kArea, kArea, parent);
            m_tree.SetItemData(area, node.nodeId);
            // State image 0 means no check box, which leaves boxes on channel items alone.
            m_tree.SetItemState(area, 0, TVIS_STATEIMAGEMASK);
            if (parent != TVI_ROOT)
                m_tree.Expand(parent, TVE_EXPAND);
            items[node.nodeId] = area;
            continue;
        }
        DeviceRecord record;
        if (!manager->GetDeviceInfo(node.nodeId, &record))
            continue;
        const std::string deviceName(record.name, strnlen(record.name, sizeof record.name));
        const HTREEITEM device =
            m_tree.InsertItem(deviceName.c_str(), kDeviceOffline, kDeviceOffline, parent);
        m_tree.SetItemData(device, node.nodeId);
        m_tree.SetItemState(device, 0, TVIS_STATEIMAGEMASK);
        if (parent != TVI_ROOT)
            m_tree.Expand(parent, TVE_EXPAND);
        items[node.nodeId] = device;
        // Entries land at their channel numbers: gaps stay zero, and only this
        // device's entries become items.
        std::vector<ChannelRecord> channels(256);
        const int count = manager->GetDeviceChannels(node.nodeId, channels);
        // The second bound keeps the index inside the 256 slots even if the returned count is
        // larger. With a count of 4 where only slots 0 and 3 carry this device's id, two items are
        // made.
        for (int i = 0; i < count && i < 256; ++i) {
            const ChannelRecord& c = channels[static_cast<size_t>(i)];
            if (c.deviceId != node.nodeId)
                continue;
            const HTREEITEM channel =
                m_tree.InsertItem(std::string(c.Name()).c_str(), kChannel, kChannel, device);
            m_tree.SetItemData(channel, c.channelId);
            m_tree.SetCheck(channel, FALSE);
        }
    }
    // The new items all start unticked, so the tick record has to start empty too.
    m_ticks = {};
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.SelectItem(root);
    // Devices were inserted as offline; this sets their real state at once and not only at the
    // first timer tick.
    RefreshOnlineIcons();
}

// The argument is not used: the tree takes the whole client area as it is now.
void CSearchSelChannel::Resize(int) {
    if (!GetSafeHwnd() || !m_tree.GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    m_tree.MoveWindow(0, 0, c.Width(), c.Height());
}

int CSearchSelChannel::ImageOf(HTREEITEM item) const {
    int image = -1, selected = -1;
    m_tree.GetItemImage(item, image, selected);
    return image;
}

// A channel item holds its channel id, so its device id is read from the parent item. Areas give
// 0.
uint32_t CSearchSelChannel::DeviceOf(HTREEITEM item) const {
    const int image = ImageOf(item);
    if (image == kChannel)
        return static_cast<uint32_t>(m_tree.GetItemData(m_tree.GetParentItem(item)));
    if (image == kDeviceOffline || image == kDeviceOnline)
        return static_cast<uint32_t>(m_tree.GetItemData(item));
    return 0;
}

// Looks up an area or device by node id. Channels are skipped because their item data is a channel
// id, which may equal some node's id.
HTREEITEM CSearchSelChannel::FindItem(uintptr_t id) const {
    HTREEITEM found = nullptr;
    ForEachItem(m_tree, m_tree.GetRootItem(), [&](HTREEITEM i) {
        if (ImageOf(i) != kChannel && m_tree.GetItemData(i) == id)
            found = i;
        return found == nullptr;
    });
    return found;
}

// Writes the ticked channel ids in tree order and returns how many. With max 4 and six ticked, the
// first four are written and 4 is returned. The n < max test inside the visitor is needed, since
// the walk can call it again after it has returned false.
int CSearchSelChannel::GetCheckedChannels(uint32_t* out, int max) const {
    int n = 0;
    ForEachItem(m_tree, m_tree.GetRootItem(), [&](HTREEITEM i) {
        if (n < max && ImageOf(i) == kChannel && m_tree.GetCheck(i))
            out[n++] = static_cast<uint32_t>(m_tree.GetItemData(i));
        return n < max;
    });
    return n;
}

// Clears channel boxes, except keep, below onlyUnder or in the whole tree when that is null. It
// leaves m_ticks alone, so callers must bring the record in line themselves.
void CSearchSelChannel::UntickAllBut(HTREEITEM keep, HTREEITEM onlyUnder) {
    ForEachItem(m_tree, onlyUnder ? m_tree.GetChildItem(onlyUnder) : m_tree.GetRootItem(),
                [&](HTREEITEM i) {
                    if (i != keep && ImageOf(i) == kChannel)
                        m_tree.SetCheck(i, FALSE);
                    return true;
                });
}

void CSearchSelChannel::PassClick(NMHDR* hdr) {
    NMHDR header{};
    if (hdr)
        header = *hdr;
    else
        header = {m_tree.m_hWnd, IDC_CHANNEL_TREE, NM_CLICK};
    // The parent gets NM_CLICK for right clicks as well, because both handlers pass through here.
    header.code = NM_CLICK;
    m_lastHeader = header;
    if (CWnd* main = GetParent())
        main->SendMessage(WM_NOTIFY, MAKEWPARAM(IDC_CHANNEL_TREE, NM_CLICK),
                          reinterpret_cast<LPARAM>(&m_lastHeader));
}

void CSearchSelChannel::ItemClicked(HTREEITEM item, bool onCheckBox) {
    if (!item)
        return;
    m_tree.SelectItem(item);
    const int image = ImageOf(item);
    if (image != kChannel)
        m_tree.SetItemState(item, 0, TVIS_STATEIMAGEMASK);
    if (image == kArea)
        return;
    const uint32_t device = DeviceOf(item);
    m_clickedDevice = device;
    // Sent synchronously and before the tick is handled, so the parent sees the click while
    // m_ticks still has its earlier value; m_clickedDevice is already set.
    PassClick(nullptr);
    if (!onCheckBox || image != kChannel)
        return;
    // The tree has toggled the box: the state before the toggle decides.
    const bool wasTicked = !m_tree.GetCheck(item);
    if (wasTicked) {
        UntickChannel(&m_ticks);
        return;
    }
    const bool nvr = CDeviceTreeManager::Instance()->GetDeviceTypeField(device) == kNvrKind;
    // The rule updates the record and tells which other boxes must go: those of the same device,
    // or those of the whole tree. The item just ticked is kept in both cases.
    switch (TickChannel(&m_ticks, device, nvr, false)) {
    case TickEffect::UntickOthersOfDevice:
        UntickAllBut(item, m_tree.GetParentItem(item));
        break;
    case TickEffect::UntickAll:
        UntickAllBut(item, nullptr);
        break;
    default:
        break;
    }
    // Reached only when a channel was newly ticked; unticking returns earlier and posts nothing.
    if (CWnd* main = GetParent())
        main->PostMessage(WM_SEARCH_CHANNEL_SELECTED, 0, m_ticks.device);
}

void CSearchSelChannel::ItemDoubleClicked(HTREEITEM item) {
    if (!item)
        return;
    const int image = ImageOf(item);
    if (image != kChannel) {
        m_tree.SetItemState(item, 0, TVIS_STATEIMAGEMASK);
        return;
    }
    if (m_tree.GetCheck(item)) {
        m_tree.SetCheck(item, FALSE);
        UntickChannel(&m_ticks);
        return;
    }
    // The rule is asked before the box is set, so a refusal shows the message and leaves the box
    // unticked.
    if (TickChannel(&m_ticks, DeviceOf(item), false, true) == TickEffect::Refused) {
        CWarringDlg warning(LangText(717), LangText(829), 0, nullptr);
        warning.DoModal();
        return;
    }
    m_tree.SetCheck(item, TRUE);
}

void CSearchSelChannel::ItemRightClicked(HTREEITEM item, CPoint screen) {
    if (!item)
        return;
    // The menu commands work on the selected item, so the clicked device must be selected before
    // the menu opens.
    m_tree.SelectItem(item);
    const int image = ImageOf(item);
    if (image == kChannel) {
        m_clickedDevice = DeviceOf(item);
    } else if (image == kDeviceOffline || image == kDeviceOnline) {
        m_clickedDevice = DeviceOf(item);
        CMenu menu;
        if (menu.LoadMenu(437)) {
            if (CMenu* sub = menu.GetSubMenu(4)) {
                sub->ModifyMenu(ID_SEARCH_TREE_ALL, MF_BYCOMMAND | MF_STRING, ID_SEARCH_TREE_ALL,
                                LangText(381).c_str());
                sub->ModifyMenu(ID_SEARCH_TREE_CLEAR, MF_BYCOMMAND | MF_STRING,
                                ID_SEARCH_TREE_CLEAR, LangText(951).c_str());
                // Devices of this kind get no entry for ticking all channels; clearing remains.
                if (CDeviceTreeManager::Instance()->GetDeviceTypeField(m_clickedDevice) == kNvrKind)
                    sub->DeleteMenu(ID_SEARCH_TREE_ALL, MF_BYCOMMAND);
                sub->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);
            }
        }
    }
    PassClick(nullptr);
}

void CSearchSelChannel::OnTreeClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // The click notification carries no position, so the cursor position is converted to tree
    // coordinates for the hit test.
    CPoint p = GetCursorPos();
    m_tree.ScreenToClient(&p);
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(CPoint(p.x, p.y), &flags);
    ItemClicked(item, (flags & TVHT_ONITEMSTATEICON) != 0);
}

void CSearchSelChannel::OnTreeDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    ItemDoubleClicked(m_tree.GetSelectedItem());
}

void CSearchSelChannel::OnTreeRightClick(NMHDR*, LRESULT* result) {
    *result = 0;
    const CPoint screen = GetCursorPos();
    CPoint p = screen;
    m_tree.ScreenToClient(&p);
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(p, &flags);
    if (item && (flags & TVHT_ONITEM))
        ItemRightClicked(item, screen);
}

void CSearchSelChannel::OnSelectAll() {
    const HTREEITEM device = m_tree.GetSelectedItem();
    if (!device)
        return;
    // Ticks elsewhere go first, because the record can name one device only.
    UntickAllBut(nullptr, nullptr);
    m_ticks = {static_cast<uint32_t>(m_tree.GetItemData(device)), 0};
    for (HTREEITEM c = m_tree.GetChildItem(device); c; c = m_tree.GetNextSiblingItem(c)) {
        m_tree.SetCheck(c, TRUE);
        ++m_ticks.count;
    }
    // A device without channels leaves an empty record, so the message below carries device 0.
    // With four channels the record holds that device and a count of 4.
    if (m_ticks.count == 0)
        m_ticks = {};
    if (CWnd* main = GetParent())
        main->PostMessage(WM_SEARCH_CHANNEL_SELECTED, 0, m_ticks.device);
}

void CSearchSelChannel::OnClear() {
    const HTREEITEM device = m_tree.GetSelectedItem();
    if (!device)
        return;
    for (HTREEITEM c = m_tree.GetChildItem(device); c; c = m_tree.GetNextSiblingItem(c))
        if (m_tree.GetCheck(c)) {
            m_tree.SetCheck(c, FALSE);
            // Kept in step with the ticks, so a later tick of another device is not refused.
            if (m_ticks.device == m_tree.GetItemData(device))
                UntickChannel(&m_ticks);
        }
}

void CSearchSelChannel::RefreshOnlineIcons() {
    CDeviceTreeManager* manager = CDeviceTreeManager::Instance();
    std::vector<TreeNodeEntry> nodes;
    manager->GetAllNodes(&nodes);
    for (const TreeNodeEntry& node : nodes) {
        if (node.nodeType != 1)
            continue;
        const HTREEITEM item = FindItem(node.nodeId);
        if (!item)
            return; // the tree is behind the device tree: the next pass tries again
        const int image =
            manager->GetDeviceStatus(node.nodeId) != 0 ? kDeviceOnline : kDeviceOffline;
        // The image is set only on a change, which spares needless redrawing at every timer tick.
        // Both values still count as a device in DeviceOf.
        if (ImageOf(item) != image)
            m_tree.SetItemImage(item, image, image);
    }
}

void CSearchSelChannel::OnTimer(UINT_PTR id) {
    if (id == kOnlineTimer)
        RefreshOnlineIcons();
}

// The same brush serves every control and stays owned by the dialog, so callers must not delete
// it.
CBrush* CSearchSelChannel::OnCtlColor(CDC*, CWnd*, UINT) {
    return &m_brush;
}
