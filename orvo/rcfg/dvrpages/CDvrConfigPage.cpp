/*
 * Runs a configuration page around its own copy of the blocks, m_start. LoadFromCache fills that
 * copy and the controls, OnDefault replaces it with factory blocks, and IsUnchanged and
 * ApplyConfig read the controls and have the page build blocks to compare or save. Entries of
 * m_start, of the built blocks and of m_layout.blocks share one index, so a page must build in
 * layout order. The host has to be set before a load, otherwise the page counts as missing its
 * blocks.
 */
#include "CDvrConfigPage.h"

#include "ConfigLogRow.h"

#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/Skins.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CDvrConfigPage, CDialog)
ON_BN_CLICKED(IDC_PAGE_DEFAULT, &CDvrConfigPage::OnDefaultClicked)
ON_BN_CLICKED(IDC_PAGE_APPLY, &CDvrConfigPage::OnApplyClicked)
ON_BN_CLICKED(IDC_PAGE_APPLY_ALT, &CDvrConfigPage::OnApplyClicked)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDvrConfigPage::CDvrConfigPage(UINT templateId, PageLayout layout, CWnd* parent)
    : CDialog(templateId, parent), m_layout(std::move(layout)) {}

void CDvrConfigPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    if (GetDlgItem(IDC_PAGE_DEFAULT))
        DDX_Control(dx, IDC_PAGE_DEFAULT, m_defaultButton);
    if (GetDlgItem(m_layout.applyId))
        DDX_Control(dx, m_layout.applyId, m_applyButton);
}

BOOL CDvrConfigPage::OnInitDialog() {
    // Created before the base initialisation, so the brush is ready for any colour request that
    // arrives meanwhile.
    m_brush.CreateSolidBrush(kBackground);
    CDialog::OnInitDialog();
    if (m_defaultButton.GetSafeHwnd())
        SkinWideButton(m_defaultButton, CLangTable::Instance()->GetText(479));
    if (m_applyButton.GetSafeHwnd())
        SkinWideButton(m_applyButton, CLangTable::Instance()->GetText(480));
    SkinConfigPage(this, m_font, {});
    return TRUE;
}

CBrush* CDvrConfigPage::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    // Handed out for every kind of control. The brush is a member because the system goes on using
    // it after this handler returns.
    return &m_brush;
}

// On success *out has one entry for each layout block, in the same order. On false it may be
// partly filled, and the callers discard it.
bool CDvrConfigPage::CopyBlocks(bool defaults, PageBlocks* out) const {
    out->clear();
    if (!m_host)
        return false;
    for (const PageBlockUse& b : m_layout.blocks) {
        uint32_t size = 0;
        const uint8_t* p =
            defaults ? m_host->GetDefaultBlock(b.id, &size) : m_host->GetCurrentBlock(b.id, &size);
        if (!p) {
            if (!b.optional)
                return false;
            // An empty entry holds the place of a missing optional block, so later blocks keep
            // their index.
            out->emplace_back();
            continue;
        }
        out->emplace_back(p, p + size);
    }
    return true;
}

void CDvrConfigPage::EnableChildren(BOOL enable) {
    for (CWnd* child : Children())
        if (child)
            child->EnableWindow(enable);
}

void CDvrConfigPage::RunFill(const PageBlocks& blocks, bool defaults) {
    // A counter and not a flag, so that SetTextQuietly can run inside a fill without ending it
    // early. Setting an edit's text sends EN_CHANGE at once, and OnTextFieldChange ignores it
    // while the count is above zero.
    ++m_filling;
    FillControls(blocks, defaults);
    --m_filling;
}

void CDvrConfigPage::LoadFromCache() {
    PageBlocks blocks;
    m_missing = !CopyBlocks(false, &blocks);
    // Enables or disables all children before the fill, so that FillControls can afterwards
    // disable single fields again.
    if (GetSafeHwnd())
        EnableChildren(!m_missing);
    if (m_missing) {
        m_start.clear();
        return;
    }
    m_start = std::move(blocks);
    RunFill(m_start, false);
    // The loaded texts are what a refused edit goes back to.
    for (PrintableField& f : m_fields)
        if (CWnd* w = GetDlgItem(f.controlId))
            f.Reset(w->GetWindowTextString());
}

void CDvrConfigPage::OnDefault() {
    if (m_missing)
        return;
    PageBlocks defaults;
    if (!CopyBlocks(true, &defaults))
        return;
    // A factory block of another size than the current one cannot stand in
    // for it; read-only blocks stay the current ones.
    for (size_t i = 0; i < defaults.size(); ++i) {
        // This loop ends before m_start is touched, so a size mismatch leaves page and start
        // blocks as they were. With a current block of 100 bytes and a factory block of 96,
        // Default does nothing.
        if (m_layout.blocks[i].readOnly)
            defaults[i] = m_start[i];
        else if (defaults[i].size() != m_start[i].size())
            return;
    }
    // Later builds start from the factory bytes too, including those that no control shows.
    m_start = std::move(defaults);
    RunFill(m_start, true);
}

void CDvrConfigPage::OnDefaultClicked() {
    OnDefault();
}
void CDvrConfigPage::OnApplyClicked() {
    ApplyConfig();
}

// Refreshes the page's state from the controls as a side effect. The built blocks go to the host
// for comparison, not against m_start, which may hold factory bytes after Default.
BOOL CDvrConfigPage::IsUnchanged() {
    if (m_missing || !m_host)
        return TRUE;
    ReadControls();
    const PageBlocks built = BuildBlocks(true);
    for (size_t i = 0; i < built.size() && i < m_layout.blocks.size(); ++i)
        if (!m_layout.blocks[i].readOnly &&
            !m_host->IsBlockUnchanged(m_layout.blocks[i].id, built[i].data(),
                                      static_cast<uint32_t>(built[i].size())))
            return FALSE;
    return TRUE;
}

void CDvrConfigPage::ShowRefusal(const PageRefusal& refusal) {
    if (refusal.captionId == 717) {
        ShowMessageById(refusal.textId, 0);
    } else {
        CLangTable* t = CLangTable::Instance();
        CWarringDlg box(t->GetText(refusal.captionId), t->GetText(refusal.textId), 0, nullptr);
        box.DoModal();
    }
    // The focus moves after the box has closed, since a modal box takes the focus itself. A
    // controlId of 0 names no control.
    if (refusal.controlId)
        if (CWnd* w = GetDlgItem(refusal.controlId))
            w->SetFocus();
}

// Each test returns before anything is built or saved: first the blocks and host, then the page's
// own validation, then the session. The blocks are then saved one by one, and a block that fails
// does not stop those after it.
void CDvrConfigPage::ApplyConfig() {
    if (m_missing || !m_host) {
        ShowSaveResult(1);
        return;
    }
    ReadControls();
    if (const PageCheck refusal = ValidateState()) {
        ShowRefusal(*refusal);
        return;
    }
    if (m_host->IsSessionLost()) {
        ShowRefusal({954, 712, 0});
        return;
    }
    PageBlocks built = BuildBlocks(false);
    std::vector<int> results;
    for (size_t i = 0; i < built.size() && i < m_layout.blocks.size(); ++i) {
        const PageBlockUse& b = m_layout.blocks[i];
        if (b.readOnly)
            continue;
        // Read-only blocks add no result, so an index in results can differ from the block's
        // index.
        results.push_back(m_host->SaveBlockIfChanged(
            b.id, built[i].data(), static_cast<uint32_t>(built[i].size()), b.recordSize));
        if (results.back() == 3)
            m_start[i] = built[i]; // the saved (unmarked) bytes are the cache's now
    }
    // The DDNS page has two blocks, one of them read-only, so it gets one result and the plain
    // box. Any other count goes to the list box.
    if (results.size() == 1)
        ShowSaveResult(results[0]);
    else
        ShowSaveResultList(results);
    WriteConfigLogRow(m_layout.logCaptionId, results);
    // The built blocks may hold passwords: nothing of them stays in memory.
    for (std::vector<uint8_t>& b : built)
        std::fill(b.begin(), b.end(), uint8_t(0));
}

BOOL CDvrConfigPage::PromptSaveOnLeave() {
    // The box appears only after a change is found. The answer is TRUE even when the operator
    // declines or ApplyConfig refuses, so the caller is not held back.
    if (!IsUnchanged() && ShowMessageById(731, 1) == IDOK)
        ApplyConfig();
    return TRUE;
}

void CDvrConfigPage::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    // Sent only when the page was on show in its parent, before it hides.
    if (!show && m_layout.leave == LeavePrompt::OnHide)
        PromptSaveOnLeave();
}

// The returned reference points into a vector and is no longer valid once another field is added.
PrintableField& CDvrConfigPage::AddTextField(int controlId, size_t maxLength, int refusalTextId) {
    PrintableField f;
    f.controlId = controlId;
    f.maxLength = maxLength;
    f.refusalTextId = refusalTextId;
    m_fields.push_back(f);
    return m_fields.back();
}

PrintableField* CDvrConfigPage::TextField(int controlId) {
    for (PrintableField& f : m_fields)
        if (f.controlId == controlId)
            return &f;
    return nullptr;
}

void CDvrConfigPage::SetTextQuietly(int controlId, const CString& text) {
    ++m_filling;
    if (CWnd* w = GetDlgItem(controlId))
        w->SetWindowText(text);
    --m_filling;
}

void CDvrConfigPage::OnTextFieldChange(int controlId) {
    PrintableField* f = TextField(controlId);
    CWnd* w = GetDlgItem(controlId);
    // The busy flag matters while the refusal box is open: its message loop can deliver another
    // change of the same field, which must not start a second check.
    if (!f || !w || f->busy || IsFilling())
        return;
    f->busy = true;
    const PrintableField::Outcome out = f->Check(w->GetWindowTextString());
    if (out.refused)
        ShowRefusal({f->refusalTextId, 712, 0});
    if (out.rewritten) {
        SetTextQuietly(controlId, CString(out.text));
        // Replacing the text puts the caret at the start, so it is moved behind the last
        // character: for a text of 5 characters, SetSel(5, 5).
        if (auto* edit = dynamic_cast<CEdit*>(w))
            edit->SetSel(static_cast<int>(out.text.size()), static_cast<int>(out.text.size()));
    }
    f->busy = false;
    // Read last, so the state takes the text left after the check and not the refused one.
    ReadControls();
}
