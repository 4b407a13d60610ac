// The device management view on a tree built from the file layout: the fill
// (nesting, channel order, devices with missing or no entries, the channel
// total), the status refresh, the menus by item kind, the rights test, and
// the questions to the main window that refuse an edit.
#include "DeviceManageFixture.h"

using namespace devmanage_tests;

namespace {

// Reads the trees just as the fixture opened them, with no refresh or command before, so each
// value below is the work of the fill alone.
TEST_F(ViewTest, TheFillMirrorsTheTreeWithAnItemPerOwnedEntry) {
    EXPECT_EQ(Labels(Devices(), nullptr), (std::vector<std::string>{"north", "south"}));
    EXPECT_EQ(Labels(Devices(), Item(kNorth)), (std::vector<std::string>{"inner", "gappy"}));
    // By channel number, whatever the table's order.
    EXPECT_EQ(Labels(Devices(), Item(kDvr)), (std::vector<std::string>{"c1", "c2", "c3", "c4"}));
    // Only the entries the device owns: no item stands for a channel that cannot open.
    EXPECT_EQ(Labels(Devices(), Item(kGappy)), (std::vector<std::string>{"x1", "x3"}));
    // A device without entries still gets its own item. Labels with a null item lists the top
    // level, as in the first check, so a missing item would give north and south here and fail.
    EXPECT_TRUE(Labels(Devices(), Item(kNone)).empty());
    // Four channels of the DVR plus two of gappy; the device without entries adds nothing.
    EXPECT_EQ(view->ChannelTotal(), 6);

    // Devices start with the offline icon, and it is left to the refresh to change it.
    EXPECT_EQ(Image(Devices(), Item(kNorth)), TREE_IMG_AREA);
    EXPECT_EQ(Image(Devices(), Item(kDvr)), TREE_IMG_DEVICE_OFFLINE);
    EXPECT_EQ(Image(Devices(), Channel(kDvr, "c1")), TREE_IMG_CHANNEL);
    // The item data is the id of what the item stands for: the channel's entry for a channel, the
    // node for a device. Commands and tests use it to get from an item to the tree.
    EXPECT_EQ(Devices().GetItemData(Channel(kDvr, "c1")), kDvrFirst);
    EXPECT_EQ(Devices().GetItemData(Item(kGappy)), kGappy);
    // After the fill the areas are open down to their devices and the devices are closed. A device
    // added through the dialog differs: the search test expects it expanded.
    for (uint32_t area : {kNorth, kInner, kSouth})
        EXPECT_TRUE(Expanded(Item(area))) << area;
    for (uint32_t device : {kDvr, kGappy})
        EXPECT_FALSE(Expanded(Item(device))) << device;

    HTREEITEM yard = GroupItem("yard");
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(Image(Groups(), yard), GROUP_IMG_GROUP);
    // A group mixes channels of several devices, so its labels carry the device name before the
    // channel name.
    EXPECT_EQ(Labels(Groups(), yard), (std::vector<std::string>{"dvr : c1", "gappy : x3"}));
    EXPECT_EQ(Image(Groups(), Groups().GetChildItem(yard)), GROUP_IMG_CHANNEL);
}

// Counts icon changes instead of only looking at the icons, because setting an icon again to the
// same value would not show in the image.
TEST_F(ViewTest, TheRefreshSetsOnlyChangedIconsAndRunsEveryTwoSecondsWhileHidden) {
    view->online = {kDvr};
    view->Refresh();
    EXPECT_EQ(Image(Devices(), Item(kDvr)), TREE_IMG_DEVICE_ONLINE);
    EXPECT_EQ(Image(Devices(), Item(kGappy)), TREE_IMG_DEVICE_OFFLINE);
    // One change for the DVR. Gappy was offline already and must not be counted.
    EXPECT_EQ(view->ImageChanges(), 1);
    view->Refresh();
    EXPECT_EQ(view->ImageChanges(), 1);

    // A device without an item (added behind the view's back) holds up no other.
    ASSERT_NE(Tree().AddDevice(kSouth, "late", "10.0.0.9", 1, "u", "", 1, 0), 0u);
    // From here on the test does not call Refresh itself, so a new icon can only come from the
    // view's own periodic refresh, which must go on while the window is hidden.
    view->ShowWindow(SW_HIDE);
    view->online = {kGappy};
    // The limit is one status period in steps of 100 ms plus one step to spare: 2000 / 100 + 1 =
    // 21. A slower refresh fails the wait.
    ASSERT_TRUE(testing_support::AdvanceUntil(
        [&] {
            Settle();
            return Image(Devices(), Item(kGappy)) == TREE_IMG_DEVICE_ONLINE;
        },
        100, static_cast<int>(CDeviceManageDlg::kStatusPeriodMs / 100) + 1));
    // The DVR left the online set in the same change, so the refresh has to work in both
    // directions.
    EXPECT_EQ(Image(Devices(), Item(kDvr)), TREE_IMG_DEVICE_OFFLINE);
}

// The menus are compared as whole lists of id and enabled state, so a missing, extra, reordered or
// wrongly greyed entry fails.
TEST_F(ViewTest, EachKindOfItemOffersItsOwnMenu) {
    // Builds a menu in which every entry is enabled. The empty space cases are written out in
    // full, because there just the first entry is enabled.
    const auto on = [](std::initializer_list<UINT> ids) {
        std::vector<Offered> out;
        for (UINT id : ids)
            out.push_back({id, true});
        return out;
    };
    struct Case {
        const char* what;
        bool groupTree;
        // A function instead of a handle, so that the item is looked up when its case runs. A null
        // result stands for a click on empty space.
        std::function<HTREEITEM()> item;
        std::vector<Offered> menu;
    };
    const Case cases[] = {
        {"area", false, [&] { return Item(kNorth); },
         on({ID_DEVMANAGE_ADD_AREA, ID_DEVMANAGE_ADD_DEVICE, ID_DEVMANAGE_MODIFY_AREA,
             ID_DEVMANAGE_DELETE_AREA})},
        {"empty space",
         false,
         [] { return nullptr; },
         {{ID_DEVMANAGE_ADD_AREA, true},
          {ID_DEVMANAGE_ADD_DEVICE, false},
          {ID_DEVMANAGE_MODIFY_AREA, false},
          {ID_DEVMANAGE_DELETE_AREA, false}}},
        {"offline device", false, [&] { return Item(kGappy); },
         on({ID_DEVMANAGE_MODIFY_DEVICE, ID_DEVMANAGE_DELETE_DEVICE})},
        {"channel", false, [&] { return Channel(kGappy, "x1"); },
         on({ID_DEVMANAGE_MODIFY_CHANNEL})},
        {"group", true, [&] { return GroupItem("yard"); },
         on({ID_DEVMANAGE_ADD_GROUP, ID_DEVMANAGE_MODIFY_GROUP, ID_DEVMANAGE_DELETE_GROUP})},
        {"group's channel", true, [&] { return Groups().GetChildItem(GroupItem("yard")); },
         on({ID_DEVMANAGE_DELETE_GROUP_CHANNEL})},
        {"empty space of the groups",
         true,
         [] { return nullptr; },
         {{ID_DEVMANAGE_ADD_GROUP, true},
          {ID_DEVMANAGE_MODIFY_GROUP, false},
          {ID_DEVMANAGE_DELETE_GROUP, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menus.clear();
        // Command 0 picks nothing from the menu: the click records what was offered and leaves the
        // tree as it was for the next case.
        RightClick(c.groupTree ? Groups() : Devices(), c.item(), 0);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], c.menu);
    }
    // An online device offers the same.
    view->Refresh();
    menus.clear();
    RightClick(Devices(), Item(kDvr), 0);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], on({ID_DEVMANAGE_MODIFY_DEVICE, ID_DEVMANAGE_DELETE_DEVICE}));
}

// Every command of the view, as the operator reaches it.
struct Command {
    // Shown in the trace when a check fails, and also the key by which the refusal table finds its
    // command, so the two texts have to match.
    const char* what;
    std::function<void()> run;
};

// Holds the one list of commands that the tests go through. A new command of the view has to be
// entered here to be covered by the rights test.
class CommandTest : public ViewTest {
protected:
    // Returns closures that do nothing until they are run. They look up their items at that
    // moment, so the list can be built once and each entry run several times.
    std::vector<Command> Commands() {
        // The returned lambda copies the item function and the id, since it outlives this call.
        // The item functions written with [&] below use nothing local, just the fixture object, so
        // they stay valid after Commands has returned.
        const auto menu = [this](bool groups, std::function<HTREEITEM()> item, UINT id) {
            return [=, this] { RightClick(groups ? Groups() : Devices(), item(), id); };
        };
        // The buttons act on the current selection, so the selection is made right before the
        // click and again on each run.
        const auto button = [this](std::function<void()> select, int id) {
            return [=, this] {
                select();
                Click(id);
            };
        };
        return {
            {"add area", menu(
                             false, [] { return nullptr; }, ID_DEVMANAGE_ADD_AREA)},
            {"add device", menu(
                               false, [&] { return Item(kSouth); }, ID_DEVMANAGE_ADD_DEVICE)},
            {"modify area", menu(
                                false, [&] { return Item(kNorth); }, ID_DEVMANAGE_MODIFY_AREA)},
            {"delete area", menu(
                                false, [&] { return Item(kNorth); }, ID_DEVMANAGE_DELETE_AREA)},
            {"modify device", menu(
                                  false, [&] { return Item(kDvr); }, ID_DEVMANAGE_MODIFY_DEVICE)},
            {"delete device", menu(
                                  false, [&] { return Item(kDvr); }, ID_DEVMANAGE_DELETE_DEVICE)},
            {"modify channel",
             menu(
                 false, [&] { return Channel(kDvr, "c1"); }, ID_DEVMANAGE_MODIFY_CHANNEL)},
            {"add group", menu(
                              true, [] { return nullptr; }, ID_DEVMANAGE_ADD_GROUP)},
            {"modify group",
             menu(
                 true, [&] { return GroupItem("yard"); }, ID_DEVMANAGE_MODIFY_GROUP)},
            {"delete group",
             menu(
                 true, [&] { return GroupItem("yard"); }, ID_DEVMANAGE_DELETE_GROUP)},
            {"delete group channel",
             menu(
                 true, [&] { return Groups().GetChildItem(GroupItem("yard")); },
                 ID_DEVMANAGE_DELETE_GROUP_CHANNEL)},
            {"=>>", button(
                        [&] {
                            // The group yard holds c1 of this device but not c2, so an add that
                            // got through would show as a third channel.
                            Devices().SelectItem(Channel(kDvr, "c2"));
                            Groups().SelectItem(GroupItem("yard"));
                        },
                        IDC_DEVMANAGE_ADD_TO_GROUP)},
            {"<<=", button([&] { Groups().SelectItem(Groups().GetChildItem(GroupItem("yard"))); },
                           IDC_DEVMANAGE_REMOVE_FROM_GROUP)},
            {"import", button([] {}, IDC_DEVMANAGE_IMPORT)},
            {"export", button([] {}, IDC_DEVMANAGE_EXPORT)},
        };
    }
    /** Answers every dialog, confirmation and file choice with OK and a valid value. */
    void AnswerEverythingWithOk() {
        // The answers are chosen so that a command which slipped past a refusal would run to its
        // end and leave a trace in the file, the log or the trees.
        questionAnswer = IDOK;
        for (int i = 0; i < 3; ++i)
            NextName("fresh");
        files.push_back((home.path() / "list.bin").string());
    }
};

TEST_F(CommandTest, WithoutTheRightEveryCommandOnlyShowsTheRefusal) {
    // All rights except the one for device management, so a refusal can only come from that
    // missing right.
    BeUser("guest", ALL_USER_RIGHTS & ~RIGHT_DEVICE_MANAGE);
    // The stored file is compared byte by byte after each command, which also catches a change
    // that the trees would not show.
    const std::vector<uint8_t> before = FileBytes();
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.what);
        // Throws away boxes left from before, so that the comparison below sees the box of this
        // command alone.
        TakeBoxes();
        AnswerEverythingWithOk();
        c.run();
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(887)});
        EXPECT_EQ(FileBytes(), before);
        // The rights test has to come first: a refused command must not even ask the main window
        // about open devices.
        EXPECT_TRUE(main->asked.empty());
    }
    EXPECT_TRUE(proposed.empty()); // no file dialog opened
    EXPECT_TRUE(LogRows().empty());
    // The view must not report its trees as changed when nothing was done.
    EXPECT_FALSE(view->TakeDeviceTreeChanged());
    EXPECT_FALSE(view->TakeGroupTreeChanged());
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")).size(), 2u);
}

TEST_F(CommandTest, AnOpenDeviceOrGroupRefusesEveryCommandThatAsksAboutIt) {
    struct Case {
        const char* command;
        bool groupOpen; ///< else the device (and its areas) open live
        int textId;     ///< 0: the command is not refused
    };
    // Each row opens either the nodes or the group and not both, so the text shown tells which
    // question refused: 780 for the live device, 779 for the open group. Commands that appear only
    // with the group open have just that refusal checked.
    const Case cases[] = {
        {"modify area", false, 780},
        {"modify area", true, 779},
        {"delete area", false, 780},
        {"delete area", true, 779},
        {"modify device", false, 780},
        {"modify device", true, 779},
        {"delete device", false, 780},
        {"delete device", true, 779},
        {"modify channel", false, 780},
        {"modify channel", true, 779},
        {"modify group", true, 779},
        {"delete group", true, 779},
        {"delete group channel", true, 779},
        {"=>>", true, 779},
        {"<<=", true, 779},
        {"import", false, 780},
        {"import", true, 779},
        {"add group", true, 0},
        {"add area", true, 0},
        {"export", true, 0},
    };
    const std::vector<uint8_t> before = FileBytes();
    const std::vector<Command> commands = Commands();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.groupOpen ? " with the group open" : " live"));
        // The name is turned into a string so that the text is compared and not two pointers. A
        // name that matches no command stops the test at the ASSERT below.
        const auto command = std::find_if(commands.begin(), commands.end(), [&](const Command& k) {
            return k.what == std::string(c.command);
        });
        ASSERT_NE(command, commands.end());
        // The main window keeps its answers between rows, so both sets are emptied before one of
        // them is filled. The live case opens the device together with the areas above it, so
        // commands on an area and on the device both meet an open node.
        main->openNodes.clear();
        main->openGroups.clear();
        if (c.groupOpen)
            main->openGroups = {kYard};
        else
            main->openNodes = {kNorth, kInner, kDvr};
        main->answerBySetter = !main->answerBySetter; // both ways of answering
        TakeBoxes();
        proposed.clear();
        // Refused commands open nothing; the others are cancelled at their first dialog.
        questionAnswer = IDCANCEL;
        // An empty name stands for a cancelled file choice, which ends an import or export that
        // gets that far.
        files.push_back("");
        command->run();
        const std::vector<std::string> shown = TakeBoxes();
        if (c.textId) {
            EXPECT_EQ(shown, std::vector<std::string>{T(c.textId)});
            EXPECT_TRUE(proposed.empty());
        } else {
            // These commands may show other boxes, for instance while they are being cancelled;
            // what must not appear is the refusal for the open group, the one thing set open in
            // their rows.
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), T(779)) == shown.end());
        }
        // A refused command does not take the file answer queued for it. Left in place it would be
        // handed to a later row.
        files.clear();
        // Holds for both outcomes: a refused command and one cancelled at its first dialog leave
        // the file untouched.
        EXPECT_EQ(FileBytes(), before);
    }
    EXPECT_TRUE(LogRows().empty());
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")).size(), 2u);
}

TEST_F(CommandTest, AnOfflineDeviceIsAnnouncedAndNotAskedAbout) {
    // The device and its group are set open in the main window although the device is offline. A
    // question about either would be refused with a box, so an empty box list proves that none was
    // asked.
    view->online.clear();
    main->openNodes = {kDvr};
    main->openGroups = {kYard};
    // The announcement comes before the dialog, also when the dialog is cancelled.
    RightClick(Devices(), Item(kDvr), ID_DEVMANAGE_MODIFY_DEVICE);
    EXPECT_EQ(main->asked, std::vector<std::string>{"removed " + std::to_string(kDvr)});
    EXPECT_TRUE(TakeBoxes().empty());

    // An area announces every offline device below it, then asks about itself.
    main->asked.clear();
    main->openNodes.clear();
    main->openGroups.clear();
    // Gappy is online, so the DVR is the device below north left to announce. It is not a direct
    // child of north, so the search for offline devices has to go down through the inner area.
    view->online = {kGappy};
    RightClick(Devices(), Item(kNorth), ID_DEVMANAGE_MODIFY_AREA);
    // Guards the two index accesses below. More entries may follow, as the command can go on to
    // ask about groups, and only the order of the first two is fixed here.
    ASSERT_GE(main->asked.size(), 2u);
    EXPECT_EQ(main->asked[0], "removed " + std::to_string(kDvr));
    EXPECT_EQ(main->asked[1], "node " + std::to_string(kNorth));
}

} // namespace
