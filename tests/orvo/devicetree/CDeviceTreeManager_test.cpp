// Tree edits, the channel table, groups, session drops and the time record
// conversions of the device tree manager.
#include "common/TempDir.h"
#include "orvo/engine/CDeviceTreeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test starts with an empty tree in a manager built without a file path. There is no
// TearDown, so a test that doesn't unload the tree leaves that to the manager's destructor.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = std::make_unique<CDeviceTreeManager>();
        ASSERT_EQ(m->LoadTree(), 1);
    }
    // Adds a device of kind 0 with a fixed user and password, so the tests vary only place, name,
    // address, port and channel count. Returns 0 when the add is refused.
    uint32_t Device(uint32_t parent, const char* name, const char* address, uint16_t port,
                    uint32_t channels = 1) {
        return m->AddDevice(parent, name, address, port, "admin", "pw", channels, 0);
    }
    // GetAllNodes delivers the whole tree as one flat list. Filtering it by parent keeps the list
    // order, so the result also shows the order of the siblings, which RegionsComeBeforeDevices
    // relies on.
    std::vector<uint32_t> ChildIds(uint32_t parent) {
        std::vector<TreeNodeEntry> all;
        m->GetAllNodes(&all);
        std::vector<uint32_t> ids;
        for (const TreeNodeEntry& e : all)
            if (e.parentId == parent)
                ids.push_back(e.nodeId);
        return ids;
    }

    // Declared before m, so it is in place before SetUp creates the manager and is destroyed after
    // it.
    testing_support::ProgramFolderScope home;
    std::unique_ptr<CDeviceTreeManager> m;
};

TEST_F(TreeTest, UniquenessRules) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t b = m->AddRegion(0, "B");
    const uint32_t d = Device(a, "dvr", "10.0.0.1", 5050);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(d, 0u);

    struct Case {
        const char* what;
        std::function<uint32_t()> edit;
        bool accepted;
    };
    // 63 bytes is the longest text the tree accepts. One byte more is refused, not cut to fit.
    const std::string longText(64, 'x');
    const std::string fitText(63, 'x');
    // The rows run in order on one tree and an accepted add stays in it. The second "G" is refused
    // only because the row before added the first, and "host" is accepted while "HOST" already
    // exists, so moving or removing a row can change the answer of a later one.
    const Case cases[] = {
        {"region name taken at the top level", [&] { return m->AddRegion(0, "A"); }, false},
        {"same region name in another parent", [&] { return m->AddRegion(a, "A"); }, true},
        {"region name differing in case", [&] { return m->AddRegion(0, "a"); }, true},
        {"region below a device", [&] { return m->AddRegion(d, "R"); }, false},
        {"region below nothing", [&] { return m->AddRegion(424242, "R"); }, false},
        {"region name of 64 bytes", [&] { return m->AddRegion(0, longText.c_str()); }, false},
        {"region name of 63 bytes", [&] { return m->AddRegion(0, fitText.c_str()); }, true},
        {"null region name", [&] { return m->AddRegion(0, nullptr); }, false},
        {"device name taken in the parent", [&] { return Device(a, "dvr", "10.0.0.2", 1); }, false},
        {"same device name in another region", [&] { return Device(b, "dvr", "10.0.0.3", 1); },
         true},
        {"same address and port elsewhere", [&] { return Device(b, "other", "10.0.0.1", 5050); },
         false},
        {"same address, other port", [&] { return Device(b, "other", "10.0.0.1", 5051); }, true},
        {"address differing in case", [&] { return Device(b, "x", "HOST", 1); }, true},
        {"address differing in case 2", [&] { return Device(b, "y", "host", 1); }, true},
        {"device at the top level", [&] { return Device(0, "top", "10.9.9.9", 1); }, false},
        {"device below a device", [&] { return Device(d, "sub", "10.9.9.8", 1); }, false},
        {"device in a missing region", [&] { return Device(99, "sub", "10.9.9.7", 1); }, false},
        {"address of 64 bytes", [&] { return Device(a, "long", longText.c_str(), 1); }, false},
        {"password of 64 bytes",
         [&] { return m->AddDevice(a, "pw", "10.8.8.8", 1, "u", longText.c_str(), 1, 0); }, false},
        {"257 channels", [&] { return Device(a, "big", "10.7.7.7", 1, 257); }, false},
        {"no channels", [&] { return Device(a, "none", "10.7.7.6", 1, 0); }, false},
        {"group name", [&] { return m->AddGroup("G"); }, true},
        {"group name taken", [&] { return m->AddGroup("G"); }, false},
        {"group name differing in case", [&] { return m->AddGroup("g"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = c.edit();
        // Only zero or nonzero is compared. Some refused adds use up an id, so exact values would
        // depend on the order of the rows.
        EXPECT_EQ(id != 0, c.accepted);
    }
}

TEST_F(TreeTest, ModifyRulesTable) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t a2 = m->AddRegion(0, "A2");
    const uint32_t d1 = Device(a, "one", "10.0.0.1", 5050);
    // Shares the address of d1 with another port. This makes 6060 a collision for d1 in the rows
    // below, while 7070 is free.
    const uint32_t d2 = Device(a, "two", "10.0.0.1", 6060);
    struct Case {
        const char* what;
        std::function<int()> edit;
        int expected;
    };
    // A node doesn't collide with itself: keeping its own name, or its own address and port, is
    // accepted. The rows change the tree step by step, so d1 is already called "uno" when its port
    // changes.
    const Case cases[] = {
        {"region to a taken name", [&] { return m->ModifyRegion(a, "A2"); }, 0},
        {"region to its own name", [&] { return m->ModifyRegion(a2, "A2"); }, 1},
        {"region to a new name", [&] { return m->ModifyRegion(a2, "A3"); }, 1},
        {"a device through ModifyRegion", [&] { return m->ModifyRegion(d1, "x"); }, 0},
        {"missing region", [&] { return m->ModifyRegion(777, "x"); }, 0},
        {"device to a taken name",
         [&] { return m->ModifyDevice(d1, "two", "10.0.0.1", 5050, "admin", "pw"); }, 0},
        {"port to one the same address uses",
         [&] { return m->ModifyDevice(d1, "one", "10.0.0.1", 6060, "admin", "pw"); }, 0},
        {"address and port unchanged",
         [&] { return m->ModifyDevice(d1, "uno", "10.0.0.1", 5050, "admin", "pw"); }, 1},
        {"to a free port",
         [&] { return m->ModifyDevice(d1, "uno", "10.0.0.1", 7070, "admin", "pw"); }, 1},
        {"a region through ModifyDevice",
         [&] { return m->ModifyDevice(a, "x", "1.1.1.1", 1, "u", "p"); }, 0},
        {"user of 64 bytes",
         [&] {
             return m->ModifyDevice(d2, "two", "10.0.0.1", 6060, std::string(64, 'u').c_str(),
                                    "pw");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.edit(), c.expected);
    }
    // The accepted edits add up: d1 got its name from one row and its port from the next.
    DeviceRecord info;
    ASSERT_EQ(m->GetDeviceInfo(d1, &info), 1);
    EXPECT_STREQ(info.name, "uno");
    EXPECT_EQ(info.port, 7070);
    ASSERT_EQ(m->GetDeviceInfo(d2, &info), 1);
    // The edit with the 64-byte user was refused, so the old user is still there and not a
    // shortened text.
    EXPECT_STREQ(info.user, "admin");
}

TEST_F(TreeTest, RegionsComeBeforeDevices) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t d1 = Device(a, "d1", "1.0.0.1", 1);
    const uint32_t d2 = Device(a, "d2", "1.0.0.2", 1);
    const uint32_t r1 = m->AddRegion(a, "r1");
    const uint32_t r2 = m->AddRegion(a, "r2");
    // A new region goes behind the last region and ahead of the first device. r1 is placed before
    // d1, then r2 between r1 and d1, and the devices keep their own order.
    EXPECT_EQ(ChildIds(a), (std::vector<uint32_t>{r1, r2, d1, d2}));
    const uint32_t r3 = m->AddRegion(r1, "r3"); // no devices: last
    const uint32_t r4 = m->AddRegion(r1, "r4");
    EXPECT_EQ(ChildIds(r1), (std::vector<uint32_t>{r3, r4}));
}

// Regions, groups and devices share one counter, and whether a refused add costs an id depends on
// the check that stops it. A taken region name or a channel count of 0 uses one up; a taken group
// name or device name does not.
TEST_F(TreeTest, IdsComeFromOneCounterAndAreUsedUpByFailedAdds) {
    const uint32_t a = m->AddRegion(0, "A");        // 1000001
    EXPECT_EQ(m->AddRegion(0, "A"), 0u);            // takes 1000002
    const uint32_t g = m->AddGroup("G");            // 1000003
    EXPECT_EQ(m->AddGroup("G"), 0u);                // no id taken
    EXPECT_EQ(Device(a, "d", "1.1.1.1", 1, 0), 0u); // no channels: 1000004 used up
    EXPECT_EQ(Device(a, "d", "1.1.1.1", 1), 1000005u);
    EXPECT_EQ(Device(a, "d", "1.1.1.2", 1), 0u); // name taken: no id taken
    EXPECT_EQ(a, 1000001u);
    EXPECT_EQ(g, 1000003u);
    // The last refused device took no id, so 1000006 follows directly on 1000005.
    EXPECT_EQ(m->AddRegion(0, "B"), 1000006u);
}

TEST_F(TreeTest, ChannelEntriesAreTakenInIndexOrderAndKeepTheirNames) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t d = Device(a, "four", "1.1.1.1", 1, 4);
    // Sized for 256 channels, the largest count a device may have.
    ChannelRecord chans[256];
    EXPECT_EQ(m->GetDeviceChannels(d, chans), 4);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chans[i].deviceId, d);
        // The channel id is the index in the table shared by all devices, while the channel number
        // counts within one device. They are equal here only because this device starts at entry
        // 0.
        EXPECT_EQ(chans[i].channelId, i);
        EXPECT_EQ(chans[i].channelNumber, i);
        // Default names count from 1, so channel number 0 is "channel 01".
        EXPECT_EQ(std::string(chans[i].name), "channel 0" + std::to_string(i + 1));
    }
    ASSERT_EQ(m->RenameChannel(3, "yard"), 1);
    ASSERT_EQ(m->DeleteDevice(d), 1);
    // The delete freed entries 0 to 3 and this device takes the lowest two again. Entry 3
    // therefore stays free for the checks that follow.
    const uint32_t two = Device(a, "two", "1.1.1.2", 1, 2);
    EXPECT_EQ(m->GetDeviceChannels(two, chans), 2);
    EXPECT_EQ(chans[1].channelId, 1u);
    ChannelRecord c;
    ASSERT_EQ(m->GetChannel(3, &c), 1); // freed, name kept
    EXPECT_TRUE(c.IsFree());
    EXPECT_STREQ(c.name, "yard");
    // Freeing an entry clears its owner but not its channel id. That is why RenameChannel still
    // finds 3, unlike entry 9 below, which has never been given an id.
    EXPECT_EQ(c.channelId, 3u);
    // A free entry can be renamed.
    EXPECT_EQ(m->RenameChannel(3, "gate"), 1);
    EXPECT_EQ(m->RenameChannel(4096, "x"), 0);
    EXPECT_EQ(m->RenameChannel(9, "x"), 0); // never assigned: its channel id is 0
    // Numbers past 9 keep two digits and more.
    const uint32_t big = Device(a, "big", "1.1.1.3", 1, 256);
    // Entries 0 and 1 belong to the device "two", so this one takes entries 2 to 257. Its channel
    // numbers still run from 0 to 255.
    ASSERT_NE(big, 0u);
    EXPECT_EQ(m->GetDeviceChannels(big, chans), 256);
    EXPECT_STREQ(chans[9].name, "channel 10");
    EXPECT_STREQ(chans[255].name, "channel 256");
    EXPECT_EQ(chans[255].channelNumber, 255);
}

TEST_F(TreeTest, AnAddThatDoesNotFitTheTableIsRefusedWhole) {
    const uint32_t a = m->AddRegion(0, "A");
    // Fill the table but 2 entries with 16 devices of 256 channels less 2.
    for (int i = 0; i < 15; ++i)
        ASSERT_NE(Device(a, ("d" + std::to_string(i)).c_str(), "1.1.1.1", 100 + i, 256), 0u);
    // 15 devices of 256 channels take 3840 entries and these 254 make 4094, which leaves 2 of the
    // 4096.
    ASSERT_NE(Device(a, "d15", "1.1.1.1", 200, 254), 0u);
    // Counting the children before and after shows that the refused add leaves no node behind, not
    // just that it returns 0.
    const size_t before = ChildIds(a).size();
    // Four channels with two free entries: no device that owns only part of them.
    EXPECT_EQ(Device(a, "partial", "1.1.1.1", 300, 4), 0u);
    EXPECT_EQ(ChildIds(a).size(), before);
    EXPECT_FALSE(m->DeviceNameExists(a, "partial"));
    // The two free entries still take a two-channel device.
    const uint32_t two = Device(a, "two", "1.1.1.1", 301, 2);
    ASSERT_NE(two, 0u);
    ChannelRecord chans[256];
    EXPECT_EQ(m->GetDeviceChannels(two, chans), 2);
    // The id that the next add will take. If the probe region gets id N, next is N + 1: the failed
    // add uses that up, and "probe2" gets N + 2, which is next + 1.
    const uint32_t next = m->AddRegion(0, "probe") + 1;
    EXPECT_EQ(Device(a, "full", "1.1.1.1", 400, 1), 0u); // table full
    EXPECT_EQ(m->AddRegion(0, "probe2"), next + 1);      // the failed add used an id
    // An id without channels is answered with 1, the same as a device with one channel. The return
    // value alone doesn't tell the two apart.
    EXPECT_EQ(m->GetDeviceChannels(123456, chans), 1);   // owns nothing
}

TEST_F(TreeTest, GroupsAndTheirSlots) {
    const uint32_t a = m->AddRegion(0, "A");
    // Owns channels 0 to 2, so channel 5 in the table below is a free entry.
    const uint32_t d = Device(a, "d", "1.1.1.1", 1, 3);
    const uint32_t g = m->AddGroup("G");
    const uint32_t h = m->AddGroup("H");
    struct Case {
        const char* what;
        std::function<int()> edit;
        int expected;
    };
    // The rows build on each other: after the first two, g holds channel 2 in slot 0 and channel 0
    // in slot 1. Removing or deleting something that isn't there answers 1, while adding to or
    // renaming a missing group answers 0. Unlike ModifyRegion, RenameGroup refuses a group's own
    // current name.
    const Case cases[] = {
        {"add channel 2", [&] { return m->AddChannelToGroup(2, g); }, 1},
        {"add channel 0", [&] { return m->AddChannelToGroup(0, g); }, 1},
        {"add channel 2 again", [&] { return m->AddChannelToGroup(2, g); }, 0},
        {"same channel in another group", [&] { return m->AddChannelToGroup(2, h); }, 1},
        {"to a group that does not exist", [&] { return m->AddChannelToGroup(1, 31337); }, 0},
        {"a free entry", [&] { return m->AddChannelToGroup(5, g); }, 0},
        {"a channel id past the table", [&] { return m->AddChannelToGroup(4096, g); }, 0},
        {"rename to its own name", [&] { return m->RenameGroup(g, "G"); }, 0},
        {"rename to a taken name", [&] { return m->RenameGroup(g, "H"); }, 0},
        {"rename a missing group", [&] { return m->RenameGroup(31337, "Z"); }, 0},
        {"rename", [&] { return m->RenameGroup(g, "Garden"); }, 1},
        {"remove a channel not in the group", [&] { return m->RemoveChannelFromGroup(1, g); }, 1},
        {"remove from a missing group", [&] { return m->RemoveChannelFromGroup(1, 31337); }, 1},
        {"delete a missing group", [&] { return m->DeleteGroup(31337); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.edit(), c.expected);
    }
    ChannelRecord out[4096];
    ASSERT_EQ(m->GetGroupChannels(g, out), 2);
    // Channels come back in slot order, here the order in which they were added, and not sorted by
    // id.
    EXPECT_EQ(out[0].channelId, 2u);
    EXPECT_EQ(out[1].channelId, 0u);
    EXPECT_EQ(m->GetGroupChannels(g, std::span(out, 1)), 1); // the maximum holds
    EXPECT_EQ(m->GetGroupChannels(31337, out), 0);
    EXPECT_EQ(m->GroupNameExists("Garden"), 1);
    EXPECT_EQ(m->GroupNameExists("G"), 0);

    // Removing the first slot leaves a hole that the next add fills.
    ASSERT_EQ(m->RemoveChannelFromGroup(2, g), 1);
    ASSERT_EQ(m->AddChannelToGroup(1, g), 1);
    std::vector<GroupRecord> groups;
    m->GetGroups(&groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].slots[0], 1u);
    // Channel 0 stayed in slot 1: a removal doesn't move the later slots up.
    EXPECT_EQ(groups[0].slots[1], 0u);
    // 4096 marks an empty slot. It is one past the last channel id; 0 can't serve as the mark
    // because it is a real channel.
    EXPECT_EQ(groups[0].slots[2], 4096u);

    // Deleting the device empties every slot of its channels in every group.
    ASSERT_EQ(m->DeleteDevice(d), 1);
    // g held channels 1 and 0 and h held channel 2, all owned by the deleted device, so both
    // groups end up empty but still exist.
    EXPECT_EQ(m->GetGroupChannels(g, out), 0);
    EXPECT_EQ(m->GetGroupChannels(h, out), 0);
    EXPECT_EQ(m->DeleteGroup(h), 1);
    // Emptied first, so the size below holds whether GetGroups appends to the list or replaces it.
    groups.clear();
    m->GetGroups(&groups);
    EXPECT_EQ(groups.size(), 1u);
}

TEST_F(TreeTest, DeletingARegionReleasesEveryDeviceBelowIt) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t inner = m->AddRegion(a, "inner");
    const uint32_t d1 = Device(a, "d1", "1.1.1.1", 1, 2);
    const uint32_t d2 = Device(inner, "d2", "1.1.1.2", 1, 2);
    const uint32_t g = m->AddGroup("G");
    // d1 took channels 0 and 1 and d2 took 2 and 3. Channel 3 thus belongs to the device in the
    // nested region, and the group check below fails if the delete stops at the first level.
    ASSERT_EQ(m->AddChannelToGroup(3, g), 1);
    EXPECT_EQ(m->DeleteNode(0), 0); // the root is not deleted
    EXPECT_EQ(m->DeleteNode(999), 0);
    ASSERT_EQ(m->DeleteNode(a), 1);
    // GetNodeType answers 2 for an id that names no node.
    EXPECT_EQ(m->GetNodeType(a), 2u);
    EXPECT_EQ(m->GetNodeType(d2), 2u);
    ChannelRecord out[8];
    EXPECT_EQ(m->GetGroupChannels(g, out), 0);
    // The four entries are those of d1 and d2; both devices must give them back.
    for (uint32_t i = 0; i < 4; ++i) {
        ChannelRecord c;
        ASSERT_EQ(m->GetChannel(i, &c), 1);
        EXPECT_TRUE(c.IsFree()) << i;
    }
    // The pair of address and port is free again for another device.
    EXPECT_EQ(m->DeviceAddressExists("1.1.1.1", 1), 0);
    (void)d1;
}

TEST_F(TreeTest, QueriesByAddressAndName) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t b = m->AddRegion(a, "B");
    const uint32_t d = Device(b, "cam", "host.example", 80);
    EXPECT_EQ(m->FindDeviceByAddress("host.example", 80), d);
    // Address and port must both match; the right address with another port finds nothing.
    EXPECT_EQ(m->FindDeviceByAddress("host.example", 81), 0u);
    EXPECT_EQ(m->DeviceAddressExists("host.example", 80), 1);
    EXPECT_EQ(m->RegionNameExists(a, "B"), 1);
    // The name checks look only at the direct children of the given parent. "B" lies below "A", so
    // it isn't found from the top level, just as "cam" in "B" isn't found from "A".
    EXPECT_EQ(m->RegionNameExists(0, "B"), 0);
    // A parent that doesn't exist gives 0, the same answer as a free name.
    EXPECT_EQ(m->RegionNameExists(4242, "B"), 0);
    EXPECT_EQ(m->DeviceNameExists(b, "cam"), 1);
    EXPECT_EQ(m->DeviceNameExists(a, "cam"), 0);
    EXPECT_EQ(m->RegionNameExists(b, "cam"), 0); // a device, not a region
    EXPECT_EQ(m->GetNodeType(0), 2u);
    m->SetConfigDeviceId(d);
    EXPECT_EQ(m->GetConfigDeviceId(), d);
}

TEST_F(TreeTest, WithoutATreeTheTreeOperationsFail) {
    const uint32_t a = m->AddRegion(0, "A");
    const uint32_t d = Device(a, "d", "1.1.1.1", 1, 2);
    m->AddGroup("G");
    // Drops the tree from memory; the manager itself stays usable and can load again.
    m->UnloadTree();
    EXPECT_FALSE(m->IsLoaded());
    EXPECT_EQ(m->GetNodeType(a), 2u);
    EXPECT_EQ(m->AddRegion(0, "B"), 0u);
    EXPECT_EQ(m->AddGroup("H"), 0u);
    std::vector<TreeNodeEntry> nodes;
    EXPECT_EQ(m->GetAllNodes(&nodes), 0);
    std::vector<GroupRecord> groups;
    // Without a tree this still answers 1 and gives an empty list, while GetAllNodes answers 0.
    // The result of GetGroups is therefore no test for a loaded tree.
    EXPECT_EQ(m->GetGroups(&groups), 1);
    EXPECT_TRUE(groups.empty());
    // The table keeps what it last held.
    ChannelRecord c;
    ASSERT_EQ(m->GetChannel(1, &c), 1);
    // The entry still names a device that GetNodeType no longer finds, so an owner in the channel
    // table doesn't prove that the node exists.
    EXPECT_EQ(c.deviceId, d);
    // A save without a tree writes nothing.
    EXPECT_EQ(m->RenameChannel(1, "x"), 1);
    EXPECT_EQ(m->LastSaveResult(), DeviceTreeResult::NoTree);
    // Loading again gives the saved tree.
    ASSERT_EQ(m->LoadTree(), 1);
    // The save without a tree left the stored file alone, so the device is back under its old id.
    EXPECT_EQ(m->GetNodeType(d), 1u);
}

// Four threads try the same 20 devices, 80 adds in all. The duplicate check and the insert must
// happen under one lock; otherwise two threads could both pass the check and add the same device
// twice.
TEST_F(TreeTest, ConcurrentAddsOfTheSameDeviceLetOnlyOneThrough) {
    const uint32_t a = m->AddRegion(0, "A");
    std::atomic<int> added{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                const std::string name = "d" + std::to_string(i);
                // Name and address depend only on i, not on the thread, so the threads compete for
                // each device.
                if (m->AddDevice(a, name.c_str(), ("10.0.0." + std::to_string(i)).c_str(), 1, "u",
                                 "p", 1, 0))
                    ++added;
            }
            (void)t;
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(added.load(), 20);
    std::vector<TreeNodeEntry> nodes;
    m->GetAllNodes(&nodes);
    // The 20 devices and their region.
    EXPECT_EQ(nodes.size(), 21u);
}

// --- Sessions --------------------------------------------------------------------

class RecordingCloser : public DeviceSessionCloser {
public:
    // Copies the login id out of the session, because the reference need not stay valid after the
    // call.
    void Logout(const DeviceSession& session) override { logouts.push_back(session.loginId); }
    void DestroyDeviceHandle(uint32_t handle) override { destroyed.push_back(handle); }
    // Ids are kept in the order of the calls, which lets the tests look at the last one or compare
    // whole sequences.
    std::vector<uint32_t> logouts;
    std::vector<uint32_t> destroyed;
};

// Extends TreeTest with one device that is logged in with handle 11 and login id 101. The manager
// reports the end of a session to closer, so no SDK call is needed to see what was dropped.
class SessionTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Set before the first login, so no session can end unrecorded.
        m->SetSessionCloser(&closer);
        area = m->AddRegion(0, "A");
        dev = Device(area, "dvr", "10.0.0.1", 5050, 2);
        LogIn(dev, 11, 101);
    }
    // closer belongs to this class and m to its base, so closer is destroyed first. Taking it out
    // of the manager here keeps the manager's destructor from calling an object that is gone.
    void TearDown() override { m->SetSessionCloser(nullptr); }
    // Puts the handle on the node, then attaches a session with the same handle. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void LogIn(uint32_t id, uint32_t handle, uint32_t login) {
        ASSERT_EQ(m->SetNodeDeviceHandle(id, handle), 1);
        auto s = std::make_unique<DeviceSession>();
        s->deviceHandle = handle;
        s->loginId = login;
        ASSERT_EQ(m->AttachSession(id, &s), 1);
        // On success the manager takes ownership of the session and leaves the caller's pointer
        // null.
        EXPECT_EQ(s, nullptr);
    }

    RecordingCloser closer;
    uint32_t area = 0, dev = 0;
};

TEST_F(SessionTest, ModifyDropsTheSessionOnlyWhenLoginSettingsChange) {
    struct Case {
        const char* what;
        const char* name;
        const char* address;
        uint16_t port;
        const char* user;
        const char* password;
        bool dropped;
    };
    // Each row keeps the settings of the row before and changes one of them, so a dropped session
    // can come only from that change. A new row must repeat all the values of the last one.
    const Case cases[] = {
        {"name only", "renamed", "10.0.0.1", 5050, "admin", "pw", false},
        {"port", "renamed", "10.0.0.1", 5051, "admin", "pw", true},
        {"address", "renamed", "10.0.0.2", 5051, "admin", "pw", true},
        {"user", "renamed", "10.0.0.2", 5051, "root", "pw", true},
        {"password", "renamed", "10.0.0.2", 5051, "root", "new", true},
    };
    uint32_t login = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closer.logouts.clear();
        ASSERT_EQ(m->ModifyDevice(dev, c.name, c.address, c.port, c.user, c.password), 1);
        EXPECT_EQ(!m->HasSession(dev), c.dropped);
        if (c.dropped) {
            EXPECT_EQ(closer.logouts, std::vector<uint32_t>{login});
            // The next row needs a session to lose. The new login id makes the logouts distinct:
            // the port row ends 101, the address row 102, the user row 103 and the password row
            // 104.
            LogIn(dev, 11, ++login);
        } else {
            EXPECT_TRUE(closer.logouts.empty());
        }
    }
    // The node keeps its device handle for the next login.
    EXPECT_TRUE(closer.destroyed.empty());
}

TEST_F(SessionTest, DeleteLogsOutAndDestroysTheHandle) {
    const uint32_t other = Device(area, "cam", "10.0.0.9", 80, 1);
    ASSERT_EQ(m->SetNodeDeviceHandle(other, 22), 1); // a handle but no login yet
    ASSERT_EQ(m->DeleteDevice(dev), 1);
    EXPECT_EQ(closer.logouts, std::vector<uint32_t>{101});
    EXPECT_EQ(closer.destroyed, std::vector<uint32_t>{11});
    ASSERT_EQ(m->DeleteNode(area), 1);
    // The region now holds only the camera, which has no login. Its delete adds no logout, but its
    // handle 22 is still destroyed.
    EXPECT_EQ(closer.logouts, std::vector<uint32_t>{101});
    EXPECT_EQ(closer.destroyed, (std::vector<uint32_t>{11, 22}));
}

TEST_F(SessionTest, UnloadAndReloadDropEverySession) {
    const uint32_t other = Device(area, "cam", "10.0.0.9", 80, 1);
    LogIn(other, 22, 202);
    m->UnloadTree();
    // Sorted because the order in which an unload visits the devices is not what this test is
    // about.
    std::sort(closer.logouts.begin(), closer.logouts.end());
    std::sort(closer.destroyed.begin(), closer.destroyed.end());
    EXPECT_EQ(closer.logouts, (std::vector<uint32_t>{101, 202}));
    EXPECT_EQ(closer.destroyed, (std::vector<uint32_t>{11, 22}));

    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_FALSE(m->HasSession(dev)); // sessions are never stored
    // The id from before the unload is still good, since the stored tree keeps the node ids.
    LogIn(dev, 33, 303);
    ASSERT_EQ(m->LoadTree(), 1); // a load over a loaded tree drops its sessions too
    // The last entries are compared because both lists already hold those of the first unload.
    EXPECT_EQ(closer.logouts.back(), 303u);
    EXPECT_EQ(closer.destroyed.back(), 33u);
}

TEST_F(SessionTest, AttachToAVanishedNodeHandsTheSessionBack) {
    ASSERT_EQ(m->DeleteDevice(dev), 1);
    auto s = std::make_unique<DeviceSession>();
    s->loginId = 999;
    // On failure the caller keeps the session and can still log it out. If the manager took it
    // anyway, a login that finishes after its device was deleted could be lost without a logout.
    EXPECT_EQ(m->AttachSession(dev, &s), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->loginId, 999u);
    // Uses the same session again, which works only because the refused call above left it in s.
    EXPECT_EQ(m->AttachSession(area, &s), 0); // a region
}

TEST_F(SessionTest, CloneOfADeviceHasNoSession) {
    // The device record handed to dialogs carries no session state, and a
    // region id passes no session check.
    EXPECT_TRUE(m->HasSession(dev));
    EXPECT_FALSE(m->HasSession(area));
    DeviceRecord info;
    ASSERT_EQ(m->GetDeviceInfo(dev, &info), 1);
    // The record does carry the login settings, with the password as it was given to AddDevice.
    EXPECT_STREQ(info.password, "pw");
}

// --- Time records -------------------------------------------------------------------

TEST(TimeRecord, ZeroAndRoundTrips) {
    _zr_time_ t{};
    // A marker value that shows whether the conversion touches this field.
    t.unused = 0xAB;
    CDeviceTreeManager::SecondsToTimeRecord(0, &t);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.hour, 0);
    // The fields follow struct tm: days count from 1, months from 0 and years from 1900. Second 0
    // is 1970-01-01, so day 1, month 0, year 70.
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.month, 0);
    EXPECT_EQ(t.year, 70);
    EXPECT_EQ(t.unused, 0xAB); // not written
    EXPECT_EQ(CDeviceTreeManager::TimeRecordToSeconds(t), 0u);

    struct Case {
        uint32_t seconds;
        int year, month, day, hour, minute, second;
    };
    // The expected month is one less than in the date beside it: 2000-02-29 is year 100, month 1,
    // day 29. The values are UTC, so a conversion through local time would fail in zones with an
    // offset.
    const Case cases[] = {
        {951782400u, 100, 1, 29, 0, 0, 0},      // 2000-02-29
        {1711846800u, 124, 2, 31, 1, 0, 0},     // 2024-03-31 01:00, a DST change day in Europe
        {1293753599u, 110, 11, 30, 23, 59, 59}, // 2010-12-30 23:59:59
        {4294967295u, 206, 1, 7, 6, 28, 15},    // the last u32 second, 2106-02-07
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        _zr_time_ r{};
        CDeviceTreeManager::SecondsToTimeRecord(c.seconds, &r);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.day, c.day);
        EXPECT_EQ(r.hour, c.hour);
        EXPECT_EQ(r.minute, c.minute);
        EXPECT_EQ(r.second, c.second);
        // Converting back must give the same count, including the largest 32-bit value, which is a
        // real time here and not an error mark.
        EXPECT_EQ(CDeviceTreeManager::TimeRecordToSeconds(r), c.seconds);
    }
    // The step leaves 29 when divided by 60, so the second changes from one sample to the next.
    // The limit also ends the loop: the last s is 3999999560, and adding one more step stays below
    // 2^32, so s can't wrap round to 0.
    for (uint32_t s = 0; s < 4000000000u; s += 99999989u) {
        _zr_time_ r{};
        CDeviceTreeManager::SecondsToTimeRecord(s, &r);
        EXPECT_EQ(CDeviceTreeManager::TimeRecordToSeconds(r), s);
    }
}

TEST(TimeRecord, OutsideTheCountIsClamped) {
    // Year 60 lies ten years before the count starts. The result stops at 0 and doesn't wrap to a
    // large unsigned number.
    _zr_time_ before{0, 0, 0, 0, 1, 0, 60}; // 1960
    EXPECT_EQ(CDeviceTreeManager::TimeRecordToSeconds(before), 0u);
    // Year 300 is past 2106-02-07 06:28:15, the last second that 32 bits can hold, so the result
    // stops at the maximum. A clamped count no longer converts back to the record it came from.
    _zr_time_ after{0, 0, 0, 0, 1, 0, 300}; // 2200
    EXPECT_EQ(CDeviceTreeManager::TimeRecordToSeconds(after), 0xFFFFFFFFu);
}

} // namespace
