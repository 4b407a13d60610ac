// The plain rules of playback in the main window: split codes, calendar marks
// from recording days, next and previous recording, the seek check and the
// order of kept results.
#include "orvo/mainwnd/PlaybackSearchRules.h"
#include "orvo/mainwnd/RecordDateCache.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackSearchRules, SplitCodeIsTheSmallestLayoutThatHoldsTheChannels) {
    struct Step {
        size_t first, last;
        uint32_t code;
    };
    // Each row gives a range of channel counts and the one code expected across it. Counts 5 and 6
    // share 0x80000, for instance, and a ninth channel moves on to 0x80001.
    const Step steps[] = {{1, 1, 0x10000},     {2, 4, 0x20000},    {5, 6, 0x80000},
                          {7, 8, 0x100000},    {9, 9, 0x80001},    {10, 13, 0x100001},
                          {14, 16, 0x100002},  {17, 25, 0x400004}, {26, 36, 0x800003},
                          {37, 49, 0x1000000}, {50, 64, 0x2000000}};
    size_t expected = 1;
    for (const Step& s : steps) {
        // Guards the table itself: a row must begin right after the previous one ended, so after
        // {2, 4} the next must start at 5. A gap or overlap stops the test instead of leaving a
        // count untried.
        ASSERT_EQ(s.first, expected);
        for (size_t n = s.first; n <= s.last; ++n) {
            uint32_t code = 0;
            ASSERT_TRUE(PlaybackSplitCode(n, &code)) << n;
            EXPECT_EQ(code, s.code) << n;
        }
        expected = s.last + 1;
    }
    // A refused count must leave the output alone. 7 appears in no row, so it would show any write
    // made for 0, 65 or 128.
    uint32_t untouched = 7;
    EXPECT_FALSE(PlaybackSplitCode(0, &untouched));
    EXPECT_FALSE(PlaybackSplitCode(65, &untouched));
    EXPECT_FALSE(PlaybackSplitCode(128, &untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST(PlaybackSearchRules, RecordDatesMarkTheirMonthsFromTheEarliestToTheLatest) {
    struct Case {
        const char* name;
        std::vector<RecordDate> dates;
        RecordDateCacheEntry expected;
    };
    // The expected entry holds one day mask per month, then the number of months, the first year
    // and the first month. Day d sets bit d - 1, so 30 and 31 December become bits 29 and 30. In
    // the unordered case March 2011 is slot 0, December slot 9 and January 2012 slot 10, which
    // makes 11 months with empty masks between. Invalid dates must not widen the range either: the
    // bad May days leave June as the first month.
    const Case cases[] = {
        {"across a year end",
         {{30, 12, 2011}, {31, 12, 2011}, {1, 1, 2012}, {2, 1, 2012}},
         {{(1u << 29) | (1u << 30), 0x3u}, 2, 2011, 12}},
        {"unordered",
         {{2, 1, 2012}, {5, 3, 2011}, {30, 12, 2011}},
         {{0x10u, 0, 0, 0, 0, 0, 0, 0, 0, 1u << 29, 0x2u}, 11, 2011, 3}},
        {"one day", {{31, 7, 2020}}, {{1u << 30}, 1, 2020, 7}},
        {"bad days and months mark nothing",
         {{0, 5, 2020}, {32, 5, 2020}, {3, 0, 2020}, {3, 13, 2020}, {4, 6, 2020}},
         {{0x8u}, 1, 2020, 6}},
    };
    for (const Case& c : cases) {
        RecordDateCacheEntry entry;
        EXPECT_TRUE(BuildRecordDateEntry(c.dates, &entry)) << c.name;
        EXPECT_EQ(entry, c.expected) << c.name;
    }
    // Filled beforehand so that the check below proves an empty list resets the entry rather than
    // leaving old marks in it.
    RecordDateCacheEntry entry{{1}, 1, 2000, 1};
    EXPECT_FALSE(BuildRecordDateEntry({}, &entry));
    EXPECT_EQ(entry, RecordDateCacheEntry{});
    // A list with nothing but invalid dates gives the same false result as an empty one.
    const std::vector<RecordDate> invalid = {{0, 0, 0}};
    EXPECT_FALSE(BuildRecordDateEntry(invalid, &entry));
}

TEST(PlaybackSearchRules, RecordDateWordsDecodeWholeWordsOnly) {
    std::vector<uint8_t> reply;
    // The day sits in the low byte, the month in the next and the year in the upper 16 bits.
    BusWord{30u | (12u << 8) | (2011u << 16)}.Encode(&reply);
    BusWord{2u | (1u << 8) | (2012u << 16)}.Encode(&reply);
    reply.push_back(7); // a cut word
    const std::vector<RecordDate> expected = {{30, 12, 2011}, {2, 1, 2012}};
    EXPECT_EQ(DecodeRecordDates(reply), expected);

    RecordDateCache cache;
    EXPECT_EQ(cache.Find(5), nullptr);
    cache.Put(5, {{1}, 1, 2011, 12});
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_NE(cache.Find(5), nullptr);
    EXPECT_EQ(cache.Find(5)->FirstMonth, 12u);
}

// Sets only the start and end of each recording and keeps the given order; nothing is sorted here,
// so callers list the spans by start.
std::vector<RecFileEntry> Files(std::initializer_list<std::pair<uint32_t, uint32_t>> spans) {
    std::vector<RecFileEntry> files;
    for (auto [start, end] : spans) {
        RecFileEntry f;
        f.start = start;
        f.end = end;
        files.push_back(f);
    }
    return files;
}

TEST(PlaybackSearchRules, NextAndPreviousWalkTheRecordsInStartOrder) {
    const auto three = Files({{100, 200}, {300, 400}, {500, 600}});
    const auto one = Files({{100, 200}});
    struct Case {
        const char* name;
        const std::vector<RecFileEntry>* files;
        bool next;
        int64_t t, expected;
    };
    // Next takes the first start strictly after t, so 300 leads to 500 and not to itself. Previous
    // finds the first file ending after t and steps back one: 450 lands on {500, 600} and yields
    // 300. Inside the first of several files it falls back to that file's own start, while a
    // single file or a time past the last end leaves t unchanged.
    const Case cases[] = {
        {"next from before the first", &three, true, 50, 100},
        {"next from inside a file", &three, true, 150, 300},
        {"next from a start", &three, true, 300, 500},
        {"next later than every start", &three, true, 550, 550},
        {"next far later", &three, true, 10000, 10000},
        {"previous inside the first", &three, false, 150, 100},
        {"previous inside the second", &three, false, 350, 100},
        {"previous inside the third", &three, false, 550, 300},
        {"previous in a gap", &three, false, 450, 300},
        {"previous after the last end", &three, false, 700, 700},
        {"previous with one file", &one, false, 150, 150},
        {"next with one file", &one, true, 50, 100},
        {"next over none", nullptr, true, 50, 50},
    };
    const std::vector<RecFileEntry> none;
    for (const Case& c : cases) {
        int64_t t = c.t;
        const bool moved = FindNeighbourStart(c.files ? *c.files : none, c.next, &t);
        EXPECT_EQ(t, c.expected) << c.name;
        // The return value must be true exactly when the time changed.
        EXPECT_EQ(moved, c.t != c.expected) << c.name;
    }
}

TEST(PlaybackSearchRules, SeekCheckJudgesTheFileNowPlaying) {
    const auto files = Files({{100, 200}, {300, 400}});
    struct Case {
        int64_t reference, wanted;
        int32_t expected;
    };
    // The file playing is the first whose end lies after the reference, and the wanted time is
    // judged against that file alone. From 150 the file is {100, 200}, so 99 gives -1 and 250
    // gives 1, although another recording follows.
    const Case cases[] = {
        {150, 180, 0},  {150, 250, 1}, {150, 99, -1}, {200, 350, 0}, // at 200 the second plays
        {350, 250, -1}, {350, 401, 1}, {450, 50, 0},  {450, 900, 0}, // after every end: kept 0
    };
    for (const Case& c : cases) {
        PlaybackRangeCheck q{0, c.reference, c.wanted};
        CheckSeekRange(files, &q);
        EXPECT_EQ(q.result, c.expected) << c.reference << " -> " << c.wanted;
    }
}

TEST(PlaybackSearchRules, SortKeepsTheArrivalOrderOfEqualStarts) {
    std::vector<RecEventEntry> events;
    // The channel number records arrival order, so the ties at 300 (0 and 2) and at 100 (1 and 3)
    // can be told apart after sorting. 0xF0000000 must come last; compared as a signed number it
    // would be negative and come first.
    for (auto [start, channel] :
         {std::pair{300u, 0u}, {100u, 1u}, {300u, 2u}, {100u, 3u}, {0xF0000000u, 4u}, {200u, 5u}}) {
        RecEventEntry e;
        e.start = start;
        e.channelNumber = channel;
        events.push_back(e);
    }
    SortByStart(&events);
    std::vector<uint32_t> order;
    for (const RecEventEntry& e : events)
        order.push_back(e.channelNumber);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 5, 0, 2, 4}));
}

TEST(PlaybackSearchRules, ARequestSpanningDevicesIsNotOneDevice) {
    using Pair = RecordSearchRequest::Pair;
    // Only the first number of a pair decides: 7 with 0 and 3 is one device, and a single 8 breaks
    // it. An empty request also passes.
    EXPECT_TRUE(ChannelsOfOneDevice(std::vector<Pair>{{7, 0}, {7, 3}}));
    EXPECT_TRUE(ChannelsOfOneDevice(std::vector<Pair>{}));
    EXPECT_FALSE(ChannelsOfOneDevice(std::vector<Pair>{{7, 0}, {7, 1}, {8, 0}}));
}

} // namespace
