// The area commands of the device tree's menu: add, modify and delete an area.
#include "CAddAreaDlg.h"
#include "CDeviceManageDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"

// Adds the area below the item the last right click left in m_contextItem, or at the top level
// when there is none. The manager stores first, and the tree is touched only once an id has come
// back, so a refusal leaves the view as it was.
void CDeviceManageDlg::OnAddArea() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    // An empty label: the right click hit no item, the area goes to the top level.
    const bool top = m_contextText.empty() || !m_contextItem || m_contextInGroups;
    CAddAreaDlg dlg;
    dlg.m_caption = LangText(786);
    // Parent id 0 stands for the top level, both for the dialog and for AddRegion.
    dlg.m_areaId = top ? 0 : static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    dlg.m_parentName = top ? CString() : m_contextText;
    if (dlg.DoModal() != IDOK)
        return;
    const uint32_t id = m_treeManager->AddRegion(dlg.m_areaId, dlg.m_name.c_str());
    if (id == 0) {
        // Nothing was stored (the file could not be written, the parent went).
        ShowPromptById(183);
        return;
    }
    HTREEITEM parent = top ? TVI_ROOT : m_contextItem;
    HTREEITEM item =
        m_deviceTree.InsertItem(dlg.m_name.c_str(), TREE_IMG_AREA, TREE_IMG_AREA, parent);
    m_deviceTree.SetItemData(item, id);
    // NodeItem finds items by id through this index, so an area left out of it could not be found
    // later.
    m_nodeItems[id] = item;
    if (!top)
        m_deviceTree.Expand(m_contextItem, TVE_EXPAND);
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(917), dlg.m_name, LangText(786)));
}

void CDeviceManageDlg::OnModifyArea() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    const auto area = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    // PreviewAllows shows the refusal itself, so the command just ends. Asking before the dialog
    // means a refused edit never opens it.
    if (!PreviewAllows(GuardArea(*m_treeManager, area, *this)))
        return;
    CAddAreaDlg dlg;
    dlg.m_caption = LangText(788);
    HTREEITEM parent = m_deviceTree.GetParentItem(m_contextItem);
    dlg.m_parentName = parent ? m_deviceTree.GetItemText(parent) : CString();
    dlg.m_name = m_contextText;
    dlg.m_areaId = parent ? static_cast<uint32_t>(m_deviceTree.GetItemData(parent)) : 0;
    if (dlg.DoModal() != IDOK)
        return;
    if (!m_treeManager->ModifyRegion(area, dlg.m_name.c_str())) {
        ShowPromptById(183);
        return;
    }
    m_deviceTree.SetItemText(m_contextItem, dlg.m_name.c_str());
    // The stored label must follow the rename, because the next command on this item takes its
    // text from it.
    m_contextText = dlg.m_name;
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(ManageLogText(LangText(917), dlg.m_name, LangText(788)));
}

void CDeviceManageDlg::OnDeleteArea() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!m_contextItem || m_contextInGroups)
        return;
    const auto area = static_cast<uint32_t>(m_deviceTree.GetItemData(m_contextItem));
    if (!PreviewAllows(GuardArea(*m_treeManager, area, *this)))
        return;
    CMessageBoxDlg confirm(LangText(712), FillLangText(785, {m_contextText}), nullptr);
    if (confirm.DoModal() != IDOK)
        return;
    // The row is put together while the item still exists, since its text can't be read after the
    // deletion.
    const std::string row =
        ManageLogText(LangText(917), m_deviceTree.GetItemText(m_contextItem), LangText(789));
    // The count also has to precede the deletion, as it walks the subtree. An area holding devices
    // with 4 and 8 channel items gives 12, so a total of 20 drops to 8.
    int channels = 0;
    CountChannelsBelow(m_contextItem, &channels);
    m_treeManager->DeleteNode(area);
    DeleteDeviceTreeItem(m_contextItem);
    ReloadGroupTree();
    m_channelTotal -= channels;
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(row);
}
