// The group page: its tree and texts, the rebuild that keeps windows and marks,
// its question before it shows, the group open in passes with the wrap at
// window 128, and local recording.
#include "SidePanelFixture.h"

#include <algorithm>
#include <string>

using namespace sidepanel_tests;

namespace {

// Adds four groups to the side panel fixture. Channel 1 of dvr is in both "pair" and "shared",
// which lets the tests tell the first item of a channel from its later ones; "empty" has no
// channels.
class GroupPageTest : public SidePanelTest {
protected:
    void SetUp() override {
        SidePanelTest::SetUp();
        // The groups are filled from the devices of the base fixture, so its set-up has to run
        // first. The order of creation matters too: it is the order of the roots in the tree, and
        // it decides which item of a shared channel comes first.
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        six = tree->AddGroup("six");
        for (int n = 0; n < 6; ++n)
            tree->AddChannelToGroup(Channels(big)[static_cast<size_t>(n)], six);
        pair = tree->AddGroup("pair");
        tree->AddChannelToGroup(Channels(dvr)[0], pair);
        tree->AddChannelToGroup(Channels(dvr)[1], pair);
        empty = tree->AddGroup("empty");
        shared = tree->AddGroup("shared");
        tree->AddChannelToGroup(Channels(dvr)[1], shared);
    }
    /** The group page shown (from the keyboard: no question). */
    static CGroupPage& GroupPage(CKelmUIDlg& main) {
        // y 5 lies above the limit of 69, so the switch to this page raises no question that a
        // test would have to answer.
        QCursor::setPos(1200, 5);
        main.SidePanel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SHEET_TAB_GROUP, BN_CLICKED), 0);
        Settle();
        return main.SidePanel->GroupPage();
    }
    // Finds a channel item by its zero-based place in a group, because an id is ambiguous for a
    // channel in two groups. With i = 1 the loop steps once and gives the second child; past the
    // last child the result is null.
    static HTREEITEM Child(CGroupPage& page, uint32_t group, int i) {
        HTREEITEM item = page.Tree().GetChildItem(Item(page, group));
        while (item && i-- > 0)
            item = page.Tree().GetNextSiblingItem(item);
        return item;
    }
    uint32_t six = 0, pair = 0, empty = 0, shared = 0;
};

TEST_F(GroupPageTest, GroupsAndTheirChannelsWithLongNames) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    // 63 characters each, so the item text below has 63 + 3 + 63 = 129 characters and must arrive
    // uncut.
    const std::string device(63, 'd'), channel(63, 'c');
    ASSERT_EQ(tree->ModifyDevice(dvr, device.c_str(), "127.0.0.1", 9, "admin", "x"), 1);
    ASSERT_EQ(tree->RenameChannel(Channels(dvr)[0], channel.c_str()), 1);
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CGroupPage& page = GroupPage(main);
        std::vector<std::string> roots;
        for (HTREEITEM g = page.Tree().GetRootItem(); g; g = page.Tree().GetNextSiblingItem(g))
            roots.push_back(page.Tree().GetItemText(g));
        EXPECT_EQ(roots, (std::vector<std::string>{"six", "pair", "empty", "shared"}));
        EXPECT_FALSE(page.Tree().ItemHasChildren(Item(page, empty)));
        EXPECT_EQ(page.Tree().GetItemText(Child(page, pair, 0)), device + " : " + channel);
        EXPECT_EQ(Icon(page, six), GROUP_ICON_GROUP);
        EXPECT_EQ(Icon(page, Channels(big)[0]), GROUP_ICON_CHANNEL);
        // No groups at all: an empty tree, every query "no".
        for (uint32_t g : {six, pair, empty, shared})
            tree->DeleteGroup(g);
        // The groups were deleted in the device tree manager; the page's own tree is rebuilt here
        // before it is checked.
        page.RefreshTree();
        EXPECT_EQ(page.Tree().GetRootItem(), nullptr);
        // The id of a deleted group must simply give "no".
        EXPECT_FALSE(page.IsGroupPreviewed(six));
        EXPECT_FALSE(page.IsAnyRecording());
        EXPECT_FALSE(page.IsWindowOpen(0));
        EXPECT_FALSE(page.IsWindowRecording(0));
    });
}

// A channel in two groups binds its window to its first item only; the marks are
// counted again after every rebuild.
TEST_F(GroupPageTest, ARefreshRebindsTheFirstItemAndCountsTheMarksAgain) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CGroupPage& page = GroupPage(main);
        const uint32_t ch1 = Channels(dvr)[1];
        page.BindWindow(0, ch1);
        page.SetChannelState(ch1, 1);
        page.BindWindow(3, Channels(big)[2]);
        page.RefreshTree();
        // "pair" was created before "shared", so its item, the second child, gets window 0 back
        // together with the recording mark. The item in "shared" stays plain.
        EXPECT_EQ(page.WindowItem(0), Child(page, pair, 1));
        EXPECT_EQ(page.ItemIcon(Child(page, pair, 1)), GROUP_ICON_CHANNEL_RECORDING);
        EXPECT_TRUE(page.Tree().GetCheck(Child(page, pair, 1)));
        EXPECT_EQ(page.ItemIcon(Child(page, shared, 0)), GROUP_ICON_CHANNEL);
        EXPECT_EQ(page.WindowItem(3), Child(page, six, 2));
        EXPECT_EQ(page.ItemIcon(Child(page, six, 2)), GROUP_ICON_CHANNEL_SHOWN);
        // One recording channel counts once, although it has two items.
        EXPECT_EQ(page.RecordingCount(), 1);
        // The channel leaves every group: its window loses the binding, the count its mark.
        CDeviceTreeManager::Instance()->RemoveChannelFromGroup(ch1, pair);
        // Both memberships have to go: while one is left, the channel still has an item its window
        // could be bound to.
        CDeviceTreeManager::Instance()->RemoveChannelFromGroup(ch1, shared);
        page.RefreshTree();
        EXPECT_FALSE(page.IsWindowOpen(0));
        EXPECT_EQ(page.RecordingCount(), 0);
        EXPECT_FALSE(page.IsAnyRecording());
        // State 0 with nothing counted stays at 0.
        page.SetChannelState(Channels(big)[2], 0);
        // The channel in window 3 was never recording, so a stop for it must not take the count
        // below zero.
        EXPECT_EQ(page.RecordingCount(), 0);
    });
}

TEST_F(GroupPageTest, TheQuestionBeforeShowingComesOnlyFromTheSidePanelBelowY69) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CGroupPage& page = main.SidePanel->GroupPage();
        CRect panel;
        main.SidePanel->GetWindowRect(&panel);
        // No window shows a stream: no question.
        QCursor::setPos(panel.left + 40, panel.bottom - 20);
        EXPECT_TRUE(page.ConfirmActivate());
        EXPECT_TRUE(questions.empty());
        Show(main.SidePanel->ListPage(), dvr, 0, 0);
        // Just one answer is queued, for the one call that is expected to ask.
        answers = {IDCANCEL};
        EXPECT_FALSE(page.ConfirmActivate());
        EXPECT_EQ(questions, std::vector<std::string>{Text(762)});
        questions.clear();
        QCursor::setPos(panel.left + 40, 60); // above y 69
        // The stream is still shown, so it is the cursor position alone, y 60 against the limit of
        // 69, that suppresses the question.
        EXPECT_TRUE(page.ConfirmActivate());
        QCursor::setPos(panel.left + 40, panel.bottom - 20);
        // The cursor is back where the question was asked before; now full screen alone must
        // suppress it.
        main.SidePanel->SetFullScreen(TRUE);
        EXPECT_TRUE(page.ConfirmActivate());
        EXPECT_TRUE(questions.empty());
        main.SidePanel->SetFullScreen(FALSE);
    });
}

TEST_F(GroupPageTest, AGroupOfSixWrapsAfterWindow127) {
    struct Case {
        const char* name;
        int w0;
        bool drop;
        std::vector<uint32_t> windows;
        bool note763, layout;
    };
    // Windows run from w0 upwards modulo 128: from 124 the fifth channel gets (124 + 4) % 128 = 0
    // and the sixth gets 1. From 122 the sixth ends exactly on 127, and note 763 is expected even
    // though nothing wraps.
    const std::vector<Case> cases = {
        {"menu from 124", 124, false, {124, 125, 126, 127, 0, 1}, true, false},
        {"menu from 122", 122, false, {122, 123, 124, 125, 126, 127}, true, false},
        {"menu from 10", 10, false, {10, 11, 12, 13, 14, 15}, false, true},
        {"dropped on 124", 124, true, {124, 125, 126, 127, 0, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        RunMain([&](CKelmUIDlg& main) {
            Live(main);
            CGroupPage& page = GroupPage(main);
            // Shows the page of 16 that holds the starting window: 112 to 127 for 122 and 124, 0
            // to 15 for 10.
            LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, c.w0 >= 112 ? 112 : 0);
            // Window 0 shows a recording channel of another group; after the wrap it is
            // freed first (one question), never reused unfreed.
            page.BindWindow(0, Channels(dvr)[0]);
            page.SetChannelState(Channels(dvr)[0], 1);
            spy->Clear();
            // Marked after the split mode is set, so that only a layout change made by the command
            // itself is noticed.
            MarkLayout(main);
            if (c.drop) {
                DropOnWindow(main, page, six, c.w0);
            } else {
                // The menu command takes its starting window from the selection, while a drop
                // brings its own target window.
                CSelectedWindow::Instance().SetIndex(c.w0);
                Do(page, six, ID_SIDE_OPEN);
            }
            std::vector<uint32_t> windows;
            for (const LiveOpenRequest& r : spy->Opens())
                windows.push_back(r.windowIndex);
            EXPECT_EQ(windows, c.windows);
            for (size_t i = 0; i < c.windows.size(); ++i)
                EXPECT_EQ(page.WindowItem(static_cast<int>(c.windows[i])),
                          Child(page, six, static_cast<int>(i)));
            // Window 0 is freed only in the cases that wrap. There question 940 must come before
            // note 763, and the recording count falls to 0; otherwise the recording in window 0
            // goes on and the count stays 1.
            const bool freed0 = std::count(c.windows.begin(), c.windows.end(), 0u) > 0;
            std::vector<std::string> expected;
            if (freed0)
                expected.push_back(Text(940));
            if (c.note763)
                expected.push_back(Text(763));
            EXPECT_EQ(questions, expected);
            EXPECT_EQ(page.RecordingCount(), freed0 ? 0 : 1);
            EXPECT_EQ(LayoutChanged(main), c.layout);
            EXPECT_EQ(LogRows().back(), "admin|1|Group[six]: Live");
        });
    }
}

TEST_F(GroupPageTest, RecordingNeedsAGigabyteAndTheItemStatus) {
    struct Case {
        const char* name;
        uint64_t freeMB;
        uint32_t status;
        bool sent, marked;
        int textId;
    };
    // 1024 MB is the lowest amount that lets the request out; 1023 stops it with text 990. The
    // third case has the space, but the item status 1 in the reply keeps the mark off and shows
    // 866.
    const std::vector<Case> cases = {
        {"1023 MB free", 1023, 0, false, false, 990},
        {"1024 MB free", 1024, 0, true, true, 0},
        {"refused item", 1024, 1, true, false, 866},
    };
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CGroupPage& page = GroupPage(main);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            // All cases run in one main window, so each takes its own channel and window; a mark
            // left by one case cannot affect the next.
            const uint32_t id = Channels(big)[i];
            page.BindWindow(static_cast<int>(i), id);
            recordFreeMB = c.freeMB;
            ClearShown();
            spy->Clear();
            // A reply is queued only when a request is expected, since an unused one would be left
            // over for the next case.
            if (c.sent)
                spy->PushRecord(BUS_MSG_START_RECORD, c.status);
            const size_t rows = LogRows().size();
            Do(page, id, ID_SIDE_RECORD);
            EXPECT_EQ(!spy->Ids().empty(), c.sent);
            EXPECT_EQ(page.Tree().GetCheck(Item(page, id)) != FALSE, c.marked);
            EXPECT_EQ(Shown(), c.textId ? std::vector<std::string>{Text(c.textId)}
                                        : std::vector<std::string>{});
            // Only a recording that really started adds a log row.
            EXPECT_EQ(LogRows().size(), rows + (c.marked ? 1 : 0));
            if (c.marked) {
                // Compares just the first 8 characters, the user and the row's number, and leaves
                // the rest of the row open.
                EXPECT_EQ(LogRows().back().substr(0, 8), "admin|9|");
            }
        }
    });
}

TEST_F(GroupPageTest, CloseGroupAndAllToMasterStream) {
    RunMain([&](CKelmUIDlg& main) {
        Live(main);
        CGroupPage& page = GroupPage(main);
        CSelectedWindow::Instance().SetIndex(0);
        Do(page, pair, ID_SIDE_OPEN);
        // The steps below rely on the pair filling windows 0 and 1, so the test stops here if it
        // does not.
        ASSERT_EQ(page.WindowItem(1), Child(page, pair, 1));
        // Already on the main stream: only queries, no row.
        spy->Push(BUS_MSG_LIVE_QUERY, {LiveSpy::Script({0, 0}), LiveSpy::Script({0, 0})});
        // Clears the messages noted so far; the two replies queued just before must still be there
        // for the queries.
        spy->Clear();
        const size_t rows = LogRows().size();
        Do(page, pair, ID_SIDE_ALL_MASTER);
        // One query for each of the two channels, and neither a close nor an open after it.
        EXPECT_EQ(spy->Ids(), std::vector<uint32_t>(2, BUS_MSG_LIVE_QUERY));
        EXPECT_EQ(LogRows().size(), rows);
        // Close with a recording channel: one question, its stop, then both closes.
        page.SetChannelState(Channels(dvr)[0], 1);
        spy->Clear();
        Do(page, pair, ID_SIDE_CLOSE);
        EXPECT_EQ(questions, std::vector<std::string>{Text(940)});
        // The order matters: the recording is stopped while its stream is still open, and only
        // then are the two windows closed.
        EXPECT_EQ(spy->Ids(), (std::vector<uint32_t>{BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE,
                                                     BUS_MSG_LIVE_CLOSE}));
        EXPECT_FALSE(page.IsWindowOpen(0));
        EXPECT_EQ(page.RecordingCount(), 0);
        EXPECT_EQ(LogRows().back(), "admin|1|Group[pair]: Close Preview");
    });
}

} // namespace
