// The download worker on mailbox 4: file names from hostile device names stay
// inside the folder, an empty start answers at once, and a queue of items
// for a device without a session reports -1 for each item and moves on.
#include "DvrSimRecordStore.h"
#include "DvrSimStreamer.h"
#include "WorkerFixture.h"
#include "orvo/engine/CDownloadWorker.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

using namespace workers_test;

namespace {

uint32_t UtcSeconds(int y, int mo, int d, int h, int mi, int s) {
    tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return static_cast<uint32_t>(timegm(&t));
}

class UtcZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_had = tz != nullptr;
        if (tz)
            m_old = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_had = false;
    std::string m_old;
};

using DownloadNaming = UtcZone;

TEST_F(DownloadNaming, NamesFollowTheDeviceChannelAndLocalTimes) {
    const uint32_t from = UtcSeconds(2012, 3, 4, 5, 6, 7);
    const uint32_t to = UtcSeconds(2012, 3, 4, 6, 7, 8);
    EXPECT_EQ(CDownloadWorker::FileName("D:\\backup\\", "dvr1", 0, from, to),
              "D:\\backup\\dvr1_CAM01_20120304050607_060708.avi");
    EXPECT_EQ(CDownloadWorker::FileName("/tmp/b/", "dvr1", 15, from, to),
              "/tmp/b/dvr1_CAM16_20120304050607_060708.avi");
    // Never more than 255 characters: the device name is cut, the channel,
    // times and ".avi" stay, and no UTF-8 character is split.
    const std::string folder = "/" + std::string(200, 'f') + "/";
    const std::string tail = "_CAM01_20120304050607_060708.avi";
    const std::string longName =
        CDownloadWorker::FileName(folder, std::string(80, 'n'), 0, from, to);
    EXPECT_EQ(longName.size(), 255u);
    EXPECT_EQ(longName, folder + std::string(255 - folder.size() - tail.size(), 'n') + tail);
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "\xe6\x91\x84"; // three bytes a character
    const std::string cut = CDownloadWorker::FileName(folder, wide, 0, from, to);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - tail.size()), tail);
    EXPECT_EQ((cut.size() - folder.size() - tail.size()) % 3, 0u);
    // A folder that leaves no room keeps the whole ending: the file fails to
    // open rather than being written under a name without it.
    const std::string full = CDownloadWorker::FileName(std::string(250, 'f'), "dvr1", 0, from, to);
    EXPECT_EQ(full, std::string(250, 'f') + tail);
}

// The name shows the device's clock as the list rows do, whatever the PC's
// zone: a half-hour zone moves neither the date nor the times.
TEST_F(DownloadNaming, NamesKeepTheDeviceClockOutsideUtc) {
    setenv("TZ", "IST-5:30", 1);
    tzset();
    const uint32_t from = UtcSeconds(2012, 3, 4, 23, 50, 1);
    const uint32_t to = UtcSeconds(2012, 3, 4, 23, 59, 59);
    EXPECT_EQ(CDownloadWorker::FileName("/b/", "dvr1", 2, from, to),
              "/b/dvr1_CAM03_20120304235001_235959.avi");
}

TEST_F(DownloadNaming, HostileDeviceNamesStayInsideTheFolder) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"../../etc/passwd", "____etc_passwd"},
        {"..\\..\\win", "____win"},
        {"a/b", "a_b"},
        {"..", "_"},
        {"...", "_."},
        {"x:*?\"<>|y", "x_______y"},
        {"tab\there\nnl\x7f", "tab_here_nl_"},
        {"plain name-1.2", "plain name-1.2"},
        {"", ""},
    };
    const uint32_t t = UtcSeconds(2012, 3, 4, 5, 6, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDownloadWorker::SafeNamePart(c.name), c.safe);
        const std::string path = CDownloadWorker::FileName("/backup/", c.name, 0, t, t);
        EXPECT_EQ(path, std::string("/backup/") + c.safe + "_CAM01_20120304050607_050607.avi");
        EXPECT_EQ(path.find('/', 8), std::string::npos);
        EXPECT_EQ(path.find(".."), std::string::npos);
    }
}

class DownloadWorkerTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        worker = std::make_unique<CDownloadWorker>(bus, tree->Tree());
        ASSERT_TRUE(worker->Init());
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        worker->Stop();
        worker->Cleanup();
        worker.reset();
        WorkerTest::TearDown();
    }
    DownloadProgress Progress() {
        DownloadProgress p;
        EXPECT_TRUE(
            DownloadProgress::Decode(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_PROGRESS, {}), &p));
        return p;
    }
    std::unique_ptr<CDownloadWorker> worker;
};

TEST_F(DownloadWorkerTest, EmptyStartAnswersAtOnceAndProgressFindsNoTask) {
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_START, {})), 0u);
    EXPECT_EQ(Progress(), (DownloadProgress{0, 0, 0}));
    EXPECT_TRUE(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_STOP, {}).empty());
}

TEST_F(DownloadWorkerTest, FailedItemsReportMinusOneAndTheQueueMovesOn) {
    const uint32_t offline = 4242; // no session: the start fails, the status is 0
    std::vector<DownloadRequest> items = {
        {dir.path().string() + "/", 7, 1000, 2000, offline, 0},
        {dir.path().string() + "/", 8, 2000, 4000, offline, 1},
    };
    std::vector<uint8_t> request;
    ASSERT_TRUE(EncodeBusList<DownloadRequest>(items, &request));
    Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_START, request); // answered once the first was asked for

    EXPECT_EQ(Progress(), (DownloadProgress{7, -1, 0}));
    // The next idle step moves on; the second item is asked for and fails too.
    DownloadProgress p;
    ASSERT_TRUE(AdvanceUntil([&] { return (p = Progress()).itemNumber == 8; }, 0, 200));
    EXPECT_EQ(p.percent, -1);
    EXPECT_EQ(p.overallPercent, 33u); // the first item's span counts as passed
    ASSERT_TRUE(AdvanceUntil([&] { return Progress().percent == 100; }, 0, 200));
    EXPECT_EQ(Progress(), (DownloadProgress{8, 100, 100}));

    // A new start replaces the queue.
    ASSERT_TRUE(EncodeBusList<DownloadRequest>(std::span(items).first(1), &(request = {})));
    Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_START, request);
    EXPECT_EQ(Progress(), (DownloadProgress{7, -1, 0}));
    EXPECT_TRUE(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_STOP, {}).empty());
    EXPECT_EQ(Progress(), (DownloadProgress{0, 0, 0}));
}

} // namespace

namespace {

// Two recordings of the DVR simulator downloaded one after the other into the
// folder, under the device's (hostile) name made safe.
class DvrDownloadTest : public DownloadWorkerTest {
protected:
    static constexpr uint32_t kStart = 1700000000;
    static constexpr uint32_t kLength = 20;
    void SetUp() override {
        for (uint32_t channel : {0u, 1u}) {
            dvrsim::SimRecording r;
            r.channel = channel;
            r.start = kStart;
            r.end = kStart + kLength;
            r.flags = 1;
            r.frames = dvrsim::DvrSimStreamer::Synthetic(25, 1500, 25);
            store.Add(r);
        }
        DownloadWorkerTest::SetUp();
    }
    dvrsim::DvrSimRecordStore store{dvr, dvrDevice};
};

TEST_F(DvrDownloadTest, ItemsDownloadOneAfterTheOtherIntoSafeNames) {
    const char* hostile = "../x/dvr";
    const uint32_t node = OnlineDvr(hostile);
    const std::string folder = dir.path().string() + "/";
    std::vector<DownloadRequest> items = {
        {folder, 1, kStart, kStart + kLength, node, 0},
        {folder, 2, kStart, kStart + kLength, node, 1},
    };
    std::vector<uint8_t> request;
    ASSERT_TRUE(EncodeBusList<DownloadRequest>(items, &request));
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_START, request)), 0u);

    DownloadProgress p;
    ASSERT_TRUE(AdvanceUntil([&] {
        p = Progress();
        return p.itemNumber == 2 && p.percent == 100 && p.overallPercent == 100;
    }));
    EXPECT_NE(p.percent, -1);
    for (uint32_t channel : {0u, 1u}) {
        const std::string path =
            CDownloadWorker::FileName(folder, hostile, channel, kStart, kStart + kLength);
        SCOPED_TRACE(path);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), dir.path());
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
    EXPECT_TRUE(Ask(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_STOP, {}).empty());
}

} // namespace
