#pragma once
/**
 * CDialog: dialogs built from templates (C++ tables in dialog units), modal
 * (DoModal / EndDialog, run through the modal hook) or modeless (Create).
 *
 * Keys: Esc sends IDCANCEL; Enter sends the focused push button's id, else the
 * default button's (BS_DEFPUSHBUTTON, else IDOK); a multi-line edit with
 * ES_WANTRETURN keeps Enter. WM_CLOSE of a dialog sends IDCANCEL.
 * GUI thread only.
 */
#include <functional>
#include <memory>
#include <vector>

#include "CWnd.h"
#include "DialogTemplate.h"

class QEventLoop;

namespace platform::ui {

class CDataExchange;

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
    UINT m_templateId = 0;
    CWnd* m_parentWnd = nullptr;
    UINT m_defId = IDOK;
    int m_result = 0;
    bool m_ended = false;
    QEventLoop* m_modalLoop = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    CFont m_dialogFont;
};

/** Data exchange between a dialog's controls and its members. */
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    /** Stops the exchange (UpdateData returns FALSE). */
    [[noreturn]] void Fail();
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

struct DataExchangeFailure {};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);

/** Supplies control texts named by id in templates (the program installs its language table). */
void SetTemplateTextProvider(std::function<CString(int textId)> provider);
/** The text of a text id through the provider ("" without one). */
CString TemplateText(int textId);

} // namespace platform::ui

using platform::ui::CDataExchange;
using platform::ui::CDialog;
