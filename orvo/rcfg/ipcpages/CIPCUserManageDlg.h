#pragma once
/** CIPCUserManageDlg (template 724): stand-in for the camera's users page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

#include "pemtrix/Pemtrix.h"

#include <vector>
class CIPCUserManageDlg : public CIpcStandInPage {
public:
    enum { IDD = 724 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCUserManageDlg(CWnd* parent = nullptr);
    /** The camera's user records (56 bytes each), count of them. */
    void SetUserList(int count, const _msg_user_info_t* records);
    const std::vector<_msg_user_info_t>& Users() const { return m_users; }

private:
    std::vector<_msg_user_info_t> m_users;
};
