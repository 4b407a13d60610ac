#pragma once
/**
 * CUserAdd (template 554): the modal dialog in which an account is created
 * (USER_DLG_ADD: a name, a password, level "Usual User") or its password is
 * changed (USER_DLG_CHANGE_PASSWORD: the current password checked first, then
 * the operator is logged in again under the account with the new password).
 *
 * Every change of an edit is checked for the ten forbidden characters; a
 * refused text goes back to the edit's last accepted text. OK validates, asks
 * before an empty password, writes through the engine's account calls and one
 * log row, and ends with IDOK; a refusal or a failed write ends it as IDCANCEL
 * first, then shows its message. DoModal's IDOK therefore means: written and
 * logged. No title bar: a press in the top 33 pixels drags it. GUI thread.
 */
#include "orvo/controls/CaptionDrag.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

constexpr int USER_DLG_ADD = 1, USER_DLG_CHANGE_PASSWORD = 2;

constexpr int IDC_USERADD_TITLE = 1080, IDC_USERADD_CLOSE = 1077, IDC_USERADD_NAME_LABEL = 1111,
              IDC_USERADD_NAME = 1112, IDC_USERADD_PASSWORD_LABEL = 1528,
              IDC_USERADD_PASSWORD = 1530, IDC_USERADD_NEW_LABEL = 1529,
              IDC_USERADD_NEW_PASSWORD = 1535, IDC_USERADD_LEVEL_LABEL = 1533,
              IDC_USERADD_LEVEL = 1608, IDC_USERADD_CONFIRM_LABEL = 1531,
              IDC_USERADD_CONFIRM = 1532;

class CUserAdd : public CDialog {
public:
    enum { IDD = 554 };
    /** A press less than this many pixels below the top drags the dialog. */
    static constexpr int kDragBand = 33;

    CUserAdd(CWnd* parent, int mode);
    ~CUserAdd() override;
    /** The account whose password is changed (change-password mode), before DoModal. */
    void SetUserName(CString name) { m_name = std::move(name); }
    int Mode() const { return m_mode; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()

protected:
    /** One edit's character check: its control, member, guard and last accepted text. */
    struct CheckedField {
        int controlId;
        CString* member;
        int messageId;
        bool guard = false;
        CString accepted;
    };

    void OnOkClicked();
    void OnCloseClicked() { OnCancel(); }
    void OnNameChanged() { CheckField(m_fields[0]); }
    void OnPasswordChanged() { CheckField(m_fields[1]); }
    void OnConfirmChanged() { CheckField(m_fields[2]); }
    void OnNewPasswordChanged() { CheckField(m_fields[3]); }
    void CheckField(CheckedField& field);
    /** Ends as Cancel, then shows the text (the dialog is gone first). */
    void CancelWith(int textId);
    /** The length refusals 805 and 807 with the limit. */
    void ShowLengthRefusal(int textId);
    void WipeSecrets();

    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    CBrush m_brush;
    CEdit m_nameEdit;
    CButtonST m_ok, m_cancel, m_close;
    CString m_name, m_password, m_confirm, m_newPassword;
    int m_level = 0;
    int m_mode;
    CaptionDrag m_drag{kDragBand};
    CheckedField m_fields[4];
};
