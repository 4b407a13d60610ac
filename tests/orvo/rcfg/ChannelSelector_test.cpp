// The channel selector and copy-to of the per-channel DVR pages, as plain data
// and on a test page of two per-channel blocks over a scripted host: the
// buttons and arrows of devices of 4, 16, 20 and 32 channels, the copy target
// list, copy to "All", to one channel and to itself with box 726, Default and
// Apply.
#include "ChannelSelectorTestPage.h"
#include "RcfgFixture.h"

namespace rcfg_tests {
namespace {

const platform::ui::DialogRegistrar kTestChannelPageReg(TestChannelPageTemplate());

// The selector as plain data: which buttons and arrows show, their labels and the
// copy targets, through ">" and "<", for devices of 4, 16, 20 and 32 channels.
TEST(ChannelSelectorState, ButtonsArrowsAndTargetsByChannelCount) {
    struct Case {
        int channels;
        int shownFirstGroup;   // buttons shown in group 0
        bool nextFirstGroup;   // ">" in group 0
        int shownSecondGroup;  // after ">" (-1: ">" does nothing)
        std::string lastLabel; // the last shown button's label in the second group
    };
    const Case cases[] = {
        {4, 4, false, -1, ""},
        {16, 16, false, -1, ""},
        {20, 16, true, 4, "20"},
        {32, 16, true, 16, "32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        ChannelSelectorState s;
        s.Layout(c.channels);
        int shown = 0;
        for (int k = 0; k < ChannelSelectorState::kButtons; ++k)
            shown += s.ButtonVisible(k);
        EXPECT_EQ(shown, c.shownFirstGroup);
        EXPECT_FALSE(s.PrevVisible());
        EXPECT_EQ(s.NextVisible(), c.nextFirstGroup);
        EXPECT_EQ(s.ButtonLabel(0), "1");
        EXPECT_EQ(s.ShownChannel(), 0);
        // "All", then every channel but the shown one.
        std::vector<int> targets{0};
        for (int n = 2; n <= c.channels; ++n)
            targets.push_back(n);
        EXPECT_EQ(s.CopyTargets(), targets);
        EXPECT_FALSE(s.Press(c.shownFirstGroup)) << "a hidden button";
        ASSERT_TRUE(s.Press(c.shownFirstGroup - 1));
        EXPECT_EQ(s.ShownChannel(), c.shownFirstGroup - 1);

        EXPECT_EQ(s.Next(), c.shownSecondGroup >= 0);
        if (c.shownSecondGroup < 0) {
            EXPECT_EQ(s.Group(), 0);
            EXPECT_EQ(s.SelectedButton(), c.shownFirstGroup - 1) << "nothing changes";
            continue;
        }
        EXPECT_EQ(s.Group(), 1);
        EXPECT_EQ(s.SelectedButton(), 0);
        EXPECT_EQ(s.ShownChannel(), 16);
        shown = 0;
        for (int k = 0; k < ChannelSelectorState::kButtons; ++k)
            shown += s.ButtonVisible(k);
        EXPECT_EQ(shown, c.shownSecondGroup);
        EXPECT_EQ(s.ButtonLabel(c.shownSecondGroup - 1), c.lastLabel);
        EXPECT_TRUE(s.PrevVisible());
        EXPECT_FALSE(s.NextVisible());
        EXPECT_FALSE(s.Next());
        EXPECT_EQ(s.CopyTargets()[1], 1);
        EXPECT_EQ(s.CopyTargets().size(), static_cast<size_t>(c.channels));
        // A reload keeps the group; a device with fewer groups shows the first.
        s.Press(2);
        s.Layout(c.channels);
        EXPECT_EQ(s.Group(), 1);
        EXPECT_EQ(s.SelectedButton(), 0);
        s.Layout(16);
        EXPECT_EQ(s.Group(), 0);
        s.Layout(c.channels);
        ASSERT_TRUE(s.Next());
        ASSERT_TRUE(s.Prev());
        EXPECT_EQ(s.Group(), 0);
        EXPECT_FALSE(s.PrevVisible());
        EXPECT_TRUE(s.NextVisible());
        EXPECT_FALSE(s.Prev());
    }
}

// Copy writes the whole record of the channel over the target's in every edited block;
// a copy to the channel itself or past the channel count writes nothing.
TEST(ChannelSelectorState, CopyToAllToOneAndToItself) {
    const auto blocks = [] {
        PageBlocks b{std::vector<uint8_t>(4 * 16), std::vector<uint8_t>(4 * 68), {}};
        for (size_t i = 0; i < b[0].size(); ++i)
            b[0][i] = uint8_t(i / 16);
        for (size_t i = 0; i < b[1].size(); ++i)
            b[1][i] = uint8_t(i / 68);
        return b;
    };
    const std::vector<uint32_t> sizes{16, 68, 0};
    PageBlocks all = blocks();
    EXPECT_EQ(CopyChannelRecord(all, sizes, 2, 0, 4), 6);
    EXPECT_EQ(all[0], std::vector<uint8_t>(4 * 16, 2));
    EXPECT_EQ(all[1], std::vector<uint8_t>(4 * 68, 2));

    PageBlocks one = blocks();
    EXPECT_EQ(CopyChannelRecord(one, sizes, 2, 1, 4), 2); // over channel 1 (0-based 0)
    PageBlocks expected = blocks();
    std::fill_n(expected[0].begin(), 16, 2);
    std::fill_n(expected[1].begin(), 68, 2);
    EXPECT_EQ(one, expected);

    for (int target : {3, 5, -1}) { // itself (1-based 3), past the count, nonsense
        PageBlocks same = blocks();
        EXPECT_EQ(CopyChannelRecord(same, sizes, 2, target, 4), 0) << target;
        EXPECT_EQ(same, blocks()) << target;
    }
}

class ChannelSelectorPageTest : public RcfgTest {
protected:
    void OpenPage(int channels) {
        store.Fill(channels);
        if (!host.GetSafeHwnd()) {
            host.Create(9310, nullptr);
            host.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
            host.ShowWindow(SW_SHOW);
        }
        if (!page.GetSafeHwnd()) {
            page.SetHost(&store);
            ASSERT_TRUE(page.Create(CTestChannelPage::IDD, &host));
            page.ShowWindow(SW_SHOW);
        }
        page.LoadFromCache();
    }
    void TearDown() override {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        RcfgTest::TearDown();
    }
    void Click(int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        ProcessPendingMessages();
    }
    void Edit(int record, int cover) {
        page.record = record;
        page.cover = cover;
        page.UpdateData(FALSE);
    }
    std::vector<std::string> ShownButtons() {
        std::vector<std::string> labels;
        for (int k = 0; k < ChannelSelectorState::kButtons; ++k)
            if (CWnd* b = page.GetDlgItem(IDC_CHANNEL_BUTTON_FIRST + k); b->IsWindowVisible())
                labels.push_back(b->GetWindowTextString());
        return labels;
    }
    std::vector<std::string> Targets() {
        auto* list = static_cast<CComboBox*>(page.GetDlgItem(IDC_CHANNEL_COPY_TARGET));
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    void ChooseTarget(const std::string& text) {
        auto* list = static_cast<CComboBox*>(page.GetDlgItem(IDC_CHANNEL_COPY_TARGET));
        ASSERT_GE(list->SelectString(-1, text.c_str()), 0) << text;
    }
    bool Visible(int id) { return page.GetDlgItem(id)->IsWindowVisible(); }
    uint8_t Copied(int block, int channel) {
        const uint32_t size = block == 0 ? kRecordSize : kCoverSize;
        return page.ChannelCopies()[block][channel * size + 4];
    }

    ChannelPageHost store;
    CTestChannelPage page;
};

// The controls follow the selector: 4 channels show buttons 1-4 and no arrows; 20
// channels show 1-16 with ">" only, then 17-20 with "<" only; a channel button shows
// that channel, highlighted, and the list offers "All" and the other channels.
TEST_F(ChannelSelectorPageTest, ButtonsArrowsAndListFollowTheChannelCount) {
    OpenPage(4);
    EXPECT_EQ(ShownButtons(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(Visible(IDC_CHANNEL_PREV_GROUP));
    EXPECT_FALSE(Visible(IDC_CHANNEL_NEXT_GROUP));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"All", "2", "3", "4"}));
    EXPECT_EQ(page.record, 1);
    Click(IDC_CHANNEL_BUTTON_FIRST + 2);
    EXPECT_EQ(page.Selector().ShownChannel(), 2);
    EXPECT_EQ(page.record, 3);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"All", "1", "2", "4"}));
    // The selected button is drawn orange, the others dark.
    const QImage selected = page.GetDlgItem(IDC_CHANNEL_BUTTON_FIRST + 2)->GrabImage();
    const QImage other = page.GetDlgItem(IDC_CHANNEL_BUTTON_FIRST)->GrabImage();
    EXPECT_EQ(QColor(selected.pixel(1, 1)), QColor(255, 128, 24));
    EXPECT_EQ(QColor(other.pixel(1, 1)), QColor(33, 33, 41));

    OpenPage(20);
    EXPECT_EQ(ShownButtons().size(), 16u);
    EXPECT_FALSE(Visible(IDC_CHANNEL_PREV_GROUP));
    EXPECT_TRUE(Visible(IDC_CHANNEL_NEXT_GROUP));
    Click(IDC_CHANNEL_NEXT_GROUP);
    EXPECT_EQ(ShownButtons(), (std::vector<std::string>{"17", "18", "19", "20"}));
    EXPECT_TRUE(Visible(IDC_CHANNEL_PREV_GROUP));
    EXPECT_FALSE(Visible(IDC_CHANNEL_NEXT_GROUP));
    EXPECT_EQ(page.record, 17);
    EXPECT_EQ(Targets().size(), 20u);
    Click(IDC_CHANNEL_PREV_GROUP);
    EXPECT_EQ(ShownButtons().front(), "1");
    EXPECT_EQ(ShownButtons().size(), 16u);
    EXPECT_EQ(page.record, 1);
}

// An edit is stored when another channel or group is shown; Copy stores the channel
// shown and copies its records of both blocks to "All" or to one channel, showing 726,
// and nothing reaches the device until Apply, which saves both blocks once.
TEST_F(ChannelSelectorPageTest, CopyToAllAndToOneChannelThenApply) {
    OpenPage(16);
    Click(IDC_CHANNEL_BUTTON_FIRST + 3);
    Edit(77, 88);
    Click(IDC_CHANNEL_BUTTON_FIRST + 4); // stores channel 4 (index 3)
    EXPECT_EQ(Copied(0, 3), 77);
    EXPECT_EQ(Copied(1, 3), 88);
    EXPECT_EQ(page.record, 5);

    Edit(55, 66);
    ChooseTarget("9");
    Click(IDC_CHANNEL_COPY);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(726)});
    EXPECT_EQ(Copied(0, 4), 55);
    EXPECT_EQ(Copied(0, 8), 55);
    EXPECT_EQ(Copied(1, 8), 66);
    EXPECT_EQ(Copied(0, 9), 10) << "only the chosen channel";
    EXPECT_TRUE(store.saved.empty());

    Click(IDC_CHANNEL_BUTTON_FIRST);
    ChooseTarget("All");
    Click(IDC_CHANNEL_COPY);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(726)});
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(Copied(0, c), 1) << c;
        EXPECT_EQ(Copied(1, c), 1) << c;
    }
    EXPECT_TRUE(store.saved.empty());
    EXPECT_FALSE(page.IsUnchanged());

    page.ApplyConfig();
    ASSERT_EQ(store.saved.size(), 2u);
    EXPECT_EQ(store.saved[0].first, kRecordBlock);
    EXPECT_EQ(store.saved[0].second, std::vector<uint8_t>(16 * kRecordSize, 1));
    EXPECT_EQ(store.saved[1].first, kCoverBlock);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    EXPECT_TRUE(page.IsUnchanged());
}

// Default shows the factory records of the channel shown and replaces nothing else:
// they reach the copy for that channel when it is stored, the other channels keep
// their values.
TEST_F(ChannelSelectorPageTest, DefaultReachesOnlyTheChannelShown) {
    OpenPage(32);
    Click(IDC_CHANNEL_NEXT_GROUP);
    Click(IDC_CHANNEL_BUTTON_FIRST + 1); // channel 18
    Click(IDC_PAGE_DEFAULT);
    EXPECT_EQ(page.record, 200 + 17);
    EXPECT_EQ(Copied(0, 17), 18) << "not stored yet";
    Click(IDC_CHANNEL_BUTTON_FIRST + 2);
    EXPECT_EQ(Copied(0, 17), 217);
    EXPECT_EQ(Copied(1, 17), 217);
    EXPECT_EQ(Copied(0, 18), 19);
    EXPECT_EQ(page.record, 19);
    // A reload drops the copy and keeps the group shown, its first button selected.
    page.LoadFromCache();
    EXPECT_EQ(page.Selector().Group(), 1);
    EXPECT_EQ(page.record, 17);
    EXPECT_EQ(Copied(0, 17), 18);
}

} // namespace
} // namespace rcfg_tests
