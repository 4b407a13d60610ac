// The side panel's sheet: the tab switch (its questions in order, the streams it
// closes, the tab already shown), where the main window's calls go, and which
// nodes count as shown.
#include "SidePanelFixture.h"

using namespace sidepanel_tests;

namespace {

class SheetTest : public SidePanelTest {
protected:
    void SetUp() override {
        SidePanelTest::SetUp();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        pair = tree->AddGroup("pair");
        tree->AddChannelToGroup(Channels(dvr)[0], pair);
        tree->AddChannelToGroup(Channels(dvr)[1], pair);
    }
    static void Tab(CKelmUIDlg& main, int id) {
        main.SidePanel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }
    /** The cursor over the side panel, below y 69 (where the pages ask). */
    static void CursorOverPanel(CKelmUIDlg& main) {
        CRect r;
        main.SidePanel->GetWindowRect(&r);
        QCursor::setPos(r.left + 50, r.bottom - 30);
    }
    uint32_t pair = 0;
};

TEST_F(SheetTest, ASwitchWithoutQuestionsClosesEveryStreamAndCallsGoToTheActivePage) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CListPage& list = main.SidePanel->ListPage();
        CGroupPage& group = main.SidePanel->GroupPage();
        for (int n = 0; n < 4; ++n)
            Show(list, dvr, n, n);
        QCursor::setPos(1200, 5);      // a switch from the keyboard: the cursor is elsewhere
        Tab(main, IDC_SHEET_TAB_LIST); // the tab shown: nothing
        EXPECT_TRUE(spy->Ids().empty());
        EXPECT_TRUE(main.SidePanel->IsNodePreviewed(dvr));
        Tab(main, IDC_SHEET_TAB_GROUP);
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(main.SidePanel->IsGroupPageActive(), 1u);
        EXPECT_TRUE(group.IsWindowVisible());
        EXPECT_FALSE(list.IsWindowVisible());
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>(4, BUS_MSG_LIVE_CLOSE));
        for (uint32_t id : Channels(dvr))
            EXPECT_EQ(Icon(list, id), TREE_ICON_CHANNEL) << id;
        EXPECT_FALSE(main.SidePanel->IsNodePreviewed(dvr));
        // The main window's calls now reach the group page.
        const uint32_t ch0 = Channels(dvr)[0];
        main.SidePanel->BindWindow(0, ch0);
        main.SidePanel->SetChannelState(ch0, 1);
        EXPECT_EQ(Icon(group, ch0), GROUP_ICON_CHANNEL_RECORDING);
        EXPECT_EQ(Icon(list, ch0), TREE_ICON_CHANNEL);
        EXPECT_TRUE(main.SidePanel->IsWindowRecording(0));
        EXPECT_TRUE(main.SidePanel->IsGroupPreviewed(pair));
    });
}

// The page's question comes first: refusing it leaves the recordings running.
TEST_F(SheetTest, TheConfirmationIsAskedBeforeTheRecordingsStop) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        size_t questions;
        int recordAlls;
        bool switched;
    };
    const std::vector<Case> cases = {
        {"confirmation refused", {IDCANCEL}, 1, 0, false},
        {"recordings kept", {IDOK, IDCANCEL}, 2, 0, false},
        {"both OK", {IDOK, IDOK}, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        RunMain([&](CKelmUIDlg& main) {
            Live(main);
            CListPage& list = main.SidePanel->ListPage();
            Show(list, dvr, 0, 0);
            list.SetChannelState(Channels(dvr)[0], 1);
            CursorOverPanel(main);
            answers = c.answers;
            Tab(main, IDC_SHEET_TAB_GROUP);
            ASSERT_EQ(questions.size(), c.questions);
            EXPECT_EQ(questions[0], Text(762));
            if (c.questions > 1) {
                EXPECT_EQ(questions[1], Text(940));
            }
            EXPECT_EQ(main.LivePanel.RecordAllCount(), c.recordAlls);
            EXPECT_EQ(main.SidePanel->IsGroupPageActive() != 0, c.switched);
        });
    }
}

TEST_F(SheetTest, ANodeIsShownWhenAChannelBelowItIs) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        Show(main.SidePanel->ListPage(), dvr, 1, 5);
        EXPECT_TRUE(main.SidePanel->IsNodePreviewed(dvr));
        EXPECT_TRUE(main.SidePanel->IsNodePreviewed(site));
        EXPECT_FALSE(main.SidePanel->IsNodePreviewed(Channels(dvr)[1])); // not the item itself
        EXPECT_FALSE(main.SidePanel->IsNodePreviewed(nvr));
    });
}

} // namespace
