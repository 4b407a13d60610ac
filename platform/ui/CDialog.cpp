/*
 * Builds a window and its controls from a registered template and runs it modally or modeless.
 * CreateFromTemplate() serves both ways: it validates, creates the hidden window, adds the
 * controls and then lets OnInitDialog() fill them. DoModal() then waits in the modal hook or in a
 * local event loop until EndDialog() or DestroyWindow() sets m_ended, and returns m_result. Keys
 * and WM_CLOSE are turned into WM_COMMAND messages, so they reach OnOK() and OnCancel() by the
 * same message map as button clicks.
 */
#include "CDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

#include "CButton.h"
#include "CEdit.h"
#include "ModalHook.h"
#include "UiLog.h"
#include "WinApi.h"

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::FindDialogTemplate;
using platform::ui::kDialogBaseUnitX;
using platform::ui::kDialogBaseUnitY;
using platform::ui::kNoTextId;
using platform::ui::LookUpText;
using platform::ui::MakeControl;
using platform::ui::TemplateProblem;
using platform::ui::UiWarning;
using platform::ui::ValidateDialogTemplate;
namespace wc = platform::ui::wc;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

// In a destructor the call resolves to this class's DestroyWindow(), not to an override in a
// derived class. The control objects and the font are members, so they still exist while the
// window goes.
CDialog::~CDialog() {
    if (m_hWnd)
        DestroyWindow();
}

// Four horizontal units make kDialogBaseUnitX pixels and eight vertical units kDialogBaseUnitY.
// Left, top, right and bottom are converted as positions, so two controls that share an edge in
// the template share it in pixels too.
CRect CDialog::MapDialogRect(const CRect& d) {
    return {MulDiv(d.left, kDialogBaseUnitX, 4), MulDiv(d.top, kDialogBaseUnitY, 8),
            MulDiv(d.right, kDialogBaseUnitX, 4), MulDiv(d.bottom, kDialogBaseUnitY, 8)};
}

BOOL CDialog::CreateFromTemplate(CWnd* parent) {
    const DialogTemplate* t = FindDialogTemplate(m_templateId);
    // The object can hold one window at a time; a second creation is refused while the first
    // exists.
    if (m_hWnd)
        return FALSE;
    if (!t) {
        UiWarning("dialog template %u is not registered", m_templateId);
        return FALSE;
    }
    // A template that cannot be built as written is never built in part.
    if (const auto problems = ValidateDialogTemplate(*t); !problems.empty()) {
        for (const auto& p : problems)
            UiWarning("%s", p.ToString().c_str());
        return FALSE;
    }
    m_templateControls.clear(); // the windows of an earlier run are gone already
    // Cleared before any handler can run, because OnInitDialog() may already call EndDialog() and
    // DoModal() looks at m_ended afterwards.
    m_ended = false;
    m_result = 0;
    m_dialogFont.CreatePointFont(t->fontPoints * 10, t->fontFace);
    // The template gives the client size; the window adds the frame of its style.
    const CRect client = MapDialogRect(CRect(0, 0, t->cx, t->cy));
    // Set ahead of CreateEx() because ComputeInsets() takes no argument and the frame has to be
    // known before the window size.
    m_style = t->style;
    const CRect in = ComputeInsets();
    const int w = client.Width() + in.left + in.right;
    const int h = client.Height() + in.top + in.bottom;
    CRect rect(0, 0, w, h);
    // Child dialogs stay at 0,0 of their parent; others are centred on the screen: 1920 wide and w
    // = 400 give a left edge of 760.
    if (!(t->style & WS_CHILD)) {
        const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
        rect.OffsetRect((sx - w) / 2, (sy - h) / 2);
    }
    CString caption = t->caption ? t->caption : "";
    if (t->captionTextId != kNoTextId)
        caption = LookUpText(t->captionTextId).value_or(CString());
    m_font = &m_dialogFont;
    // WS_VISIBLE is held back so that the window does not appear while it is still without
    // controls and data; Create() and DoModal() show it later.
    if (!CWnd::CreateEx(t->exStyle, "#32770", caption.c_str(), t->style & ~WS_VISIBLE, rect, parent,
                        0))
        return FALSE;
    if (!(t->style & WS_CHILD) && m_widget)
        m_widget->setWindowTitle(QString::fromStdString(m_text));
    for (size_t i = 0; i < t->items.size(); ++i) {
        if (!CreateTemplateControl(*t, i)) {
            // Takes down the window together with the controls built so far, so a failure leaves
            // no half-built dialog.
            DestroyWindow();
            return FALSE;
        }
    }
    // A WM_INITDIALOG handler may destroy the window, hence the check before OnInitDialog() and
    // again in the return value.
    SendMessage(WM_INITDIALOG);
    if (!m_hWnd)
        return FALSE;
    OnInitDialog();
    return m_hWnd != nullptr;
}

BOOL CDialog::CreateTemplateControl(const DialogTemplate& t, size_t index) {
    const DialogItemTemplate& item = t.items[index];
    auto fail = [&](const char* reason) {
        TemplateProblem p;
        p.templateId = t.id;
        p.source = t.source ? t.source : "";
        p.controlIndex = static_cast<int>(index);
        p.controlId = item.id;
        p.className = item.className ? item.className : "";
        p.reason = reason;
        UiWarning("%s", p.ToString().c_str());
        return FALSE;
    };
    auto ctrl = MakeControl(item.className ? item.className : "");
    if (!ctrl)
        return fail("unknown control class");
    CString text = item.text ? item.text : "";
    // A text id takes precedence over the literal text in the template.
    if (item.textId != kNoTextId) {
        auto looked = LookUpText(item.textId);
        if (!looked)
            return fail("text id not in the language table");
        text = *looked;
    }
    const CRect r = MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
    const DWORD style = item.style | WS_CHILD | WS_VISIBLE;
    if (!ctrl->CreateEx(item.exStyle, item.className, text.c_str(), style, r, this,
                        static_cast<UINT>(item.id)))
        return fail("the control could not be created");
    // The button type is a value within BS_TYPEMASK, not a single flag, so it is masked and
    // compared. If several items qualify, the last one becomes the default.
    if (std::string(item.className) == wc::kButton &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        m_defId = static_cast<UINT>(item.id);
    // Ownership passes to the dialog only here; on the failure paths above, the unique_ptr deletes
    // the control.
    m_templateControls.push_back(std::move(ctrl));
    return TRUE;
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
    // The handle is kept because handlers may destroy the window at any step below;
    // FromHandle(self) then tells whether it still exists.
    HWND self = m_hWnd;
    // If OnInitDialog() already ended the dialog, it is never shown and its result is returned at
    // once.
    if (!m_ended) {
        m_widget->setWindowModality(Qt::ApplicationModal);
        StayAboveOwner();
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    // The hook may answer in place of the operator. Without an answer from it, and with the dialog
    // still open, the event loop below runs.
    if (!m_ended && FromHandle(self)) {
        platform::ui::ModalRequest req;
        req.kind = platform::ui::ModalRequest::Kind::Dialog;
        req.window = this;
        if (auto r = platform::ui::RunModalHook(req); r && !m_ended)
            EndDialog(*r);
    }
    if (!m_ended && FromHandle(self)) {
        QEventLoop loop;
        // Points to a local object, so it is valid only during exec() and is reset right after.
        // EndDialog() and DestroyWindow() use it to leave the loop.
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
    }
    if (FromHandle(self) == this)
        DestroyWindow();
    return m_result;
}

void CDialog::StayAboveOwner() {
    // As on Windows, a modal window without a parent is owned by the modal window it comes
    // from (else the active one) and stays above it, a top-most one too.
    if ((m_style & WS_CHILD) || !m_widget || m_widget->parentWidget())
        return;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner || owner == m_widget)
        owner = QApplication::activeWindow();
    if (!owner || owner == m_widget)
        return;
    // Only a dialog-type window is kept above its owner by the window system.
    if (m_widget->windowType() == Qt::Window)
        m_widget->setWindowFlags((m_widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Asking for winId() forces the native window into being; before that windowHandle() may be
    // null and no owner could be set.
    m_widget->winId(); // the window exists from here on
    if (QWindow* self = m_widget->windowHandle())
        self->setTransientParent(owner->window()->windowHandle());
}

BOOL CDialog::DestroyWindow() {
    // A modal dialog destroyed from inside its loop ends the loop (with the result so far).
    if (m_modalLoop) {
        m_ended = true;
        m_modalLoop->exit(m_result);
    }
    return CWnd::DestroyWindow();
}

// Stores the result before leaving the loop, since DoModal() returns m_result and not the loop's
// exit code. Outside a loop the window is at most hidden, not destroyed, so a modeless dialog's
// owner still has to destroy it.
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
    // A failed exchange keeps the dialog open so the operator can correct the entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// A DataExchangeFailure thrown inside DoDataExchange() ends the exchange at that point and becomes
// FALSE. Nothing here restores members that were copied before it.
BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    try {
        DoDataExchange(&dx);
    } catch (const platform::ui::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* ctrl) {
    if (ctrl)
        ctrl->SetFocus();
}

// TRUE means the key has been used up; FALSE lets it go on to the focused control.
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
        // Only a push button directly in this dialog replaces the default id; a focused check box,
        // for example, leaves Enter with m_defId.
        if (auto* button = dynamic_cast<CButton*>(focus);
            button && button->GetParent() == this && button->IsPushButton())
            id = static_cast<UINT>(button->GetDlgCtrlID());
        CWnd* ctrl = GetDlgItem(static_cast<int>(id));
        // A disabled button must not fire, yet Enter is still used up. An id without a control is
        // sent all the same, with a null handle.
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
        // Handlers of WM_CTLCOLOR may supply a brush for the background. With none, or a null or
        // hollow one, the standard button-face colour is used.
        platform::ui::CtlColorInfo info{this, CTLCOLOR_DLG};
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
