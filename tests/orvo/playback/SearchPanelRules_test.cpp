// The search panels' rules: the record-type mask, the camera's one kind, the
// event type text order, list times on the device clock, the camera order and
// the tree's tick bookkeeping.
#include "orvo/playback/SearchPanelRules.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RecordTypeRules, MaskOfTheBoxes) {
    // The first box yields a fixed mask, 31 or for a camera 127, and the others add nothing to it.
    // Without it the bits of the ticked boxes add up, as in 0x4 | 0x8 = 0xC. The last box counts
    // only for a camera.
    const struct {
        RecordTypeChecks boxes;
        bool camera;
        uint32_t mask;
    } cases[] = {
        {{true, false, false, false, false}, false, 31},
        {{true, true, true, true, true}, true, 127},
        {{false, true, true, false, false}, false, 0xC},
        {{false, false, false, true, true}, false, 0x2}, // no Pir for a DVR
        {{false, false, false, false, true}, true, 0x80},
        {{false, false, false, false, false}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordTypeMaskOf(c.boxes, c.camera), c.mask);

    // Schedule wins over sensor, and sensor over motion and pir; the box that stays is one that
    // was already ticked.
    RecordTypeChecks b{false, true, true, false, true};
    KeepOneCameraKind(&b);
    EXPECT_TRUE(b.sensor);
    EXPECT_FALSE(b.motion || b.pir || b.schedule);
    RecordTypeChecks s{false, true, true, true, true};
    KeepOneCameraKind(&s);
    EXPECT_TRUE(s.schedule);
    EXPECT_FALSE(s.motion || s.pir || s.sensor);
}

TEST(RecordTypeRules, EventTextsInTheirOrder) {
    EXPECT_EQ(EventTypeTextId(0x4 | 0x8), 425);
    EXPECT_EQ(EventTypeTextId(0x1 | 0x2), 938);
    EXPECT_EQ(EventTypeTextId(0x200), 0);
    EXPECT_EQ(EventTypeTextId(0x10 | 0x4), 971);
    // One text comes out even for two bits, and not by the highest one: 0x80 goes before 0x100,
    // which gives 1051 when it is alone.
    EXPECT_EQ(EventTypeTextId(0x100 | 0x80), 1050);
    EXPECT_EQ(EventTypeTextId(0x100), 1051);
}

TEST(SearchListRules, TimesOnTheDeviceClockAndCameraOrder) {
    setenv("TZ", "IST-5:30", 1);
    tzset();
    // The moment is 08:09:10 in UTC; using the zone set above would show 13:39:10.
    EXPECT_EQ(ListTimeText(1304496550u), "2011-05-04 08:09:10");
    unsetenv("TZ");
    tzset();
    // Words 2 and 4 share channel 0 and start 90 but end at 99 and 95, so sorting by the end as
    // well would swap them.
    std::vector<RecordFileItem> items = {{7, 2, 0, 50, 60, 1, 0},
                                         {7, 0, 0, 90, 99, 2, 0},
                                         {7, 2, 0, 10, 20, 3, 0},
                                         {7, 0, 0, 90, 95, 4, 0},
                                         {7, 1, 0, 5, 6, 5, 0}};
    SortByChannelAndStart(std::span<RecordFileItem>(items));
    std::vector<uint32_t> order;
    for (const auto& i : items)
        order.push_back(i.fileWord7);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 5, 3, 1})); // equal starts keep arrival order
    EXPECT_EQ(ListDevice(std::span<const RecordFileItem>(items)), 7u);
    EXPECT_EQ(ListDevice(std::span<const RecordFileItem>()), 0u);
}

TEST(ChannelTickRules, OneDeviceAndOneNvrChannel) {
    ChannelTicks t;
    EXPECT_EQ(TickChannel(&t, 100001, false, false), TickEffect::Added);
    EXPECT_EQ(TickChannel(&t, 100001, false, false), TickEffect::Added);
    EXPECT_EQ(TickChannel(&t, 100001, false, true), TickEffect::Added);
    EXPECT_EQ(t.count, 3);
    // A refusal leaves the device and the count as they were; a plain click on another device
    // instead drops the old ticks and starts again at 1.
    EXPECT_EQ(TickChannel(&t, 100002, false, true), TickEffect::Refused); // 829
    EXPECT_EQ(t.device, 100001u);
    EXPECT_EQ(TickChannel(&t, 100002, false, false), TickEffect::UntickAll);
    EXPECT_EQ(t.device, 100002u);
    EXPECT_EQ(t.count, 1);
    UntickChannel(&t);
    EXPECT_EQ(t.device, 0u);
    EXPECT_EQ(t.count, 0);

    ChannelTicks nvr;
    TickChannel(&nvr, 100003, true, false);
    // The second tick on an NVR replaces the first, so the count stays 1; the returned effect
    // names the boxes to clear.
    EXPECT_EQ(TickChannel(&nvr, 100003, true, false), TickEffect::UntickOthersOfDevice);
    EXPECT_EQ(nvr.count, 1);
}
