/*
 * Shows areas and devices as a tree, keeps the devices' pictures current and lets the user pick
 * the one to configure. BuildTree turns the node list from m_calls into items that carry the node
 * id as item data, and later steps get from an item back to its node through that number. A timer
 * reads the devices' status and changes their pictures, which also tell devices from areas. A
 * double-click stores the picked id in m_marked, passes it to m_calls and then tells the parent;
 * OnOK stops after storing it.
 */
#include "CSelectDeviceDlg.h"

#include "RemoteConfigMessages.h"

#include "orvo/controls/Skins.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/SkinScroll.h"

#include <map>

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSelectDeviceDlgTemplate = Dialog(
    CSelectDeviceDlg::IDD, 193, 400, WS_CHILD, TextId(879),
    {Tree(IDC_SELECT_DEVICE_TREE, 0, 0, 193, 400,
          TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP),
     Button(IDOK, 10, 380, 40, 14, TextId(288)), Button(IDCANCEL, 60, 380, 40, 14, TextId(289))});
const DialogRegistrar kCSelectDeviceDlgRegistration(kCSelectDeviceDlgTemplate);
constexpr COLORREF kTreeBackground = RGB(205, 205, 205);
} // namespace

BEGIN_MESSAGE_MAP(CSelectDeviceDlg, CDialog)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
ON_NOTIFY(NM_DBLCLK, IDC_SELECT_DEVICE_TREE, &CSelectDeviceDlg::OnDblClk)
END_MESSAGE_MAP()

CSelectDeviceDlg::CSelectDeviceDlg(IConfigDeviceCalls* calls)
    : CDialog(IDD, nullptr), m_calls(calls) {}

void CSelectDeviceDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SELECT_DEVICE_TREE, m_tree);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

BOOL CSelectDeviceDlg::OnInitDialog() {
    // Created before the base class call because OnCtlColor hands out its address as soon as
    // colour messages arrive.
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
    // Runs DoDataExchange, which attaches m_tree, m_ok and m_cancel; the calls on them below need
    // that.
    CDialog::OnInitDialog();
    m_scrollSkin.LoadBitmap(kBmpScrollSkin);
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    // The order gives the icons their indexes and must match the Image enum: kIconArea lands at 0,
    // kIconDevicePicked at 3.
    for (UINT icon : {kIconArea, kIconDeviceOffline, kIconDeviceOnline, kIconDevicePicked})
        m_images.Add(LoadIcon(icon));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_tree.SetBkColor(kTreeBackground);
    BuildTree();
    SkinSmallButton(m_ok, CLangTable::Instance()->GetText(288));
    SkinSmallButton(m_cancel, CLangTable::Instance()->GetText(289));
    m_ok.ShowWindow(SW_HIDE);
    m_cancel.ShowWindow(SW_HIDE);
    SetWindowText(CLangTable::Instance()->GetText(879));
    SkinWndScroll(&m_tree, &m_scrollSkin);
    SetTimer(1, 2000);
    return TRUE;
}

CBrush* CSelectDeviceDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc)
        dc->SetBkMode(TRANSPARENT);
    return &m_brush;
}

void CSelectDeviceDlg::LayoutTree(int, int) {
    if (!m_tree.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_tree.MoveWindow(0, 0, 290, client.Height());
}

void CSelectDeviceDlg::BuildTree() {
    std::vector<TreeNodeEntry> nodes;
    if (!m_calls || !m_calls->GetAllNodes(&nodes))
        return;
    // Holds the items inserted so far. A node listed before its parent finds no entry here and
    // lands at the root, so parents must come first in the list.
    std::map<uint32_t, HTREEITEM> items;
    for (const TreeNodeEntry& n : nodes) {
        const auto parent = items.find(n.parentId);
        const HTREEITEM under =
            n.parentId != 0 && parent != items.end() ? parent->second : TVI_ROOT;
        HTREEITEM item;
        if (n.nodeType == 1) {
            DeviceRecord record;
            const bool known = m_calls->GetDeviceInfo(n.nodeId, &record) != 0;
            // Devices start with the offline picture until an UpdateDeviceIcons pass sets the real
            // one.
            item = m_tree.InsertItem(known ? record.name : n.name, kImageOffline, kImageOffline,
                                     under);
        } else {
            item = m_tree.InsertItem(n.name, kImageArea, kImageArea, under);
        }
        m_tree.SetItemData(item, n.nodeId);
        items[n.nodeId] = item;
        // An item can expand only once it has a child, so this follows the insertion.
        if (under != TVI_ROOT)
            m_tree.Expand(under, TVE_EXPAND);
    }
}

void CSelectDeviceDlg::RefreshTree() {
    m_tree.DeleteAllItems();
    BuildTree();
    if (HTREEITEM first = m_tree.GetRootItem())
        m_tree.EnsureVisible(first);
    m_tree.SelectItem(nullptr);
}

HTREEITEM CSelectDeviceDlg::FindBelow(HTREEITEM item, uint32_t nodeId) const {
    // Looks at an item, then its children, then its next sibling; a null child handle skips the
    // loop and ends the recursion.
    for (; item; item = m_tree.GetNextSiblingItem(item)) {
        if (m_tree.GetItemData(item) == nodeId)
            return item;
        if (HTREEITEM found = FindBelow(m_tree.GetChildItem(item), nodeId))
            return found;
    }
    return nullptr;
}

HTREEITEM CSelectDeviceDlg::FindItem(uint32_t nodeId) const {
    return FindBelow(m_tree.GetRootItem(), nodeId);
}

void CSelectDeviceDlg::UpdateDeviceIcons() {
    std::vector<TreeNodeEntry> nodes;
    if (!m_calls || !m_calls->GetAllNodes(&nodes))
        return;
    for (const TreeNodeEntry& n : nodes) {
        if (n.nodeType != 1)
            continue;
        const HTREEITEM item = FindItem(n.nodeId);
        if (!item)
            return; // a device added after the last build: the pass ends here
        const bool online = m_calls->GetDeviceStatus(n.nodeId) != 0;
        // Offline outranks marked: a marked device that drops out shows picture 1 and gets 3 back
        // once its status is nonzero again.
        const int image = !online                ? kImageOffline
                          : n.nodeId == m_marked ? kImageMarked
                                                 : kImageOnline;
        m_tree.SetItemImage(item, image, image);
    }
}

void CSelectDeviceDlg::OnTimer(UINT_PTR id) {
    if (id == 1)
        UpdateDeviceIcons();
}

bool CSelectDeviceDlg::IsDeviceItem(HTREEITEM item) const {
    int image = 0, selected = 0;
    // BuildTree gives areas kImageArea and UpdateDeviceIcons leaves them alone, so another picture
    // means a device.
    return item && m_tree.GetItemImage(item, image, selected) && image != kImageArea;
}

void CSelectDeviceDlg::OnTreeDoubleClick() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        AfxMessageBox(CLangTable::Instance()->GetText(832));
        return;
    }
    if (!IsDeviceItem(item))
        return;
    m_marked = static_cast<uint32_t>(m_tree.GetItemData(item));
    // Set before the message goes out: SendMessage returns after the parent's handler has run, and
    // that handler may already ask for the new device.
    if (m_calls)
        m_calls->SetConfigDeviceId(m_marked);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
}

void CSelectDeviceDlg::OnDblClk(NMHDR*, LRESULT* result) {
    OnTreeDoubleClick();
    *result = 0;
}

void CSelectDeviceDlg::OnOK() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    // Unlike a double-click, an area gets the message here too. CDialog::OnOK is not called, so
    // the panel stays open.
    if (!IsDeviceItem(item)) {
        AfxMessageBox(CLangTable::Instance()->GetText(832));
        return;
    }
    m_marked = static_cast<uint32_t>(m_tree.GetItemData(item));
}
