/*
 * Registers the users page's template and keeps the page's own copy of the user records it is
 * handed.
 */
#include "CIPCUserManageDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCUserManageDlgRegistration(IpcStandInTemplate(CIPCUserManageDlg::IDD, 443));
} // namespace

CIPCUserManageDlg::CIPCUserManageDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}

void CIPCUserManageDlg::SetUserList(int count, const _msg_user_info_t* records) {
    // A null pointer or a count of zero or less makes an empty range, which clears the list.
    m_users.assign(records, records + (records && count > 0 ? count : 0));
}
