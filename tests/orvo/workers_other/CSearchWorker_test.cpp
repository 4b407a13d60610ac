// The search worker on mailbox 2 against two DVR simulators with record
// stores: results in request order, empty answers for devices without
// recordings or sessions, and lock/delete of files of two devices, each
// device acting on its own files only.
#include "DvrSimRecordStore.h"
#include "WorkerFixture.h"
#include "orvo/engine/CSearchWorker.h"

using namespace workers_test;

namespace {

// Midnight UTC, an exact multiple of 86400 (16093 days), so the searches from kDay to kDay + 86399
// cover one whole day up to its last second.
constexpr uint32_t kDay = 1390435200;

// Ten minutes long. Flags of 1 leave the top bit clear, so Locked() does not count a new
// recording.
dvrsim::SimRecording Recording(uint32_t channel, uint32_t offset, uint16_t key1, uint16_t key2) {
    dvrsim::SimRecording r;
    r.channel = channel;
    r.start = kDay + offset;
    r.end = r.start + 600;
    r.flags = 1;
    r.key1 = key1;
    r.key2 = key2;
    return r;
}

// Each pair is {device node, channel}. The order of the pairs matters, because the tests expect
// the answer's entries in that order.
std::vector<uint8_t> Search(uint32_t start, uint32_t end, uint32_t eventType,
                            std::vector<RecordSearchRequest::Pair> pairs) {
    std::vector<uint8_t> bytes;
    RecordSearchRequest{start, end, eventType, std::move(pairs)}.Encode(&bytes);
    return bytes;
}

// Reads the simulator's own state: the top bit of the flags marks a locked recording, whatever the
// worker answered.
size_t Locked(const dvrsim::DvrSimRecordStore& store) {
    size_t n = 0;
    for (const auto& r : store.Recordings())
        n += (r.flags & 0x80000000u) != 0;
    return n;
}

// Adds a second simulator and a store for each device. store2 is built from dvr2 and dvrDevice2,
// so it has to be declared after them.
class SearchWorkerTest : public WorkerTest {
protected:
    void SetUp() override {
        // The base comes first, since it creates the tree that the worker is built on.
        WorkerTest::SetUp();
        // DvrTree::AddDvr uses one fixed login for its devices, so this simulator must accept the
        // same one or b never gets a session.
        dvrDevice2.SetCredentials("admin", "secret");
        ASSERT_TRUE(dvr2.Start());
        // The same channels and file keys on both devices: a command sent to
        // the wrong device would act on that device's twin file.
        for (auto* store : {&store1, &store2}) {
            store->Add(Recording(0, 0, 11, 1));
            store->Add(Recording(0, 3600, 12, 1));
            store->Add(Recording(1, 1800, 21, 1));
        }
        worker = std::make_unique<CSearchWorker>(bus, tree->Tree());
        ASSERT_TRUE(worker->Init());
        ASSERT_TRUE(worker->Start());
    }
    // The reverse of SetUp: the worker ends while the tree still exists, then the base drops the
    // tree, and the second simulator stops last.
    void TearDown() override {
        worker->Stop();
        worker.reset();
        WorkerTest::TearDown();
        dvr2.Stop();
    }

    dvrsim::DvrSimRecordStore store1{dvr, dvrDevice};
    dvrsim::DvrSimDevice dvrDevice2;
    dvrsim::DvrSimServer dvr2{&dvrDevice2};
    dvrsim::DvrSimRecordStore store2{dvr2, dvrDevice2};
    std::unique_ptr<CSearchWorker> worker;
};

TEST_F(SearchWorkerTest, SearchesAnswerEveryPairInOrder) {
    const uint32_t a = OnlineDvr("a");
    // OnlineDvr would add the first simulator's port. Its call for a has already started the
    // reconnect thread, so b only has to be added and waited for.
    const uint32_t b = tree->AddDvr("b", dvr2.Port());
    ASSERT_TRUE(AdvanceUntil([&] { return tree->HasSession(b); }));
    const uint32_t offline = 4242;

    const auto files = DecodeBusList<RecFileEntry>(
        Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE,
            Search(kDay, kDay + 86399, 0, {{a, 1}, {a, 0}, {offline, 0}, {b, 0}})));
    // One file for {a, 1}, two for {a, 0}, none for the offline node and two for {b, 0} make five.
    // The pair without a session leaves no placeholder and does not end the search early.
    ASSERT_EQ(files.size(), 5u);
    const std::pair<uint32_t, uint32_t> order[] = {{a, 1}, {a, 0}, {a, 0}, {b, 0}, {b, 0}};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i].deviceNodeId, order[i].first);
        EXPECT_EQ(files[i].channelNumber, order[i].second);
    }
    // Within one pair the files come by start time, the recording at offset 0 before the one at
    // 3600.
    EXPECT_EQ(files[1].start, kDay);
    EXPECT_EQ(files[2].start, kDay + 3600);

    // b is asked for first although a was added first, so the order checked below can come only
    // from the request.
    const auto spans =
        Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_TIME, Search(kDay, kDay + 86399, 0, {{b, 0}, {a, 1}}));
    ASSERT_EQ(spans.size() % RecTimeEntry::kSize, 0u);
    const auto times = DecodeBusList<RecTimeEntry>(spans);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front().deviceNodeId, b);
    EXPECT_EQ(times.back().deviceNodeId, a);

    // An empty list passes too: size 0 is a multiple of the entry size and the loop then has
    // nothing to check. What is tested is that no entry of another device appears.
    const auto events =
        Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_EVENT, Search(kDay, kDay + 86399, 0xF, {{a, 0}}));
    EXPECT_EQ(events.size() % RecEventEntry::kSize, 0u);
    for (const RecEventEntry& e : DecodeBusList<RecEventEntry>(events))
        EXPECT_EQ(e.deviceNodeId, a);

    // Nothing found and nobody logged in: empty answers.
    EXPECT_TRUE(
        Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE, Search(kDay - 86400, kDay - 1, 0, {{a, 0}, {a, 1}}))
            .empty());
    // This request has no payload; the device node travels in the envelope's spare word.
    EXPECT_TRUE(Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_REC_DATE, {}, offline).empty());
    // Even a payload too short for a request gets an answer, otherwise Ask would report a failed
    // wait.
    EXPECT_TRUE(Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE, {1, 2, 3}).empty());
}

TEST_F(SearchWorkerTest, LockAndDeleteGroupEntriesByDevice) {
    const uint32_t a = OnlineDvr("a");
    const uint32_t b = tree->AddDvr("b", dvr2.Port());
    ASSERT_TRUE(AdvanceUntil([&] { return tree->HasSession(b); }));

    auto files = DecodeBusList<RecFileEntry>(
        Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE, Search(kDay, kDay + 86399, 0, {{a, 0}, {b, 0}})));
    // a's two files come first, then b's, which makes indexes 0 and 2 the first file of each
    // device.
    ASSERT_EQ(files.size(), 4u);
    // The first file of each device, a's and b's interleaved, and a 4-byte tail.
    std::vector<RecFileEntry> chosen = {files[0], files[2]};
    std::vector<uint8_t> request;
    ASSERT_TRUE(EncodeBusList<RecFileEntry>(chosen, &request));
    // The four extra bytes are no whole entry; the two entries before them must still be carried
    // out.
    request.resize(request.size() + 4, 0xEE);

    EXPECT_EQ(StatusOf(Ask(BUS_BOX_SEARCH, BUS_MSG_LOCK_FILE, request)), 1u);
    // The chosen files have the same keys on both devices. If both entries went to a, store1 would
    // still show one locked file but store2 none, so both counts are needed.
    EXPECT_TRUE(AdvanceUntil([&] { return Locked(store1) == 1 && Locked(store2) == 1; }));

    // The status is not looked at here; the cleared bits in both stores are the proof.
    Ask(BUS_BOX_SEARCH, BUS_MSG_UNLOCK_FILE, request);
    EXPECT_TRUE(AdvanceUntil([&] { return Locked(store1) == 0 && Locked(store2) == 0; }));

    EXPECT_EQ(StatusOf(Ask(BUS_BOX_SEARCH, BUS_MSG_DELETE_FILE, request)), 1u);
    // Each store began with three recordings, so one deletion on each device leaves two.
    EXPECT_TRUE(AdvanceUntil(
        [&] { return store1.Recordings().size() == 2 && store2.Recordings().size() == 2; }));
    // A count of two does not tell which file went. Only the chosen recording starts at kDay
    // itself, the others at 1800 and 3600, so the start time identifies it.
    for (const auto* store : {&store1, &store2}) {
        for (const auto& r : store->Recordings())
            EXPECT_NE(r.start, kDay) << "the first file of each device is gone";
    }

    // No entries at all: nothing sent, the failure value.
    EXPECT_EQ(StatusOf(Ask(BUS_BOX_SEARCH, BUS_MSG_LOCK_FILE, {1, 2})), 0u);
}

} // namespace
