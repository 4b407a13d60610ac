#pragma once
/**
 * The kit of the per-channel DVR pages: a CDvrConfigPage with the channel
 * selector (16 channel buttons 1253-1268 for one group of 16 channels, "<"
 * 1275 and ">" 1276) and copy-to (target list 1249, Copy 1231). The page
 * keeps its own copy of its per-channel blocks, replaced at every load;
 * the controls show one channel's records of that copy. A channel button, a
 * group change, Copy and Apply first store the controls into the channel
 * shown. Copy writes the shown channel's record over the target's ("All":
 * over every other channel's) in each edited block of the copy and shows
 * text 726; nothing reaches the device until Apply. Default shows the
 * factory records of the channel shown without replacing the copy.
 *
 * A page supplies StoreChannel and ShowChannel (and, when its first block
 * does not give the channel count, CountChannels), and takes the selector's
 * controls into its template with ChannelSelectorItems. GUI thread.
 */
#include "CDvrConfigPage.h"
#include "ChannelSelectorState.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/DialogTemplate.h"

#include <array>
#include <vector>

constexpr int IDC_CHANNEL_BUTTON_FIRST = 1253; // to 1268
constexpr int IDC_CHANNEL_PREV_GROUP = 1275;
constexpr int IDC_CHANNEL_NEXT_GROUP = 1276;
constexpr int IDC_CHANNEL_COPY_TARGET = 1249;
constexpr int IDC_CHANNEL_COPY = 1231;

/** The selector's controls and their labels for a page template, with the
 *  top-left corner of the button row at (x, y) in dialog units. */
std::vector<platform::ui::DialogItemTemplate> ChannelSelectorItems(int x, int y);

class CChannelSelectorPage : public CDvrConfigPage {
public:
    static constexpr COLORREF kSelectedColour = RGB(255, 128, 24);
    static constexpr COLORREF kNormalColour = RGB(33, 33, 41);
    static constexpr COLORREF kHoverColour = RGB(24, 128, 245);

    CChannelSelectorPage(UINT templateId, PageLayout layout, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    const ChannelSelectorState& Selector() const { return m_selector; }
    /** The page's copy of its blocks (layout order). */
    const PageBlocks& ChannelCopies() const { return m_copies; }

    DECLARE_MESSAGE_MAP()

protected:
    /** The controls into `channel`'s records of the page copy. */
    virtual void StoreChannel(PageBlocks& copies, int channel) = 0;
    /** `channel`'s records of blocks (the page copy, or the factory blocks at
     *  Default) into the controls. */
    virtual void ShowChannel(const PageBlocks& blocks, int channel) = 0;
    /** The device's channel count: the first edited block's records. */
    virtual int CountChannels(const PageBlocks& blocks) const;

    void FillControls(const PageBlocks& blocks, bool defaults) override;
    /** Stores the channel shown, then the page copy. */
    PageBlocks BuildBlocks(bool forCompare) override;

    void OnChannelButton(UINT id);
    void OnPrevGroup();
    void OnNextGroup();
    void OnCopy();

private:
    void StoreShown();
    /** Shows the selected channel of `blocks`, the copy targets and the selector. */
    void ShowSelected(const PageBlocks& blocks);
    void UpdateSelectorControls();
    std::vector<uint32_t> EditedRecordSizes() const;

    ChannelSelectorState m_selector;
    PageBlocks m_copies;
    std::vector<int> m_targets;
    std::array<CButtonST, ChannelSelectorState::kButtons> m_channelButtons;
    CButtonST m_prevButton, m_nextButton, m_copyButton;
    CComboBox m_copyTarget;
};
