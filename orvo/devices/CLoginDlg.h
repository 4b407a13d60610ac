#pragma once
/**
 * CLoginDlg: the program's first window (template 313), run modally by the
 * application object's start-up before any device library starts. The
 * operator picks the language of the whole program, picks or types a user
 * name and types the password. DoModal returns IDOK when the pair passed the
 * login check (CurrentUser then holds the account, a "Login" row is queued and
 * LogFile/Login.dat remembers name, language and the Remember Password tick,
 * never a password); IDCANCEL when the operator left (Exit, X, Esc, Alt+F4),
 * with nothing written.
 *
 * The remembered entry lies under the start-up working directory. The window
 * has no title bar: a press less than 33 pixels below the top drags it. It
 * carries the window property "Orvo", which a second start of the program
 * looks for to raise it. GUI thread only.
 */
#include <filesystem>

#include "LoginInfo.h"
#include "orvo/controls/CaptionDrag.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_LOGIN_USER_LABEL = 1069, IDC_LOGIN_PASSWORD_LABEL = 1070, IDC_LOGIN_USER = 1071,
              IDC_LOGIN_PASSWORD = 1072, IDC_LOGIN_BUTTON = 1073, IDC_LOGIN_EXIT = 1074,
              IDC_LOGIN_AUTO = 1075, IDC_LOGIN_CLOSE = 1077, IDC_LOGIN_LANGUAGE = 1078,
              IDC_LOGIN_LANGUAGE_LABEL = 1079, IDC_LOGIN_PICTURE = 1080, IDC_LOGIN_REMEMBER = 1664;

class CLoginDlg : public CDialog {
public:
    enum { IDD = 313 };
    /** The window property (value 1) of the single-instance check. */
    static constexpr const char* kWindowProperty = "Orvo";
    /** A left press less than this many pixels below the client top starts a drag. */
    static constexpr int kDragBand = 33;

    explicit CLoginDlg(CWnd* parent = nullptr);
    ~CLoginDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** Enter without a focused button: the Login button. */
    void OnOK() override { OnLogin(); }
    /** Esc and the system close: the operator leaves. */
    void OnCancel() override { EndDialog(IDCANCEL); }

    /** What LoadLoginInfo read at start (empty when nothing could be read). */
    const LoginInfo& RememberedInfo() const { return m_info; }
    /** Where the remembered entry is kept (the working directory's LogFile/Login.dat). */
    const std::filesystem::path& LoginInfoFilePath() const { return m_infoPath; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnSelchangeLanguage();
    void OnSelchangeUser();
    void OnLogin();
    void OnExit() { EndDialog(IDCANCEL); }
    void OnCloseButton() { EndDialog(IDCANCEL); }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    void SetUpWindow();
    void SkinButtons();
    void FillLanguageList();
    void FillUserList();
    void LabelControls();
    /** Shows the text box of a refused length (805, 807) with its limit. */
    void ShowLengthRefusal(int textId);

    CComboBox m_language;
    CComboBox m_user;
    CEdit m_password;
    CButtonST m_login;
    CButtonST m_exit;
    CButtonST m_close;
    CBrush m_bkBrush;
    LoginInfo m_info;
    std::filesystem::path m_infoPath;
    CaptionDrag m_drag{kDragBand};
};
