/*
 * Carries the DDNS settings between the device blocks, a DdnsPageState and the dialog's controls.
 * A load goes from the blocks to m_state, then through the DDX variables to the controls; reading
 * goes the other way, and BuildBlocks makes the block to save from m_state. The click and
 * selection handlers call ReadControls before they look at m_state, since that call brings the
 * operator's input into it. Enabling and row positions are then derived from m_state again.
 */
#include "CDdnsConfig.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCDdnsConfigTemplate = Dialog(
    CDdnsConfig::IDD, 400, 300, WS_CHILD,
    {Static(1327, 20, 20, 125, 10, TextId(622)), Check(IDC_DDNS_ENABLE, 150, 20, 12, 10),
     Static(1329, 20, 40, 125, 10, TextId(623)),
     Combo(IDC_DDNS_PERIOD, 150, 38, 120, 100, CBS_DROPDOWNLIST | WS_TABSTOP),
     Static(1331, 20, 60, 125, 10, TextId(624)),
     Combo(IDC_DDNS_PROVIDER, 150, 58, 150, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Static(IDC_DDNS_USER_LABEL, 20, 80, 125, 10, TextId(626)),
     Edit(IDC_DDNS_USER, 150, 78, 150, 13, ES_AUTOHSCROLL | WS_TABSTOP, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_DDNS_PASSWORD_LABEL, 20, 100, 125, 10, TextId(627)),
     Edit(IDC_DDNS_PASSWORD, 150, 98, 150, 13, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP,
          ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_DDNS_HOST_LABEL, 20, 120, 125, 10, TextId(628)),
     Edit(IDC_DDNS_HOST, 150, 118, 150, 13, ES_AUTOHSCROLL | WS_TABSTOP, ExStyle(WS_EX_CLIENTEDGE)),
     Button(IDC_PAGE_DEFAULT, 220, 265, 54, 16, TextId(479)),
     Button(IDC_PAGE_APPLY_ALT, 290, 265, 54, 16, TextId(480))});
// Must stay below the template: objects in one source file are initialised in the order of their
// definition, and this one takes the template as its argument.
const DialogRegistrar kCDdnsConfigRegistration(kCDdnsConfigTemplate);

PageLayout DdnsLayout() {
    PageLayout s;
    // The order fixes the indexes used below: blocks[0] is the settings block, blocks[1] the
    // provider list. The list is read-only, so the kit does not save it, and optional, so a cache
    // without it gives an empty entry instead of disabling the page.
    s.blocks = {{DVRCFG_DDNS, DvrDdns::kSize},
                {DVRCFG_DDNS_PROVIDERS, DvrDdnsProvider::kSize, true, true}};
    // Has to be the Apply id used in the template, because the kit binds and skins the button with
    // this id.
    s.applyId = IDC_PAGE_APPLY_ALT;
    s.logCaptionId = 580;
    s.leave = LeavePrompt::OnHide;
    return s;
}

// The row number is what DDX_CBIndex stores in periodIndex, so the order is part of the mapping:
// "3 x 60" is index 2. The combo has no CBS_SORT style, which keeps the rows in this order.
const char* const kPeriodTexts[6] = {"30", "60", "3 x 60", "6 x 60", "12 x 60", "24 x 60"};

// Gives a control's rectangle in the page's client coordinates, the ones MoveWindow expects for a
// child; GetWindowRect alone answers in screen coordinates.
CRect ChildRect(CWnd* page, int id) {
    CRect r;
    if (CWnd* w = page->GetDlgItem(id)) {
        w->GetWindowRect(&r);
        page->ScreenToClient(&r);
    }
    return r;
}
void Place(CWnd* page, int id, const CRect& r) {
    if (CWnd* w = page->GetDlgItem(id))
        w->MoveWindow(r);
}
void Show(CWnd* page, int id, bool show) {
    if (CWnd* w = page->GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void Enable(CWnd* page, int id, bool enable) {
    if (CWnd* w = page->GetDlgItem(id))
        w->EnableWindow(enable);
}
} // namespace

BEGIN_MESSAGE_MAP(CDdnsConfig, CDvrConfigPage)
ON_BN_CLICKED(IDC_DDNS_ENABLE, &CDdnsConfig::OnEnableClicked)
ON_CBN_SELCHANGE(IDC_DDNS_PROVIDER, &CDdnsConfig::OnProviderChange)
ON_EN_CHANGE(IDC_DDNS_USER, &CDdnsConfig::OnUserChange)
ON_EN_CHANGE(IDC_DDNS_PASSWORD, &CDdnsConfig::OnPasswordChange)
ON_EN_CHANGE(IDC_DDNS_HOST, &CDdnsConfig::OnHostChange)
END_MESSAGE_MAP()

CDdnsConfig::CDdnsConfig(CWnd* parent) : CDvrConfigPage(IDD, DdnsLayout(), parent) {
    // These limits and refusal texts serve the check in OnTextFieldChange, which finds a field by
    // its control id.
    AddTextField(IDC_DDNS_USER, DdnsPageState::kMaxUser, 977);
    AddTextField(IDC_DDNS_PASSWORD, DdnsPageState::kMaxPassword, 978);
    AddTextField(IDC_DDNS_HOST, DdnsPageState::kMaxHost, 977);
}

void CDdnsConfig::DoDataExchange(CDataExchange* dx) {
    CDvrConfigPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DDNS_PERIOD, m_period);
    DDX_Control(dx, IDC_DDNS_PROVIDER, m_provider);
    DDX_Check(dx, IDC_DDNS_ENABLE, m_enabled);
    // Both combo indexes go straight into m_state, while the check box and the texts pass through
    // members that ReadControls copies over. An index of -1 means that no row is selected.
    DDX_CBIndex(dx, IDC_DDNS_PERIOD, m_state.periodIndex);
    DDX_CBIndex(dx, IDC_DDNS_PROVIDER, m_state.providerIndex);
    DDX_Text(dx, IDC_DDNS_USER, m_user);
    DDX_Text(dx, IDC_DDNS_PASSWORD, m_password);
    DDX_Text(dx, IDC_DDNS_HOST, m_host);
}

BOOL CDdnsConfig::OnInitDialog() {
    CDvrConfigPage::OnInitDialog();
    for (const char* text : kPeriodTexts)
        m_period.AddString(text);
    // The template positions are kept here, before LayoutForProvider first moves the host row, so
    // that it can be put back later.
    m_passwordLabelRect = ChildRect(this, IDC_DDNS_PASSWORD_LABEL);
    m_passwordRect = ChildRect(this, IDC_DDNS_PASSWORD);
    m_hostLabelRect = ChildRect(this, IDC_DDNS_HOST_LABEL);
    m_hostRect = ChildRect(this, IDC_DDNS_HOST);
    // The edit's own limit stops typing and pasting beyond the maximum; it does not apply to text
    // set by the program.
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_DDNS_USER)))
        e->LimitText(DdnsPageState::kMaxUser);
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_DDNS_PASSWORD)))
        e->LimitText(DdnsPageState::kMaxPassword);
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_DDNS_HOST)))
        e->LimitText(DdnsPageState::kMaxHost);
    return TRUE;
}

// Row 0 is the language text 713, so providers[i] stands in row i + 1: the first listed provider
// has index 1.
void CDdnsConfig::FillProviderList() {
    m_provider.ResetContent();
    m_provider.AddString(CLangTable::Instance()->GetText(713).c_str());
    for (const DdnsProvider& p : m_state.providers)
        m_provider.AddString(p.host.c_str());
}

void CDdnsConfig::FillControls(const PageBlocks& blocks, bool defaults) {
    if (defaults) {
        // Default keeps the provider choice and the fields' enabled state.
        ReadControls();
        // Runs after ReadControls, so the provider currently chosen is already in m_state when the
        // factory values are laid over it.
        DdnsPageState::LoadDefaults(m_state, blocks[0]);
        m_enabled = m_state.enabled ? 1 : 0;
        m_user = CString(m_state.user);
        m_password = CString(m_state.password);
        m_host = CString(m_state.host);
        UpdateData(FALSE);
        return;
    }
    m_state = DdnsPageState::Load(blocks, m_state.periodIndex);
    // The rows must exist before UpdateData(FALSE), which selects one of them by providerIndex.
    FillProviderList();
    m_enabled = m_state.enabled ? 1 : 0;
    m_user = CString(m_state.user);
    m_password = CString(m_state.password);
    m_host = CString(m_state.host);
    UpdateData(FALSE);
    // Comes after the kit has enabled every child for the load, and narrows that to the fields the
    // settings allow.
    EnableFields();
    LayoutForProvider();
}

void CDdnsConfig::ReadControls() {
    UpdateData(TRUE);
    m_state.enabled = m_enabled != 0;
    m_state.user = m_user;
    m_state.password = m_password;
    m_state.host = m_host;
}

PageBlocks CDdnsConfig::BuildBlocks(bool forCompare) {
    // The second entry stays empty because the provider list is read-only; it only keeps the
    // indexes in step with the layout.
    return {DdnsPageState::Build(m_state, StartBlocks()[0], forCompare), {}};
}

void CDdnsConfig::EnableFields() {
    const bool on = m_state.enabled;
    for (int id : {IDC_DDNS_PERIOD, IDC_DDNS_PROVIDER, IDC_DDNS_USER, IDC_DDNS_PASSWORD})
        Enable(this, id, on);
    // The host field follows HostEditable instead of the plain on/off flag; LayoutForProvider uses
    // the same test, so both leave it in the same state.
    Enable(this, IDC_DDNS_HOST, m_state.HostEditable());
}

// Works from the saved rectangles, not the current ones, so it can run any number of times without
// the rows drifting. With e-mail login the host edit moves from y 118 to the password's 98, in
// template units; with another provider it returns to 118.
void CDdnsConfig::LayoutForProvider() {
    const bool email = m_state.IsEmailLogin();
    if (CWnd* label = GetDlgItem(IDC_DDNS_USER_LABEL))
        label->SetWindowText(CLangTable::Instance()->GetText(email ? 431 : 626));
    Show(this, IDC_DDNS_PASSWORD_LABEL, !email);
    Show(this, IDC_DDNS_PASSWORD, !email);
    Place(this, IDC_DDNS_HOST_LABEL, email ? m_passwordLabelRect : m_hostLabelRect);
    Place(this, IDC_DDNS_HOST, email ? m_passwordRect : m_hostRect);
    Enable(this, IDC_DDNS_HOST, m_state.HostEditable());
    Invalidate();
}

void CDdnsConfig::OnProviderChange() {
    ReadControls();
    // With no row selected there is no provider to apply, and the layout stays as it was.
    if (m_state.providerIndex < 0)
        return;
    DdnsPageState::ApplyProviderChoice(m_state);
    LayoutForProvider();
    UpdateWindow();
}

void CDdnsConfig::OnEnableClicked() {
    // EnableFields looks at m_state.enabled, which still holds the value from before the click
    // until this call.
    ReadControls();
    EnableFields();
    Invalidate();
}
