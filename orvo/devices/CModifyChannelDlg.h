#pragma once
/**
 * CModifyChannelDlg (template 346): the small name dialog under a caption and
 * a label its caller chooses (channel names, group names, preset names). The
 * name edit takes at most 32 bytes and refuses the ten characters names may
 * not hold (text 977). OK refuses an empty name (812 with the label), one of
 * more than 63 bytes (813) and, with the label "Group Name" (text 797), a
 * changed name another group has already (814); each message keeps the dialog
 * open with the focus in the edit. IDOK: m_name holds the accepted name.
 * GUI thread.
 */
#include "FilteredEdit.h"
#include "orvo/controls/CMyDialog.h"
#include "platform/ui/CButtonST.h"

constexpr int IDC_MODIFYNAME_LABEL = 1120, IDC_MODIFYNAME_EDIT = 1121;

class CModifyChannelDlg : public CMyDialog {
public:
    enum { IDD = 346 };
    static constexpr size_t kNameLimit = 32;

    explicit CModifyChannelDlg(CWnd* parent = nullptr);
    ~CModifyChannelDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_name; ///< in: the current name; out: the accepted one
    CString m_caption;
    CString m_label; ///< beside the edit; also names the field in the messages

    DECLARE_MESSAGE_MAP()

protected:
    void OnOkClicked();
    void OnNameChanged() { m_nameFilter.Changed(this); }
    void Refuse(int captionId, const CString& text);

    CButtonST m_ok, m_cancel;
    FilteredEdit m_nameFilter{IDC_MODIFYNAME_EDIT, NameFilter::Rule::Name, kNameLimit, 977};
};
