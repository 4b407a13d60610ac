/*
 * Shows the stored accounts and lets the operator edit their rights, add and delete accounts and
 * set passwords. LoadUsers fills the list and selects row 0; that selection, like a click, arrives
 * in OnUserItemChanged, which makes the row's account the shown one and ticks the tree from the
 * mask in column 0. m_shownName and m_shownRights hold whom the ticks belong to and what is stored
 * for that account. An edit is first only a change flag in the tree; SavePendingRights turns it
 * into a write, so it has to run before the shown account changes.
 */
#include "CUserManageDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <vector>

#include "AccountRules.h"
#include "CUserAdd.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// Relayout replaces the list and tree rectangles given here. The three buttons keep theirs, which
// end at y 45, above the list.
const DialogTemplate kCUserManageDlgTemplate =
    Dialog(CUserManageDlg::IDD, 682, 416, WS_CHILD,
           {Button(IDC_USERMANAGE_ADD, 13, 16, 29, 29), Button(IDC_USERMANAGE_SET, 60, 16, 29, 29),
            Button(IDC_USERMANAGE_DELETE, 107, 16, 29, 29),
            List(IDC_USERMANAGE_LIST, 0, 59, 310, 355, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER),
            Tree(IDC_USERMANAGE_TREE, 371, 59, 310, 355,
                 TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER)});
const DialogRegistrar kCUserManageDlgRegistration(kCUserManageDlgTemplate);

constexpr COLORREF kUserManageGrey = RGB(0xB4, 0xB4, 0xB4);

std::string CurrentUserName() {
    CurrentUserRecord record;
    CurrentUser::Instance()->GetRecord(&record);
    return record.userName;
}

// Folds case byte by byte, so "Admin" equals "admin". The casts matter because std::tolower is
// undefined for a negative char, which a byte above 127 can be.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void LogAccountChange(const std::string& name, int actionTextId) {
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_USER_MANAGE,
                      AccountLogContent(LangText(649), name, LangText(actionTextId)));
}

} // namespace

BEGIN_MESSAGE_MAP(CUserManageDlg, CDialog)
ON_WM_CTLCOLOR()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_USERMANAGE_ADD, &CUserManageDlg::OnAddUser)
ON_BN_CLICKED(IDC_USERMANAGE_SET, &CUserManageDlg::OnSetUser)
ON_BN_CLICKED(IDC_USERMANAGE_DELETE, &CUserManageDlg::OnDeleteUser)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_USERMANAGE_LIST, &CUserManageDlg::OnUserItemChanged)
ON_NOTIFY(NM_KILLFOCUS, IDC_USERMANAGE_TREE, &CUserManageDlg::OnRightsKillFocus)
END_MESSAGE_MAP()

CUserManageDlg::CUserManageDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Destroys the window while the list and tree members still exist, because OnDestroy reads both to
// save pending rights. Left to the base destructor, those members would already be gone.
CUserManageDlg::~CUserManageDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CUserManageDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_USERMANAGE_LIST, m_list);
    DDX_Control(dx, IDC_USERMANAGE_TREE, m_tree);
    DDX_Control(dx, IDC_USERMANAGE_ADD, m_add);
    DDX_Control(dx, IDC_USERMANAGE_SET, m_set);
    DDX_Control(dx, IDC_USERMANAGE_DELETE, m_delete);
}

BOOL CUserManageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kUserManageGrey);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CRect r;
    m_list.GetClientRect(&r);
    // Zero width hides the column that carries each account's rights mask as decimal text, which
    // OnUserItemChanged parses back. Relayout sets the width to 0 again.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    m_list.InsertColumn(1, LangText(649), LVCFMT_CENTER, r.Width() / 2);
    m_list.InsertColumn(2, LangText(650), LVCFMT_CENTER, r.Width() / 2 - 5);
    const struct {
        CButtonST* button;
        UINT hover, normal;
        int tip;
    } buttons[] = {{&m_add, kBmpUserAddHover, kBmpUserAddNormal, 876},
                   {&m_set, kBmpUserEditHover, kBmpUserEditNormal, 877},
                   {&m_delete, kBmpUserDeleteHover, kBmpUserDeleteNormal, 878}};
    for (const auto& b : buttons) {
        b.button->SetWindowText(CString());
        b.button->SetBitmaps(b.hover, RGB(255, 0, 255), b.normal, RGB(255, 0, 255));
        b.button->DrawTransparent();
        b.button->DrawBorder(FALSE);
        b.button->SetTooltipText(LangText(b.tip));
    }
    m_states.Create(kBmpCheckStates, 13, 1, RGB(255, 255, 255));
    m_tree.SetImageList(&m_states, TVSIL_STATE);
    m_tree.SetBkColor(RGB(0xCD, 0xCD, 0xCD));
    // The table comes before the tree, which is built from m_rights. ClearRights comes last,
    // because no account is shown until LoadUsers selects a row.
    InitRightsTable();
    BuildRightsTree();
    ClearRights();
    return TRUE;
}

void CUserManageDlg::InitRightsTable() {
    m_rights = kUserRightTable;
}

void CUserManageDlg::BuildRightsTree() {
    for (const UserRightItem& item : m_rights) {
        if (!item.shown)
            continue;
        HTREEITEM at = m_tree.InsertItem(LangText(item.labelTextId), TVI_ROOT, TVI_LAST);
        // The item data is later used as a subscript into m_rights, so an entry's index has to
        // equal its position in the table.
        m_tree.SetItemData(at, item.index);
    }
    if (HTREEITEM first = m_tree.GetRootItem())
        m_tree.EnsureVisible(first);
}

HTREEITEM CUserManageDlg::RightsItem(uint32_t bit) const {
    for (HTREEITEM at = m_tree.GetRootItem(); at; at = m_tree.GetNextSiblingItem(at)) {
        const uintptr_t index = m_tree.GetItemData(at);
        if (index < m_rights.size() && m_rights[index].bit == bit)
            return at;
    }
    return nullptr;
}

// Splits the client area below a 90 pixel strip. With a client of 1094 by 694, width is 500 and
// height 600: the list starts at x 0 with columns of 250 and 245, and the tree starts at x 590,
// 502 wide.
void CUserManageDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect r;
    GetClientRect(&r);
    const int width = (r.Width() - 94) / 2, height = r.Height() - 94;
    m_list.MoveWindow(r.left, r.top + 90, width, height);
    m_list.SetColumnWidth(0, 0);
    m_list.SetColumnWidth(1, width / 2);
    m_list.SetColumnWidth(2, width / 2 - 5);
    m_list.InitSkinScroll();
    m_tree.MoveWindow(r.left + width + 90, r.top + 90, width + 2, height);
}

void CUserManageDlg::LoadUsers() {
    ++m_loads;
    if (!GetSafeHwnd())
        return;
    // Runs before the rows go, so that SaveRights can still find the account's row and the new
    // listing already reads the saved mask.
    SavePendingRights();
    std::vector<orvo::engine::UserAccount> accounts;
    if (!orvo::engine::ListUserAccounts(&accounts))
        return; // reported by the database layer; the list keeps its rows
    m_list.DeleteAllItems();
    m_loadedRows = 0;
    m_selectedRow = -1;
    // With no shown name SaveRights returns at once, so selecting the first new row cannot write
    // to the account shown before.
    m_shownName.clear();
    ClearRights();
    for (const auto& account : accounts) {
        const int row = m_list.InsertItem(m_loadedRows, std::to_string(account.rights).c_str());
        m_list.SetItemText(row, 1, account.name.c_str());
        m_list.SetItemText(row, 2, LangText(UserLevelTextId(account.level)));
        ++m_loadedRows;
    }
    if (m_loadedRows > 0)
        SelectRow(0);
}

// Clears the other rows first, then selects. The state change comes back as LVN_ITEMCHANGED and
// loads the rights tree; a row outside the list, such as 0 in an empty one, just leaves nothing
// selected.
void CUserManageDlg::SelectRow(int row) {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (i != row)
            m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < m_list.GetItemCount())
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CUserManageDlg::FindRow(const std::string& name) const {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemText(i, 1) == name)
            return i;
    return -1;
}

// The logged-in name is read afresh at each selection, so the buttons and checks reflect whoever
// is logged in at that moment.
void CUserManageDlg::ApplyRowControls(const std::string& rowName) {
    const UserRowControls c = UserRowControlsFor(CurrentUserName(), rowName);
    m_add.EnableWindow(c.add);
    m_set.EnableWindow(c.set);
    m_delete.EnableWindow(c.del);
    m_tree.EnableCheck(c.checks);
}

void CUserManageDlg::OnUserItemChanged(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    // A row that has just become selected (a row reselected or only refocused is no news).
    if (!(nm->uNewState & LVIS_SELECTED) || (nm->uOldState & LVIS_SELECTED))
        return;
    const int row = nm->iItem;
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    const std::string name = m_list.GetItemText(row, 1);
    SavePendingRights(); // for the account shown before this one
    ApplyRowControls(name);
    // Replaced only after the save: SaveRights writes to m_shownName and compares with
    // m_shownRights, so an earlier change would give the old account's ticks to the new one.
    m_shownName = name;
    m_shownRights =
        static_cast<uint32_t>(std::strtoul(m_list.GetItemText(row, 0).c_str(), nullptr, 10));
    ShowRights(m_shownRights);
    m_selectedRow = row;
}

// Ticks an item when its bit is in the mask: 5 ticks the items of bits 1 and 4. The final reset
// keeps these ticks from counting as an operator's edit.
void CUserManageDlg::ShowRights(uint32_t mask) {
    for (HTREEITEM at = m_tree.GetRootItem(); at; at = m_tree.GetNextSiblingItem(at)) {
        const uintptr_t index = m_tree.GetItemData(at);
        const bool on = index < m_rights.size() && (mask & m_rights[index].bit);
        m_tree.SetCheckState(
            at, INDEXTOSTATEIMAGEMASK(on ? CMutiTreeCtrl::kChecked : CMutiTreeCtrl::kUnchecked));
    }
    m_tree.ResetChanged();
}

// State image 0 means no image, so the check boxes vanish instead of showing as unticked. Callers
// that drop the account clear m_shownName themselves.
void CUserManageDlg::ClearRights() {
    for (HTREEITEM at = m_tree.GetRootItem(); at; at = m_tree.GetNextSiblingItem(at))
        m_tree.SetItemState(at, INDEXTOSTATEIMAGEMASK(0), TVIS_STATEIMAGEMASK);
    m_tree.EnableCheck(FALSE);
    m_tree.ResetChanged();
}

void CUserManageDlg::OnRightsKillFocus(NMHDR*, LRESULT* result) {
    *result = 0;
    SavePendingRights();
}

void CUserManageDlg::OnShowWindow(BOOL show, UINT status) {
    if (!show)
        SavePendingRights();
    CDialog::OnShowWindow(show, status);
}

// The parent receives WM_DESTROY before its child windows are destroyed, so the tree can still be
// read here.
void CUserManageDlg::OnDestroy() {
    SavePendingRights();
    CDialog::OnDestroy();
}

// Returns at once when nothing was changed, so handlers can call it freely. The flag is also
// cleared after a refused write, since SaveRights has then put the stored ticks back.
void CUserManageDlg::SavePendingRights() {
    if (!m_tree.GetSafeHwnd() || !m_tree.IsChanged())
        return;
    SaveRights();
    m_tree.ResetChanged();
}

void CUserManageDlg::SaveRights() {
    if (m_shownName.empty() || !m_tree.GetRootItem())
        return;
    std::vector<uint32_t> checked;
    for (HTREEITEM at = m_tree.GetRootItem(); at; at = m_tree.GetNextSiblingItem(at))
        if (!m_tree.ItemHasChildren(at) && m_tree.CheckIndex(at) == CMutiTreeCtrl::kChecked)
            checked.push_back(static_cast<uint32_t>(m_tree.GetItemData(at)));
    const uint32_t mask = RightsMaskFromChecks(checked);
    // Ticking a right and unticking it again sets the change flag but yields the same mask, so
    // nothing is written or logged.
    if (mask == m_shownRights)
        return;
    if (!orvo::engine::SetUserRights(m_shownName, mask)) {
        ShowMessageById(63, 0);
        ShowRights(m_shownRights); // the tree goes back to what is stored
        return;
    }
    m_shownRights = mask;
    // Looked up by name because the selection may already be on another row when this runs. Column
    // 0 must follow the write, as reselecting the account reads its mask from there.
    const int row = FindRow(m_shownName);
    if (row >= 0)
        m_list.SetItemText(row, 0, std::to_string(mask).c_str());
    LogAccountChange(m_shownName, 902);
}

void CUserManageDlg::OnAddUser() {
    SavePendingRights();
    if (UserTableFull(static_cast<size_t>(m_list.GetItemCount()))) {
        ShowMessageById(730, 0);
        return;
    }
    CUserAdd dlg(this, USER_DLG_ADD);
    // IDOK means that the dialog has already written and logged the account, so only the list
    // needs reloading here.
    if (dlg.DoModal() == IDOK) {
        LoadUsers();
        ShowMessageById(875, 0);
    }
}

void CUserManageDlg::OnSetUser() {
    SavePendingRights();
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        ShowMessageById(729, 0);
        return;
    }
    const std::string name = m_list.GetItemText(row, 1);
    // The administrator's own row is excluded, whatever the case of its name, and takes the dialog
    // below like an ordinary user's own password change.
    if (IsAdminName(CurrentUserName()) && !EqualNoCase(name, "admin")) {
        // The administrator's one way to recover an account: its password emptied.
        if (ShowMessageById(722, MB_OKCANCEL) != IDOK)
            return;
        if (!orvo::engine::ClearUserPassword(name)) {
            ShowMessageById(63, 0);
            return;
        }
        LogAccountChange(name, 901);
        return;
    }
    // No log call follows this path, because the dialog writes its own log row before it ends with
    // IDOK.
    CUserAdd dlg(this, USER_DLG_CHANGE_PASSWORD);
    dlg.SetUserName(name);
    if (dlg.DoModal() == IDOK)
        ShowMessageById(549, 0);
}

void CUserManageDlg::OnDeleteUser() {
    SavePendingRights();
    if (m_list.GetItemCount() == 0)
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        ShowMessageById(729, 0);
        return;
    }
    // Refuses by the level text in column 2, which LoadUsers took from the same language table as
    // text 652.
    if (EqualNoCase(m_list.GetItemText(row, 2), LangText(652))) {
        ShowMessageById(727, 0);
        return;
    }
    if (ShowMessageById(732, MB_OKCANCEL) != IDOK)
        return;
    const std::string name = m_list.GetItemText(row, 1);
    if (!orvo::engine::DeleteUserAccount(name)) {
        ShowMessageById(64, 0);
        return;
    }
    // Forgets the account before the selection moves. Otherwise SelectRow below would lead through
    // OnUserItemChanged to a save of pending ticks for a deleted name.
    if (name == m_shownName) {
        m_shownName.clear();
        ClearRights();
    }
    m_list.DeleteItem(row);
    --m_loadedRows;
    m_selectedRow = -1;
    // Shows the first remaining account. When the last row was deleted, nothing is selected and
    // the tree stays cleared.
    SelectRow(0);
    LogAccountChange(name, 878);
}

CBrush* CUserManageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_brush;
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return &m_brush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
