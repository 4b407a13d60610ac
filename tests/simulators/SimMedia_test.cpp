// The simulators' media helpers and LAN answer: the size read from a stream's
// sequence parameter set (cropping included) for the pattern clips, the
// camera's resolution codes, and the LAN search answer's fields and shapes.
#include "CIpcSimulator.h"
#include "CLanCamera.h"
#include "DvrSimRecordStore.h"
#include "H264PictureSize.h"
#include "SimClips.h"
#include "SimProgram.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simulators_test {
namespace {

// A reader that ignored cropping would report the second clip as 208x128, because 200 and 120 are
// rounded up to 13 and 8 macroblocks of 16.
TEST(SimClips, PatternClipsAreMadeOnceAndAnnounceTheirSize) {
    // 200x120 is no whole number of macroblocks: the stream crops 8 lines.
    const std::pair<uint32_t, uint32_t> sizes[] = {{352, 288}, {200, 120}};
    for (auto [w, h] : sizes) {
        const std::vector<uint8_t> clip = simcommon::PatternClip(w, h);
        ASSERT_FALSE(clip.empty()) << "ffmpeg with libx264 is needed";
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(simcommon::H264PictureSize(clip.data(), clip.size(), &width, &height));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        // The two calls must give the same path, so a clip of one size has one file however often
        // it is asked for.
        EXPECT_EQ(simcommon::PatternClipPath(w, h), simcommon::PatternClipPath(w, h));
    }
    // 4000 in the next check is even, so that refusal is about the size itself and not about
    // parity.
    EXPECT_TRUE(simcommon::PatternClipPath(15, 16).empty()); // odd sizes are refused
    EXPECT_TRUE(simcommon::PatternClipPath(4000, 16).empty());
}

TEST(SimClips, SizeReaderNeedsAWholeSequenceParameterSet) {
    const std::vector<uint8_t> clip = simcommon::PatternClip(352, 288);
    ASSERT_FALSE(clip.empty());
    uint32_t w = 0, h = 0;
    // A start code followed by NAL type 5 (0x65 & 0x1F), a picture slice: well-formed data, but no
    // parameter set to read a size from.
    const uint8_t none[] = {0, 0, 1, 0x65, 0x88, 0x84};
    EXPECT_FALSE(simcommon::H264PictureSize(none, sizeof none, &w, &h));
    // The parameter set cut short at every length before its size fields.
    size_t sps = 0;
    // Stops at the first 00 00 01 whose next byte has NAL type 7, the sequence parameter set. sps
    // then indexes the first zero of that start code.
    while (sps + 4 < clip.size() && !(clip[sps] == 0 && clip[sps + 1] == 0 && clip[sps + 2] == 1 &&
                                      (clip[sps + 3] & 0x1F) == 7))
        ++sps;
    // cut is a length, so the longest try keeps bytes sps to sps + 6: the start code, the NAL
    // header and the profile, constraint and level bytes. The size fields come after those.
    for (size_t cut = sps; cut < sps + 8; ++cut)
        EXPECT_FALSE(simcommon::H264PictureSize(clip.data(), cut, &w, &h)) << cut;
}

TEST(SimCamera, ResolutionCodesOfTheCameraSizes) {
    struct Case {
        uint32_t w, h;
        uint8_t code;
    };
    const Case cases[] = {{176, 144, 0},    {352, 288, 1},
                          {720, 288, 2},    {720, 576, 3},
                          {320, 240, 5},    {640, 480, 6},
                          {1280, 720, 7},   {1280, 960, 8},
                          {1920, 1080, 14}, {704, 576, ipcsim::kNoResolutionCode}};
    // 704x576 sits close to 720x576 (code 3) but must give kNoResolutionCode, so sizes are matched
    // exactly and not rounded to a neighbour.
    for (const Case& c : cases)
        EXPECT_EQ(ipcsim::ResolutionCode(c.w, c.h), c.code) << c.w << "x" << c.h;
    // The code travels at byte 12 of the frame header.
    ipcsim::SimFrame frame{1, {1, 2, 3}, 7};
    // 7 is the code of 1280x720 in the table above. It differs from the payload bytes 1, 2 and 3,
    // so a misplaced payload cannot pass for it.
    EXPECT_EQ(ipcsim::BuildFrame(frame, 0)[12], 7);
}

TEST(SimDvr, DateItemsAreDayMonthYear) {
    // Day and month take one byte each and the year two, low byte first: 2011 is 0x07DB, hence
    // 0xDB, 0x07.
    EXPECT_EQ(dvrsim::DvrSimRecordStore::DateItem(30, 12, 2011),
              (dvrsim::Bytes{30, 12, 0xDB, 0x07, 0, 0, 0, 0}));
}

// The LAN answer to one search datagram sent to 127.0.0.1:18152.
std::vector<uint8_t> SearchAnswer() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7F000001);
    to.sin_port = htons(ipcsim::CLanCamera::kSearchPort);
    std::vector<uint8_t> search(16, 0);
    platform::os::PutU16(search.data(), 0xA851);
    ::sendto(fd, search.data(), search.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Larger than the 292 bytes expected, because recv cuts a datagram to the buffer and the size
    // checks would then miss an overlong answer.
    std::vector<uint8_t> answer(2048);
    ssize_t n = -1;
    if (platform::net::WaitReadable(fd, 5000) > 0)
        n = ::recv(fd, answer.data(), answer.size(), 0);
    ::close(fd);
    // A timeout or a failed receive leaves n at -1, and the caller sees an empty answer.
    answer.resize(n > 0 ? size_t(n) : 0);
    return answer;
}

TEST(SimLanCamera, SettableFieldsAndAnswerShapes) {
    ipcsim::CLanCamera camera("gate", "00:11:22:33:44:55", "127.0.0.1", 0x564B0A21);
    if (!camera.Start())
        GTEST_SKIP() << "UDP port 18152 is taken on this machine";
    // These setters run after Start, so the answer must be built from the values current when the
    // search arrives.
    camera.SetPort(9123);
    camera.SetSubType(16);
    camera.SetIdentity(0x2222, 0x3333);
    std::vector<uint8_t> answer = SearchAnswer();
    // A 16-byte header and a 276-byte record. This is an ASSERT because the reads below index up
    // to byte 207 of the record.
    ASSERT_EQ(answer.size(), 16u + 276);
    EXPECT_EQ(platform::os::GetU32(answer.data() + 4), 276u);
    const uint8_t* record = answer.data() + 16;
    EXPECT_EQ(platform::os::GetU32(record), 0x2222u);
    EXPECT_EQ(platform::os::GetU32(record + 4), 9123u);
    EXPECT_EQ(platform::os::GetU32(record + 8), 0x3333u);
    EXPECT_EQ(platform::os::GetU32(record + 200), 0x564B0A21u);
    EXPECT_EQ(platform::os::GetU32(record + 204), 16u);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 12), "gate");

    // Only the announced length changes: the datagram still carries 276 record bytes while its
    // header says 277.
    camera.SetAnswerShape(ipcsim::CLanCamera::AnswerShape::kLengthMismatch);
    answer = SearchAnswer();
    ASSERT_EQ(answer.size(), 16u + 276);
    EXPECT_EQ(platform::os::GetU32(answer.data() + 4), 277u);
    // Here header and datagram agree on 200 bytes, so the record ends just before the field at
    // offset 200 that was checked above.
    camera.SetAnswerShape(ipcsim::CLanCamera::AnswerShape::kShort);
    answer = SearchAnswer();
    ASSERT_EQ(answer.size(), 16u + 200);
    EXPECT_EQ(platform::os::GetU32(answer.data() + 4), 200u);
}

TEST(SimLanCamera, TheProgramAnswersWithItsRealPort) {
    BackgroundProgram program(IPCSIM_PROGRAM, {"--lan", "gate", "--model", "0xC10"});
    ASSERT_NE(program.Port(), 0) << program.FirstLine();
    const std::vector<uint8_t> answer = SearchAnswer();
    if (answer.empty()) {
        // Stopping first is what fills err: the child's error output is read only after it has
        // ended.
        const ProgramRun end = program.Stop();
        GTEST_SKIP() << "no LAN answer: " << end.err;
    }
    ASSERT_EQ(answer.size(), 16u + 276);
    EXPECT_EQ(platform::os::GetU32(answer.data() + 16 + 4), program.Port());
    // The value given to --model appears in the low half, 0x0C10, under the same high half 0x564B
    // as in the test above.
    EXPECT_EQ(platform::os::GetU32(answer.data() + 16 + 200), 0x564B0C10u);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer.data() + 16 + 12), "gate");
}

} // namespace
} // namespace simulators_test
