// The group commands: the group tree's menu (add, modify, delete a group,
// take a channel out of it) and the "=>>" and "<<=" buttons between the trees.
#include "CDeviceManageDlg.h"
#include "CModifyChannelDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"

namespace {

// Shows a notice and waits until it is closed. Callers return right after it, so it reports why a
// command did nothing.
void Notice(int captionId, int textId) {
    CWarringDlg box(LangText(captionId), LangText(textId), 0, nullptr);
    box.DoModal();
}

// The result of DoModal is dropped, so however the box is closed the caller goes on the same way.
void Question(int textId) {
    CMessageBoxDlg box(LangText(712), LangText(textId), nullptr);
    box.DoModal();
}

} // namespace

// Asks for a name, lets the manager create the group and only then adds the row, so the tree never
// shows a group the manager refused.
void CDeviceManageDlg::OnAddGroup() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    CModifyChannelDlg dlg;
    dlg.m_caption = LangText(794);
    dlg.m_label = LangText(797);
    if (dlg.DoModal() != IDOK)
        return;
    const uint32_t id = m_treeManager->AddGroup(dlg.m_name.c_str());
    if (id == 0) {
        // Nothing changed: no flag, no row.
        Question(783);
        return;
    }
    HTREEITEM item =
        m_groupTree.InsertItem(dlg.m_name.c_str(), GROUP_IMG_GROUP, GROUP_IMG_GROUP, TVI_ROOT);
    // The row carries the manager's id. The other commands read it back with GetItemData, so a row
    // without it would act on the wrong group.
    m_groupTree.SetItemData(item, id);
    m_groupTree.Expand(item, TVE_EXPAND);
    // Remembered as the target for OnAddToGroup when no row of the group tree is selected.
    m_lastGroupItem = item;
    m_groupTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(350), dlg.m_name, LangText(794)));
}

void CDeviceManageDlg::OnModifyGroup() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    // The command works on the row of the context menu, not on the selected one, and only if that
    // menu belonged to the group tree.
    if (!m_contextItem || !m_contextInGroups)
        return;
    const auto group = static_cast<uint32_t>(m_groupTree.GetItemData(m_contextItem));
    if (!PreviewAllows(GuardGroup(group, *this)))
        return;
    CModifyChannelDlg dlg;
    dlg.m_caption = LangText(795);
    dlg.m_label = LangText(797);
    // The dialog opens with the present name. The same m_contextText is compared after a refusal
    // to tell an unchanged name from a failed rename.
    dlg.m_name = m_contextText;
    if (dlg.DoModal() != IDOK)
        return;
    // Only a rename the manager made is mirrored and logged: an unchanged name
    // (the manager refuses a name any group has, the group's own included)
    // changes nothing; a new name it could not store is reported.
    if (!m_treeManager->RenameGroup(group, dlg.m_name.c_str())) {
        // "Hall" confirmed as "Hall" is refused and ends silently; "Hall" changed to "Gate" and
        // refused shows message 183.
        if (dlg.m_name != m_contextText)
            ShowPromptById(183);
        return;
    }
    ReloadGroupTree();
    m_groupTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(350), dlg.m_name, LangText(795)));
}

void CDeviceManageDlg::OnDeleteGroup() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || !m_contextInGroups)
        return;
    const auto group = static_cast<uint32_t>(m_groupTree.GetItemData(m_contextItem));
    if (!PreviewAllows(GuardGroup(group, *this)))
        return;
    CMessageBoxDlg confirm(LangText(712), FillLangText(815, {m_contextText}), nullptr);
    // The context item is tested again because it may have been cleared while the confirmation was
    // open. The group id was read before that and stays usable.
    if (confirm.DoModal() != IDOK || !m_contextItem)
        return;
    // The log text is built before the deletion, since the row's text is gone afterwards.
    const std::string row =
        ManageLogText(LangText(350), m_groupTree.GetItemText(m_contextItem), LangText(796));
    m_treeManager->DeleteGroup(group);
    DeleteGroupTreeItem(m_contextItem);
    m_groupTreeChanged = TRUE;
    WriteOperationLog(row);
}

// Needs a channel row selected on the device side. The target is the selected group, the group of
// a selected channel, or else the group last used.
void CDeviceManageDlg::OnAddToGroup() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    HTREEITEM channel = m_deviceTree.GetSelectedItem();
    if (!channel || ItemImage(m_deviceTree, channel) != TREE_IMG_CHANNEL) {
        Notice(712, 767);
        return;
    }
    HTREEITEM target = m_groupTree.GetSelectedItem();
    if (!target) {
        // An empty tree has no valid rows, so the remembered handle is dropped before it can serve
        // as the target.
        if (!m_groupTree.GetRootItem())
            m_lastGroupItem = nullptr;
        target = m_lastGroupItem;
    }
    if (!target) {
        Notice(717, 287);
        return;
    }
    // With a channel of a group selected, its parent is the group meant; the new channel becomes a
    // sibling of the selected one.
    if (ItemImage(m_groupTree, target) != GROUP_IMG_GROUP)
        target = m_groupTree.GetParentItem(target);
    if (!target)
        return;
    const auto group = static_cast<uint32_t>(m_groupTree.GetItemData(target));
    if (!PreviewAllows(GuardGroup(group, *this)))
        return;
    const auto channelId = static_cast<uint32_t>(m_deviceTree.GetItemData(channel));
    // The manager decides first. When it refuses, no row is added and neither the changed flag nor
    // the log is touched.
    if (!m_treeManager->AddChannelToGroup(channelId, group)) {
        Question(782);
        return;
    }
    HTREEITEM device = m_deviceTree.GetParentItem(channel);
    const CString deviceLabel = device ? m_deviceTree.GetItemText(device) : CString();
    const CString channelLabel = m_deviceTree.GetItemText(channel);
    // The group tree has no device level, so the label names both: device "Gate" and channel
    // "Camera 1" give "Gate : Camera 1".
    const CString label = FillText("%s : %s", {deviceLabel, channelLabel});
    HTREEITEM item =
        m_groupTree.InsertItem(label.c_str(), GROUP_IMG_CHANNEL, GROUP_IMG_CHANNEL, target);
    // RemoveGroupChannel reads this channel id back to tell the manager which channel to take out.
    m_groupTree.SetItemData(item, channelId);
    m_groupTree.Expand(target, TVE_EXPAND);
    m_groupTreeChanged = TRUE;
    WriteOperationLog(
        ManageLogText(LangText(903), deviceLabel, LangText(583), channelLabel, LangText(868)));
}

void CDeviceManageDlg::OnRemoveFromGroup() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    HTREEITEM channel = m_groupTree.GetSelectedItem();
    if (!channel || ItemImage(m_groupTree, channel) != GROUP_IMG_CHANNEL) {
        Notice(712, 781);
        return;
    }
    RemoveGroupChannel(channel);
}

void CDeviceManageDlg::OnDeleteGroupChannel() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || !m_contextInGroups)
        return;
    RemoveGroupChannel(m_contextItem);
}

// Shared by the "<<=" button and the context menu; both check the user right before they call it.
void CDeviceManageDlg::RemoveGroupChannel(HTREEITEM channel) {
    HTREEITEM groupItem = m_groupTree.GetParentItem(channel);
    // A row without a parent is no channel inside a group, so nothing is done.
    if (!groupItem)
        return;
    const auto group = static_cast<uint32_t>(m_groupTree.GetItemData(groupItem));
    if (!PreviewAllows(GuardGroup(group, *this)))
        return;
    // Keeps the group as the target for a following OnAddToGroup, even when the removal leaves no
    // row selected.
    m_lastGroupItem = groupItem;
    const std::string row =
        ManageLogText(LangText(350), m_groupTree.GetItemText(groupItem), LangText(583),
                      m_groupTree.GetItemText(channel), LangText(869));
    const auto channelId = static_cast<uint32_t>(m_groupTree.GetItemData(channel));
    if (!m_treeManager->RemoveChannelFromGroup(channelId, group))
        return;
    // The last channel of a group hands the selection to the one before it while both rows still
    // exist. For an only channel that is null, which clears the selection, and OnAddToGroup then
    // falls back on m_lastGroupItem.
    if (!m_groupTree.GetNextSiblingItem(channel)) {
        HTREEITEM before = m_groupTree.GetPrevSiblingItem(channel);
        m_groupTree.SelectItem(before);
    }
    DeleteGroupTreeItem(channel);
    m_groupTreeChanged = TRUE;
    WriteOperationLog(row);
}
