/*
 * Runs the common life of a camera page: the constructor sizes the copy, SetConfig stores a block
 * in it, showing the page fills the controls from it, and RunCheck and RunSave exchange blocks
 * with the parent by sent messages. Buttons have to be declared before the window is created,
 * since DoDataExchange attaches them and OnInitDialog skins them. Nothing here resizes the copy,
 * so incoming data is cut to fit it.
 */
#include "CIpcConfigPage.h"

#include "IpcConfigMessages.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CDC.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CIpcConfigPage, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CIpcConfigPage::CIpcConfigPage(UINT templateId, uint32_t copySize, CWnd* parent)
    : CDialog(templateId, parent), m_copy(copySize, 0) {}

void CIpcConfigPage::AddButton(int id, ButtonSkin skin, int textId) {
    // The button lives behind a pointer so that its address, which the window and callers of
    // Button hold, survives growth of the vector.
    m_buttons.push_back({id, skin, textId, std::make_unique<CButtonST>()});
}

CButtonST* CIpcConfigPage::Button(int id) {
    for (DeclaredButton& b : m_buttons)
        if (b.id == id)
            return b.button.get();
    return nullptr;
}

void CIpcConfigPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // A declared button without a control in the template stays unattached; the other loops know
    // it by its null window handle and skip it.
    for (DeclaredButton& b : m_buttons)
        if (GetDlgItem(b.id))
            DDX_Control(dx, b.id, *b.button);
}

BOOL CIpcConfigPage::OnInitDialog() {
    // Created first, so that a colour request arriving during initialisation already finds the
    // brush.
    m_brush.CreateSolidBrush(kBackground);
    // The base call exchanges the dialog data, which attaches the buttons that the loop below
    // skins.
    CDialog::OnInitDialog();
    InitControls();
    FillControls();
    SkinConfigPage(this, m_font, {});
    CLangTable* t = CLangTable::Instance();
    for (DeclaredButton& b : m_buttons) {
        if (!b.button->GetSafeHwnd())
            continue;
        if (b.skin == ButtonSkin::Small)
            SkinSmallButton(*b.button, t->GetText(b.textId));
        else
            SkinWideButton(*b.button, t->GetText(b.textId));
    }
    return TRUE;
}

CBrush* CIpcConfigPage::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    // Edits and lists keep their own (white) ground; read-only edits ask as statics.
    return kind == CTLCOLOR_STATIC || kind == CTLCOLOR_DLG ? &m_brush : nullptr;
}

void CIpcConfigPage::SetConfig(std::span<const uint8_t> block) {
    ++m_setConfigCalls;
    // Clearing first keeps the tail of an earlier block from surviving: with a 96-byte copy, a
    // 60-byte block leaves bytes 60 to 95 zero.
    std::fill(m_copy.begin(), m_copy.end(), uint8_t(0));
    std::copy_n(block.begin(), std::min(block.size(), m_copy.size()), m_copy.begin());
}

void CIpcConfigPage::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    // SetConfig does not touch the controls, so a block stored while the page is visible appears
    // only at the next show.
    if (show)
        FillControls();
}

bool CIpcConfigPage::ButtonsEnabled() const {
    // Unattached buttons do not count, so a page without buttons reports true.
    for (const DeclaredButton& b : m_buttons)
        if (b.button->GetSafeHwnd() && !b.button->IsWindowEnabled())
            return false;
    return true;
}

void CIpcConfigPage::EnableButtons(bool enable) {
    for (DeclaredButton& b : m_buttons)
        if (b.button->GetSafeHwnd())
            b.button->EnableWindow(enable ? TRUE : FALSE);
}

LRESULT CIpcConfigPage::SendToFrame(UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* frame = GetParent();
    // Without a parent the request buffer stays as it was sent, so RunCheck finds ok word 0 and
    // reports a failure.
    return frame ? frame->SendMessage(msg, wParam, lParam) : 0;
}

void CIpcConfigPage::TakeReply(std::span<const uint8_t> reply) {
    // Unlike SetConfig this clears nothing: bytes past a short reply keep their earlier values.
    std::copy_n(reply.begin(), std::min(reply.size(), m_copy.size()), m_copy.begin());
}

void CIpcConfigPage::RunCheck(UINT msg, WPARAM wParam, uint32_t replySize, uint32_t okOffset) {
    // Declared first and so destroyed last: the buttons stay disabled while the failure box is
    // open and come back on either way out.
    IpcRequestGuard guard([this](bool on) { EnableButtons(on); });
    std::vector<uint8_t> reply(replySize, 0);
    IpcPageBuffer request{std::span<uint8_t>(reply)};
    SendToFrame(msg, wParam, request.AsParam());
    // Stays 0, a failure, when the reply has no room for the word. A 68-byte reply with okOffset
    // 64 just fits, as 64 + 4 = 68.
    uint32_t ok = 0;
    if (okOffset + sizeof ok <= reply.size())
        std::memcpy(&ok, reply.data() + okOffset, sizeof ok);
    if (ok != 1) {
        ShowBox(181);
        return;
    }
    TakeReply(reply);
    FillControls();
}

void CIpcConfigPage::RunSave(UINT msg, WPARAM wParam, const std::function<PageCheck()>& validate,
                             const std::function<std::vector<uint8_t>()>& build) {
    IpcRequestGuard guard([this](bool on) { EnableButtons(on); });
    // An empty function means that the page has nothing to validate.
    if (validate)
        if (const PageCheck refusal = validate()) {
            ShowRefusal(*refusal);
            return;
        }
    std::vector<uint8_t> block = build();
    // The request only points into the block, so both must live until the send returns. The page's
    // own copy is not changed by a save.
    IpcPageBuffer request{std::span<uint8_t>(block)};
    SendToFrame(msg, wParam, request.AsParam());
}

void CIpcConfigPage::ShowBox(int textId, int captionId) {
    CLangTable* t = CLangTable::Instance();
    CWarringDlg box(t->GetText(captionId), t->GetText(textId), 0, nullptr);
    box.DoModal();
}

bool CIpcConfigPage::AskReboot() {
    CLangTable* t = CLangTable::Instance();
    CMessageBoxDlg ask(t->GetText(712), t->GetText(139), nullptr);
    return ask.DoModal() == IDOK;
}

void CIpcConfigPage::ShowRefusal(const PageRefusal& refusal) {
    ShowBox(refusal.textId, refusal.captionId);
    // The focus moves after the modal box has closed; controlId 0 means that no control is to
    // blame.
    if (refusal.controlId)
        if (CWnd* w = GetDlgItem(refusal.controlId))
            w->SetFocus();
}
