// The add-device dialog's LAN search: the result list, the search button and
// its thread's end, the list area's opening, the picked row, the select
// column and the multichannel add.
#include "CAddDeviceDlg.h"
#include "CDeviceManageDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/CComboBox.h"

namespace {

// One list column. A negative textId gives an empty heading. A width of 0 keeps the column out of
// sight, yet its text stays readable: PickRow takes the name and the kind from such columns. The
// table's order has to match the kCol constants, since cells are written and read by those
// indexes.
struct Column {
    int textId;
    int width;
};
// No., select, type, address, name, mask, gateway, port, MAC, kind, channels.
constexpr Column kColumns[kSearchColumnCount] = {{341, 0},   {1125, 50}, {679, 80}, {928, 110},
                                                 {450, 0},   {608, 80},  {609, 80}, {616, 80},
                                                 {639, 100}, {-1, 0},    {929, 110}};

} // namespace

void CAddDeviceDlg::InitResultList() {
    // Adds to the extended styles already set instead of replacing them.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    for (int c = 0; c < kSearchColumnCount; ++c) {
        const CString heading = kColumns[c].textId >= 0 ? LangText(kColumns[c].textId) : CString();
        m_list.InsertColumn(c, heading.c_str(), LVCFMT_CENTER, kColumns[c].width);
    }
    m_list.InitSkinScroll();
}

// Switches the dialog between its searching and its idle state. The calls come in pairs, FALSE
// then TRUE, and m_searching changes only here and in OnDestroy.
void CAddDeviceDlg::EnableWhileSearching(BOOL enable) {
    if (!enable) {
        m_disabledForSearch.clear();
        for (CWnd* w : std::initializer_list<CWnd*>{&m_cancel, &m_ok, &m_searchButton, &m_multiAdd})
            if (w->IsWindowEnabled()) {
                // Only buttons that were enabled are noted, so one that was off before the search
                // stays off after it.
                m_disabledForSearch.push_back(w);
                w->EnableWindow(FALSE);
            }
        m_multiAdd.ShowWindow(SW_HIDE);
    } else {
        for (CWnd* w : m_disabledForSearch)
            w->EnableWindow(TRUE);
        m_disabledForSearch.clear();
        // Shown after a search of whatever outcome, even one that could not start. With an empty
        // list OnMultichannelAdd simply returns.
        m_multiAdd.ShowWindow(SW_SHOW);
    }
    EnableCaptionCapture(enable);
    m_searching = !enable;
}

void CAddDeviceDlg::OnSearchButton() {
    if (m_searching || m_mode != DEVICE_DLG_ADD)
        return;
    // The window grows once in the dialog's life. Further searches reuse the open area, because
    // m_expandStarted is not reset after the first.
    if (!m_expandStarted) {
        m_expandStarted = true;
        m_growSteps = 0;
        SetTimer(kGrowTimer, kGrowPeriodMs);
    }
    m_rowCount = 0;
    m_list.DeleteAllItems();
    m_results.clear();
    // Comes before Start, because OnSearchFinished drops a finish message that finds m_searching
    // false.
    EnableWhileSearching(FALSE);
    // A search that did not start has no finish to wait for, so the buttons are given back here.
    if (!m_lanSearch.Start(m_hWnd, WM_DEVICE_SEARCH_FINISHED))
        EnableWhileSearching(TRUE);
}

// Runs on the GUI thread once the search has ended: takes the replies, puts them in address order
// without repeats and turns each into a row. With no replies the list stays empty and the form
// keeps its texts.
LRESULT CAddDeviceDlg::OnSearchFinished(WPARAM, LPARAM) {
    if (!m_searching)
        return 0;
    std::vector<kv_search_device_info_t> found;
    if (m_lanSearch.Take(&found) > 0) {
        SortByAddress(found);
        m_results = WithoutRepeats(found);
        for (const kv_search_device_info_t& reply : m_results) {
            // m_rowCount was set to 0 by OnSearchButton, so it is both the row's position and the
            // index its texts are made from.
            const auto texts = SearchRowTexts(reply, m_rowCount);
            const int row = m_list.InsertItem(m_rowCount, texts[kColNumber].c_str());
            for (int c = 1; c < kSearchColumnCount; ++c)
                m_list.SetItemText(row, c, texts[c].c_str());
            ++m_rowCount;
        }
    }
    EnableWhileSearching(TRUE);
    // Selecting the first row raises LVN_ITEMCHANGED, which leads through OnResultItemChanged to
    // PickRow and fills the form with the first device.
    if (m_rowCount > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return 0;
}

void CAddDeviceDlg::OnTimer(UINT_PTR id) {
    if (id != kGrowTimer) {
        KillTimer(id);
        return;
    }
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width(), window.Height() + kGrowStep);
    RedrawWindow();
    // 250 / 10 gives 25 steps, about 750 ms at 30 ms each, after which the height cut off in
    // OnInitDialog is back.
    if (++m_growSteps >= kListAreaHeight / kGrowStep)
        KillTimer(kGrowTimer);
}

void CAddDeviceDlg::OnResultItemChanged(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    // Reacts only to a row that becomes selected. A row losing its selection, or one that had the
    // focus already, does not refill the form and so keeps what the user typed.
    if (!nm || nm->iItem < 0 || !(nm->uNewState & LVIS_SELECTED) || (nm->uOldState & LVIS_FOCUSED))
        return;
    PickRow(nm->iItem);
}

void CAddDeviceDlg::PickRow(int row) {
    m_deviceAddress = m_list.GetItemText(row, kColAddress);
    m_deviceName = m_list.GetItemText(row, kColName);
    m_devicePort = m_list.GetItemText(row, kColPort);
    m_pickedKind = std::atoi(m_list.GetItemText(row, kColKind).c_str());
    const CString channels = m_list.GetItemText(row, kColChannels);
    // Entry 0 stands when nothing matches. The first entry that begins with the row's text wins,
    // so the order of the entries matters; an empty text matches entry 0 at once.
    m_pickedChannelIndex = 0;
    for (int i = 0; i < 5; ++i) {
        if (std::string_view(kChannelCountTexts[i]).starts_with(std::string_view(channels))) {
            m_pickedChannelIndex = i;
            break;
        }
    }
    if (auto* kind = dynamic_cast<CComboBox*>(GetDlgItem(IDC_ADDDEV_KIND)))
        kind->SetCurSel(m_pickedKind);
    if (auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_ADDDEV_CHANNELS)))
        box->SetCurSel(m_pickedChannelIndex);
    // A picked device is named by its address.
    SetDlgItemText(IDC_ADDDEV_NAME, m_deviceAddress);
    SetDlgItemText(IDC_ADDDEV_ADDRESS, m_deviceAddress);
    SetDlgItemText(IDC_ADDDEV_PORT, m_devicePort);
}

bool CAddDeviceDlg::AddressExists(const CString& address, uint16_t port) const {
    return CDeviceTreeManager::Instance()->DeviceAddressExists(address.c_str(), port) != 0;
}

// Checking is done by hand: a list view has its own check box in the first column, which is 0 wide
// here, so clicks in the select column are turned into checks. Unchecking needs no test, while
// checking first looks for the device in the tree.
void CAddDeviceDlg::OnResultClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    if (!nm || nm->iItem < 0 || nm->iItem >= m_list.GetItemCount() || nm->iSubItem != kColSelect ||
        !(m_list.GetExtendedStyle() & LVS_EX_CHECKBOXES))
        return;
    const int row = nm->iItem;
    if (m_list.GetCheck(row)) {
        m_list.SetCheck(row, FALSE);
        return;
    }
    const std::optional<uint16_t> port = PortValue(m_list.GetItemText(row, kColPort));
    // A row whose port text is no valid port skips the lookup and can be checked;
    // OnMultichannelAdd passes over it later.
    if (port && AddressExists(m_list.GetItemText(row, kColAddress), *port)) {
        CMessageBoxDlg box(LangText(712), LangText(811), nullptr);
        box.DoModal();
        return;
    }
    m_list.SetCheck(row, TRUE);
}

void CAddDeviceDlg::OnMultichannelAdd() {
    if (m_searching || !m_view || m_list.GetItemCount() == 0)
        return;
    // The user and password boxes, as they stand now, apply to all checked rows. An empty user
    // becomes "admin" for the records, while m_deviceUser and an empty password stay as they are.
    GetDlgItemText(IDC_ADDDEV_USER, m_deviceUser);
    GetDlgItemText(IDC_ADDDEV_PASSWORD, m_devicePassword);
    const CString user = m_deviceUser.empty() ? CString("admin") : m_deviceUser;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (!m_list.GetCheck(row))
            continue;
        // A reply whose port does not fit a port is not a device to add.
        const std::optional<uint16_t> port = PortValue(m_list.GetItemText(row, kColPort));
        if (!port)
            continue;
        const CString address = m_list.GetItemText(row, kColAddress);
        // The address is passed twice, first as the device's name and then as its address, as
        // PickRow does in the form.
        const FoundDeviceRecord record = MakeFoundDeviceRecord(
            static_cast<uint32_t>(std::atoi(m_list.GetItemText(row, kColKind).c_str())), address,
            address, *port, user, m_devicePassword,
            static_cast<uint32_t>(std::atoi(m_list.GetItemText(row, kColChannels).c_str())));
        // A device that exists already is refused inside, without a message.
        m_view->AddFoundDevice(record);
    }
}
