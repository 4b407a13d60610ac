#include "CDialog.h"

#include <map>
#include <mutex>

#include <QEventLoop>
#include <QWidget>

#include "CButton.h"
#include "CEdit.h"
#include "ModalHook.h"

namespace platform::ui {

namespace {
std::map<UINT, DialogTemplate>& Templates() {
    static std::map<UINT, DialogTemplate> t;
    return t;
}
std::map<std::string, ControlFactory>& Factories() {
    static std::map<std::string, ControlFactory> f;
    return f;
}
std::function<CString(int)>& TextProvider() {
    static std::function<CString(int)> p;
    return p;
}
} // namespace

void RegisterStandardControls(); // CommonControls.cpp

void RegisterDialogTemplate(const DialogTemplate& tmpl) {
    Templates()[tmpl.id] = tmpl;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

void RegisterControlClass(const std::string& className, ControlFactory factory) {
    Factories()[className] = std::move(factory);
}

std::unique_ptr<CWnd> MakeControl(const std::string& className) {
    RegisterStandardControls();
    auto it = Factories().find(className);
    if (it == Factories().end())
        return nullptr;
    return it->second();
}

void SetTemplateTextProvider(std::function<CString(int)> provider) {
    TextProvider() = std::move(provider);
}

CString TemplateText(int textId) {
    return TextProvider() ? TextProvider()(textId) : CString();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog() {
    if (m_hWnd)
        DestroyWindow();
}

CRect CDialog::MapDialogRect(const CRect& d) {
    return {MulDiv(d.left, kDialogBaseUnitX, 4), MulDiv(d.top, kDialogBaseUnitY, 8),
            MulDiv(d.right, kDialogBaseUnitX, 4), MulDiv(d.bottom, kDialogBaseUnitY, 8)};
}

BOOL CDialog::CreateFromTemplate(CWnd* parent) {
    const DialogTemplate* t = FindDialogTemplate(m_templateId);
    if (!t || m_hWnd)
        return FALSE;
    m_ended = false;
    m_result = 0;
    m_dialogFont.CreatePointFont(t->fontPoints * 10, t->fontFace);
    // The template gives the client size; the window adds the frame of its style.
    const CRect client = MapDialogRect(CRect(0, 0, t->cx, t->cy));
    m_style = t->style;
    const CRect in = ComputeInsets();
    const int w = client.Width() + in.left + in.right;
    const int h = client.Height() + in.top + in.bottom;
    CRect rect(0, 0, w, h);
    if (t->style & WS_CHILD) {
        rect = CRect(0, 0, w, h);
    } else {
        const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
        rect.OffsetRect((sx - w) / 2, (sy - h) / 2);
    }
    m_font = &m_dialogFont;
    if (!CWnd::CreateEx(t->exStyle, "#32770", t->caption, t->style & ~WS_VISIBLE, rect, parent, 0))
        return FALSE;
    if (!(t->style & WS_CHILD) && m_widget)
        m_widget->setWindowTitle(QString::fromStdString(m_text));
    for (const DialogItemTemplate& item : t->items) {
        auto ctrl = MakeControl(item.className);
        if (!ctrl)
            continue;
        const CRect r = MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
        const CString text =
            item.textId >= 0 ? TemplateText(item.textId) : CString(item.text ? item.text : "");
        const DWORD style = item.style | WS_CHILD | WS_VISIBLE;
        ctrl->SetFont(&m_dialogFont, FALSE);
        if (!ctrl->CreateEx(item.exStyle, item.className, text.c_str(), style, r, this,
                            static_cast<UINT>(item.id)))
            continue;
        if (std::string(item.className) == wc::kButton &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_defId = static_cast<UINT>(item.id);
        m_templateControls.push_back(std::move(ctrl));
    }
    SendMessage(WM_INITDIALOG);
    if (!m_hWnd)
        return FALSE;
    OnInitDialog();
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_parentWnd = parent;
    if (!CreateFromTemplate(parent))
        return FALSE;
    if (FindDialogTemplate(templateId)->style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

intptr_t CDialog::DoModal() {
    if (!CreateFromTemplate(m_parentWnd))
        return -1;
    HWND self = m_hWnd;
    if (!m_ended) {
        m_widget->setWindowModality(Qt::ApplicationModal);
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    if (!m_ended && FromHandle(self)) {
        ModalRequest req;
        req.kind = ModalRequest::Kind::Dialog;
        req.window = this;
        if (auto r = RunModalHook(req); r && !m_ended)
            EndDialog(*r);
    }
    if (!m_ended && FromHandle(self)) {
        QEventLoop loop;
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
    }
    if (FromHandle(self) == this)
        DestroyWindow();
    return m_result;
}

BOOL CDialog::DestroyWindow() {
    // A modal dialog destroyed from inside its loop ends the loop (with the result so far).
    if (m_modalLoop) {
        m_ended = true;
        m_modalLoop->exit(m_result);
    }
    return CWnd::DestroyWindow();
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_modalLoop)
        m_modalLoop->exit(result);
    else if (m_hWnd && !FindDialogTemplate(m_templateId))
        ShowWindow(SW_HIDE);
    else if (m_hWnd && !(m_style & WS_CHILD))
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* ctrl) {
    if (ctrl)
        ctrl->SetFocus();
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
        CWnd* focus = GetFocus();
        if (auto* edit = dynamic_cast<CEdit*>(focus);
            edit && (edit->GetStyle() & ES_MULTILINE) && (edit->GetStyle() & ES_WANTRETURN))
            return FALSE;
        UINT id = m_defId;
        if (auto* button = dynamic_cast<CButton*>(focus);
            button && button->GetParent() == this && button->IsPushButton())
            id = static_cast<UINT>(button->GetDlgCtrlID());
        CWnd* ctrl = GetDlgItem(static_cast<int>(id));
        if (ctrl && !ctrl->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(ctrl ? ctrl->m_hWnd : nullptr));
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: {
        // A dialog is not destroyed by WM_CLOSE: it cancels.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc)
            return TRUE;
        CtlColorInfo info{this, CTLCOLOR_DLG};
        auto* brush = reinterpret_cast<CBrush*>(
            SendMessage(WM_CTLCOLOR, wParam, reinterpret_cast<LPARAM>(&info)));
        CRect r;
        GetClientRect(&r);
        if (brush && !brush->IsNull() && !brush->IsHollow())
            dc->FillRect(r, brush);
        else
            dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- data exchange --------------------------------------------------------------

void CDataExchange::Fail() {
    throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (!control.m_hWnd && dx && dx->m_pDlgWnd)
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const UINT v = dx->m_pDlgWnd->GetDlgItemInt(id, &ok, TRUE);
        if (!ok) {
            AfxMessageBox("Please enter an integer.");
            dx->Fail();
        }
        value = static_cast<int>(v);
    } else {
        dx->m_pDlgWnd->SetDlgItemInt(id, static_cast<UINT>(value), TRUE);
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const UINT v = dx->m_pDlgWnd->GetDlgItemInt(id, &ok, FALSE);
        if (!ok) {
            AfxMessageBox("Please enter a positive integer.");
            dx->Fail();
        }
        value = v;
    } else {
        dx->m_pDlgWnd->SetDlgItemInt(id, value, FALSE);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    CWnd* c = dx->m_pDlgWnd->GetDlgItem(id);
    if (!c)
        return;
    constexpr UINT kGetCurSel = 0x0147, kSetCurSel = 0x014E;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(c->SendMessage(kGetCurSel));
    else
        c->SendMessage(kSetCurSel, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    DDX_Text(dx, id, value);
}

} // namespace platform::ui
