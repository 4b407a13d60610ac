#pragma once
/**
 * CDialog: dialogs built from registered templates (DialogBuilders.h), modal
 * (DoModal / EndDialog, run through the modal hook) or modeless (Create).
 * A template that cannot be built (unknown class, unknown text id, a control
 * that fails) is reported and the dialog is not created: DoModal returns -1,
 * Create FALSE.
 *
 * Keys: Esc sends IDCANCEL; Enter sends the focused push button's id, else the
 * default button's (BS_DEFPUSHBUTTON, else IDOK); a multi-line edit with
 * ES_WANTRETURN keeps Enter. WM_CLOSE of a dialog sends IDCANCEL.
 * A modal dialog without a parent is owned, as on Windows, by the modal window
 * it was opened from (else the active window) and stays above it.
 * GUI thread only.
 */
#include <memory>
#include <vector>

#include "CDataExchange.h"
#include "CWnd.h"
#include "DialogTemplate.h"

class QEventLoop;

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    /** Runs the dialog modally; returns the EndDialog result, or -1 when it cannot be created. */
    virtual intptr_t DoModal();
    void EndDialog(int result);
    BOOL DestroyWindow() override;
    /** Modeless creation from a template. */
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    /** TRUE: controls to members (and validate); FALSE: members to controls. */
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void GotoDlgCtrl(CWnd* ctrl);
    void SetDefID(UINT id) { m_defId = id; }
    UINT GetDefID() const { return m_defId; }
    bool IsModal() const { return m_modalLoop != nullptr; }
    UINT TemplateId() const { return m_templateId; }
    /** Pixels of a dialog-unit rectangle with the fixed unit factors. */
    static CRect MapDialogRect(const CRect& dlu);
    void MapDialogRect(CRect* rect) const {
        if (rect)
            *rect = MapDialogRect(*rect);
    }

    DECLARE_MESSAGE_MAP()

protected:
    BOOL CreateFromTemplate(CWnd* parent);
    /** A modal window without a parent stays above the window it was opened from. */
    void StayAboveOwner();
    /** Creates one control of the template; FALSE (reported) when it cannot be made. */
    BOOL CreateTemplateControl(const platform::ui::DialogTemplate& t, size_t index);
    UINT m_templateId = 0;
    CWnd* m_parentWnd = nullptr;
    UINT m_defId = IDOK;
    int m_result = 0;
    bool m_ended = false;
    QEventLoop* m_modalLoop = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    CFont m_dialogFont;
};
