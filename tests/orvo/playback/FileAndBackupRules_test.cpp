// The file list's choices (mixed lock states, the refusals, batches of 4096)
// and the backup's requests and progress.
#include "orvo/playback/BackupRules.h"
#include "orvo/playback/FileListRules.h"

#include <gtest/gtest.h>

namespace {
// The rows differ only in lock state and word, so the word alone identifies a row in the results.
RecordFileItem FileRow(uint32_t word, bool locked) {
    return {9, 0, locked ? 1u : 0u, 100, 200, word, 0};
}
std::vector<uint32_t> Words(const std::vector<RecordFileItem>& items) {
    std::vector<uint32_t> words;
    for (const auto& i : items)
        words.push_back(i.fileWord7);
    return words;
}
} // namespace

TEST(FileListChoices, LockStatesDecideWhatIsSent) {
    const std::vector<RecordFileItem> rows = {FileRow(1, true), FileRow(2, false), FileRow(3, true),
                                              FileRow(4, false)};
    // Row 4 is unlocked but not ticked: Delete and Lock must yield {2}, not {2, 4}, so both the
    // tick and the lock state have to count.
    const bool mixed[] = {true, true, true, false};
    const bool lockedOnly[] = {true, false, true, false};
    const bool unlockedOnly[] = {false, true, false, true};
    const bool none[] = {false, false, false, false};
    // Refusal 0 means there is something to send. Each operation has two refusals: one for no
    // ticks at all (824, 821, 818) and the next number for ticks that are all in the wrong lock
    // state (825, 822, 819).
    const struct {
        FileOperation op;
        const bool* ticks;
        int refusal;
        std::vector<uint32_t> sent;
    } cases[] = {
        {FileOperation::Delete, mixed, 0, {2}},
        {FileOperation::Delete, lockedOnly, 825, {}},
        {FileOperation::Delete, none, 824, {}},
        {FileOperation::Unlock, mixed, 0, {1, 3}},
        {FileOperation::Unlock, unlockedOnly, 822, {}},
        {FileOperation::Unlock, none, 821, {}},
        {FileOperation::Lock, mixed, 0, {2}},
        {FileOperation::Lock, lockedOnly, 819, {}},
        {FileOperation::Lock, none, 818, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        const FileOperationChoice choice =
            ChooseFiles(c.op, rows, std::span<const bool>(c.ticks, rows.size()));
        EXPECT_EQ(choice.refusalText, c.refusal);
        EXPECT_EQ(Words(choice.items), c.sent);
    }
    EXPECT_EQ(FileOperationTextsOf(FileOperation::Delete).message, BUS_MSG_DELETE_FILE);
    EXPECT_EQ(FileOperationTextsOf(FileOperation::Unlock).logText, 909);
}

TEST(FileListChoices, BatchesOf4096) {
    const std::vector<RecordFileItem> items(5000);
    const auto batches = FileBatches(items);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 4096u);
    // 5000 - 4096 = 904: the last batch holds just the remainder and is not filled up.
    EXPECT_EQ(batches[1].size(), 904u);
    EXPECT_TRUE(FileBatches(std::span<const RecordFileItem>()).empty());
}

TEST(BackupRequests, TickedRowsInOrderAndFolderLimits) {
    EXPECT_EQ(BackupFolderWithSlash("/b"), "/b/");
    EXPECT_EQ(BackupFolderWithSlash("/b/"), "/b/");
    // An empty folder stays empty; adding the slash would turn it into the root folder.
    EXPECT_EQ(BackupFolderWithSlash(""), "");
    std::vector<RecordTimeItem> rows;
    // Row 4, for example, is channel 4 % 4 = 0 from 1400 to 1450; the distinct starts expose a
    // request built from the wrong row.
    for (uint32_t i = 0; i < 10; ++i)
        rows.push_back({5, i % 4, 1000 + i * 100, 1050 + i * 100});
    const int ticked[] = {1, 4, 9};
    std::vector<DownloadRequest> out;
    ASSERT_TRUE(BuildDownloadRequests("/backup/", rows, ticked, 5, "dvr", &out));
    ASSERT_EQ(out.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        // Items are numbered by their place among the ticked rows, not by row: row 9 becomes item
        // 2.
        EXPECT_EQ(out[i].itemNumber, i);
        EXPECT_EQ(out[i].folder, "/backup/");
        EXPECT_EQ(out[i].start, rows[ticked[i]].start);
        EXPECT_EQ(out[i].end, rows[ticked[i]].end);
        EXPECT_EQ(out[i].channelNumber, rows[ticked[i]].channelNumber);
        EXPECT_EQ(out[i].deviceNodeId, 5u);
    }
    // A folder that does not fit the request, or that would cut the file name.
    EXPECT_FALSE(
        BuildDownloadRequests("/" + std::string(298, 'f') + "/", rows, ticked, 5, "dvr", &out));
    EXPECT_FALSE(BuildDownloadRequests("/" + std::string(220, 'f') + "/", rows, ticked, 5,
                                       "a-long-device-name", &out));
    // Same device name as in the refused call above, with 102 characters of folder instead of 222,
    // so here the folder's length decides.
    EXPECT_TRUE(BuildDownloadRequests("/" + std::string(100, 'f') + "/", rows, ticked, 5,
                                      "a-long-device-name", &out));
}

TEST(BackupProgress, CounterAndTheEnds) {
    // The first value is the item's index from 0, so index 1 of 3 reads "2/3"; 0xFFFFFFFF still
    // shows the first item. A second value of -1 is a failure and leaves the counter empty.
    // Completed needs the last index and a second value of 100; the third value at 100 is not
    // enough, as {2, 99, 100} shows.
    const struct {
        DownloadProgress p;
        const char* counter;
        BackupPoll::End end;
    } cases[] = {
        {{0, 10, 3}, "1/3", BackupPoll::End::None},
        {{0xFFFFFFFFu, 0, 0}, "1/3", BackupPoll::End::None},
        {{1, 50, 50}, "2/3", BackupPoll::End::None},
        {{1, -1, 50}, "", BackupPoll::End::Failed},
        {{1, 100, 100}, "2/3", BackupPoll::End::None}, // rounding reached 100 early
        {{2, 99, 100}, "3/3", BackupPoll::End::None},
        {{2, 100, 100}, "3/3", BackupPoll::End::Completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        const BackupPoll poll = ReadBackupProgress(c.p, 3);
        EXPECT_EQ(poll.counter, c.counter);
        EXPECT_EQ(poll.end, c.end);
    }
    EXPECT_EQ(BackupStartStatusText(0), 0);
    EXPECT_EQ(BackupStartStatusText(9), 765);
    EXPECT_EQ(BackupStartStatusText(20), 760);
    EXPECT_EQ(BackupStartStatusText(31), 766);
    EXPECT_EQ(BackupStartStatusText(7), 150);
}
