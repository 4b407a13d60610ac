#pragma once
/**
 * CAddAreaDlg (template 344): names an area when it is added or modified. The
 * superior area is shown read-only; the name edit takes at most 32 bytes and
 * refuses the ten characters names may not hold (text 977). OK refuses an
 * empty name (798), one of 64 bytes or more (799) and, when the name changed,
 * one that an area below the same parent has already (800); each message
 * keeps the dialog open with the focus in the edit. IDOK: m_name holds the
 * accepted name. The caller sets the four fields before DoModal. GUI thread.
 */
#include <cstdint>

#include "FilteredEdit.h"
#include "orvo/controls/CMyDialog.h"
#include "platform/ui/CButtonST.h"

constexpr int IDC_ADDAREA_NAME = 1100, IDC_ADDAREA_PARENT = 1101, IDC_ADDAREA_NAME_LABEL = 1102,
              IDC_ADDAREA_PARENT_LABEL = 1103;

class CAddAreaDlg : public CMyDialog {
public:
    enum { IDD = 344 };
    /** The edit's limit in bytes. */
    static constexpr size_t kNameLimit = 32;

    explicit CAddAreaDlg(CWnd* parent = nullptr);
    ~CAddAreaDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_parentName; ///< the superior area's name; empty at the top level
    CString m_name;       ///< in: the current name (empty when adding); out: the accepted one
    CString m_caption;
    uint32_t m_areaId = 0; ///< the node whose area children must have other names (0: top)

    DECLARE_MESSAGE_MAP()

protected:
    void OnOkClicked();
    void OnNameChanged() { m_nameFilter.Changed(this); }
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    /** Shows the question box with text and puts the focus back into the name edit. */
    void Refuse(const CString& text);

    CButtonST m_ok, m_cancel;
    FilteredEdit m_nameFilter{IDC_ADDAREA_NAME, NameFilter::Rule::Name, kNameLimit, 977};
};
