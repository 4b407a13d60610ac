// config/rgn_dev.bin as the manager writes and reads it: byte layout against
// images built here from the layout, creation of a missing file, and damaged
// files refused with the tree in memory kept.
#include "TreeFileBuilder.h"
#include "common/TempDir.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "os/AtomicFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using tree_file_test::Builder;

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    platform::os::ReadWholeFile(path, &bytes);
    return bytes;
}

// An ASSERT leaves only the function it stands in, so a failed write marks the test as failed but
// the caller carries on.
void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform::os::WriteFileAtomic(path, bytes));
}

// Builds the expected path itself instead of asking the manager, so a manager that used another
// place by default would be noticed.
class DeviceTreeFileTest : public ::testing::Test {
protected:
    std::filesystem::path FilePath() const { return m_home.path() / "config" / "rgn_dev.bin"; }
    // Without a path argument the manager falls back to the program folder, which m_home provides
    // for the length of the test.
    std::unique_ptr<CDeviceTreeManager> NewManager() const {
        return std::make_unique<CDeviceTreeManager>();
    }

    // Being a base-class member, this outlives the members of derived fixtures, so a manager held
    // there is destroyed while the folder scope still exists.
    testing_support::ProgramFolderScope m_home;
};

TEST_F(DeviceTreeFileTest, MissingFileIsCreatedEmptyAndTheLoadSucceeds) {
    ASSERT_FALSE(std::filesystem::exists(m_home.path() / "config"));
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::Created);
    EXPECT_TRUE(m->IsLoaded());

    Builder expected;
    expected.Header(4096, 0, 0, 0);
    expected.FreeChannels(4096);
    // 4096 channel records of 76 bytes are 311296 bytes, after a header of 28. Checking the size
    // of the built image first keeps a mistake in the builder apart from one in the manager.
    ASSERT_EQ(expected.Bytes().size(), 28u + 311296u);
    EXPECT_EQ(ReadAll(FilePath()), expected.Bytes());

    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Ids of a tree made from a new file start at 1000001.
    EXPECT_EQ(m->AddRegion(0, "area"), 1000001u);
}

TEST_F(DeviceTreeFileTest, StartUpRemovesAStaleTemporaryOfTheTreeAndKeepsAFreshOne) {
    auto first = NewManager();
    ASSERT_EQ(first->LoadTree(), 1);
    const auto folder = FilePath().parent_path();
    std::ofstream(folder / ".rgn_dev.bin.Kil1ed") << "copy with passwords";
    // Age decides, not the name: this file is set back five minutes and has to go, while the one
    // written next is seconds old and may belong to a writer still at work.
    std::filesystem::last_write_time(folder / ".rgn_dev.bin.Kil1ed",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(5));
    std::ofstream(folder / ".rgn_dev.bin.Writer") << "another writer at work";
    auto next = NewManager();
    ASSERT_EQ(next->LoadTree(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / ".rgn_dev.bin.Kil1ed"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".rgn_dev.bin.Writer"));
}

TEST_F(DeviceTreeFileTest, ARemovedFileIsCreatedAgainAndFreesEveryEntry) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    const uint32_t area = m->AddRegion(0, "a");
    // Takes channel entries 0 to 2, the ones checked after the reload.
    const uint32_t dev = m->AddDevice(area, "d", "1.1.1.1", 1, "u", "p", 3, 0);
    ASSERT_NE(dev, 0u);
    m->UnloadTree();
    std::filesystem::remove(FilePath());
    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::Created);
    // 2 is the answer for an id that is not in the tree, so the device is gone.
    EXPECT_EQ(m->GetNodeType(dev), 2u);
    for (uint32_t i = 0; i < 3; ++i) {
        ChannelRecord c;
        // The entry can still be read after the reload; it just belongs to no device.
        ASSERT_EQ(m->GetChannel(i, &c), 1);
        EXPECT_TRUE(c.IsFree()) << i;
    }
    // Numbering starts over as well: the same manager gives out 1000001 a second time, since the
    // newly created file holds no ids.
    EXPECT_EQ(m->AddRegion(0, "b"), 1000001u);
}

TEST_F(DeviceTreeFileTest, SavingAnEmptyTreeWritesHeaderAndFreeTable) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    // Any edit saves; an area added and deleted again leaves the tree empty.
    const uint32_t id = m->AddRegion(0, "temp");
    ASSERT_NE(id, 0u);
    // The deletion has to save too; otherwise the file would still hold the area and differ from
    // the empty image.
    ASSERT_EQ(m->DeleteNode(id), 1);
    Builder expected;
    expected.Header(4096, 0, 0, 0);
    expected.FreeChannels(4096);
    EXPECT_EQ(ReadAll(FilePath()), expected.Bytes());
}

TEST_F(DeviceTreeFileTest, WrittenFileMatchesTheLayout) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    const uint32_t top = m->AddRegion(0, "Top"); // 1000001
    // Channel entries are handed out in the order devices are added: this one gets 0 and 1, and
    // the camera added later gets 2.
    const uint32_t dvr =
        m->AddDevice(top, "DVR", "10.1.2.3", 5050, "admin", "pw1", 2, 0); // 1000002
    const uint32_t nested = m->AddRegion(top, "Nested"); // 1000003, placed before the device
    const uint32_t cam = m->AddDevice(nested, "Cam", "cam.example", 80, "u", "p", 1, 1); // 1000004
    const uint32_t other = m->AddRegion(0, "Other");                                     // 1000005
    const uint32_t group = m->AddGroup("G");                                             // 1000006
    ASSERT_EQ(m->RenameChannel(1, "door"), 1);
    // Entry 2 is added before entry 0 so that the saved slots {2, 0} show that a group keeps the
    // order of adding instead of sorting.
    ASSERT_EQ(m->AddChannelToGroup(2, group), 1);
    ASSERT_EQ(m->AddChannelToGroup(0, group), 1);
    ASSERT_EQ(top, 1000001u);
    ASSERT_EQ(dvr, 1000002u);
    ASSERT_EQ(nested, 1000003u);
    ASSERT_EQ(cam, 1000004u);
    ASSERT_EQ(other, 1000005u);
    ASSERT_EQ(group, 1000006u);

    Builder expected;
    expected.Header(4096, 3, 2, 1);
    expected.Channel(dvr, 0, 0, "channel 01");
    expected.Channel(dvr, 1, 1, "door");
    // The second argument is the entry in the whole table, the third the channel number within its
    // device. Entry 2 is therefore channel 0 of the camera and has the default name "channel 01"
    // again.
    expected.Channel(cam, 2, 0, "channel 01");
    expected.FreeChannels(4093);
    // Tree order: Top, Nested (before Top's device), Other; then the devices.
    expected.Region(top, 0, "Top");
    expected.Region(nested, top, "Nested");
    expected.Region(other, 0, "Other");
    // The camera comes first although its id is larger: devices are written in tree order, and
    // Nested stands before the DVR below Top.
    expected.Device(cam, nested, 80, 1, "cam.example", "u", "p", "Cam", 1);
    expected.Device(dvr, top, 5050, 2, "10.1.2.3", "admin", "pw1", "DVR", 0);
    expected.Group(group, {2, 0}, "G");
    EXPECT_EQ(ReadAll(FilePath()), expected.Bytes());

    // Read back by a second manager: the same tree, ids go on after the largest.
    auto again = NewManager();
    ASSERT_EQ(again->LoadTree(), 1);
    std::vector<TreeNodeEntry> nodes;
    ASSERT_EQ(again->GetAllNodes(&nodes), 1);
    ASSERT_EQ(nodes.size(), 5u);
    // The walk mixes areas and devices, unlike the file, which lists every region before the first
    // device. Getting this order back shows that the links were rebuilt from the parent ids.
    const uint32_t order[] = {top, nested, cam, dvr, other};
    const uint32_t parents[] = {0, top, nested, top, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(nodes[i].nodeId, order[i]) << i;
        EXPECT_EQ(nodes[i].parentId, parents[i]) << i;
    }
    DeviceRecord info;
    ASSERT_EQ(again->GetDeviceInfo(cam, &info), 1);
    EXPECT_STREQ(info.address, "cam.example");
    EXPECT_STREQ(info.password, "p");
    EXPECT_EQ(info.deviceKind, 1u);
    // The group has the largest id, 1000006, so groups count as well when the next id is chosen.
    EXPECT_EQ(again->AddRegion(0, "Next"), 1000007u);
}

TEST_F(DeviceTreeFileTest, ReadsAFileBuiltFromTheLayout) {
    Builder b;
    b.Header(4096, 2, 1, 1, "DHDR", /*version*/ 7, /*constant*/ 99); // not looked at
    b.Channel(500, 0, 0, "a");
    b.Channel(500, 1, 1, "b");
    b.FreeChannels(4094);
    b.Region(300, 0, "r1");
    b.Region(301, 300, "r2");
    b.Device(500, 301, 37777, 2, "127.0.0.1", "admin", "", "d", 2);
    // 4096 marks an empty slot, one past the last entry 4095. Here it sits between two used slots
    // to show that a gap does not end the list.
    b.Group(200, {1, 4096, 0}, "g");
    WriteAll(FilePath(), b.Bytes());

    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::Ok);
    EXPECT_EQ(m->GetNodeType(300), 0u);
    EXPECT_EQ(m->GetNodeType(500), 1u);
    DeviceRecord info;
    ASSERT_EQ(m->GetDeviceInfo(500, &info), 1);
    EXPECT_EQ(info.parentId, 301u);
    EXPECT_EQ(info.port, 37777);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.deviceKind, 2u);
    ChannelRecord out[8];
    // The gap is left out and the slot order kept: entry 1 ("b") comes first, then entry 0 ("a").
    EXPECT_EQ(m->GetGroupChannels(200, out), 2);
    EXPECT_STREQ(out[0].name, "b");
    EXPECT_STREQ(out[1].name, "a");
    // Largest id 500, below 100000: new ids start at 100001.
    EXPECT_EQ(m->AddRegion(0, "n"), 100001u);
}

TEST_F(DeviceTreeFileTest, LargestStoredIdDecidesTheNextId) {
    Builder b;
    b.Header(4096, 1, 0, 1);
    b.FreeChannels(4096);
    b.Region(150000, 0, "r");
    // The group holds the larger id on purpose: counting on from the region alone would give
    // 150001 instead of 170001.
    b.Group(170000, {}, "g");
    WriteAll(FilePath(), b.Bytes());
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_EQ(m->AddGroup("h"), 170001u);
}

TEST_F(DeviceTreeFileTest, FewerChannelRecordsLeaveTheOtherEntriesAsTheyWere) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    const uint32_t area = m->AddRegion(0, "a");
    // Four channels take entries 0 to 3. The same manager then loads a file with two records, so
    // entries 2 and 3 have only their earlier content to show.
    ASSERT_NE(m->AddDevice(area, "d", "1.1.1.1", 1, "u", "p", 4, 0), 0u);
    m->UnloadTree();

    Builder b;
    b.Header(2, 0, 0, 0);
    b.Channel(0, 0, 0, "zero");
    b.Channel(0, 1, 1, "one");
    WriteAll(FilePath(), b.Bytes());
    ASSERT_EQ(m->LoadTree(), 1);
    ChannelRecord c;
    ASSERT_EQ(m->GetChannel(1, &c), 1);
    EXPECT_STREQ(c.name, "one");
    // The record names device 0, so the entry counts as free even though it has a name.
    EXPECT_TRUE(c.IsFree());
    ASSERT_EQ(m->GetChannel(3, &c), 1); // entry 3 was not in the file: kept
    EXPECT_STREQ(c.name, "channel 04");
    EXPECT_FALSE(c.IsFree());
}

// A loaded tree with one area, one device with two channels and one group.
class DamagedFileTest : public DeviceTreeFileTest {
protected:
    // The manager saves after each edit, so the bytes read at the end already include the group's
    // channel. If an ASSERT fails here, googletest does not run the test body.
    void SetUp() override {
        m = NewManager();
        ASSERT_EQ(m->LoadTree(), 1);
        area = m->AddRegion(0, "area");
        device = m->AddDevice(area, "dvr", "10.0.0.1", 5050, "admin", "pw", 2, 0);
        group = m->AddGroup("group");
        ASSERT_EQ(m->AddChannelToGroup(1, group), 1);
        good = ReadAll(FilePath());
    }
    // Looks at the tree, the groups and the channel table separately, because a refused file that
    // was applied in part could have changed just one of them.
    void ExpectOldTreeKept() {
        EXPECT_TRUE(m->IsLoaded());
        EXPECT_EQ(m->GetNodeType(area), 0u);
        EXPECT_EQ(m->GetNodeType(device), 1u);
        std::vector<GroupRecord> groups;
        m->GetGroups(&groups);
        ASSERT_EQ(groups.size(), 1u);
        // Channel 1 is the only one added to the group, so it sits in the first slot.
        EXPECT_EQ(groups[0].slots[0], 1u);
        ChannelRecord c;
        ASSERT_EQ(m->GetChannel(1, &c), 1);
        EXPECT_EQ(c.deviceId, device);
        EXPECT_STREQ(c.name, "channel 02");
    }

    std::unique_ptr<CDeviceTreeManager> m;
    uint32_t area = 0, device = 0, group = 0;
    std::vector<uint8_t> good;
};

// One damaged file with two expected reasons: a plain load and an import check in a different
// order, so the same bytes can be refused for different causes.
struct DamageCase {
    const char* name;
    DeviceTreeResult expected;
    DeviceTreeResult importExpected; ///< the stricter import's reason
    // A plain function pointer is enough because the lambdas in the table capture nothing; the
    // bytes are built only when a case runs.
    std::vector<uint8_t> (*make)();
};

// Builds region 5, device 9 and group 11 around the values that a case wants to damage. With
// "DHDR", region parent 0, device parent 5 and slot 4096 the file is well formed, so changing one
// argument tests one check.
std::vector<uint8_t> WithRecords(const char* magic, uint32_t regionParent, uint32_t deviceParent,
                                 uint32_t slot) {
    Builder b;
    b.Header(4096, 1, 1, 1, magic);
    b.Channel(9, 0, 0, "x"); // would overwrite entry 0 if taken
    // Together with the record above this makes the full 4096 that an import insists on, so the
    // cases built here are not refused for their channel count.
    b.FreeChannels(4095);
    b.Region(5, regionParent, "r");
    b.Device(9, deviceParent, 1, 1, "2.2.2.2", "u", "p", "d", 0);
    b.Group(11, {0, slot}, "g");
    return b.Bytes();
}

// The import's reason differs where one of its earlier checks strikes first: wrong lengths give
// BadLength, and files built with a channel count other than 4096 give BadChannelTable before
// parents or other counts matter.
const DamageCase kDamageCases[] = {
    {"empty", DeviceTreeResult::Truncated, DeviceTreeResult::Truncated,
     [] { return std::vector<uint8_t>(); }},
    {"short header", DeviceTreeResult::Truncated, DeviceTreeResult::Truncated,
     [] { return std::vector<uint8_t>{'D', 'H', 'D', 'R', 1, 0}; }},
    {"wrong magic", DeviceTreeResult::BadMagic, DeviceTreeResult::BadMagic,
     [] { return WithRecords("DHDX", 0, 5, 4096); }},
    {"lower-case magic", DeviceTreeResult::BadMagic, DeviceTreeResult::BadMagic,
     [] { return WithRecords("dhdr", 0, 5, 4096); }},
    {"cut in the channel table", DeviceTreeResult::Truncated, DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         // Keeps 100 whole channel records and 5 bytes of the next one.
         v.resize(28 + 100 * 76 + 5);
         return v;
     }},
    {"cut in a region", DeviceTreeResult::Truncated, DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         // A region record has 72 bytes, so this one lacks its last two.
         v.resize(28 + 4096 * 76 + 70);
         return v;
     }},
    {"cut in a device", DeviceTreeResult::Truncated, DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         // Past the whole region of 72 bytes, 271 bytes of the device are left, which is not a
         // complete record.
         v.resize(28 + 4096 * 76 + 72 + 271);
         return v;
     }},
    {"cut in a group", DeviceTreeResult::Truncated, DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         v.pop_back();
         return v;
     }},
    {"region with unknown parent", DeviceTreeResult::UnknownParent, DeviceTreeResult::UnknownParent,
     [] { return WithRecords("DHDR", 77, 5, 4096); }},
    {"device with unknown parent", DeviceTreeResult::UnknownParent, DeviceTreeResult::UnknownParent,
     [] { return WithRecords("DHDR", 0, 6, 4096); }},
    {"region whose parent comes later", DeviceTreeResult::UnknownParent,
     DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         b.Header(0, 2, 0, 0);
         // Region 6 does exist, but only in the next record. Parents are looked up among the
         // records already read, so a file must list a parent before its children.
         b.Region(5, 6, "child first");
         b.Region(6, 0, "parent");
         return b.Bytes();
     }},
    {"device below a device", DeviceTreeResult::UnknownParent, DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         b.Header(0, 1, 2, 0);
         b.Region(5, 0, "r");
         b.Device(9, 5, 1, 1, "2.2.2.2", "u", "p", "d", 0);
         // Id 9 is known by now but belongs to a device, and a device cannot be a parent; the
         // result is the same as for an id that is not there at all.
         b.Device(10, 9, 1, 1, "2.2.2.3", "u", "p", "e", 0);
         return b.Bytes();
     }},
    {"group slot past 4096", DeviceTreeResult::BadGroupSlot, DeviceTreeResult::BadGroupSlot,
     [] { return WithRecords("DHDR", 0, 5, 4097); }},
    {"group slot far past 4096", DeviceTreeResult::BadGroupSlot, DeviceTreeResult::BadGroupSlot,
     [] { return WithRecords("DHDR", 0, 5, 0xFFFFFFFF); }},
    {"huge region count", DeviceTreeResult::Truncated, DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         // The count promises about 309 GB of 72-byte records, but one follows. The load has to
         // notice this from the length of the file.
         b.Header(0, 0xFFFFFFFF, 0, 0);
         b.Region(5, 0, "r");
         return b.Bytes();
     }},
    {"huge channel count", DeviceTreeResult::Truncated, DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         // A load skips records beyond the 4096 entries of its table, but the skipped ones must be
         // present in the file too; ten records do not cover this count.
         b.Header(0xFFFFFFFF, 0, 0, 0);
         b.FreeChannels(10);
         return b.Bytes();
     }},
};

// One manager goes through all cases, so each check of the old tree also covers what the refusals
// before it may have left behind.
TEST_F(DamagedFileTest, RefusedWithTheOldTreeKept) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bad = c.make();
        WriteAll(FilePath(), bad);
        EXPECT_EQ(m->LoadTree(), 0);
        EXPECT_EQ(m->LastLoadResult(), c.expected);
        ExpectOldTreeKept();
        EXPECT_EQ(ReadAll(FilePath()), bad); // the file on disk is left as it is
        // A new manager with no tree stays without one.
        auto fresh = NewManager();
        EXPECT_EQ(fresh->LoadTree(), 0);
        EXPECT_FALSE(fresh->IsLoaded());
        // 5 is the region's id in the damaged files; 2 shows that it did not get into the new
        // manager.
        EXPECT_EQ(fresh->GetNodeType(5), 2u);
    }
    // The good file loads again, replacing the tree.
    WriteAll(FilePath(), good);
    EXPECT_EQ(m->LoadTree(), 1);
    ExpectOldTreeKept();
}

TEST_F(DamagedFileTest, WellFormedVariantsOfTheDamageCasesLoad) {
    // The same records with their parents and slot in order load: the
    // refusals above come from the damage alone.
    WriteAll(FilePath(), WithRecords("DHDR", 0, 5, 4096));
    ASSERT_EQ(m->LoadTree(), 1);
    EXPECT_EQ(m->GetNodeType(9), 1u);
    EXPECT_EQ(m->GetNodeType(area), 2u); // the old tree was replaced
    // 4095 is the last real entry and 4096 the empty mark; both load, which puts the limit exactly
    // below the refused 4097.
    WriteAll(FilePath(), WithRecords("DHDR", 0, 5, 4095));
    EXPECT_EQ(m->LoadTree(), 1);
}

TEST_F(DeviceTreeFileTest, FolderThatCannotBeMadeIsAResultNotAnExit) {
    // A plain file where the config folder should be.
    std::ofstream(m_home.path() / "config") << "not a folder";
    auto m = NewManager();
    // The tree file is missing, so the load tries to create it and fails at the folder, before
    // there is a file to write.
    EXPECT_EQ(m->LoadTree(), 0);
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::FolderFailed);
    EXPECT_FALSE(m->IsLoaded());
    EXPECT_EQ(m->CreateDeviceTreeFile(), 0);
    // Without a loaded tree an edit is refused, and 0 stands for "no id".
    EXPECT_EQ(m->AddRegion(0, "a"), 0u);
}

TEST_F(DeviceTreeFileTest, FailedSaveKeepsTheOldFileWhole) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    const uint32_t area = m->AddRegion(0, "a");
    ASSERT_EQ(m->LastSaveResult(), DeviceTreeResult::Ok);
    const std::vector<uint8_t> before = ReadAll(FilePath());
    // The config folder is replaced by a file: the temporary file cannot be made.
    std::filesystem::rename(m_home.path() / "config", m_home.path() / "config.old");
    // The old file moved away with its folder and can still be compared, while a plain file now
    // blocks the path for the next save.
    std::ofstream(m_home.path() / "config") << "x";
    EXPECT_NE(m->AddRegion(area, "b"), 0u); // the edit stays in memory
    // The returned id says only that the edit was made; whether it reached the disk has to be
    // asked here.
    EXPECT_EQ(m->LastSaveResult(), DeviceTreeResult::WriteFailed);
    EXPECT_EQ(ReadAll(m_home.path() / "config.old" / "rgn_dev.bin"), before);
    // No temporary file is left behind.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_home.path() / "config.old"))
        ++files, (void)e;
    // The one entry is rgn_dev.bin itself.
    EXPECT_EQ(files, 1u);
}

TEST_F(DeviceTreeFileTest, SavedFileHasMode0600AfterEveryEdit) {
    auto m = NewManager();
    ASSERT_EQ(m->LoadTree(), 1);
    ::chmod(FilePath().c_str(), 0644);
    // The mode was widened to 0644 just before, so finding 0600 afterwards means that saving sets
    // it and does not merely keep what the file had.
    const uint32_t area = m->AddRegion(0, "a");
    ASSERT_NE(m->AddDevice(area, "d", "1.2.3.4", 1, "admin", "secret", 1, 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DeviceTreeFileTest, ExplicitFilePath) {
    testing_support::TempDir dir;
    // The folder "sub" does not exist yet, so the load has to make it along with the file.
    const auto path = dir.path() / "sub" / "tree.bin";
    CDeviceTreeManager m(path);
    ASSERT_EQ(m.LoadTree(), 1);
    EXPECT_EQ(m.FilePath(), path);
    EXPECT_EQ(ReadAll(path).size(), 28u + 311296u);
    // With a path of its own the manager must leave the default place alone.
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

// --- Device list export and import ---------------------------------------------

std::filesystem::path ImportPath(const testing_support::ProgramFolderScope& home) {
    return home.path() / "chosen" / "list.bin";
}

// Carries one expected reason, since these cases go through the import alone; the cases shared
// with the load are converted to this type before the loop.
struct ImportDamageCase {
    const char* name;
    DeviceTreeResult expected;
    std::vector<uint8_t> (*make)();
};

// Files a load would take (or refuse less precisely) that an import refuses.
const ImportDamageCase kImportOnlyDamage[] = {
    {"version 2", DeviceTreeResult::BadVersion,
     [] {
         Builder b;
         // Records and counts are in order, so only the version can be the reason. A plain load
         // does not look at it and takes even version 7.
         b.Header(4096, 0, 0, 0, "DHDR", 2);
         b.FreeChannels(4096);
         return b.Bytes();
     }},
    {"version 0", DeviceTreeResult::BadVersion,
     [] {
         Builder b;
         b.Header(4096, 0, 0, 0, "DHDR", 0);
         b.FreeChannels(4096);
         return b.Bytes();
     }},
    {"4095 channel records", DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         // The header agrees with the records that follow, so the length is right and the refusal
         // comes from the count alone. An import replaces the whole table and therefore wants
         // exactly 4096 records.
         b.Header(4095, 0, 0, 0);
         b.FreeChannels(4095);
         return b.Bytes();
     }},
    {"4097 channel records", DeviceTreeResult::BadChannelTable,
     [] {
         Builder b;
         b.Header(4097, 0, 0, 0);
         b.FreeChannels(4097);
         return b.Bytes();
     }},
    {"one byte past the records", DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         // The records themselves are complete; an import also requires that nothing follows the
         // last one.
         v.push_back(0);
         return v;
     }},
    {"one byte short", DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         v.pop_back();
         return v;
     }},
    {"a whole record short", DeviceTreeResult::BadLength,
     [] {
         auto v = WithRecords("DHDR", 0, 5, 4096);
         // A group record is 4 bytes of id, 4096 slots of 4 bytes and 64 bytes of name, 16452 in
         // all. The file then ends cleanly after the device, so only the group count in the header
         // gives the loss away.
         v.resize(v.size() - (4 + 4096 * 4 + 64));
         return v;
     }},
};

TEST_F(DamagedFileTest, ImportRefusesDamageWithFileAndTreeKept) {
    // Every file a load refuses an import refuses too.
    std::vector<ImportDamageCase> cases(std::begin(kImportOnlyDamage), std::end(kImportOnlyDamage));
    for (const DamageCase& c : kDamageCases)
        cases.push_back({c.name, c.importExpected, c.make});
    for (const ImportDamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(ImportPath(m_home), c.make());
        EXPECT_EQ(m->ReplaceTreeFromFile(ImportPath(m_home)), 0);
        EXPECT_EQ(m->LastLoadResult(), c.expected);
        ExpectOldTreeKept();
        // The damaged bytes are in the chosen file, not in the tree file, so the tree file must
        // still hold what the fixture saved.
        EXPECT_EQ(ReadAll(FilePath()), good);
    }
    SCOPED_TRACE("missing file");
    // A missing file is an error for an import, whereas a load creates the tree file when it is
    // not there.
    EXPECT_EQ(m->ReplaceTreeFromFile(m_home.path() / "nothing.bin"), 0);
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::ReadFailed);
    ExpectOldTreeKept();
    EXPECT_EQ(ReadAll(FilePath()), good);
}

TEST_F(DamagedFileTest, ImportReplacesTreeAndFileInOneStep) {
    const std::vector<uint8_t> list = WithRecords("DHDR", 0, 5, 4096);
    WriteAll(ImportPath(m_home), list);
    ::chmod(ImportPath(m_home).c_str(), 0644);
    ASSERT_EQ(m->ReplaceTreeFromFile(ImportPath(m_home)), 1);
    // The tree file ends up byte for byte equal to the imported list.
    EXPECT_EQ(ReadAll(FilePath()), list);
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    // The source was set to 0644, so its mode must not be carried over to the tree file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(m->GetNodeType(area), 2u);
    EXPECT_EQ(m->GetNodeType(9), 1u);
    ChannelRecord c;
    ASSERT_EQ(m->GetChannel(0, &c), 1);
    EXPECT_EQ(c.deviceId, 9u);
    EXPECT_STREQ(c.name, "x");
    // Entry 1 belonged to the fixture's device. A load of a short file keeps such entries, but an
    // import must not.
    EXPECT_EQ(m->GetChannel(1, &c), 0); // the whole table was replaced: no old entry left
    std::vector<GroupRecord> groups;
    m->GetGroups(&groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].groupId, 11u);
    // The file's ids are small; new ids go on above the ones this run handed out.
    EXPECT_GT(m->AddRegion(0, "next"), group);
}

TEST_F(DamagedFileTest, ImportThatCannotWriteTheTreeFileChangesNothing) {
    WriteAll(ImportPath(m_home), WithRecords("DHDR", 0, 5, 4096));
    // A file where the config folder was: the tree file cannot be replaced.
    std::filesystem::rename(m_home.path() / "config", m_home.path() / "config.old");
    std::ofstream(m_home.path() / "config") << "x";
    EXPECT_EQ(m->ReplaceTreeFromFile(ImportPath(m_home)), 0);
    // The list itself is well formed, so the failure comes from writing the tree file. Memory must
    // not switch to the new set when the disk could not.
    EXPECT_EQ(m->LastLoadResult(), DeviceTreeResult::WriteFailed);
    ExpectOldTreeKept();
    EXPECT_EQ(ReadAll(m_home.path() / "config.old" / "rgn_dev.bin"), good);
}

TEST_F(DamagedFileTest, ExportWritesTheSavedBytesAndAnImportOfItRestoresTheSet) {
    ASSERT_NE(m->AddRegion(area, "inner"), 0u); // an edit after the fixture's file
    const std::vector<uint8_t> saved = ReadAll(FilePath());
    const auto exported = m_home.path() / "out" / "devices.bin";
    std::filesystem::create_directories(exported.parent_path());
    ASSERT_EQ(m->ExportTreeFile(exported), 1);
    EXPECT_EQ(ReadAll(exported), saved);
    struct stat st {};
    ASSERT_EQ(::stat(exported.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Changed after the export, then the export brought back: the set as it was.
    ASSERT_EQ(m->DeleteNode(device), 1);
    const uint32_t later = m->AddRegion(0, "later");
    ASSERT_EQ(m->ReplaceTreeFromFile(exported), 1);
    EXPECT_EQ(ReadAll(FilePath()), saved);
    // The device is back under its old id, and so are its channel entries and the group's slot.
    ExpectOldTreeKept();
    EXPECT_EQ(m->GetNodeType(later), 2u);
    // "later" had the id 1000005, but the imported file ends at 1000004. Continuing from the file
    // would hand out 1000005 again for a different node.
    EXPECT_GT(m->AddRegion(0, "after"), later); // no id handed out twice
}

TEST_F(DamagedFileTest, ExportThatCannotBeWrittenFails) {
    std::ofstream(m_home.path() / "plain") << "a file, not a folder";
    // "plain" is a file, so nothing can be created below it.
    EXPECT_EQ(m->ExportTreeFile(m_home.path() / "plain" / "devices.bin"), 0);
    auto empty = NewManager(); // never loaded: nothing to export
    EXPECT_EQ(empty->ExportTreeFile(m_home.path() / "devices.bin"), 0);
    EXPECT_FALSE(std::filesystem::exists(m_home.path() / "devices.bin"));
}

// Both sets have exactly two nodes, one area and one device, so the node count alone cannot reveal
// a mixture; the reader has to compare the ids.
TEST_F(DamagedFileTest, ReadersSeeOneWholeSetThroughoutImports) {
    const auto mine = m_home.path() / "mine.bin";
    ASSERT_EQ(m->ExportTreeFile(mine), 1);                         // 2 nodes
    WriteAll(ImportPath(m_home), WithRecords("DHDR", 0, 5, 4096)); // 2 other nodes
    std::atomic<bool> done{false};
    // The reader only counts, and the test judges the numbers after the thread has ended.
    std::atomic<int> reads{0}, odd{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::vector<TreeNodeEntry> nodes;
            // An import must not show a moment without a tree either: a failed call or any other
            // number of nodes counts as odd.
            if (m->GetAllNodes(&nodes) != 1 || nodes.size() != 2)
                ++odd;
            else if ((nodes[0].nodeId == area) != (nodes[1].nodeId == device))
                ++odd; // half of one set and half of the other
            ++reads;
        }
    });
    for (int i = 0; i < 40; ++i) {
        // Even rounds import the other list and odd rounds the fixture's own export, so every
        // round really swaps the set.
        ASSERT_EQ(m->ReplaceTreeFromFile(i % 2 ? mine : ImportPath(m_home)), 1);
    }
    // At least a few reads, however slowly the reader runs.
    while (reads.load() < 3)
        std::this_thread::yield();
    // Has to come before the join, because the reader's loop ends only when it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ(odd.load(), 0);
}

} // namespace
