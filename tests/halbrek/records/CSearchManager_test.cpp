// Record searches against the simulated DVR: dates, files, events, spans and
// the device log read entry by entry; locking, unlocking and deleting files;
// the errors of failed searches.
#include "CSearchManager.h"
#include "RecordsFixture.h"
#include "os/Clock.h"

#include <future>

namespace {

using namespace records_test;
using dvrsim::Bytes;
using dvrsim::SimRecording;

// Runs the search manager against the fixture's simulated DVR: recordings go into m_store,
// searches travel over the logged-in session, and m_device keeps the requests it received for
// checking.
class SearchTest : public RecordsFixture {
protected:
    CSearchManager m_search{LookupIn(m_manager)};
    // Midnight UTC of the test day; the recordings, log entries and search ranges below are given
    // as seconds from it.
    const uint32_t m_day = Utc(2013, 5, 4);

    // from and to are seconds after midnight, so 3600 to 7200 is 01:00 to 02:00. The top bit of
    // flags marks the file as locked.
    SimRecording Rec(uint32_t channel, uint32_t from, uint32_t to, uint32_t flags) {
        SimRecording r;
        r.channel = channel;
        r.start = m_day + from;
        r.end = m_day + to;
        r.flags = flags;
        return r;
    }
};

TEST_F(SearchTest, DatesAreReadOneByOneThenNoMoreAndTheResultIsTheLastError) {
    m_store.SetDates(
        {{4, 4, 113, 0, 9, 9, 9, 9}, {5, 4, 113, 0, 0, 0, 0, 0}, {1, 11, 7, 0, 0, 0, 0, 0}});
    const int32_t h = m_search.FindRecDate(m_login);
    ASSERT_GT(h, 0);
    std::vector<_zr_date_> got;
    _zr_date_ d{};
    // Each read returns its result and also leaves it as the last error, even on success. The loop
    // therefore ends with kSearchNoMore in both places.
    while (m_search.FindNextRecDate(h, &d) == kSearchEntry) {
        EXPECT_EQ(LastError(), kSearchEntry);
        got.push_back(d);
    }
    EXPECT_EQ(LastError(), kSearchNoMore);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].b0, 4);
    EXPECT_EQ(got[0].b1, 4);
    EXPECT_EQ(got[0].w2, 113);
    EXPECT_EQ(got[2].b1, 11);
    EXPECT_EQ(m_search.FindRecDateClose(h), 1);
    // After the close, a read reports the dead handle by its return value, while a second close
    // returns 0 and puts the reason in the last error.
    EXPECT_EQ(m_search.FindNextRecDate(h, &d), kSearchNoHandle);
    EXPECT_EQ(m_search.FindRecDateClose(h), 0);
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
}

TEST_F(SearchTest, FilesEventsAndSpansCarryTheDeviceFields) {
    // 0x80000002 has the lock bit set and 0x13 does not, so the first file must read as locked and
    // the second as unlocked, with the flags themselves passed on unchanged.
    const auto [k1, k2] = m_store.Add(Rec(2, 3600, 7200, 0x80000002));
    m_store.Add(Rec(2, 9000, 9600, 0x13));
    m_store.Add(Rec(1, 3600, 7200, 0x1)); // another channel
    const _zr_time_ from = Zr(m_day), to = Zr(m_day + 86399);

    const int32_t files = m_search.FindFile(m_login, 2, &from, &to);
    ASSERT_GT(files, 0);
    _sorvane_rec_file f{};
    ASSERT_EQ(m_search.FindNextFile(files, &f), kSearchEntry);
    EXPECT_EQ(f.channel, 2u);
    EXPECT_EQ(f.locked, 1u);
    EXPECT_EQ(f.flags, 0x80000002u);
    EXPECT_EQ(f.fileKey1, k1);
    EXPECT_EQ(f.fileKey2, k2);
    EXPECT_EQ(dvr::TimeToSeconds(f.start), m_day + 3600);
    // Months count from 0 and years from 1900, so May 2013 is 4 and 113.
    EXPECT_EQ(f.start.hour, 1);
    EXPECT_EQ(f.start.month, 4);
    EXPECT_EQ(f.start.year, 113);
    EXPECT_EQ(dvr::TimeToSeconds(f.end), m_day + 7200);
    ASSERT_EQ(m_search.FindNextFile(files, &f), kSearchEntry);
    EXPECT_EQ(f.locked, 0u);
    EXPECT_EQ(m_search.FindNextFile(files, &f), kSearchNoMore);
    // The query carried the channel's bit twice and "all kinds".
    const auto requests = m_device.Requests();
    // The last request is still the file query here, so this check has to stand before FindEvent
    // sends another. Channel 2 travels as the bit 1 << 2 = 4.
    const auto& q = requests.back().payload;
    ASSERT_EQ(q.size(), 44u);
    EXPECT_EQ(halbrek::GetLe32(q.data()), 3u);
    EXPECT_EQ(halbrek::GetLe32(q.data() + 8), 4u);
    EXPECT_EQ(halbrek::GetLe32(q.data() + 16), 4u);
    EXPECT_EQ(halbrek::GetLe32(q.data() + 36), 0xFFFFFFFFu);

    // Both recordings of channel 2 have bit 0x2 in their flags, so both match the mask. The kind
    // handed out is reduced from the flags and lacks the lock bit.
    const int32_t events = m_search.FindEvent(m_login, 2, 0x2, &from, &to);
    ASSERT_GT(events, 0);
    _sorvane_rec_event e{};
    std::vector<uint32_t> kinds;
    while (m_search.FindNextEvent(events, &e) == kSearchEntry)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{2, 3})); // 0x80000002 -> 2, 0x13 -> 3

    const int32_t spans = m_search.FindTime(m_login, 2, &from, &to);
    ASSERT_GT(spans, 0);
    _sorvane_rec_time s{};
    ASSERT_EQ(m_search.FindNextTime(spans, &s), kSearchEntry);
    EXPECT_EQ(s.channel, 2u);
    EXPECT_EQ(dvr::TimeToSeconds(s.start), m_day + 3600);
    ASSERT_EQ(m_search.FindNextTime(spans, &s), kSearchEntry);
    EXPECT_EQ(dvr::TimeToSeconds(s.end), m_day + 9600);
    EXPECT_EQ(m_search.FindNextTime(spans, &s), kSearchNoMore);

    // A handle of one kind is no handle of another.
    EXPECT_EQ(m_search.FindNextEvent(files, &e), kSearchNoHandle);
    // The refused close leaves the file search open, which is why FindClose on the next line still
    // succeeds.
    EXPECT_EQ(m_search.FindEventClose(files), 0);
    EXPECT_EQ(m_search.FindClose(files), 1);
    EXPECT_EQ(m_search.FindClose(files), 0);
    EXPECT_EQ(m_search.FindEventClose(events), 1);
    EXPECT_EQ(m_search.FindTimeClose(spans), 1);
    EXPECT_EQ(m_search.OpenSearches(), 0u);
}

TEST_F(SearchTest, AnEmptySearchStaysOpenAndAnswersNothingWhileAnotherReadsOn) {
    m_store.Add(Rec(0, 60, 120, 0));
    m_store.Add(Rec(0, 200, 300, 0));
    const _zr_time_ day = Zr(m_day), dayEnd = Zr(m_day + 86399);
    const _zr_time_ next = Zr(m_day + 86400), nextEnd = Zr(m_day + 2 * 86400 - 1);
    // The range is the following day, which has no recordings. The search still gets a valid
    // handle; that nothing was found shows at the first read.
    const int32_t empty = m_search.FindFile(m_login, 0, &next, &nextEnd);
    const int32_t full = m_search.FindFile(m_login, 0, &day, &dayEnd);
    ASSERT_GT(empty, 0);
    ASSERT_GT(full, 0);
    _sorvane_rec_file f{};
    EXPECT_EQ(m_search.FindNextFile(empty, &f), kSearchNothing);
    EXPECT_EQ(m_search.FindNextFile(full, &f), kSearchEntry);
    // kSearchNothing means there were no entries at all and repeats on every read, while
    // kSearchNoMore follows the last entry of a search that had some. The alternating reads show
    // that each handle keeps its own position.
    EXPECT_EQ(m_search.FindNextFile(empty, &f), kSearchNothing);
    EXPECT_EQ(m_search.FindNextFile(full, &f), kSearchEntry);
    EXPECT_EQ(m_search.FindNextFile(full, &f), kSearchNoMore);
}

TEST_F(SearchTest, LogEntriesKeepKindDetailAndACutText) {
    m_store.AddLog({7, 0xABCD, m_day + 10, "disk full"});
    m_store.AddLog({2, 1, m_day + 20, std::string(40, 'x')});
    const _zr_time_ from = Zr(m_day), to = Zr(m_day + 100);
    const int32_t h = m_search.FindDVRLog(m_login, 0, &from, &to);
    ASSERT_GT(h, 0);
    _sorvane_log l;
    // Filling the struct with 0x7F first proves that the call itself writes the zero field and the
    // terminator of the text.
    std::memset(&l, 0x7F, sizeof l);
    ASSERT_EQ(m_search.FindNextLog(h, &l), kSearchEntry);
    EXPECT_EQ(l.kind, 7u);
    EXPECT_EQ(l.zero, 0u);
    EXPECT_EQ(l.detail, 0xABCDu);
    EXPECT_STREQ(l.text, "disk full");
    EXPECT_EQ(dvr::TimeToSeconds(l.time), m_day + 10);
    ASSERT_EQ(m_search.FindNextLog(h, &l), kSearchEntry);
    // The 40 characters are cut to 35, and the text still ends in a terminator.
    EXPECT_EQ(std::string(l.text), std::string(35, 'x'));
    EXPECT_EQ(m_search.FindNextLog(h, &l), kSearchNoMore);
    EXPECT_EQ(m_search.FindLogClose(h), 1);
}

TEST_F(SearchTest, LockUnlockAndDeleteSendTheFoundFileBack) {
    m_store.Add(Rec(3, 0, 600, 0x1));
    const _zr_time_ from = Zr(m_day), to = Zr(m_day + 86399);
    // Runs a fresh search each time, because the entries are copies: a lock or delete on the
    // device does not show in files read earlier.
    auto find = [&] {
        std::vector<_sorvane_rec_file> out;
        const int32_t h = m_search.FindFile(m_login, 3, &from, &to);
        _sorvane_rec_file f{};
        while (m_search.FindNextFile(h, &f) == kSearchEntry)
            out.push_back(f);
        m_search.FindClose(h);
        return out;
    };
    auto files = find();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(m_search.LockFile(m_login, files.data(), 1), 1);
    // The lock item carries the same keys, channel and times.
    const auto item = m_device.Requests().back();
    ASSERT_EQ(item.code, 0x1508u);
    ASSERT_EQ(item.payload.size(), 24u);
    // The keys travel as 16-bit little-endian values. The bytes are promoted to int when combined,
    // so the expected keys are cast to int as well.
    EXPECT_EQ(item.payload[4] | item.payload[5] << 8, int(files[0].fileKey1));
    EXPECT_EQ(item.payload[6] | item.payload[7] << 8, int(files[0].fileKey2));
    // This word is 0 for a lock and 0x80000000 for an unlock, the opposite of the lock bit in a
    // recording's flags. The channel after it is a plain number here, not a bit as in the query.
    EXPECT_EQ(halbrek::GetLe32(item.payload.data() + 8), 0u);
    EXPECT_EQ(halbrek::GetLe32(item.payload.data() + 12), 3u);
    EXPECT_EQ(halbrek::GetLe32(item.payload.data() + 16), m_day);
    EXPECT_EQ(halbrek::GetLe32(item.payload.data() + 20), m_day + 600);
    files = find();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].locked, 1u);
    ASSERT_EQ(m_search.UnlockFile(m_login, files.data(), 1), 1);
    EXPECT_EQ(halbrek::GetLe32(m_device.Requests().back().payload.data() + 8), 0x80000000u);
    EXPECT_EQ(find()[0].locked, 0u);
    ASSERT_EQ(m_search.DeleteRecFile(m_login, files.data(), 1), 1);
    EXPECT_TRUE(find().empty());

    EXPECT_EQ(m_search.LockFile(m_login + 1, files.data(), 1), 0);
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
}

TEST_F(SearchTest, AFailedSearchKeepsTheRealError) {
    const _zr_time_ from = Zr(m_day), to = Zr(m_day + 86399);
    // Refused by the device: 86.
    m_store.Refuse(0x1501);
    // A refusal gives no handle, unlike a search that merely finds nothing, though both report
    // kSearchNothing.
    EXPECT_EQ(m_search.FindFile(m_login, 0, &from, &to), -1);
    EXPECT_EQ(LastError(), kSearchNothing);
    m_store.Refuse(0x1602);
    EXPECT_EQ(m_search.FindDVRLog(m_login, 0, &from, &to), -1);
    EXPECT_EQ(LastError(), kSearchNothing);
    // Lifts the refusal, which would otherwise answer the next search before the silence could be
    // tested.
    m_store.Refuse(0x1501, false);
    // No answer: 12 after the reply wait (the clock is moved, not waited for).
    m_store.Silence(0x1501);
    // FindFile blocks until the reply wait runs out, so it needs its own thread while this one
    // moves the clock. Without std::launch::async the task could be deferred, and the wait_for
    // loop below would never see it ready. The error is read in the task, straight after the call.
    auto pending = std::async(std::launch::async, [&] {
        const int32_t h = m_search.FindFile(m_login, 0, &from, &to);
        return std::make_pair(h, LastError());
    });
    // The refused search was the first 0x1501 request, so a count of 2 means the unanswered one
    // has arrived. Moving the clock earlier could use up time before its wait had begun.
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1501) == 2; }));
    // Keep-alives from the device keep the link up while the clock runs on.
    while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        m_server.SendKeepAlive(1);
        // Gives the keep-alive time to arrive before the clock jumps 5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::os::TestClock::Advance(5000);
    }
    EXPECT_EQ(pending.get(), std::make_pair(-1, int32_t(SORVANE_ERR_REPLY_TIMEOUT)));
    // No session: 20.
    EXPECT_EQ(m_search.FindFile(m_login + 1, 0, &from, &to), -1);
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
    // Link lost: 9.
    m_server.ClosePeer(1);
    // The closed connection is noticed on another thread, so the search waits until the status has
    // dropped. The login is still known, which makes the error a lost link and not an unknown
    // handle. This case comes last because it ends the session.
    ASSERT_TRUE(Eventually([&] { return m_manager.GetDeviceStatus(m_login) == 0; }));
    EXPECT_EQ(m_search.FindFile(m_login, 0, &from, &to), -1);
    EXPECT_EQ(LastError(), SORVANE_ERR_LINK_LOST);
}

TEST_F(SearchTest, ReleasingALoginFreesItsSearches) {
    m_store.Add(Rec(0, 0, 60, 0));
    const _zr_time_ from = Zr(m_day), to = Zr(m_day + 86399);
    const int32_t a = m_search.FindFile(m_login, 0, &from, &to);
    const int32_t b = m_search.FindTime(m_login, 0, &from, &to);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(m_search.OpenSearches(), 2u);
    // Frees the login's searches of both kinds without a close call for either; their handles are
    // then as dead as closed ones.
    m_search.ReleaseLogin(m_login);
    EXPECT_EQ(m_search.OpenSearches(), 0u);
    _sorvane_rec_file f{};
    EXPECT_EQ(m_search.FindNextFile(a, &f), kSearchNoHandle);
}

} // namespace
