/*
 * Pins down the byte form of the records sent over the message bus and what their decoders refuse.
 * Encoded and CheckRoundTrip carry most of the tests: a value is encoded, its size compared, then
 * decoded and compared again. As a round trip would not notice two fields swapped on both sides,
 * other tests read single words at fixed offsets. The rest cut, lengthen or falsify the bytes to
 * show where decoding must stop, and that a refused encode leaves the output as it was.
 */
#include "orvo/engine/BusMessages.h"
#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::os::GetU32;

namespace {

// A refused encode is reported but does not end the test, so callers that index into the result
// rely on the encode having succeeded.
template <class T> std::vector<uint8_t> Encoded(const T& value) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(value.Encode(&bytes));
    return bytes;
}

/** Encodes, checks the size, decodes, compares; and every shorter prefix of a
 *  fixed-size record is refused. */
template <class T> void CheckRoundTrip(const T& value, size_t size, bool fixed) {
    // The ASSERT checks leave only this helper, not the test that called it; the calls after a
    // failed one still run.
    const std::vector<uint8_t> bytes = Encoded(value);
    ASSERT_EQ(bytes.size(), size);
    T decoded;
    ASSERT_TRUE(T::Decode(bytes, &decoded));
    EXPECT_TRUE(decoded == value);
    if (fixed) {
        // Runs from the empty span up to one byte short, so the full size is the smallest that
        // decodes.
        for (size_t n = 0; n < size; ++n) {
            T cut;
            EXPECT_FALSE(T::Decode(std::span(bytes.data(), n), &cut)) << n;
        }
    }
}

TEST(BusMessagesTest, FixedRecordsRoundTripAtTheirSizes) {
    CheckRoundTrip(BusWord{0x11223344}, 4, true);
    CheckRoundTrip(LiveOpenRequest{4095, 1, 0x1FFFF}, 12, true);
    CheckRoundTrip(LiveQuery{LiveQuery::kNotOpen, 0}, 8, true);
    CheckRoundTrip(AudioControl{7, 12, 3, 100, 1}, 20, true);
    CheckRoundTrip(RecFileEntry{1, 2, 3, 4, 5, 6, 7}, 28, true);
    CheckRoundTrip(RecEventEntry{1, 2, 3, 4, 0xFFFFFFFF}, 20, true);
    CheckRoundTrip(RecTimeEntry{9, 8, 7, 6}, 16, true);
    CheckRoundTrip(PlaybackControlRequest{5, 3, 0xFFFFFFFE}, 12, true);
    CheckRoundTrip(DownloadProgress{2, -1, 66}, 12, true);
    CheckRoundTrip(PtzCommand{1, 2, 21, 4, 7}, 20, true);
    CheckRoundTrip(VideoEffectValues{3, 10, 20, 30, 40, 50}, 16, true);
    CheckRoundTrip(SplitModeRequest{4, 1, 200}, 12, true);
    // 256 bytes of folder and five words make 276.
    DownloadRequest download{"/var/backup/", 3, 100, 200, 17, 2};
    CheckRoundTrip(download, 276, true);
    // 256 bytes of folder, seven words and a 64-byte name make 348.
    LiveRecordRequest record{"/rec/", 600, 0, 0, 17, 3, 45, "Gate"};
    CheckRoundTrip(record, 348, true);
    // Records of which only a prefix is read.
    CheckRoundTrip(PlaybackStopRequest{33}, 28, false);
    CheckRoundTrip(TalkRequest{44}, 348, false);
    PlaybackStopRequest stop;
    // The one word that is read lies at bytes 20 to 23, so 24 bytes are enough although the
    // encoder writes 28.
    EXPECT_FALSE(PlaybackStopRequest::Decode(std::vector<uint8_t>(23), &stop));
    EXPECT_TRUE(PlaybackStopRequest::Decode(std::vector<uint8_t>(24), &stop));
    TalkRequest talk;
    EXPECT_FALSE(TalkRequest::Decode(std::vector<uint8_t>(3), &talk));
}

TEST(BusMessagesTest, HeaderIsTwelveLittleEndianBytes) {
    BusMsgHeader header{BUS_MSG_TALK_AUDIO, 0x01020304};
    uint8_t bytes[12];
    header.EncodeTo(bytes);
    // Id 33, then the length with its lowest byte first, then the constant 0x00040001.
    const uint8_t expected[12] = {33, 0, 0, 0, 4, 3, 2, 1, 1, 0, 4, 0};
    EXPECT_EQ(0, memcmp(bytes, expected, 12));
    BusMsgHeader back;
    ASSERT_TRUE(BusMsgHeader::Decode(bytes, &back));
    EXPECT_TRUE(back == header);
    EXPECT_FALSE(BusMsgHeader::Decode(std::span(bytes, 11), &back));
}

TEST(BusMessagesTest, FieldOffsetsFollowTheLayouts) {
    auto video = Encoded(VideoEffectValues{3, 0xB1, 0x81, 0x51, 0xC1, 0x0F});
    EXPECT_EQ(GetU32(&video[0]), 3u);
    EXPECT_EQ(GetU32(&video[4]), 0u);
    // brightness, hue, saturation, contrast, fifth value at bytes 8 to 12.
    EXPECT_EQ(video[8], 0xB1);
    EXPECT_EQ(video[9], 0x81);
    EXPECT_EQ(video[10], 0x51);
    EXPECT_EQ(video[11], 0xC1);
    EXPECT_EQ(video[12], 0x0F);
    // The OR is zero only if all three filler bytes are zero.
    EXPECT_EQ(video[13] | video[14] | video[15], 0);

    auto stop = Encoded(PlaybackStopRequest{0xA0B0C0D0});
    // The word stands behind 20 other bytes, not at the start of the record.
    EXPECT_EQ(GetU32(&stop[20]), 0xA0B0C0D0u);

    auto record = Encoded(LiveRecordRequest{"/r/", 600, 2, 3, 17, 4, 45, "Yard"});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[0])), "/r/");
    EXPECT_EQ(GetU32(&record[256]), 600u);
    EXPECT_EQ(GetU32(&record[260]), 2u);
    EXPECT_EQ(GetU32(&record[264]), 3u);
    EXPECT_EQ(GetU32(&record[268]), 17u);
    EXPECT_EQ(GetU32(&record[272]), 4u);
    EXPECT_EQ(GetU32(&record[276]), 45u);
    // The name begins at 284, one word after the field at 276 ends.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[284])), "Yard");

    auto download = Encoded(DownloadRequest{"/b/", 1, 2, 3, 4, 5});
    EXPECT_EQ(GetU32(&download[256]), 1u);
    EXPECT_EQ(GetU32(&download[272]), 5u);

    CruiseRequest cruise{9, 2, 3, {{1, 2, 3}, {4, 5, 6}}};
    auto bytes = Encoded(cruise);
    // 16 bytes ahead of the list, then 12 for each of the two points. The last word of the second
    // point is therefore at 16 + 12 + 8 = 36.
    ASSERT_EQ(bytes.size(), 16u + 24u);
    // The third value takes a single byte, followed by three zero bytes that bring the count to
    // offset 12.
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[9] | bytes[10] | bytes[11], 0);
    EXPECT_EQ(GetU32(&bytes[12]), 2u);
    EXPECT_EQ(GetU32(&bytes[16]), 1u);
    EXPECT_EQ(GetU32(&bytes[36]), 6u);
    CruiseRequest back;
    ASSERT_TRUE(CruiseRequest::Decode(bytes, &back));
    EXPECT_TRUE(back == cruise);

    auto progress = Encoded(DownloadProgress{1, -1, 50});
    EXPECT_EQ(GetU32(&progress[4]), 0xFFFFFFFFu);
}

TEST(BusMessagesTest, CountsMustFitThePayload) {
    RecordSearchRequest search{10, 20, 4, {{1, 0}, {1, 1}, {2, 7}}};
    auto bytes = Encoded(search);
    // Three pairs of 8 bytes behind 16 bytes, the last four of which hold the count.
    ASSERT_EQ(bytes.size(), 16u + 24u);
    EXPECT_EQ(GetU32(&bytes[12]), 3u);
    RecordSearchRequest back;
    ASSERT_TRUE(RecordSearchRequest::Decode(bytes, &back));
    EXPECT_TRUE(back == search);
    // A pair cut short, or a count far beyond the payload, is refused.
    EXPECT_FALSE(RecordSearchRequest::Decode(std::span(bytes.data(), bytes.size() - 1), &back));
    platform::os::PutU32(&bytes[12], 0xFFFFFFFFu);
    EXPECT_FALSE(RecordSearchRequest::Decode(bytes, &back));
    // Here the count itself is cut, so it must not be read at all.
    EXPECT_FALSE(RecordSearchRequest::Decode(std::span(bytes.data(), 15), &back));

    CruiseRequest cruise{1, 1, 1, {{7, 8, 9}}};
    auto cb = Encoded(cruise);
    CruiseRequest cback;
    EXPECT_FALSE(CruiseRequest::Decode(std::span(cb.data(), cb.size() - 1), &cback));
    // 0x20000000 points of 12 bytes would need 0x180000000 bytes, more than 32 bits can express;
    // the payload has 28 bytes, so the count must be refused.
    platform::os::PutU32(&cb[12], 0x20000000u);
    EXPECT_FALSE(CruiseRequest::Decode(cb, &cback));
}

TEST(BusMessagesTest, PlaybackStartLastEntryMayEndAfterItsChannelWord) {
    PlaybackStartRequest start{4, 1000, 2000, 17, {0, 3, 5}};
    auto bytes = Encoded(start);
    // 24 bytes and three entries of 8, each starting with its channel word.
    ASSERT_EQ(bytes.size(), 24u + 24u);
    EXPECT_EQ(GetU32(&bytes[16]), 3u);
    EXPECT_EQ(GetU32(&bytes[20]), 17u);
    EXPECT_EQ(GetU32(&bytes[40]), 5u);
    struct Case {
        size_t size;
        bool ok;
    };
    // The third entry starts at 40, so 44 bytes still hold its channel word. 43 cut that word, 40
    // leave none of the entry, and 23 cut the part before the list.
    for (Case c :
         {Case{48, true}, Case{44, true}, Case{43, false}, Case{40, false}, Case{23, false}}) {
        PlaybackStartRequest back;
        EXPECT_EQ(PlaybackStartRequest::Decode(std::span(bytes.data(), c.size), &back), c.ok)
            << c.size;
        if (c.ok) {
            EXPECT_TRUE(back == start);
        }
    }
    // No channels is a valid request, not an error.
    PlaybackStartRequest none{0, 1, 2, 3, {}};
    auto empty = Encoded(none);
    PlaybackStartRequest back;
    ASSERT_TRUE(PlaybackStartRequest::Decode(empty, &back));
    EXPECT_TRUE(back.channels.empty());
}

TEST(BusMessagesTest, TextFieldsNeverOverflow) {
    std::vector<uint8_t> out;
    // The 256-byte folder field needs one byte for the terminator, so 255 characters are the
    // longest accepted. A folder that is too long is refused, not shortened as the name is.
    EXPECT_FALSE((DownloadRequest{std::string(256, 'a')}.Encode(&out)));
    LiveRecordRequest longFolder;
    longFolder.folder = std::string(300, 'a');
    EXPECT_FALSE(longFolder.Encode(&out));
    EXPECT_TRUE(out.empty()) << "a refused record writes nothing";
    EXPECT_TRUE((DownloadRequest{std::string(255, 'a')}.Encode(&out)));
    // A long device name is cut to its 64-byte field, at a character boundary.
    LiveRecordRequest record;
    record.folder = "/r/";
    // 65 bytes in all. The 63 letters and the terminator fill the field, so the two-byte character
    // is dropped whole.
    record.name = std::string(63, 'n') + "\xC3\xA9";
    auto bytes = Encoded(record);
    LiveRecordRequest back;
    ASSERT_TRUE(LiveRecordRequest::Decode(bytes, &back));
    EXPECT_EQ(back.name, std::string(63, 'n'));
    // A field without its terminator is read up to the field's end only.
    std::vector<uint8_t> raw(276, 'x');
    DownloadRequest d;
    ASSERT_TRUE(DownloadRequest::Decode(raw, &d));
    // The words behind the folder are also made of 'x' here, so reading on past the field would
    // give a longer text.
    EXPECT_EQ(d.folder.size(), 256u);
}

TEST(BusMessagesTest, ListsTakeWholeEntriesOnly) {
    std::vector<LiveRecordRequest> records = {{"/a/", 60, 0, 0, 1, 0, 1, "A"},
                                              {"/b/", 60, 0, 0, 2, 1, 2, "B"}};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeBusList<LiveRecordRequest>(records, &bytes));
    // Two records of 348 bytes, one after the other without a count.
    ASSERT_EQ(bytes.size(), 696u);
    bytes.resize(700, 0); // a shorter tail is ignored
    auto back = DecodeBusList<LiveRecordRequest>(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[1] == records[1]);

    std::vector<RecFileEntry> files = {{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14}};
    std::vector<uint8_t> fb;
    ASSERT_TRUE(EncodeBusList<RecFileEntry>(files, &fb));
    // 55 bytes are one entry of 28 and 27 bytes of a second, which is left out.
    EXPECT_EQ(DecodeBusList<RecFileEntry>(std::span(fb.data(), 55)).size(), 1u);
    EXPECT_EQ(DecodeBusList<RecFileEntry>(fb), files);
    EXPECT_TRUE(DecodeBusList<RecTimeEntry>({}).empty());

    // The first entry could be encoded, but one bad entry refuses the whole list, and the byte
    // already in the output stays alone.
    std::vector<DownloadRequest> bad = {{"/ok/"}, {std::string(400, 'x')}};
    std::vector<uint8_t> untouched = {1};
    EXPECT_FALSE(EncodeBusList<DownloadRequest>(bad, &untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

} // namespace
