#pragma once
/**
 * CLockDlg: the lock screen (template 769). The main window's lock command runs
 * it modally; until the current user's password is typed nothing of the
 * program takes input: the main window, its views and pop-ups and alarm tips
 * refuse the mouse and the keys (platform::ui::ApplicationModalScope), while
 * timers, device callbacks, live video, recording and the workers go on.
 *
 * The user list holds the current user alone. OK (or Enter) checks the pair
 * (CurrentUser::SetCredentials, CheckLogin): right, the lock ends with IDOK and
 * the account's login count has grown by 1; wrong, text 741 and the focus back
 * in the password box. Nothing else ends it: Esc is swallowed, the cancel
 * command and the system close (Alt+F4, the window manager) are refused. The
 * band 400 x 26 pixels at the top left drags the window. No log row is
 * written. GUI thread only.
 */
#include <memory>

#include "platform/ui/ApplicationModal.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_LOCK_USER_LABEL = 1069, IDC_LOCK_PASSWORD_LABEL = 1070, IDC_LOCK_USER = 1071,
              IDC_LOCK_PASSWORD = 1072;

class CLockDlg : public CDialog {
public:
    enum { IDD = 769 };
    /** The drag band: points less than this far right of and below the window's top left. */
    static constexpr int kBandWidth = 400;
    static constexpr int kBandHeight = 26;

    explicit CLockDlg(CWnd* parent = nullptr);
    ~CLockDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    /** OK and Enter. */
    void OnOK() override { OnUnlock(); }
    /** Refused: the lock ends only with the password. */
    void OnCancel() override {}

    /** The input refusal of the other windows while the lock is up (null before and after). */
    const platform::ui::ApplicationModalScope* InputScope() const { return m_scope.get(); }

    DECLARE_MESSAGE_MAP()

protected:
    void OnUnlock();
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnDestroy();

    CComboBox m_user;
    CEdit m_password;
    CButtonST m_ok;
    std::unique_ptr<platform::ui::ApplicationModalScope> m_scope;
};
