#pragma once
/**
 * CUserManageDlg (template 553): the main window's user management view. The
 * accounts on the left (hidden column 0 the rights mask, then name and level
 * text), the selected account's rights tree on the right, and three buttons
 * above the list: add an account, set (the administrator's password reset of
 * another account, or the change of one's own password), delete.
 *
 * Who may do what follows the "admin" rules (AccountRules.h). Accounts go only
 * through the engine's account calls. Pending tree changes belong to the
 * account the tree shows (kept by name): they are saved when the tree loses
 * the focus, another row is selected, a button is clicked, the view hides or
 * goes away. A change that the database refuses shows its failure text and
 * leaves list and log as they were. Enter and Esc do nothing. GUI thread.
 */
#include <array>
#include <string>

#include "CRightsTreeCtrl.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"

constexpr int IDC_USERMANAGE_LIST = 1607, IDC_USERMANAGE_TREE = 1611, IDC_USERMANAGE_ADD = 1037,
              IDC_USERMANAGE_SET = 1004, IDC_USERMANAGE_DELETE = 1039;

class CUserManageDlg : public CDialog {
public:
    enum { IDD = 553 };

    explicit CUserManageDlg(CWnd* parent = nullptr);
    ~CUserManageDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    /** Places list and tree in the client area; the arguments are not used. */
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }
    /** Reloads the list (every showing, after an add); selects row 0. */
    void LoadUsers();
    /** How often LoadUsers ran. */
    int LoadCount() const { return m_loads; }

    /** The name whose rights the tree shows ("" with none). */
    const std::string& ShownAccount() const { return m_shownName; }
    CMyLsitCtrl& UserList() { return m_list; }
    CRightsTreeCtrl& RightsTree() { return m_tree; }
    /** The tree item of a rights bit; null when the tree does not show it. */
    HTREEITEM RightsItem(uint32_t bit) const;

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnAddUser();
    void OnSetUser();
    void OnDeleteUser();
    void OnUserItemChanged(NMHDR* hdr, LRESULT* result);
    void OnRightsKillFocus(NMHDR* hdr, LRESULT* result);
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();

    void InitRightsTable();
    void BuildRightsTree();
    /** Ticks the tree after a mask; not a change. */
    void ShowRights(uint32_t mask);
    /** No account shown: every item without a check, checks off. */
    void ClearRights();
    /** Saves the tree's pending changes for the shown account, if any. */
    void SavePendingRights();
    /** Writes the tree's mask for the shown account when it differs from the stored one. */
    void SaveRights();
    /** The list row of a name (exact); -1 when none. */
    int FindRow(const std::string& name) const;
    void ApplyRowControls(const std::string& rowName);
    void SelectRow(int row);

    CBrush m_brush;
    CMyLsitCtrl m_list;
    CButtonST m_add, m_set, m_delete;
    CRightsTreeCtrl m_tree;
    CImageList m_states;
    std::array<UserRightItem, USER_RIGHT_COUNT> m_rights{};
    int m_loadedRows = 0;
    int m_selectedRow = -1;
    std::string m_shownName; // the account whose rights the tree shows
    uint32_t m_shownRights = 0;
    int m_loads = 0;
};
