// The view's edits end to end: areas, devices and channels through their
// dialogs, the groups and their channels, and the device list's export and
// import, each against the tree manager, the trees, the changed flags and the
// log rows, with the refusals that leave everything as it was.
#include "DeviceManageFixture.h"

#include "platform/ui/CComboBox.h"

using namespace devmanage_tests;

namespace {

// Puts the values into the text's placeholders in order: each pass finds the first '%' and
// replaces it and the character after it. "Delete %s?" with {"north"} gives "Delete north?".
// Values beyond the last placeholder are dropped, and placeholders beyond the last value stay.
std::string Filled(const std::string& text, std::initializer_list<std::string> values) {
    std::string out = text;
    for (const std::string& v : values) {
        // The search starts at the front again for each value, so a '%' inside an inserted value
        // would be taken as the next placeholder. The callers here pass one value each, so it does
        // not arise.
        const size_t at = out.find_first_of('%');
        if (at == std::string::npos)
            break;
        out.replace(at, 2, v);
    }
    return out;
}

// Adds to the view fixture the expected log text and lookups that ask the tree manager directly,
// so a test can check the stored data separately from what the tree controls show.
class EditTest : public ViewTest {
protected:
    // Builds the row for an area, a device or a group. Channel rows and the rows of the list file
    // have other shapes and are written out in the tests.
    std::string Row(const std::string& label, const std::string& name, int action) {
        return "admin|11|" + label + "[" + name + "]: " + T(action);
    }
    // Uses EXPECT because ASSERT needs a function returning void. After a failed lookup the caller
    // still gets a record, so further checks on it may fail as well.
    DeviceRecord Info(uint32_t id) {
        DeviceRecord r;
        EXPECT_EQ(Tree().GetDeviceInfo(id, &r), 1) << id;
        return r;
    }
    /** The id of the node of that name below parent; 0 when none. */
    uint32_t NodeNamed(uint32_t parent, const std::string& name) {
        // Searches the manager's nodes rather than the tree control. The first match wins, and
        // parent 0 stands for the top level.
        std::vector<TreeNodeEntry> nodes;
        Tree().GetAllNodes(&nodes);
        for (const TreeNodeEntry& n : nodes) {
            DeviceRecord r;
            // A device's name is taken from its device record, while other nodes, or a device
            // whose record can't be read, use the name in the node entry.
            const std::string label =
                n.nodeType == device_tree::kNodeDevice && Tree().GetDeviceInfo(n.nodeId, &r)
                    ? std::string(r.name)
                    : std::string(n.name);
            if (n.parentId == parent && label == name)
                return n.nodeId;
        }
        return 0;
    }
};

// --- Areas -------------------------------------------------------------------------------

TEST_F(EditTest, AreasGoToTheTopOrBelowTheClickedAreaUnderTheNameRules) {
    // The start value differs from the expected one, so the check below also fails when the dialog
    // handler never ran.
    std::string parentShown = "?";
    // The handler must be set before the right click, which opens the dialog. The OK click sent
    // inside it does the adding, and the IDCANCEL returned afterwards does not undo that.
    NextDialog([&](CWnd* w) {
        parentShown = TextOf(w, IDC_ADDAREA_PARENT);
        w->SetDlgItemText(IDC_ADDAREA_NAME, "east");
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL;
    });
    RightClick(Devices(), nullptr, ID_DEVMANAGE_ADD_AREA);
    EXPECT_EQ(parentShown, "");
    EXPECT_EQ(Labels(Devices(), nullptr), (std::vector<std::string>{"north", "south", "east"}));
    EXPECT_NE(NodeNamed(0, "east"), 0u);
    EXPECT_TRUE(view->TakeDeviceTreeChanged());

    struct Case {
        const char* name;
        uint32_t parent;
        int refusal; ///< 0: added
    };
    // The cases run on the same tree one after another, each on top of the areas added before it.
    // A name is compared only with its siblings: "south" exists at the top level, yet is accepted
    // below north.
    const Case cases[] = {
        {"inner", kNorth, 800},                       // the parent has an area of that name
        {"", kNorth, 798},      {"south", kNorth, 0}, // a name the top level has, in another parent
        {"deep", kInner, 0},    {"North", 0, 0},      // names differ in case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Discards boxes from earlier steps, so the checks below see only what this case shows.
        TakeBoxes();
        NextName(c.name);
        // Counting the children shows that a refusal added nothing. A search by name would not do
        // for "inner", because an area of that name is there already.
        const size_t before = Labels(Devices(), Item(c.parent)).size();
        RightClick(Devices(), c.parent ? Item(c.parent) : nullptr, ID_DEVMANAGE_ADD_AREA);
        if (c.refusal) {
            EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(c.refusal)});
            EXPECT_EQ(Labels(Devices(), Item(c.parent)).size(), before);
        } else {
            EXPECT_TRUE(TakeBoxes().empty());
            const uint32_t id = NodeNamed(c.parent, c.name);
            ASSERT_NE(id, 0u);
            // The manager's parent id was checked by the lookup above; this checks that the tree
            // control put the new item in the same place.
            EXPECT_EQ(Devices().GetParentItem(Item(id)), c.parent ? Item(c.parent) : nullptr);
            EXPECT_EQ(Image(Devices(), Item(id)), TREE_IMG_AREA);
        }
    }
    // One row for each area added, in the order of adding: the first one plus the three accepted
    // cases. The refused cases leave no row.
    EXPECT_EQ(LogRows(),
              (std::vector<std::string>{Row(T(917), "east", 786), Row(T(917), "south", 786),
                                        Row(T(917), "deep", 786), Row(T(917), "North", 786)}));
}

TEST_F(EditTest, TheNameEditRefusesTheTenCharactersAndTakesAtMost32) {
    std::vector<std::string> shown;
    NextDialog([&](CWnd* w) {
        // An accepted text is set first, so that the refusal of "ab?" can be seen to bring back
        // "ab" rather than clear the box.
        w->SetDlgItemText(IDC_ADDAREA_NAME, "ab");
        w->SetDlgItemText(IDC_ADDAREA_NAME, "ab?");
        CString text;
        text = TextOf(w, IDC_ADDAREA_NAME);
        shown.push_back(text);
        // Too long a text is cut instead of refused: 40 characters become 32, and no second box is
        // shown.
        w->SetDlgItemText(IDC_ADDAREA_NAME, std::string(40, 'z'));
        text = TextOf(w, IDC_ADDAREA_NAME);
        shown.push_back(text);
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kNorth), ID_DEVMANAGE_ADD_AREA);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(977)});
    EXPECT_EQ(shown, (std::vector<std::string>{"ab", std::string(32, 'z')}));
    EXPECT_TRUE(LogRows().empty());
}

// Renames through the menu first, then takes an area away behind the view's back to see how rename
// and add deal with a stale tree item.
TEST_F(EditTest, RenamingAnArea) {
    struct Case {
        uint32_t area;
        const char* name;
        int refusal;
    };
    // Only siblings count as duplicates, and the area itself is left out of the check. So inner,
    // which lies below north, may be called "north" too.
    const Case cases[] = {
        {kNorth, "north", 0},   // its own name: no duplicate check, still a row
        {kNorth, "south", 800}, // another area of the same parent
        {kInner, "north", 0},   // its parent's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeBoxes();
        NextName(c.name);
        RightClick(Devices(), Item(c.area), ID_DEVMANAGE_MODIFY_AREA);
        EXPECT_EQ(TakeBoxes(),
                  c.refusal ? std::vector<std::string>{T(c.refusal)} : std::vector<std::string>{});
    }
    EXPECT_EQ(Devices().GetItemText(Item(kNorth)), "north");
    EXPECT_EQ(Devices().GetItemText(Item(kInner)), "north");
    // The rows carry the new name, so the first case and the last give the same text. The refused
    // one in between gives none.
    EXPECT_EQ(LogRows(),
              (std::vector<std::string>{Row(T(917), "north", 788), Row(T(917), "north", 788)}));

    // An area the manager no longer has: the failure is shown and nothing changes.
    ASSERT_EQ(Tree().DeleteNode(kSouth), 1);
    // The node was deleted in the manager directly, so the view still shows south and its menu can
    // still be opened. The failure therefore comes from the manager, after the dialog.
    NextName("west");
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_MODIFY_AREA);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_EQ(Devices().GetItemText(Item(kSouth)), "south");
    NextName("below");
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_AREA);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    // The area's old child is still its only one, so "below" was not added to the control when the
    // manager refused it.
    EXPECT_TRUE(Labels(Devices(), Item(kSouth)) == std::vector<std::string>{"none"});
    EXPECT_EQ(LogRows().size(), 2u);
}

TEST_F(EditTest, DeletingAnAreaTakesItsSubAreasDevicesAndTheirGroupEntries) {
    TakeBoxes();
    // The question is shown whatever the answer is. With IDCANCEL the area must still be there
    // afterwards.
    questionAnswer = IDCANCEL;
    RightClick(Devices(), Item(kNorth), ID_DEVMANAGE_DELETE_AREA);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{Filled(T(785), {"north"})});
    EXPECT_NE(Item(kNorth), nullptr);

    questionAnswer = IDOK;
    RightClick(Devices(), Item(kNorth), ID_DEVMANAGE_DELETE_AREA);
    EXPECT_EQ(Labels(Devices(), nullptr), std::vector<std::string>{"south"});
    // Covers the area, its sub-area and the devices below them. Each must be gone from the control
    // and from the manager, where 2 is the type expected for an id that no longer exists.
    for (uint32_t id : {kNorth, kInner, kDvr, kGappy}) {
        EXPECT_EQ(Item(id), nullptr) << id;
        EXPECT_EQ(Tree().GetNodeType(id), 2u) << id;
    }
    // All 6 channels were below north: 4 of dvr and 2 of gappy.
    EXPECT_EQ(view->ChannelTotal(), 0);
    EXPECT_TRUE(Labels(Groups(), GroupItem("yard")).empty());
    // The menu was opened on an item that has now been deleted, so the view must not keep its
    // handle.
    EXPECT_EQ(view->ContextItem(), nullptr);
    // The whole subtree goes with a single row, which names only the area that was clicked.
    EXPECT_EQ(LogRows(), std::vector<std::string>{Row(T(917), "north", 789)});
    // The row as the log database holds it: operation (2), device management (11).
    EXPECT_EQ(Sqlite3(CADODB::LogDatabasePath(),
                      "SELECT Log_Operate_User, Log_Major_Type, Log_Minor_Type, Log_Content"
                      " FROM C_LOG_INFO"),
              "admin|2|11|" + T(917) + "[north]: " + T(789) + "\n");
}

// --- Devices and channels -------------------------------------------------------------------

TEST_F(EditTest, AddingADeviceWithTheDefaultsAndTheChecksThatRefuse) {
    NextDevice({});
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_DEVICE);
    // The new device is looked up by its address because the dialog's default name is the same
    // text.
    const uint32_t id = NodeNamed(kSouth, "192.168.1.10");
    ASSERT_NE(id, 0u);
    const DeviceRecord r = Info(id);
    EXPECT_STREQ(r.address, "192.168.1.10");
    EXPECT_EQ(r.port, 5000);
    EXPECT_STREQ(r.user, "admin");
    EXPECT_STREQ(r.password, "");
    EXPECT_EQ(r.channelCount, 1);
    EXPECT_EQ(r.deviceKind, 1u);
    ASSERT_NE(Item(id), nullptr);
    EXPECT_EQ(Labels(Devices(), Item(id)).size(), 1u);
    EXPECT_TRUE(Expanded(Item(id)));
    // The 6 channels of the fixture plus the one of the new device.
    EXPECT_EQ(view->ChannelTotal(), 7);
    EXPECT_EQ(LogRows(), std::vector<std::string>{Row(T(903), "192.168.1.10", 787)});

    struct Case {
        const char* what;
        uint32_t area;
        DeviceValues values;
        int refusal;
    };
    // The first case breaks two rules, name and address, and its 810 shows that the name is
    // checked first. The refused cases use the name z, and the port case also the address of the
    // last one, so the last could not succeed if they had been added.
    const Case cases[] = {
        {"the defaults again in the same area", kSouth, {}, 810},
        {"the defaults in another area: the address is taken", kNorth, {}, 811},
        {"address 0.0.0.0", kNorth, {.name = "z", .address = "0.0.0.0"}, 801},
        {"port 65536", kNorth, {.name = "z", .address = "10.9.9.9", .port = "65536"}, 182},
        {"no user", kNorth, {.name = "z", .address = "10.9.9.9", .user = " "}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeBoxes();
        NextDevice(c.values);
        RightClick(Devices(), Item(c.area), ID_DEVMANAGE_ADD_DEVICE);
        const std::vector<std::string> shown = TakeBoxes();
        if (c.refusal)
            EXPECT_EQ(shown, std::vector<std::string>{T(c.refusal)});
        else
            EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(LogRows().size(), 2u); // the first add and the one with a blank user
}

TEST_F(EditTest, TheDeviceBoxesRefuseWhatTheyMayNotHold) {
    std::vector<std::string> texts;
    NextDialog([&](CWnd* w) {
        // The order matters, since the expected boxes and texts below are listed in the same
        // order. The user and password texts hold letters outside ASCII, written as UTF-8 bytes.
        const std::pair<int, std::string> typed[] = {{IDC_ADDDEV_NAME, "gate?"},
                                                     {IDC_ADDDEV_ADDRESS, "host:80"},
                                                     {IDC_ADDDEV_USER, "j\xC3\xB6rg"},
                                                     {IDC_ADDDEV_PASSWORD, "pass\xC3\xA9"}};
        for (const auto& [id, text] : typed) {
            w->SetDlgItemText(id, text);
            CString now;
            now = TextOf(w, id);
            texts.push_back(now);
        }
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kSouth), ID_DEVMANAGE_ADD_DEVICE);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(977), T(979), T(977), T(978)}));
    // Each box keeps the default it had before the refused text was set.
    EXPECT_EQ(texts, (std::vector<std::string>{"192.168.1.10", "192.168.1.10", "admin", ""}));
}

TEST_F(EditTest, ModifyingADevice) {
    // The flags start as true, so the checks that expect false also fail if the handler never ran.
    struct Opened {
        bool channelsEnabled = true, kindEnabled = true, searchVisible = true;
        std::string channels, kind, name, port;
    } opened;
    NextDialog([&](CWnd* w) {
        auto* channels = dynamic_cast<CComboBox*>(w->GetDlgItem(IDC_ADDDEV_CHANNELS));
        auto* kind = dynamic_cast<CComboBox*>(w->GetDlgItem(IDC_ADDDEV_KIND));
        opened.channelsEnabled = channels->IsWindowEnabled();
        opened.kindEnabled = kind->IsWindowEnabled();
        opened.searchVisible = w->GetDlgItem(IDC_ADDDEV_SEARCH)->IsWindowVisible();
        opened.channels = Selected(w, IDC_ADDDEV_CHANNELS);
        opened.kind = Selected(w, IDC_ADDDEV_KIND);
        opened.name = TextOf(w, IDC_ADDDEV_NAME);
        opened.port = TextOf(w, IDC_ADDDEV_PORT);
        w->SetDlgItemText(IDC_ADDDEV_NAME, "dvr2");
        w->SetDlgItemText(IDC_ADDDEV_PORT, "6000");
        // The device dialog is confirmed through a button id of its own, not through IDOK as the
        // name dialogs are.
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_OK, BN_CLICKED), 0);
        return IDCANCEL;
    });
    RightClick(Devices(), Item(kDvr), ID_DEVMANAGE_MODIFY_DEVICE);
    EXPECT_FALSE(opened.channelsEnabled);
    EXPECT_FALSE(opened.kindEnabled);
    EXPECT_FALSE(opened.searchVisible);
    EXPECT_EQ(opened.channels, "4");
    EXPECT_EQ(opened.kind, "DVR");
    EXPECT_EQ(opened.name, "dvr");
    EXPECT_EQ(opened.port, "5050");
    EXPECT_EQ(Devices().GetItemText(Item(kDvr)), "dvr2");
    EXPECT_EQ(Info(kDvr).port, 6000);
    // The password was not touched in the dialog, so saving the other fields must keep the stored
    // one.
    EXPECT_STREQ(Info(kDvr).password, "pw");
    // Group entries are labelled with device and channel name, so renaming the device must also
    // relabel its entries in the group tree.
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")),
              (std::vector<std::string>{"dvr2 : c1", "gappy : x3"}));
    EXPECT_EQ(main->asked.front(), "node " + std::to_string(kDvr));
    EXPECT_EQ(LogRows(), std::vector<std::string>{Row(T(903), "dvr2", 790)});

    // Onto the address and port of another device: refused in the dialog.
    TakeBoxes();
    // Address and port 5051 belong to another device. The port checked below is still the 6000
    // from the first edit, not the original 5050.
    NextDevice({.address = "10.0.0.2", .port = "5051"});
    RightClick(Devices(), Item(kDvr), ID_DEVMANAGE_MODIFY_DEVICE);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(811)});
    EXPECT_EQ(Info(kDvr).port, 6000);
}

// Compares both trees, the manager and the total after one deletion, because the device's channels
// are shown in groups as well as below the device.
TEST_F(EditTest, DeletingADeviceTakesItsChannelsOutOfEveryGroup) {
    questionAnswer = IDOK;
    RightClick(Devices(), Item(kDvr), ID_DEVMANAGE_DELETE_DEVICE);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{Filled(T(816), {"dvr"})});
    EXPECT_EQ(Item(kDvr), nullptr);
    EXPECT_EQ(Tree().GetNodeType(kDvr), 2u);
    EXPECT_TRUE(Labels(Devices(), Item(kInner)).empty());
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")), std::vector<std::string>{"gappy : x3"});
    // Of the 6 channels the 4 of dvr are gone, which leaves the 2 of gappy.
    EXPECT_EQ(view->ChannelTotal(), 2);
    EXPECT_EQ(LogRows(), std::vector<std::string>{Row(T(903), "dvr", 791)});
}

TEST_F(EditTest, ChannelsAreRenamedFromTheMenuOrByADoubleClick) {
    // A double click beside an item or on an area or device opens nothing.
    for (HTREEITEM item : {HTREEITEM(nullptr), Item(kNorth), Item(kDvr)})
        DoubleClick(item);
    EXPECT_EQ(dialogsOpened, 0);

    std::string label, shownName;
    // Presses OK twice in one dialog. The first name is refused with a box and the dialog stays
    // open, so the second one can be set and accepted.
    NextDialog([&](CWnd* w) {
        label = TextOf(w, IDC_MODIFYNAME_LABEL);
        shownName = TextOf(w, IDC_MODIFYNAME_EDIT);
        w->SetDlgItemText(IDC_MODIFYNAME_EDIT, "");
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        w->SetDlgItemText(IDC_MODIFYNAME_EDIT, "gate");
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL;
    });
    DoubleClick(Channel(kDvr, "c1"));
    EXPECT_EQ(label, T(584));
    EXPECT_EQ(shownName, "c1");
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{Filled(T(812), {T(584)})});
    // The first child of dvr is the channel that was c1; it is renamed in place and keeps its
    // position.
    EXPECT_EQ(Devices().GetItemText(Devices().GetChildItem(Item(kDvr))), "gate");
    // The same channel is also in the group yard, and its label there must follow the new name.
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")),
              (std::vector<std::string>{"dvr : gate", "gappy : x3"}));
    ChannelRecord c;
    ASSERT_EQ(Tree().GetChannel(kDvrFirst, &c), 1);
    EXPECT_STREQ(c.name, "gate");

    // A name another channel has is accepted.
    NextName("c3");
    RightClick(Devices(), Channel(kDvr, "c2"), ID_DEVMANAGE_MODIFY_CHANNEL);
    EXPECT_EQ(Labels(Devices(), Item(kDvr)), (std::vector<std::string>{"gate", "c3", "c3", "c4"}));
    // Channel rows name the device as well, and give the channel's new name, not the one it had.
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|11|Device[dvr] Channel[gate]: " + T(792),
                                                   "admin|11|Device[dvr] Channel[c3]: " + T(792)}));
}

// --- Groups -----------------------------------------------------------------------------------

TEST_F(EditTest, GroupsAndTheirChannelsStepByStep) {
    // Reads the log afresh on each call, so counts taken before and after a step can be compared.
    auto rows = [&] { return LogRows().size(); };
    // A new group becomes the target of "=>>" with nothing selected in the group tree.
    NextName("gate");
    RightClick(Groups(), nullptr, ID_DEVMANAGE_ADD_GROUP);
    HTREEITEM gate = GroupItem("gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(view->LastGroupItem(), gate);
    // With the selection cleared, the target can only be the group the view remembers as the last
    // one.
    Groups().SelectItem(nullptr);
    Devices().SelectItem(Channel(kDvr, "c2"));
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(Labels(Groups(), gate), std::vector<std::string>{"dvr : c2"});
    // One row for the new group and one for the channel put into it.
    EXPECT_EQ(rows(), 2u);

    // Twice into one group: refused, one item.
    TakeBoxes();
    Groups().SelectItem(gate);
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(782)});
    EXPECT_EQ(Labels(Groups(), gate).size(), 1u);

    // With a group's channel selected: into that channel's group; the same
    // channel then shows below both groups.
    Groups().SelectItem(Groups().GetChildItem(GroupItem("yard")));
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")),
              (std::vector<std::string>{"dvr : c1", "gappy : x3", "dvr : c2"}));

    // An area selected in the device tree.
    Devices().SelectItem(Item(kNorth));
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(767)});

    // "<<=" on the last channel of yard selects the one before it.
    HTREEITEM last = Groups().GetChildItem(GroupItem("yard"));
    // Walks the siblings to the end. Yard now holds c1, x3 and c2, so this stops at "dvr : c2",
    // the entry added last.
    while (Groups().GetNextSiblingItem(last))
        last = Groups().GetNextSiblingItem(last);
    Groups().SelectItem(last);
    Click(IDC_DEVMANAGE_REMOVE_FROM_GROUP);
    EXPECT_EQ(Groups().GetItemText(Groups().GetSelectedItem()), "gappy : x3");
    // Taking gate's only channel out leaves nothing selected; "=>>" then uses gate.
    RightClick(Groups(), Groups().GetChildItem(GroupItem("gate")),
               ID_DEVMANAGE_DELETE_GROUP_CHANNEL);
    EXPECT_TRUE(Labels(Groups(), GroupItem("gate")).empty());
    Groups().SelectItem(nullptr);
    Devices().SelectItem(Channel(kGappy, "x1"));
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(Labels(Groups(), GroupItem("gate")), std::vector<std::string>{"gappy : x1"});
    // "<<=" with a group selected.
    Groups().SelectItem(GroupItem("gate"));
    Click(IDC_DEVMANAGE_REMOVE_FROM_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(781)});

    // A name a group has: refused in the dialog.
    const size_t before = rows();
    NextName("yard");
    RightClick(Groups(), nullptr, ID_DEVMANAGE_ADD_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(814)});
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(Labels(Groups(), nullptr), (std::vector<std::string>{"yard", "gate"}));
    // The same name is tried as a rename of gate, which must be refused just like the add.
    NextName("yard");
    RightClick(Groups(), GroupItem("gate"), ID_DEVMANAGE_MODIFY_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(814)});
    // Its own name again: nothing changes, nothing is logged.
    view->TakeGroupTreeChanged();
    // The changed flag was read just before to reset it, so a flag found set below could only come
    // from this rename.
    const size_t unchanged = rows();
    NextName("yard");
    RightClick(Groups(), GroupItem("yard"), ID_DEVMANAGE_MODIFY_GROUP);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_FALSE(view->TakeGroupTreeChanged());
    EXPECT_EQ(rows(), unchanged);
    NextName("porch");
    RightClick(Groups(), GroupItem("gate"), ID_DEVMANAGE_MODIFY_GROUP);
    EXPECT_NE(GroupItem("porch"), nullptr);

    // Deleting a group leaves the device tree as it is.
    const std::vector<std::string> devicesBefore = Labels(Devices(), Item(kDvr));
    questionAnswer = IDOK;
    RightClick(Groups(), GroupItem("yard"), ID_DEVMANAGE_DELETE_GROUP);
    EXPECT_EQ(Labels(Groups(), nullptr), std::vector<std::string>{"porch"});
    EXPECT_EQ(Labels(Devices(), Item(kDvr)), devicesBefore);
    EXPECT_EQ(view->ContextItem(), nullptr);
    // With every group gone, "=>>" has no target.
    RightClick(Groups(), GroupItem("porch"), ID_DEVMANAGE_DELETE_GROUP);
    TakeBoxes();
    Devices().SelectItem(Channel(kDvr, "c1"));
    Click(IDC_DEVMANAGE_ADD_TO_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(287)});
    EXPECT_EQ(view->LastGroupItem(), nullptr);

    const std::vector<std::string> all = LogRows();
    // Refused steps leave no rows. The two equal rows for c2 are its adding to gate and to yard,
    // as an add row does not name the group, while a removal row does. The deleted groups still
    // held channels, and no rows are written for those.
    const std::vector<std::string> expected = {Row(T(350), "gate", 794),
                                               "admin|11|Device[dvr] Channel[c2]: " + T(868),
                                               "admin|11|Device[dvr] Channel[c2]: " + T(868),
                                               "admin|11|Group[yard] Channel[dvr : c2]: " + T(869),
                                               "admin|11|Group[gate] Channel[dvr : c2]: " + T(869),
                                               "admin|11|Device[gappy] Channel[x1]: " + T(868),
                                               Row(T(350), "porch", 795),
                                               Row(T(350), "yard", 796),
                                               Row(T(350), "porch", 796)};
    EXPECT_EQ(all, expected);
}

TEST_F(EditTest, AGroupTheManagerDoesNotAddIsReportedWithoutARowOrFlag) {
    view->TakeGroupTreeChanged();
    NextDialog([&](CWnd* w) {
        // Unloading inside the handler lets the dialog open normally, so the failure happens only
        // when the manager is asked to add the group.
        Tree().UnloadTree(); // the tree went while the dialog was open
        w->SetDlgItemText(IDC_MODIFYNAME_EDIT, "late");
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL;
    });
    RightClick(Groups(), nullptr, ID_DEVMANAGE_ADD_GROUP);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(783)});
    EXPECT_EQ(GroupItem("late"), nullptr);
    EXPECT_FALSE(view->TakeGroupTreeChanged());
    EXPECT_TRUE(LogRows().empty());
}

// --- The device list file ---------------------------------------------------------------------

TEST_F(EditTest, ExportAndImportOfTheDeviceList) {
    const std::string list = (home.path() / "devices.bin").string();
    // The stored bytes are kept for two checks: the export must equal them, and after the import
    // the stored data must equal them again.
    const std::vector<uint8_t> saved = FileBytes();
    files = {list};
    Click(IDC_DEVMANAGE_EXPORT);
    std::vector<uint8_t> exported;
    platform::os::ReadWholeFile(list, &exported);
    EXPECT_EQ(exported, saved);
    // The export dialog offers the name chosen last; cancelling changes nothing.
    files = {""};
    Click(IDC_DEVMANAGE_EXPORT);
    // Each file dialog adds one entry, cancelled ones included: two for the exports and a third
    // for the import below.
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[1], list);
    files = {""};
    Click(IDC_DEVMANAGE_IMPORT);
    ASSERT_EQ(proposed.size(), 3u);
    EXPECT_NE(proposed[2], list); // the import remembers its own name
    // Only the export that was carried out is logged.
    EXPECT_EQ(LogRows(), std::vector<std::string>{"admin|11|" + T(871)});

    // Changed, then brought back.
    questionAnswer = IDOK;
    // Deletes a device that has a channel in a group and adds an area, so the import has to
    // restore both trees.
    RightClick(Devices(), Item(kDvr), ID_DEVMANAGE_DELETE_DEVICE);
    NextName("east");
    RightClick(Devices(), nullptr, ID_DEVMANAGE_ADD_AREA);
    // Resets both flags after these edits, so that finding them set below is due to the import
    // alone.
    view->TakeDeviceTreeChanged();
    view->TakeGroupTreeChanged();
    files = {list};
    Click(IDC_DEVMANAGE_IMPORT);
    EXPECT_EQ(FileBytes(), saved);
    EXPECT_EQ(Labels(Devices(), nullptr), (std::vector<std::string>{"north", "south"}));
    // The item is found by the device's old id, so the import brings back the ids along with the
    // names.
    EXPECT_EQ(Labels(Devices(), Item(kDvr)), (std::vector<std::string>{"c1", "c2", "c3", "c4"}));
    EXPECT_EQ(Labels(Groups(), GroupItem("yard")),
              (std::vector<std::string>{"dvr : c1", "gappy : x3"}));
    EXPECT_EQ(view->ChannelTotal(), 6);
    EXPECT_TRUE(view->TakeDeviceTreeChanged());
    EXPECT_TRUE(view->TakeGroupTreeChanged());
    EXPECT_EQ(LogRows().back(), "admin|11|" + T(870));

    // A file that is no device list: refused, nothing changes.
    const std::string junk = (home.path() / "junk.bin").string();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the import reads it.
    std::ofstream(junk) << "not a device list";
    files = {junk};
    // Serves as the baseline for both failures below: neither the refused import nor the failed
    // export may add a row.
    const size_t rows = LogRows().size();
    TakeBoxes();
    Click(IDC_DEVMANAGE_IMPORT);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(278)});
    EXPECT_EQ(FileBytes(), saved);
    EXPECT_EQ(view->ChannelTotal(), 6);
    EXPECT_EQ(LogRows().size(), rows);
    // An export that cannot be written.
    files = {(home.path() / "no such folder" / "x.bin").string()};
    Click(IDC_DEVMANAGE_EXPORT);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(276)});
    EXPECT_EQ(LogRows().size(), rows);
}

} // namespace
