// The group page: its template, the tree build and rebuild, and the sheet's
// queries. The commands are in CGroupPage_Commands.cpp.
#include "CGroupPage.h"

#include "SideMenuRules.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/DialogBuilders.h"

#include <cstdio>

namespace {
using namespace platform::ui::templates;
const DialogRegistrar
    kCGroupPageRegistration(Dialog(CGroupPage::IDD, 152, 206, WS_CHILD,
                                   {Tree(IDC_GROUP_TREE, 1, 0, 150, 206,
                                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL |
                                             WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES)})
                                .WithFont("MS Shell Dlg", 8));
} // namespace

BEGIN_MESSAGE_MAP(CGroupPage, CSidePage)
ON_WM_INITMENUPOPUP()
ON_NOTIFY(NM_RCLICK, IDC_GROUP_TREE, &CGroupPage::OnTreeRClick)
ON_NOTIFY(NM_DBLCLK, IDC_GROUP_TREE, &CGroupPage::OnTreeDblClk)
ON_NOTIFY(TVN_BEGINDRAG, IDC_GROUP_TREE, &CGroupPage::OnTreeBeginDrag)
ON_COMMAND(ID_SIDE_OPEN_CHANNEL, &CGroupPage::OnOpenChannel)
ON_COMMAND(ID_SIDE_MASTER_STREAM, &CGroupPage::OnMasterStream)
ON_COMMAND(ID_SIDE_SUB_STREAM, &CGroupPage::OnSubStream)
ON_COMMAND(ID_SIDE_RECORD, &CGroupPage::OnRecord)
ON_COMMAND(ID_SIDE_OPEN, &CGroupPage::OnOpenGroup)
ON_COMMAND(ID_SIDE_CLOSE, &CGroupPage::OnCloseGroup)
ON_COMMAND(ID_SIDE_ALL_MASTER, &CGroupPage::OnAllMasterStream)
ON_COMMAND(ID_SIDE_ALL_SUB, &CGroupPage::OnAllSubStream)
END_MESSAGE_MAP()

CGroupPage::CGroupPage()
    : CSidePage(IDD, {GROUP_ICON_CHANNEL, GROUP_ICON_CHANNEL_SHOWN, GROUP_ICON_CHANNEL_RECORDING}) {
}

// The tree control must be bound here, because OnInitDialog uses m_tree as soon as the base
// class's OnInitDialog has returned.
void CGroupPage::DoDataExchange(CDataExchange* dx) {
    CSidePage::DoDataExchange(dx);
    DDX_Control(dx, IDC_GROUP_TREE, m_tree);
}

BOOL CGroupPage::OnInitDialog() {
    CSidePage::OnInitDialog();
    // The four pictures stand in the order of GroupIcon, so that an icon value is also its image
    // index.
    CreateImageList({154, 477, 151, 666});
    ApplyTreeLooks();
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    BuildTree(false);
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.EnsureVisible(root);
    return TRUE;
}

// Group items carry the group id and channel items the channel id as their data; the open commands
// and IsGroupPreviewed read these back. On a rebuild each new channel item also goes through
// RebindAfterInsert, which the first build does not need.
void CGroupPage::BuildTree(bool rebuild) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<GroupRecord> groups;
    tree->GetGroups(&groups);
    // One buffer serves every group in turn, so entries from count on may still hold channels of
    // an earlier group and must not be read.
    std::vector<ChannelRecord> channels(device_tree::kGroupSlotCount);
    for (const GroupRecord& group : groups) {
        HTREEITEM groupItem = AddItem(group.name, GROUP_ICON_GROUP, group.groupId, nullptr);
        const int count = tree->GetGroupChannels(group.groupId, channels);
        for (int i = 0; i < count; ++i) {
            const ChannelRecord& c = channels[static_cast<size_t>(i)];
            DeviceRecord device;
            // With an unknown device the name is made empty, so the row reads " : channel" and not
            // whatever the record held.
            if (!tree->GetDeviceInfo(c.deviceId, &device))
                device.name[0] = '\0';
            // A longer text is cut at 131 characters and still ends in a zero.
            char text[132];
            std::snprintf(text, sizeof(text), "%s : %s", device.name, c.name);
            HTREEITEM item = AddItem(text, GROUP_ICON_CHANNEL, c.channelId, groupItem);
            if (rebuild)
                RebindAfterInsert(item);
        }
    }
}

void CGroupPage::RefreshTree() {
    RebuildKeepingWindows([this] { BuildTree(true); });
}

BOOL CGroupPage::ConfirmActivate() {
    return ConfirmShow(762);
}

// Searches from the windows to the tree: a window counts when the parent of its bound item carries
// groupId. A channel shown through its item under another group therefore does not make this group
// previewed, even if it belongs to both.
BOOL CGroupPage::IsGroupPreviewed(uint32_t groupId) const {
    for (int n = 0; n < kVideoWindowCount; ++n)
        if (HTREEITEM item = ItemOf(n))
            if (HTREEITEM parent = m_tree.GetParentItem(item);
                parent && ItemData(parent) == groupId)
                return TRUE;
    return FALSE;
}
