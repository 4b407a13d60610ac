// The time line and the calendar fed by the engine's real searches: the
// search worker asks a DVR simulator's recording store over loopback, and its
// BUS_MSG_FIND_TIME spans and BUS_MSG_FIND_REC_DATE days are what the
// controls show.
#include <gtest/gtest.h>

#include "DvrSimRecordStore.h"
#include "UiTestSupport.h"
#include "WorkerFixture.h"
#include "orvo/controls/CStaticList.h"
#include "orvo/controls/Calendar.h"
#include "orvo/engine/CSearchWorker.h"

using namespace workers_test;

namespace {

// Midnight, so adding seconds to it gives a time of that same day as long as they stay below
// 86400.
constexpr uint32_t kDay = 1390435200; // 23 January 2014, 00:00 on the device's clock

// Takes offset and length in seconds, counted from midnight of kDay. Recording(0, 3600, 1800) gets
// start 1390438800 and end 1390440600.
dvrsim::SimRecording Recording(uint32_t channel, uint32_t offset, uint32_t length) {
    dvrsim::SimRecording r;
    r.channel = channel;
    r.start = kDay + offset;
    r.end = r.start + length;
    r.flags = 1;
    return r;
}

class SearchControlsTest : public WorkerTest {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        WorkerTest::SetUp();
        store.Add(Recording(0, 3600, 1800));      // 01:00 to 01:30
        store.Add(Recording(1, 12 * 3600, 600));  // 12:00 to 12:10
        store.Add(Recording(1, 20 * 3600, 3600)); // 20:00 to 21:00
        // Made after the base SetUp because the constructor takes the fixture's bus and tree;
        // TearDown stops and frees the worker before the base TearDown for the same reason.
        worker = std::make_unique<CSearchWorker>(bus, tree->Tree());
        ASSERT_TRUE(worker->Start());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 860, 400), nullptr, 0));
    }
    void TearDown() override {
        host.DestroyWindow();
        worker->Stop();
        worker.reset();
        WorkerTest::TearDown();
    }
    dvrsim::DvrSimRecordStore store{dvr, dvrDevice};
    std::unique_ptr<CSearchWorker> worker;
    CWnd host;
};

TEST_F(SearchControlsTest, TimeLineShowsTheFoundSpans) {
    const uint32_t dvrId = OnlineDvr();
    std::vector<uint8_t> request;
    // Asks for the whole day on two channels: 86399 is the offset of its last second, 23:59:59.
    // The channels are listed in the order of the rows checked below, channel 0 on row 0 and
    // channel 1 on row 1.
    RecordSearchRequest{kDay, kDay + 86399, 0, {{dvrId, 0}, {dvrId, 1}}}.Encode(&request);
    const auto entries =
        DecodeBusList<RecTimeEntry>(Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_TIME, request));
    ASSERT_FALSE(entries.empty());

    CStaticList line;
    ASSERT_TRUE(
        line.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 810, 124), &host, 1062));
    // Two rows more than there are channels in the request, so that row 2 can be checked to stay
    // empty.
    line.SetRowCount(4);
    line.SetRecordSegments(entries.data(), static_cast<int>(entries.size()));
    // True if a span of the row holds pixel x. Spans are half open: x1 belongs to the span, x2
    // does not.
    auto covered = [&](int row, int x) {
        for (uint32_t i = 0; i < line.GetSpanCount(row); ++i) {
            const timeline::Span s = line.GetSpan(row, static_cast<int>(i));
            if (s.x1 <= x && x < s.x2)
                return true;
        }
        return false;
    };
    // The checks place a time at x = 70 + minutes / 2, two minutes to a pixel. 01:05 is minute 65,
    // so x is 70 + 32 = 102; 20:30 is minute 1230, so x is 685.
    EXPECT_TRUE(covered(0, 70 + 65 / 2));   // 01:05
    EXPECT_FALSE(covered(0, 70 + 120 / 2)); // 02:00
    EXPECT_TRUE(covered(1, 70 + 725 / 2));  // 12:05
    EXPECT_TRUE(covered(1, 70 + 1230 / 2)); // 20:30
    EXPECT_FALSE(covered(1, 70 + 960 / 2)); // 16:00
    EXPECT_EQ(line.GetSpanCount(2), 0u);
    const QImage img = line.GrabImage();
    // The spans above are only data; this reads the picture at (102, 28) to prove that the 01:05
    // span is painted as well.
    EXPECT_EQ(img.pixelColor(70 + 65 / 2, 19 + 9), QColor(0, 128, 254));
    line.DestroyWindow();
}

TEST_F(SearchControlsTest, CalendarMarksTheFoundDays) {
    // The dates are out of order and cross a month boundary, so the marks must be right for each
    // month whatever the order of the reply.
    store.SetDates({dvrsim::DvrSimRecordStore::DateItem(23, 1, 2014),
                    dvrsim::DvrSimRecordStore::DateItem(2, 2, 2014),
                    dvrsim::DvrSimRecordStore::DateItem(31, 1, 2014)});
    const uint32_t dvrId = OnlineDvr();
    const std::vector<uint8_t> reply = Ask(BUS_BOX_SEARCH, BUS_MSG_FIND_REC_DATE, {}, dvrId);
    const auto words = DecodeBusList<BusWord>(reply);
    ASSERT_EQ(words.size(), 3u);
    // Day, month and year of each word, as masks of January and February 2014.
    uint32_t masks[2] = {};
    for (const BusWord& w : words) {
        // A word holds the day in its low byte, the month in the next and the year in the upper 16
        // bits: 23 January 2014 is 0x07DE0117.
        const int day = w.value & 0xFF, month = (w.value >> 8) & 0xFF;
        const int year = static_cast<int>(w.value >> 16);
        ASSERT_EQ(year, 2014);
        // Day 1 is bit 0. The 23rd and 31st make masks[0] 0x40400000, and 2 February makes
        // masks[1] 2.
        masks[month - 1] |= 1u << (day - 1);
    }
    CWnd panel;
    ASSERT_TRUE(
        panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 250), &host, 2));
    // The PC's clock on 20 January 2014: the calendar opens on that month.
    const int64_t shift = (int64_t{kDay} - 3 * 86400) * 1000 - platform::os::UtcMillis();
    platform::os::TestClock::ShiftUtc(shift);
    Calendar cal;
    const BOOL created = cal.Create(POINT{5, 0}, &panel);
    // Undone before the assertion below, which would leave the test on failure with the clock
    // still shifted for whatever runs next.
    platform::os::TestClock::ShiftUtc(-shift);
    ASSERT_TRUE(created);
    cal.SetMarkedDays(masks, 2, 2014, 1);
    ASSERT_EQ(cal.GetMonth(), 1);
    EXPECT_TRUE(cal.IsDayMarked(23));
    EXPECT_TRUE(cal.IsDayMarked(31));
    EXPECT_FALSE(cal.IsDayMarked(2));
    // IsDayMarked answers for the month on show, so after one step to February the 2nd is marked
    // and the 23rd no longer is.
    cal.GetDlgItem(static_cast<int>(Calendar::kNextId))->SendMessage(BM_CLICK);
    EXPECT_TRUE(cal.IsDayMarked(2));
    EXPECT_FALSE(cal.IsDayMarked(23));
    cal.DestroyWindow();
    panel.DestroyWindow();
}

} // namespace
