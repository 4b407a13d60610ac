// The LAN-search answer decoder: a header and the 276-byte device record, a
// short record zero-filled, and the datagrams that end a search.
#include "LanSearchAnswer.h"
#include "MsgHead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace pemtrix;

namespace {

std::vector<uint8_t> Answer(size_t recordLength, uint32_t headerLength, uint8_t fill) {
    std::vector<uint8_t> d(kMsgHeadSize + recordLength, fill);
    MsgHead head;
    head.command = 0xA851;
    head.length = headerLength;
    EncodeMsgHead(head, d.data());
    return d;
}

} // namespace

TEST(LanSearchAnswer, RecordIsDecodedAndTextsTerminated) {
    std::vector<uint8_t> d = Answer(kSearchRecordSize, kSearchRecordSize, 'x');
    d[kMsgHeadSize + 4] = 0x90; // data port 0x78787890
    kv_search_device_info_t info{};
    ASSERT_TRUE(DecodeSearchAnswer(d.data(), d.size(), &info));
    EXPECT_EQ(info.dataPort, 0x78787890u);
    EXPECT_EQ(info.deviceType, 0x78787878u);
    EXPECT_EQ(std::strlen(info.deviceName), sizeof info.deviceName - 1);
    EXPECT_EQ(std::strlen(info.gateway), sizeof info.gateway - 1);
}

TEST(LanSearchAnswer, ShortRecordIsZeroFilledAndLongOneCut) {
    kv_search_device_info_t info{};
    std::vector<uint8_t> d = Answer(20, 20, 0x11); // words and 8 name bytes only
    ASSERT_TRUE(DecodeSearchAnswer(d.data(), d.size(), &info));
    EXPECT_EQ(info.word8, 0x11111111u);
    EXPECT_EQ(std::strlen(info.deviceName), 8u);
    EXPECT_EQ(info.deviceType, 0u);
    d = Answer(kSearchRecordSize + 100, kSearchRecordSize + 100, 0x22);
    ASSERT_TRUE(DecodeSearchAnswer(d.data(), d.size(), &info));
    EXPECT_EQ(info.deviceSubType, 0x22222222u);
}

TEST(LanSearchAnswer, DisagreeingOrShortDatagramsEndTheSearch) {
    kv_search_device_info_t info{};
    const struct {
        size_t record;
        uint32_t header;
        size_t cutTo;
    } cases[] = {
        {kSearchRecordSize, kSearchRecordSize + 1, SIZE_MAX}, // header longer than the datagram
        {kSearchRecordSize, kSearchRecordSize - 1, SIZE_MAX}, // header shorter
        {0, 0xFFFFFFFF, SIZE_MAX},                            // a huge header length
        {0, 0, kMsgHeadSize - 1},                             // less than a header
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> d = Answer(c.record, c.header, 0x33);
        if (c.cutTo != SIZE_MAX)
            d.resize(c.cutTo);
        EXPECT_FALSE(DecodeSearchAnswer(d.data(), d.size(), &info)) << c.header << " " << c.cutTo;
    }
    EXPECT_TRUE(DecodeSearchAnswer(Answer(0, 0, 0).data(), kMsgHeadSize, &info));
}
