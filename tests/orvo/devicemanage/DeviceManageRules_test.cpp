// The rules of the device management view apart from its windows: what the
// name, address, user and password boxes let through, the add-device
// dialog's fifteen checks in their order and its opening values, the filling
// of texts with names, and the questions asked before an edit.
#include "common/TempDir.h"
#include "orvo/devices/DeviceFormCheck.h"
#include "orvo/devices/DeviceManageText.h"
#include "orvo/devices/NameFilter.h"
#include "orvo/devices/PreviewGuard.h"
#include "orvo/engine/CDeviceTreeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// --- Typing rules --------------------------------------------------------------

struct TypingCase {
    const char* what;
    NameFilter::Rule rule;
    // Counted in bytes, not characters.
    size_t limit;
    std::string typed;
    bool refused;
    std::string shown; ///< the edit's text afterwards
    // Counted in characters, not bytes: "Tér" takes four bytes, but the caret stands at 3.
    size_t caret;
};

// Each case starts a new filter with "old" as its accepted text, so "old" as the shown text means
// the change was refused and undone. Text over the limit is not a refusal: it is shortened and
// then accepted.
TEST(TypingRules, EachChangeIsAcceptedCutOrRefusedBackToTheLastAcceptedText) {
    using R = NameFilter::Rule;
    const std::string e = "\xC3\xA9"; // é, two bytes
    // Seventeen characters make 34 bytes. Under a limit of 33 a plain byte cut would leave the
    // first half of the last character, so the cut has to fall back to 32 bytes, which is 16
    // characters.
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += e;
    // After a refusal the caret follows what was typed and not what is restored: "jé" has two
    // characters, so the caret is 2 although "old" has three.
    const TypingCase cases[] = {
        {"letters, digits and blanks", R::Name, 32, "Gate 2 north", false, "Gate 2 north", 12},
        {"non-ASCII in a name", R::Name, 32, "T" + e + "r", false, "T" + e + "r", 3},
        {"33 characters cut to 32", R::Name, 32, std::string(33, 'x'), false, std::string(32, 'x'),
         32},
        {"17 two-byte characters cut to 16, not 16 and a half", R::Name, 33, seventeen, false,
         seventeen.substr(0, 32), 16},
        {"question mark", R::Name, 32, "ab?", true, "old", 3},
        {"non-ASCII in a user name", R::Printable, 32, "j" + e, true, "old", 2},
        {"tab in a password", R::Printable, 32, "a\tb", true, "old", 3},
        {"blank in a password", R::Printable, 32, "a b", false, "a b", 3},
        {"empty", R::Printable, 32, "", false, "", 0},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        NameFilter filter(c.rule, c.limit);
        filter.Open("old");
        const NameFilter::Verdict v = filter.Check(c.typed);
        EXPECT_EQ(v.refused, c.refused);
        EXPECT_EQ(v.text, c.shown);
        EXPECT_EQ(v.caret, c.caret);
        // The accepted text must match the shown text after a cut as well, because the shortened
        // text is what the next refusal goes back to.
        EXPECT_EQ(filter.Accepted(), c.shown);
    }
    // Each of the ten characters, in either rule.
    for (const char bad : std::string("\"'*/:<>?\\|")) {
        for (const R rule : {R::Name, R::Printable}) {
            // A new filter per character and rule keeps one refusal from influencing the next.
            NameFilter filter(rule, 32);
            filter.Open("ok");
            EXPECT_TRUE(filter.Check(std::string("ok") + bad).refused) << bad;
            EXPECT_EQ(filter.Accepted(), "ok");
        }
    }
}

TEST(TypingRules, ARefusalGoesBackToTheLastAcceptedTextNotTheFirst) {
    NameFilter filter(NameFilter::Rule::Name, 32);
    filter.Open(std::string(40, 'a')); // an opening text over the limit is cut too
    EXPECT_EQ(filter.Accepted(), std::string(32, 'a'));
    // Accepting "front" replaces the forty-letter opening text as the fallback. If the filter kept
    // only its opening text, the refusal below would bring back 32 letters a.
    ASSERT_FALSE(filter.Check("front").refused);
    const NameFilter::Verdict v = filter.Check("front|");
    EXPECT_TRUE(v.refused);
    EXPECT_EQ(v.text, "front");
}

// --- The device dialog's checks ----------------------------------------------------

class DeviceFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing has written a tree file into the temporary folder, so this also relies on
        // LoadTree reporting 1 for a missing file.
        ASSERT_EQ(tree.LoadTree(), 1);
        area = tree.AddRegion(0, "site");
        other = tree.AddRegion(0, "other");
        // The two devices share an address and differ in port, so the modify cases can collide
        // with "dvr" by changing nothing but the port.
        ASSERT_NE(tree.AddDevice(area, "cam", "10.0.0.5", 5000, "admin", "", 1, 1), 0u);
        ASSERT_NE(tree.AddDevice(area, "dvr", "10.0.0.5", 6000, "admin", "", 1, 0), 0u);
        // The base form passes every check: its name is new to the area, and although it shares
        // port 5000 with "cam", its address differs. Each case can therefore break one thing and
        // know which check answers.
        form.address = "10.0.0.9";
        form.name = "new";
        form.port = "5000";
        form.user = "admin";
        form.channelCount = "4";
        form.kind = 1;
        form.areaId = area;
    }
    /** The form in modify mode, opened on the device "cam". */
    DeviceForm Modifying() const {
        // The open values record what the dialog started with. They let an unchanged device pass
        // even though its own name, address and port are already in the tree.
        DeviceForm f = form;
        f.mode = DEVICE_DLG_MODIFY;
        f.name = f.openName = "cam";
        f.address = f.openAddress = "10.0.0.5";
        f.port = f.openPort = "5000";
        return f;
    }

    // Declared before the tree because the tree's path is built from it; members are destroyed in
    // reverse order, so the folder also outlives the tree.
    testing_support::TempDir dir;
    CDeviceTreeManager tree{dir.path() / "rgn_dev.bin"};
    uint32_t area = 0, other = 0;
    DeviceForm form;
};

// The text and the focus are compared only when a check number is given, so passing cases leave
// them at their defaults.
struct FormCase {
    const char* what;
    std::function<void(DeviceForm&)> change;
    int check; ///< 0: every check passes
    int textId = 0;
    DeviceField focus = DeviceField::None;
};

// The check number shows which rule answered, and the case that lacks both address and name shows
// that the earlier rule wins when two fail.
TEST_F(DeviceFormTest, TheFirstFailingCheckDecidesInTheirOrder) {
    using F = DeviceField;
    // Limits are tried on both sides: 63 and 64 bytes for the name, 65535 and 65536 for the port.
    // The ten-digit port equals 2^32 + 5000, so arithmetic that wrapped at 32 bits would take it
    // for the valid port 5000. For channels the sum decides: 4090 + 8 = 4098 is refused and 4090 +
    // 4 = 4094 passes. Checks 9 and 10 expect no focus change.
    const FormCase cases[] = {
        {"the form as it is", [](DeviceForm&) {}, 0},
        {"no address", [](DeviceForm& f) { f.address.clear(); }, 1, 801, F::Address},
        {"address 0.0.0.0", [](DeviceForm& f) { f.address = "0.0.0.0"; }, 1, 801, F::Address},
        {"no address and no name: the address first",
         [](DeviceForm& f) { f.address.clear(), f.name.clear(); }, 1, 801, F::Address},
        {"no name", [](DeviceForm& f) { f.name.clear(); }, 2, 802, F::Name},
        {"name of 64 bytes", [](DeviceForm& f) { f.name.assign(64, 'n'); }, 3, 803, F::Name},
        {"name of 63 bytes", [](DeviceForm& f) { f.name.assign(63, 'n'); }, 0},
        {"no port", [](DeviceForm& f) { f.port.clear(); }, 4, 804, F::Port},
        {"port 65536", [](DeviceForm& f) { f.port = "65536"; }, 5, 182, F::Port},
        {"port 65535", [](DeviceForm& f) { f.port = "65535"; }, 0},
        {"port 0", [](DeviceForm& f) { f.port = "0"; }, 0},
        {"port of ten digits", [](DeviceForm& f) { f.port = "4294972296"; }, 5, 182, F::Port},
        {"no user", [](DeviceForm& f) { f.user.clear(); }, 6, 721, F::User},
        {"user of 33 bytes", [](DeviceForm& f) { f.user.assign(33, 'u'); }, 7, 805, F::User},
        {"password of 33 bytes", [](DeviceForm& f) { f.password.assign(33, 'p'); }, 8, 807,
         F::Password},
        {"empty password", [](DeviceForm& f) { f.password.clear(); }, 0},
        {"user with a colon", [](DeviceForm& f) { f.user = "a:b"; }, 9, 977},
        {"password with a control byte", [](DeviceForm& f) { f.password = "p\x01"; }, 10, 978},
        {"no channel count", [](DeviceForm& f) { f.channelCount.clear(); }, 11, 808,
         F::ChannelCount},
        {"8 channels with 4090 in the tree",
         [](DeviceForm& f) { f.channelCount = "8", f.existingChannels = 4090; }, 12, 809,
         F::ChannelCount},
        {"4 channels with 4090 in the tree",
         [](DeviceForm& f) { f.channelCount = "4", f.existingChannels = 4090; }, 0},
        {"a name the area has", [](DeviceForm& f) { f.name = "cam"; }, 13, 810, F::Name},
        {"a name the area has, in other case", [](DeviceForm& f) { f.name = "CAM"; }, 0},
        {"the name in another area", [this](DeviceForm& f) { f.name = "cam", f.areaId = other; },
         0},
        {"an address and port the tree has", [](DeviceForm& f) { f.address = "10.0.0.5"; }, 14, 811,
         F::Address},
        {"the address with another port",
         [](DeviceForm& f) { f.address = "10.0.0.5", f.port = "5001"; }, 0},
        {"no type", [](DeviceForm& f) { f.kind = -1; }, 15, 970, F::Kind},
        // Modify mode.
        {"modify, nothing changed", [this](DeviceForm& f) { f = Modifying(); }, 0},
        {"modify keeps the name and may not add channels, whatever the total",
         [this](DeviceForm& f) { f = Modifying(), f.existingChannels = 4096; }, 0},
        {"modify to a name the area has",
         [this](DeviceForm& f) { f = Modifying(), f.name = "dvr"; }, 13, 810, F::Name},
        {"modify of only the port onto a device the tree has",
         [this](DeviceForm& f) { f = Modifying(), f.port = "6000"; }, 14, 811, F::Address},
        {"modify of only the port to a free one",
         [this](DeviceForm& f) { f = Modifying(), f.port = "6001"; }, 0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy, so a change made by one case does not reach the next. The modify cases
        // replace the whole copy.
        DeviceForm f = form;
        c.change(f);
        const auto problem = CheckDeviceForm(f, tree);
        if (c.check == 0) {
            // The streamed text is evaluated only when the expectation fails, which is when a
            // problem exists, so reading it here does not touch an empty optional.
            EXPECT_FALSE(problem.has_value()) << "check " << problem->check;
            continue;
        }
        // An assertion and not an expectation, because the lines below read the problem.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->check, c.check);
        EXPECT_EQ(problem->textId, c.textId);
        EXPECT_EQ(problem->focus, c.focus);
    }
}

// Covers the parts of a problem that the order test leaves out: caption, kind of box and the
// number put into the text. An overlong user and an overlong password share the limit 32 but
// differ in the kind of box.
TEST_F(DeviceFormTest, MessagesTheirBoxesCaptionsAndNumbers) {
    struct Case {
        std::function<void(DeviceForm&)> change;
        int check, captionId;
        bool notice;
        // The number for the message text; -1 where the problem carries none.
        int limit;
    };
    // The base form asks for 4 channels, so 4093 existing ones make 4097 and trip check 12, the
    // one case here with a caption of its own.
    const Case cases[] = {
        {[](DeviceForm& f) { f.name.assign(64, 'n'); }, 3, 712, false, 63},
        {[](DeviceForm& f) { f.user.assign(33, 'u'); }, 7, 712, false, 32},
        {[](DeviceForm& f) { f.password.assign(33, 'p'); }, 8, 712, true, 32},
        {[](DeviceForm& f) { f.user = "a<b"; }, 9, 712, true, -1},
        {[](DeviceForm& f) { f.password = "a>b"; }, 10, 712, true, -1},
        {[](DeviceForm& f) { f.existingChannels = 4093; }, 12, 717, false, -1},
        {[](DeviceForm& f) { f.address = "10.0.0.5"; }, 14, 712, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        DeviceForm f = form;
        c.change(f);
        const auto p = CheckDeviceForm(f, tree);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->check, c.check);
        EXPECT_EQ(p->captionId, c.captionId);
        EXPECT_EQ(p->noticeBox, c.notice);
        EXPECT_EQ(p->limit, c.limit);
    }
}

TEST(DeviceFormOpening, AddShowsTheDefaultsAndModifyTheDevice) {
    // A default form is in add mode, so the values below come from OpeningForm and not from the
    // form.
    DeviceForm add;
    const DeviceFormOpening a = OpeningForm(add);
    EXPECT_EQ(a.name, "192.168.1.10");
    EXPECT_EQ(a.address, "192.168.1.10");
    EXPECT_EQ(a.port, "5000");
    EXPECT_EQ(a.user, "admin");
    EXPECT_EQ(a.password, "");
    // The opening holds an index into the list of texts, so the text behind it is compared;
    // reordering the list together with the index would not break the test.
    EXPECT_EQ(kChannelCountTexts[a.channelIndex], std::string("1"));
    EXPECT_EQ(kDeviceKindTexts[a.kind], std::string("IPC"));
    // Joined with "and", so all three must be on. The modify part joins the same flags with "or"
    // under EXPECT_FALSE, so all three must be off.
    EXPECT_TRUE(a.channelBoxEnabled && a.kindBoxEnabled && a.searchShown);

    DeviceForm modify;
    modify.mode = DEVICE_DLG_MODIFY;
    modify.name = "yard";
    modify.address = "cam.example";
    modify.port = "80";
    modify.user = "op";
    modify.password = "pw";
    modify.kind = static_cast<int>(DEVICE_KIND_NVR);
    // Pairs of stored and shown count. A count the list does not offer, such as 6 or 64, and an
    // empty one are shown as "1"; as the box is disabled in modify mode, the user cannot change it
    // there.
    const std::pair<const char*, const char*> counts[] = {{"1", "1"},   {"4", "4"},   {"8", "8"},
                                                          {"16", "16"}, {"32", "32"}, {"6", "1"},
                                                          {"64", "1"},  {"", "1"},    {"256", "1"}};
    for (const auto& [stored, shown] : counts) {
        // Only the count changes between rounds; the other fields are checked again each time to
        // show that they do not depend on it.
        modify.channelCount = stored;
        const DeviceFormOpening m = OpeningForm(modify);
        EXPECT_EQ(kChannelCountTexts[m.channelIndex], std::string(shown)) << stored;
        EXPECT_EQ(m.name, "yard");
        EXPECT_EQ(m.address, "cam.example");
        EXPECT_EQ(m.port, "80");
        EXPECT_EQ(m.password, "pw");
        EXPECT_EQ(kDeviceKindTexts[m.kind], std::string("NVR"));
        EXPECT_FALSE(m.channelBoxEnabled || m.kindBoxEnabled || m.searchShown);
    }
}

// --- Texts -------------------------------------------------------------------------

TEST(ManageTexts, PlacesAreFilledInOrderAndValuesAreNeverFormats) {
    // The places are %s and %d, and the values are strings for both.
    EXPECT_EQ(FillText("Are you sure you want to delete the %s group?", {"yard"}),
              "Are you sure you want to delete the yard group?");
    // A name with format characters stays as it is.
    EXPECT_EQ(FillText("%s : %s", {"%s%n", "100%d"}), "%s%n : 100%d");
    // A number is passed as text, so %d is filled without any conversion.
    EXPECT_EQ(FillText("of %d!", {"63"}), "of 63!");
    // With fewer values than places, the remaining places stay in the text as they are.
    EXPECT_EQ(FillText("%s and %s", {"one"}), "one and %s");
    // Neither "% o" nor "%x" counts as a place, so the value goes unused and the text comes back
    // unchanged.
    EXPECT_EQ(FillText("50% off %x", {"a"}), "50% off %x");
    EXPECT_EQ(ManageLogText("Area", "north", "Add Area"), "Area[north]: Add Area");
    // The longer form names a parent and the thing inside it, each with its kind before the
    // brackets.
    EXPECT_EQ(ManageLogText("Device", "dvr", "Channel", "door", "Modify Channel"),
              "Device[dvr] Channel[door]: Modify Channel");
}

// --- Questions before an edit ---------------------------------------------------------

class FakeQuestions : public PreviewQuestions {
public:
    // Questions are recorded before they are answered, so the list shows what a guard asked even
    // when the answer made it stop.
    bool IsNodePreviewed(uint32_t id) override {
        asked.push_back("node " + std::to_string(id));
        return openNodes.count(id) != 0;
    }
    bool IsGroupPreviewed(uint32_t id) override {
        asked.push_back("group " + std::to_string(id));
        return openGroups.count(id) != 0;
    }
    void DeviceRemoved(uint32_t id) override { asked.push_back("removed " + std::to_string(id)); }
    // Not recorded, so the expected lists need no entries for online checks.
    bool IsDeviceOnline(uint32_t id) override { return online.count(id) != 0; }

    std::set<uint32_t> openNodes, openGroups, online;
    std::vector<std::string> asked;
};

// A: A1 { d1 (2 channels) }, d2; B: d3. Group g1 holds d1's second channel,
// g2 holds d3's channel.
class GuardTest : public ::testing::Test {
protected:
    // Puts d1 one level deeper than d2, so looking below A has to go through the nested area, and
    // keeps d3 under B as the device that A's guard must not count.
    void SetUp() override {
        ASSERT_EQ(tree.LoadTree(), 1);
        a = tree.AddRegion(0, "A");
        a1 = tree.AddRegion(a, "A1");
        b = tree.AddRegion(0, "B");
        d1 = tree.AddDevice(a1, "d1", "1.1.1.1", 1, "u", "", 2, 0);
        d2 = tree.AddDevice(a, "d2", "1.1.1.2", 1, "u", "", 1, 0);
        d3 = tree.AddDevice(b, "d3", "1.1.1.3", 1, "u", "", 1, 0);
        g1 = tree.AddGroup("g1");
        g2 = tree.AddGroup("g2");
        ASSERT_NE(d3, 0u);
        ASSERT_NE(g2, 0u);
        d1Channels = DeviceChannelIds(tree, d1);
        ASSERT_EQ(d1Channels.size(), 2u);
        // Only the second channel goes into g1; the first stays out of every group, so a guard can
        // be tried on a channel of the same device that no open group holds.
        ASSERT_EQ(tree.AddChannelToGroup(d1Channels[1], g1), 1);
        ASSERT_EQ(tree.AddChannelToGroup(DeviceChannelIds(tree, d3)[0], g2), 1);
        // A device missing from this set counts as offline. Tests that need one offline replace
        // the set.
        ask.online = {d1, d2, d3};
    }
    testing_support::TempDir dir;
    CDeviceTreeManager tree{dir.path() / "rgn_dev.bin"};
    uint32_t a = 0, a1 = 0, b = 0, d1 = 0, d2 = 0, d3 = 0, g1 = 0, g2 = 0;
    std::vector<uint32_t> d1Channels;
    FakeQuestions ask;
};

TEST_F(GuardTest, AnAreaAnnouncesItsOfflineDevicesThenAsksAboutItselfAndEveryGroupPerDevice) {
    std::vector<TreeNodeEntry> nodes;
    tree.GetAllNodes(&nodes);
    // d1 sits in A1 and is still found, while d3 under B is not.
    EXPECT_EQ(DevicesBelow(nodes, a), (std::vector<uint32_t>{d1, d2}));
    // Leaves d2 offline, so exactly one of the two devices below A has to be announced.
    ask.online = {d1};
    EXPECT_EQ(GuardArea(tree, a, ask), PreviewVerdict::Free);
    const std::string g1s = "group " + std::to_string(g1), g2s = "group " + std::to_string(g2);
    // The order is part of the check: first the removal of d2, then the one question about the
    // area itself, then g1 and g2 twice, as A has two devices below it. g2 is asked about although
    // it holds nothing from A.
    EXPECT_EQ(ask.asked,
              (std::vector<std::string>{"removed " + std::to_string(d2),
                                        "node " + std::to_string(a), g1s, g2s, g1s, g2s}));
}

struct GuardCase {
    const char* what;
    // Kept as a function so that the guard runs inside the loop, after the open sets of its case
    // are filled.
    std::function<PreviewVerdict()> guard;
    bool group;      ///< opened is a group (else a node)
    uint32_t opened; ///< 0: nothing open
    PreviewVerdict expected;
};

TEST_F(GuardTest, WhatEachGuardRefuses) {
    using V = PreviewVerdict;
    // These capture by reference and so see the fixture's state at the time of the call, not at
    // the time the table is built.
    const auto area = [&] { return GuardArea(tree, a, ask); };
    const auto device = [&] { return GuardDevice(tree, d1, d1Channels, ask); };
    const auto import = [&] { return GuardImport(tree, ask); };
    // An open group counts only if it holds one of the channels in question: g2 holds d3's
    // channel, so it does not stop an edit of area A, but it does stop an import, which concerns
    // the whole tree.
    const GuardCase cases[] = {
        {"area, nothing open", area, false, 0, V::Free},
        {"area with a live channel below", area, false, a, V::DeviceOpen},
        {"area whose device is in an open group", area, true, g1, V::GroupOpen},
        {"area, an open group of other devices only", area, true, g2, V::Free},
        {"device open live", device, false, d1, V::DeviceOpen},
        {"device in an open group", device, true, g1, V::GroupOpen},
        {"channel the open group does not hold",
         [&] {
             // g1 holds the second channel of d1. Passing only the first shows that the guard
             // looks at the given channels and not at the whole device.
             const uint32_t first[] = {d1Channels[0]};
             return GuardDevice(tree, d1, first, ask);
         },
         true, g1, V::Free},
        {"group open", [&] { return GuardGroup(g2, ask); }, true, g2, V::GroupOpen},
        {"another group open", [&] { return GuardGroup(g1, ask); }, true, g2, V::Free},
        {"import with any device open", import, false, d3, V::DeviceOpen},
        {"import with any group open", import, true, g2, V::GroupOpen},
        {"import, nothing open", import, false, 0, V::Free},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake is shared by all cases, so what the previous one opened is cleared. The online
        // set stays, with all three devices online.
        ask.openNodes.clear();
        ask.openGroups.clear();
        ask.asked.clear();
        // Ids start above 0 here, so 0 can stand for "nothing open" and leaves both sets empty.
        if (c.opened)
            (c.group ? ask.openGroups : ask.openNodes).insert(c.opened);
        EXPECT_EQ(c.guard(), c.expected);
    }
}

TEST_F(GuardTest, AnOfflineDeviceIsOnlyAnnouncedAndAnImportWithoutDevicesAsksNothing) {
    // d1 is offline while it and its group are marked as open. The verdict is still Free and
    // neither question is asked, which shows that the online check comes first.
    ask.online.clear();
    ask.openNodes = {d1};
    ask.openGroups = {g1};
    EXPECT_EQ(GuardDevice(tree, d1, d1Channels, ask), PreviewVerdict::Free);
    EXPECT_EQ(ask.asked, (std::vector<std::string>{"removed " + std::to_string(d1)}));

    // The second tree gets a folder of its own, so it does not load the devices of the fixture's
    // file.
    testing_support::TempDir emptyDir;
    CDeviceTreeManager empty(emptyDir.path() / "rgn_dev.bin");
    ASSERT_EQ(empty.LoadTree(), 1);
    // Drops the removal recorded above; otherwise the final check for an empty list would fail.
    ask.asked.clear();
    EXPECT_EQ(GuardImport(empty, ask), PreviewVerdict::Free);
    EXPECT_TRUE(ask.asked.empty());
    // Each refusing verdict has its own message text, so the user learns whether a device or a
    // group is in the way.
    EXPECT_EQ(PreviewRefusalTextId(PreviewVerdict::DeviceOpen), 780);
    EXPECT_EQ(PreviewRefusalTextId(PreviewVerdict::GroupOpen), 779);
}

} // namespace
