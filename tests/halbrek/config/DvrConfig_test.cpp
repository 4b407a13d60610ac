// The public record structs: fields land at their offsets, decode returns
// them, and encode keeps the bytes it does not name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::GetU64;

// The record starts as all 0xEE, so a byte that Encode leaves alone still shows that value
// afterwards.
TEST(DvrConfig, IdentityFieldsAndUnknownBytes) {
    std::vector<uint8_t> rec(DvrSystemIdentity::kSize, 0xEE);
    DvrSystemIdentity id;
    id.recordSize = 468;
    id.deviceId = 77;
    std::strcpy(id.deviceName, "Front door");
    id.audioChannels = 8;
    id.videoInputs = 16;
    id.extraVideoChannels = 16;
    id.alarmInputs = 20;
    id.alarmOutputs = 4;
    id.flags[0] = id.flags[1] = id.flags[2] = 1;
    id.Encode(rec.data());
    EXPECT_EQ(GetU32(&rec[0]), 468u);
    EXPECT_EQ(GetU32(&rec[4]), 77u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&rec[72]), "Front door");
    // The name field is 36 bytes from offset 72. Its last byte was 0xEE before Encode, so a zero
    // here shows that the end of the field is written as well, not just the text.
    EXPECT_EQ(rec[72 + 35], 0);
    // Bytes 456 to 460 are the five counts in order, 461 and 462 belong to no field, 463 to 465
    // are the flags, and 466 is again unnamed.
    const uint8_t tail[] = {8, 16, 16, 20, 4, 0xEE, 0xEE, 1, 1, 1, 0xEE};
    EXPECT_EQ(std::memcmp(&rec[456], tail, sizeof tail), 0);
    EXPECT_EQ(rec[12], 0xEE); // not a named field: kept

    const DvrSystemIdentity back = DvrSystemIdentity::Decode(rec.data());
    EXPECT_EQ(back.deviceId, 77u);
    EXPECT_STREQ(back.deviceName, "Front door");
    EXPECT_EQ(back.alarmInputs, 20);
}

TEST(DvrConfig, TextsAreAlwaysTerminated) {
    // With no zero byte anywhere in the record, the text can only end at kNtpServerSize - 1 if
    // Decode puts the terminator there itself.
    std::vector<uint8_t> rec(DvrDateTime::kSize, 'x');
    const DvrDateTime dt = DvrDateTime::Decode(rec.data());
    EXPECT_EQ(std::strlen(dt.ntpServer), DvrDateTime::kNtpServerSize - 1);
    DvrChannelName ch;
    std::memset(ch.name, 'y', sizeof ch.name); // no terminator
    ch.Encode(rec.data());
    // Of the 36 name bytes starting at offset 8, the first 35 keep their 'y' and the last gives
    // way to the terminator.
    EXPECT_EQ(rec[8 + 35], 0);
    EXPECT_EQ(rec[8 + 34], 'y');
}

TEST(DvrConfig, RecordsRoundTripThroughTheirOffsets) {
    // One buffer serves every record type below and is not cleared in between, so a check must
    // only read fields that the latest Encode wrote.
    std::vector<uint8_t> rec(2048, 0);

    DvrDisplayAssignment page;
    page.dwellSeconds = 10;
    page.channelCount = 16;
    page.splitMode = DVR_SPLIT_4;
    std::memset(page.windowOfChannel, DvrDisplayAssignment::kNoWindow, 128);
    page.windowOfChannel[5] = 2;
    page.Encode(rec.data());
    EXPECT_EQ(GetU32(&rec[4]), 0x20000u);
    EXPECT_EQ(rec[8 + 5], 2);
    EXPECT_EQ(DvrDisplayAssignment::Decode(rec.data()).windowOfChannel[5], 2);

    // The values are given by position: the second one, 25, lands at offset 6 and the last, 2048,
    // at offset 14. Reordering the members would break this line without a compile error.
    DvrStreamSettings s{4, 25, 2, 6, 512, 2048};
    s.Encode(rec.data());
    EXPECT_EQ(GetU16(&rec[6]), 25);
    EXPECT_EQ(GetU16(&rec[14]), 2048);
    EXPECT_EQ(DvrStreamSettings::Decode(rec.data()).maxBitrate, 2048);

    DvrRecordSettings r;
    r.recordVideo = 1;
    r.expireDays = 30;
    r.Encode(rec.data());
    EXPECT_EQ(rec[4], 1);
    EXPECT_EQ(GetU16(&rec[12]), 30);

    DvrSchedule week;
    // The last hour of the last day tests both strides: a day takes 24 * 8 = 192 bytes, so the
    // slot is at 1152 + 184 = 1336. The value has bits set above 32, which a narrower copy would
    // lose.
    week.days[6].hours[23] = 0x0FFFFFFFFFFFFFFFull;
    week.Encode(rec.data());
    EXPECT_EQ(GetU64(&rec[6 * 192 + 23 * 8]), 0x0FFFFFFFFFFFFFFFull);
    EXPECT_EQ(DvrSchedule::Decode(rec.data()).days[6].hours[23], 0x0FFFFFFFFFFFFFFFull);

    DvrPrivacyMask m;
    m.areas[3].enabled = 1;
    m.areas[3].height = 50;
    m.Encode(rec.data());
    EXPECT_EQ(GetU16(&rec[52 + 6]), 50);
    EXPECT_EQ(GetU32(&rec[52 + 12]), 1u);

    DvrSnapshotCaps caps;
    caps.lists[3].count = 2;
    caps.lists[3].values[1] = 9;
    caps.Encode(rec.data());
    EXPECT_EQ(GetU32(&rec[84]), 2u);
    EXPECT_EQ(GetU32(&rec[84 + 8]), 9u);

    DvrDstPeriod dst;
    dst.offsetSeconds = 3600;
    dst.dstMode = 1;
    dst.Encode(rec.data());
    EXPECT_EQ(GetU32(&rec[24]), 3600u);
    EXPECT_EQ(GetU16(&rec[14]), 1);
}

TEST(DvrConfig, RecordSizes) {
    // 30208 is 64 users of 472 bytes each.
    EXPECT_EQ(DvrConfigRecordSize(DVRCFG_USERS) * DvrUserRecord::kUsers, 30208u);
    EXPECT_EQ(DvrConfigRecordSize(DVRCFG_ALARM_STREAM), 16u);
    EXPECT_EQ(DvrConfigRecordSize(DVRCFG_ALARM_INPUT_PTZ), 0u); // 4 bytes per channel
    EXPECT_EQ(DvrConfigRecordSize(0x9999), 0u);
}
