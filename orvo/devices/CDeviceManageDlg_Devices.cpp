// The device and channel commands of the device tree: add (also for devices
// found on the LAN), modify and delete a device, rename a channel (also by a
// double click).
#include "CAddDeviceDlg.h"
#include "CDeviceManageDlg.h"
#include "CModifyChannelDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"
#include "os/TextField.h"

namespace {

// Copies a text field of a device record, reading at most kTextSize bytes, so field must point to
// a buffer of that size.
std::string FieldString(const char* field) {
    return std::string(platform::os::FieldText(field, device_tree::kTextSize));
}

} // namespace

// Takes the new device from the dialog, has the manager store it below the area in m_contextItem,
// and then mirrors it in the tree. The dialog also gets this view, whose AddFoundDevice adds below
// the same item.
void CDeviceManageDlg::OnAddDevice() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    auto dlg = std::make_unique<CAddDeviceDlg>(DEVICE_DLG_ADD, nullptr);
    dlg->m_areaId = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    dlg->m_areaName = m_contextText;
    dlg->m_caption = LangText(787);
    dlg->m_existingChannels = m_channelTotal;
    dlg->SetView(this);
    // The modal dialog keeps dispatching messages, so the context item may be forgotten while it
    // is open. It is therefore tested again before use.
    if (dlg->DoModal() != IDOK || !m_contextItem)
        return;
    const std::optional<uint16_t> port = PortValue(dlg->m_devicePort);
    if (!port)
        return; // the dialog's checks let no such port through
    // The channel count goes through atoi: "16" gives 16, and text that does not start with a
    // number gives 0.
    const uint32_t id = m_treeManager->AddDevice(
        dlg->m_areaId, dlg->m_deviceName.c_str(), dlg->m_deviceAddress.c_str(), *port,
        dlg->m_deviceUser.c_str(), dlg->m_devicePassword.c_str(),
        static_cast<uint32_t>(std::atoi(dlg->m_channelCountText.c_str())),
        static_cast<uint32_t>(dlg->m_deviceKind));
    if (id == 0)
        return; // refused by the manager: nothing added, no message, no row
    // This has to follow AddDevice, because the channel items are made from the entries the device
    // owns in the manager.
    HTREEITEM item = InsertDeviceItem(m_contextItem, id, dlg->m_deviceName.c_str());
    m_deviceTree.Expand(m_contextItem, TVE_EXPAND);
    m_deviceTree.Expand(item, TVE_EXPAND);
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(903), dlg->m_deviceName, LangText(787)));
}

// Follows the same steps as OnAddDevice from the manager call on, but with the values of the
// record instead of the dialog's. Success leaves the same traces: the items, the changed flag and
// a log row.
int CDeviceManageDlg::AddFoundDevice(FoundDeviceRecord record) {
    if (!m_contextItem || m_contextInGroups)
        return 0;
    // The sizeof bounds are right only while these fields are arrays inside the record. For a
    // pointer they would give the pointer's size.
    const std::string name(platform::os::FieldText(record.name, sizeof record.name));
    const std::string address(platform::os::FieldText(record.address, sizeof record.address));
    const std::string user(platform::os::FieldText(record.user, sizeof record.user));
    const std::string password(platform::os::FieldText(record.password, sizeof record.password));
    const uint32_t id =
        m_treeManager->AddDevice(static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem)),
                                 name.c_str(), address.c_str(), record.port, user.c_str(),
                                 password.c_str(), record.channelCount, record.deviceKind);
    if (id == 0)
        return 0;
    HTREEITEM item = InsertDeviceItem(m_contextItem, id, name.c_str());
    m_deviceTree.Expand(m_contextItem, TVE_EXPAND);
    m_deviceTree.Expand(item, TVE_EXPAND);
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(903), name, LangText(787)));
    return 1;
}

// Fills the dialog from the manager's record, except for the name, which comes from the item's
// label. Only name, address, port, user and password are passed on to ModifyDevice; the channel
// count and the kind are not.
void CDeviceManageDlg::OnModifyDevice() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    const auto device = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    DeviceRecord record;
    if (!m_treeManager->GetDeviceInfo(device, &record)) {
        CMessageBoxDlg box(LangText(712), LangText(784), nullptr);
        box.DoModal();
        return;
    }
    auto dlg = std::make_unique<CAddDeviceDlg>(DEVICE_DLG_MODIFY, nullptr);
    HTREEITEM area = m_deviceTree.GetParentItem(m_contextItem);
    dlg->m_areaId = area ? static_cast<uint32_t>(m_deviceTree.GetItemData(area)) : 0;
    dlg->m_areaName = area ? m_deviceTree.GetItemText(area) : CString();
    dlg->m_devicePort = std::to_string(record.port);
    dlg->m_deviceAddress = FieldString(record.address);
    dlg->m_deviceUser = FieldString(record.user);
    dlg->m_devicePassword = FieldString(record.password);
    dlg->m_channelCountText = std::to_string(record.channelCount);
    dlg->m_deviceName = m_contextText;
    dlg->m_caption = LangText(790);
    dlg->m_existingChannels = m_channelTotal;
    dlg->m_deviceKind = static_cast<int>(record.deviceKind);
    dlg->SetView(this);
    // The guard is given the device's channel ids along with the device, and it is asked before
    // DoModal, so a refusal ends the command with the dialog unopened.
    const std::vector<uint32_t> channels = DeviceChannelIds(*m_treeManager, device);
    if (!PreviewAllows(GuardDevice(*m_treeManager, device, channels, *this)))
        return;
    if (dlg->DoModal() != IDOK || !m_contextItem)
        return;
    const std::optional<uint16_t> port = PortValue(dlg->m_devicePort);
    // An unusable port and a refusal by the manager end in the same prompt. The order of the test
    // matters: *port is read only when port holds a value.
    if (!port || !m_treeManager->ModifyDevice(
                     device, dlg->m_deviceName.c_str(), dlg->m_deviceAddress.c_str(), *port,
                     dlg->m_deviceUser.c_str(), dlg->m_devicePassword.c_str())) {
        ShowPromptById(183);
        return;
    }
    m_deviceTree.SetItemText(m_contextItem, dlg->m_deviceName.c_str());
    m_contextText = dlg->m_deviceName;
    ReloadGroupTree();
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(903), dlg->m_deviceName, LangText(790)));
}

void CDeviceManageDlg::OnDeleteDevice() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    const auto device = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    // The box is only built here. It is shown by DoModal further down, after the guard has agreed,
    // so the user is not asked to confirm a deletion that is then refused.
    CMessageBoxDlg confirm(LangText(712), FillLangText(816, {m_contextText}), nullptr);
    const std::vector<uint32_t> channels = DeviceChannelIds(*m_treeManager, device);
    if (!PreviewAllows(GuardDevice(*m_treeManager, device, channels, *this)))
        return;
    if (confirm.DoModal() != IDOK || !m_contextItem)
        return;
    const std::string row =
        ManageLogText(LangText(903), m_deviceTree.GetItemText(m_contextItem), LangText(791));
    // Counts the channel items now in the tree, before they are deleted. With 16 below this
    // device, a total of 40 becomes 24.
    int items = 0;
    CountChannelsBelow(m_contextItem, &items);
    // The manager logs the device's session out before it frees it.
    m_treeManager->DeleteDevice(device);
    DeleteDeviceTreeItem(m_contextItem);
    ReloadGroupTree();
    m_channelTotal -= items;
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(row);
}

void CDeviceManageDlg::OnModifyChannel() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    // A channel's device is its parent in the tree. Its id is needed for the guard and its label
    // for the log row.
    HTREEITEM deviceItem = m_deviceTree.GetParentItem(m_contextItem);
    if (!deviceItem)
        return;
    const auto channel = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    const auto device = static_cast<uint32_t>(m_deviceTree.GetItemData(deviceItem));
    CModifyChannelDlg dlg;
    dlg.m_caption = LangText(792);
    dlg.m_label = LangText(584);
    dlg.m_name = m_contextText;
    // Only the channel being renamed is put to the guard, while modifying or deleting a device
    // passes the whole list.
    const uint32_t underTest[] = {channel};
    if (!PreviewAllows(GuardDevice(*m_treeManager, device, underTest, *this)))
        return;
    if (dlg.DoModal() != IDOK || !m_contextItem)
        return;
    if (!m_treeManager->RenameChannel(channel, dlg.m_name.c_str())) {
        ShowPromptById(183);
        return;
    }
    m_deviceTree.SetItemText(m_contextItem, dlg.m_name.c_str());
    m_contextText = dlg.m_name;
    // The channel may also be listed in groups, so the group tree is filled again to pick up the
    // new name.
    ReloadGroupTree();
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(903), m_deviceTree.GetItemText(deviceItem),
                                    LangText(583), dlg.m_name, LangText(792)));
}

void CDeviceManageDlg::OnDeviceTreeDblClk(NMHDR*, LRESULT* result) {
    // 0: the tree's own double click (expand, collapse) still happens.
    *result = 0;
    // The notification carries no position, so the cursor's is used, turned from screen into the
    // client coordinates HitTest expects.
    CPoint at = GetCursorPos();
    m_deviceTree.ScreenToClient(&at);
    UINT flags = 0;
    HTREEITEM item = m_deviceTree.HitTest(at, &flags);
    // HitTest can also return an item for a point beside it, such as the indent or the expand
    // button. TVHT_ONITEM limits this to the icon and the label, so expanding a branch starts no
    // rename.
    if (!item || !(flags & TVHT_ONITEM))
        return;
    // The context must be set first, because OnModifyChannel takes its item and its old name from
    // there.
    SetContext(item, false);
    // The image tells the kind: 3 is a channel and opens the rename, while an area (0) or a device
    // (1 or 2) only becomes the context.
    if (ItemImage(m_deviceTree, item) == TREE_IMG_CHANNEL)
        OnModifyChannel();
}
