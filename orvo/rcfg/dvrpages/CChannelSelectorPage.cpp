/*
 * Lets one set of controls edit the records of many channels. A load puts the device's blocks in
 * m_copies, lays out the selector from the channel count and shows the selected channel through
 * the derived page's ShowChannel. Before the selection moves or a record is copied, the handlers
 * run ReadControls and then StoreShown, so edits land in the channel they were made for.
 * m_selector decides which channel that is, and m_targets ties the copy list's entries to
 * channels.
 */
#include "CChannelSelectorPage.h"

#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

std::vector<platform::ui::DialogItemTemplate> ChannelSelectorItems(int x, int y) {
    using namespace platform::ui::templates;
    std::vector<platform::ui::DialogItemTemplate> items;
    items.push_back(Button(IDC_CHANNEL_PREV_GROUP, x, y, 12, 12, "<"));
    // Templates keep their texts by pointer: the labels of the first group.
    static const char* const kLabels[ChannelSelectorState::kButtons] = {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
    // Buttons are 14 wide at a pitch of 15, starting 14 right of the "<" button: k = 2 sits at x +
    // 44.
    for (int k = 0; k < ChannelSelectorState::kButtons; ++k)
        items.push_back(
            Button(IDC_CHANNEL_BUTTON_FIRST + k, x + 14 + k * 15, y, 14, 12, kLabels[k]));
    items.push_back(Button(IDC_CHANNEL_NEXT_GROUP, x + 14 + ChannelSelectorState::kButtons * 15, y,
                           12, 12, ">"));
    items.push_back(Static(1116, x, y + 20, 40, 10, TextId(583)));
    items.push_back(Static(1248, x + 45, y + 20, 80, 10, TextId(716)));
    items.push_back(Combo(IDC_CHANNEL_COPY_TARGET, x + 130, y + 18, 50, 120,
                          CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    items.push_back(Button(IDC_CHANNEL_COPY, x + 185, y + 17, 40, 14, TextId(715)));
    return items;
}

BEGIN_MESSAGE_MAP(CChannelSelectorPage, CDvrConfigPage)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CHANNEL_BUTTON_FIRST,
                 IDC_CHANNEL_BUTTON_FIRST + ChannelSelectorState::kButtons - 1,
                 &CChannelSelectorPage::OnChannelButton)
ON_BN_CLICKED(IDC_CHANNEL_PREV_GROUP, &CChannelSelectorPage::OnPrevGroup)
ON_BN_CLICKED(IDC_CHANNEL_NEXT_GROUP, &CChannelSelectorPage::OnNextGroup)
ON_BN_CLICKED(IDC_CHANNEL_COPY, &CChannelSelectorPage::OnCopy)
END_MESSAGE_MAP()

CChannelSelectorPage::CChannelSelectorPage(UINT templateId, PageLayout layout, CWnd* parent)
    : CDvrConfigPage(templateId, std::move(layout), parent) {}

void CChannelSelectorPage::DoDataExchange(CDataExchange* dx) {
    CDvrConfigPage::DoDataExchange(dx);
    for (int k = 0; k < ChannelSelectorState::kButtons; ++k)
        DDX_Control(dx, IDC_CHANNEL_BUTTON_FIRST + k, m_channelButtons[k]);
    DDX_Control(dx, IDC_CHANNEL_PREV_GROUP, m_prevButton);
    DDX_Control(dx, IDC_CHANNEL_NEXT_GROUP, m_nextButton);
    DDX_Control(dx, IDC_CHANNEL_COPY_TARGET, m_copyTarget);
    DDX_Control(dx, IDC_CHANNEL_COPY, m_copyButton);
}

BOOL CChannelSelectorPage::OnInitDialog() {
    CDvrConfigPage::OnInitDialog();
    // The FALSE at the end of each call holds back the repaint; UpdateSelectorControls invalidates
    // the channel buttons afterwards.
    auto style = [](CButtonST& b) {
        b.DrawBorder(FALSE, FALSE);
        b.SetColor(CButtonST::BTNST_COLOR_BK_IN, kHoverColour, FALSE);
        b.SetColor(CButtonST::BTNST_COLOR_BK_OUT, kNormalColour, FALSE);
        b.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, kNormalColour, FALSE);
        for (int fg : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT,
                       CButtonST::BTNST_COLOR_FG_FOCUS})
            b.SetColor(fg, RGB(255, 255, 255), FALSE);
    };
    for (CButtonST& b : m_channelButtons)
        style(b);
    style(m_prevButton);
    style(m_nextButton);
    SkinSmallButton(m_copyButton, CLangTable::Instance()->GetText(715));
    UpdateSelectorControls();
    return TRUE;
}

// The first block that is not read-only and has a record size decides. A block of 1600 bytes with
// 100-byte records gives 16 channels, and a partial record at the end is not counted. Without such
// a block the result is 0, and then no channel is stored or shown.
int CChannelSelectorPage::CountChannels(const PageBlocks& blocks) const {
    for (size_t i = 0; i < blocks.size() && i < Layout().blocks.size(); ++i) {
        const PageBlockUse& b = Layout().blocks[i];
        if (!b.readOnly && b.recordSize > 0)
            return static_cast<int>(blocks[i].size() / b.recordSize);
    }
    return 0;
}

std::vector<uint32_t> CChannelSelectorPage::EditedRecordSizes() const {
    std::vector<uint32_t> sizes;
    // Read-only blocks get a 0 instead of being left out, so that each size keeps the index of its
    // block.
    for (const PageBlockUse& b : Layout().blocks)
        sizes.push_back(b.readOnly ? 0 : b.recordSize);
    return sizes;
}

void CChannelSelectorPage::FillControls(const PageBlocks& blocks, bool defaults) {
    // Only the controls change here. The factory values enter m_copies at the next StoreShown, and
    // just for the channel shown.
    if (defaults) {
        // The factory records of the channel shown; the page copy stays.
        ShowChannel(blocks, m_selector.ShownChannel());
        return;
    }
    m_copies = blocks;
    m_selector.Layout(CountChannels(m_copies));
    ShowSelected(m_copies);
}

// Works from what the controls were last read into; unlike the button handlers it does not call
// ReadControls itself.
PageBlocks CChannelSelectorPage::BuildBlocks(bool) {
    StoreShown();
    return m_copies;
}

void CChannelSelectorPage::StoreShown() {
    if (m_selector.ChannelCount() > 0)
        StoreChannel(m_copies, m_selector.ShownChannel());
}

void CChannelSelectorPage::ShowSelected(const PageBlocks& blocks) {
    if (m_selector.ChannelCount() > 0)
        ShowChannel(blocks, m_selector.ShownChannel());
    // m_targets must stay in step with the list, since OnCopy uses the list's selection as an
    // index into it. Target 0 appears as text 381, the others as their number.
    m_targets = m_selector.CopyTargets();
    if (m_copyTarget.GetSafeHwnd()) {
        m_copyTarget.ResetContent();
        for (int target : m_targets)
            m_copyTarget.AddString(target == 0 ? CLangTable::Instance()->GetText(381).c_str()
                                               : std::to_string(target).c_str());
        m_copyTarget.SetCurSel(0);
    }
    UpdateSelectorControls();
}

void CChannelSelectorPage::UpdateSelectorControls() {
    // The buttons can't be touched before the dialog window exists.
    if (!GetSafeHwnd())
        return;
    for (int k = 0; k < ChannelSelectorState::kButtons; ++k) {
        CButtonST& b = m_channelButtons[k];
        b.SetWindowText(m_selector.ButtonLabel(k).c_str());
        // The same ground goes to the normal and the focus state, so the selected button keeps its
        // colour when the focus leaves it; the hover colour stays as set in OnInitDialog.
        const COLORREF ground = k == m_selector.SelectedButton() ? kSelectedColour : kNormalColour;
        b.SetColor(CButtonST::BTNST_COLOR_BK_OUT, ground, FALSE);
        b.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, ground, FALSE);
        b.ShowWindow(m_selector.ButtonVisible(k) ? SW_SHOW : SW_HIDE);
        b.Invalidate();
    }
    m_prevButton.ShowWindow(m_selector.PrevVisible() ? SW_SHOW : SW_HIDE);
    m_nextButton.ShowWindow(m_selector.NextVisible() ? SW_SHOW : SW_HIDE);
}

void CChannelSelectorPage::OnChannelButton(UINT id) {
    const int button = static_cast<int>(id) - IDC_CHANNEL_BUTTON_FIRST;
    if (IsBlockMissing() || !m_selector.ButtonVisible(button))
        return;
    // These two steps must come before Press: afterwards ShownChannel names the new channel, and
    // the old channel's values would overwrite its record.
    ReadControls();
    StoreShown();
    m_selector.Press(button);
    ShowSelected(m_copies);
}

void CChannelSelectorPage::OnPrevGroup() {
    if (IsBlockMissing())
        return;
    ReadControls();
    StoreShown();
    // The edits are stored even when there is no earlier group; the controls are refilled only if
    // the group really changed.
    if (m_selector.Prev())
        ShowSelected(m_copies);
}

void CChannelSelectorPage::OnNextGroup() {
    if (IsBlockMissing())
        return;
    ReadControls();
    StoreShown();
    if (m_selector.Next())
        ShowSelected(m_copies);
}

void CChannelSelectorPage::OnCopy() {
    if (IsBlockMissing())
        return;
    // Reading and storing first makes the copied record include what is on screen now.
    ReadControls();
    StoreShown();
    const int entry = m_copyTarget.GetSafeHwnd() ? m_copyTarget.GetCurSel() : 0;
    // The range check also covers a list without a selection, where GetCurSel gives -1.
    if (entry >= 0 && entry < static_cast<int>(m_targets.size()))
        CopyChannelRecord(m_copies, EditedRecordSizes(), m_selector.ShownChannel(),
                          m_targets[entry], m_selector.ChannelCount());
    ShowMessageById(726, 0);
}
