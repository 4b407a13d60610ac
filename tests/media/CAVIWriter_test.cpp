/*
 * Checks the AVI writer both byte by byte and through ffprobe. Small builders make the format
 * blocks that Open takes; video, audio and silence then go in, and Close completes the header and
 * the index before the file is read back. CheckedIndex walks such a finished file and compares
 * every index entry with the chunk it stands for, so a test that calls it also proves the RIFF
 * structure. A file still open has no index yet, so the tests look only at its size or its header
 * fields.
 */
#include "media/avi/CAVIWriter.h"

#include "common/TempDir.h"
#include "common/ToolOutput.h"
#include "halbrek/media/H264TestStream.h"
#include "halbrek/media/RiffWalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

using testing_support::ReadFileBytes;
using testing_support::RiffChunk;
using testing_support::RiffU32;

namespace {

// Builds the 40-byte bitmap header of the AVI format: its own size, width, height, one plane, 24
// bits and the codec code. A negative height keeps its bit pattern through the cast, so -576 can
// be read back from the file as -576.
std::vector<uint8_t> VideoFormat(int32_t width, int32_t height) {
    std::vector<uint8_t> f(40, 0);
    // Stores the value lowest byte first, as RIFF needs, whatever the byte order of the host.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    put(0, 40);
    put(4, uint32_t(width));
    put(8, uint32_t(height));
    f[12] = 1;
    f[14] = 24;
    std::memcpy(&f[16], "H264", 4);
    return f;
}

// 8000 Hz mono 16-bit PCM, optional extra bytes.
std::vector<uint8_t> PcmFormat(uint16_t extra = 0) {
    // The fields are little-endian: 0x40 0x1F is 0x1F40 = 8000 samples per second and 0x80 0x3E is
    // 0x3E80 = 16000 bytes per second, at 2 bytes per block. The last two bytes give the number of
    // extra bytes that follow the 18.
    std::vector<uint8_t> w = {1,
                              0,
                              1,
                              0,
                              0x40,
                              0x1F,
                              0,
                              0,
                              0x80,
                              0x3E,
                              0,
                              0,
                              2,
                              0,
                              16,
                              0,
                              uint8_t(extra),
                              uint8_t(extra >> 8)};
    // The extra bytes are not zero, so a copy that stops after the first 18 bytes fails the
    // comparison in the layout test.
    w.resize(18 + extra, 0xAB);
    return w;
}

std::string Code(const std::vector<uint8_t>& f, uint64_t at) {
    return std::string(reinterpret_cast<const char*>(&f[at]), 4);
}

// One 16-byte entry of the idx1 chunk. The offset counts from the movi code, not from the start of
// the file, so the first chunk has offset 4.
struct IndexEntry {
    std::string code;
    uint32_t flags, offset, size;
};

// Walks the file strictly, checks the index against the movi chunks and
// returns the index entries.
std::vector<IndexEntry> CheckedIndex(const std::vector<uint8_t>& f) {
    RiffChunk root;
    const std::string err = testing_support::WalkAvi(f, root);
    EXPECT_EQ(err, "");
    // The function returns a value, so the ASSERT macros, which return void, cannot be used. Each
    // check that later code relies on is therefore an EXPECT followed by an early return, before
    // root.children is indexed.
    if (!err.empty())
        return {};
    EXPECT_EQ(root.children.size(), 4u);
    if (root.children.size() != 4)
        return {};
    const RiffChunk& hdrl = root.children[0];
    EXPECT_TRUE(hdrl.list && hdrl.code == "hdrl");
    EXPECT_EQ(hdrl.children.size(), 3u);
    EXPECT_EQ(root.children[1].code, "JUNK");
    const RiffChunk& movi = root.children[2];
    EXPECT_TRUE(movi.list && movi.code == "movi");
    EXPECT_EQ(movi.offset, CAVIWriter::kMoviListOffset);
    const RiffChunk& idx = root.children[3];
    EXPECT_EQ(idx.code, "idx1");
    std::vector<IndexEntry> entries;
    // The entries start after the 8-byte chunk header and are 16 bytes each.
    for (uint64_t at = idx.offset + 8; at < idx.offset + 8 + idx.size; at += 16)
        entries.push_back(
            {Code(f, at), RiffU32(f, at + 4), RiffU32(f, at + 8), RiffU32(f, at + 12)});
    EXPECT_EQ(entries.size(), movi.children.size());
    // Stopping at the shorter list keeps a count mismatch a reported failure instead of a read
    // past the end.
    for (size_t i = 0; i < entries.size() && i < movi.children.size(); ++i) {
        EXPECT_EQ(entries[i].code, movi.children[i].code) << i;
        EXPECT_EQ(entries[i].size, movi.children[i].size) << i;
        // The list header takes 8 bytes before the movi code. For the first chunk this gives 4 +
        // 2036 + 8 = 2048, its place in the file.
        EXPECT_EQ(uint64_t(entries[i].offset) + CAVIWriter::kMoviListOffset + 8,
                  movi.children[i].offset)
            << i;
    }
    return entries;
}

class CAVIWriterTest : public ::testing::Test {
protected:
    std::filesystem::path File(const char* name) { return m_dir.path() / name; }
    testing_support::TempDir m_dir;
};

TEST_F(CAVIWriterTest, HeaderAreaHasTheFixedLayoutAndAStrictRiffStructure) {
    // An odd count of 3 forces a pad byte after the audio format, while 0 and 2 need none.
    for (uint16_t extra : {0, 2, 3}) {
        SCOPED_TRACE(extra);
        const auto path = File("layout.avi");
        const auto audio = PcmFormat(extra);
        CAVIWriter w;
        ASSERT_TRUE(w.Open(path, VideoFormat(704, -576), audio, true));
        // While open: the header of the opening, marked as not closed.
        auto f = ReadFileBytes(path);
        ASSERT_EQ(f.size(), 2048u);
        // The RIFF size leaves out its own 8-byte header: 2048 - 8 = 2040. The movi size below is
        // 4 because the list holds only its code so far.
        EXPECT_EQ(RiffU32(f, 4), 2040u);
        EXPECT_EQ(RiffU32(f, 2040), 4u);
        EXPECT_EQ(RiffU32(f, 2020), 0xFFFFFFFFu);

        const uint8_t frame[3] = {1, 2, 3}; // odd: padded in the file
        ASSERT_EQ(w.WriteFrame(frame, 3, 0, 1, 1), 0);
        w.Close();
        f = ReadFileBytes(path);
        // RIFF pads a chunk to an even length, so 3 extra bytes take up 4. The list sizes include
        // the pad byte, but the size of the strf chunk itself does not.
        const uint32_t padded = extra + (extra & 1);
        EXPECT_EQ(Code(f, 12), "LIST");
        // The header list starts at 12, so its end is 20 + 294 + padded, exactly where the JUNK
        // chunk is expected below.
        EXPECT_EQ(RiffU32(f, 16), 294 + padded);
        EXPECT_EQ(Code(f, 24), "avih");
        EXPECT_EQ(RiffU32(f, 32), 40000u);
        EXPECT_EQ(RiffU32(f, 44), 0x110u);
        EXPECT_EQ(RiffU32(f, 48), 1u); // total frames
        EXPECT_EQ(RiffU32(f, 56), 2u);
        EXPECT_EQ(RiffU32(f, 64), 704u);
        EXPECT_EQ(int32_t(RiffU32(f, 68)), -576);
        EXPECT_EQ(Code(f, 88), "LIST");
        // The sum is 4 for the list code, 8 + 56 for the stream header and 8 + 40 for the video
        // format. The audio list further down follows the same pattern: 4 + 64 + 8 + 18 = 94, plus
        // the padded extra bytes.
        EXPECT_EQ(RiffU32(f, 92), 116u);
        EXPECT_EQ(Code(f, 108), "vids");
        EXPECT_EQ(Code(f, 112), "H264");
        EXPECT_EQ(RiffU32(f, 128), 1u);
        EXPECT_EQ(RiffU32(f, 132), 25u);
        EXPECT_EQ(RiffU32(f, 140), 1u); // length
        EXPECT_EQ(RiffU32(f, 144), 3u); // largest chunk
        EXPECT_EQ(RiffU32(f, 148), 0xFFFFFFFFu);
        EXPECT_EQ(Code(f, 164), "strf");
        EXPECT_EQ(RiffU32(f, 216), 94 + padded);
        EXPECT_EQ(Code(f, 232), "auds");
        EXPECT_EQ(RiffU32(f, 252), 2u);     // scale = block alignment
        EXPECT_EQ(RiffU32(f, 256), 16000u); // rate = bytes per second
        EXPECT_EQ(RiffU32(f, 276), 2u);     // sample size
        EXPECT_EQ(RiffU32(f, 292), 18u + extra);
        EXPECT_EQ(0, std::memcmp(&f[296], audio.data(), audio.size()));
        const uint32_t junk = 314 + padded;
        EXPECT_EQ(Code(f, junk), "JUNK");
        // JUNK takes up whatever the audio format leaves free, so the movi list starts at 2036 for
        // every format size. The closed mark at 2020 lies inside the JUNK data, where other
        // readers skip it.
        EXPECT_EQ(junk + 8 + RiffU32(f, junk + 4), 2036u);
        EXPECT_EQ(RiffU32(f, 2016), 0x00020000u);
        EXPECT_EQ(RiffU32(f, 2020), 0u); // closed
        EXPECT_EQ(Code(f, 2036), "LIST");
        EXPECT_EQ(Code(f, 2044), "movi");
        EXPECT_EQ(Code(f, 2048), "00db");
        EXPECT_EQ(f[2048 + 8 + 3], 0); // pad byte
        const auto index = CheckedIndex(f);
        ASSERT_EQ(index.size(), 1u);
        EXPECT_EQ(index[0].offset, 4u);
        EXPECT_EQ(index[0].flags, 0x10u);
        EXPECT_EQ(index[0].size, 3u);
        // movi: 4 + 12 bytes of chunk, aligned by 4 more.
        EXPECT_EQ(RiffU32(f, 2040), 20u);
    }
}

// Open accepts an empty audio format and keeps the layout: the second stream's 56 header bytes and
// 18 format bytes are there but zero. At the other frame rate one frame lasts 1001 / 30000 s,
// which rounds to 33367 microseconds.
TEST_F(CAVIWriterTest, WithoutAudioFormatTheSecondStreamIsAllZero) {
    const auto path = File("noaudio.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), {}, false));
    const uint8_t frame[4] = {};
    w.WriteFrame(frame, 4, 0, 1, 1);
    w.Close();
    const auto f = ReadFileBytes(path);
    CheckedIndex(f);
    EXPECT_EQ(RiffU32(f, 32), 33367u);
    EXPECT_EQ(RiffU32(f, 128), 1001u);
    EXPECT_EQ(RiffU32(f, 132), 30000u);
    for (int i = 232; i < 288; ++i)
        EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(RiffU32(f, 292), 18u);
    for (int i = 296; i < 314; ++i)
        EXPECT_EQ(f[i], 0) << i;
}

TEST_F(CAVIWriterTest, PositionsKeepTheirPlaceWithEmptyFillFrames) {
    const auto path = File("fill.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), PcmFormat(), true));
    const uint8_t d[5] = {9, 9, 9, 9, 9};
    // Audio and a P frame before the first key frame are dropped.
    EXPECT_EQ(w.WriteFrame(d, 4, 0, 0, 0), 0);
    EXPECT_EQ(w.WriteFrame(d, 5, 0, 1, 0), 0);
    // This is true although both frames were dropped, so a true result does not mean that the file
    // holds a frame.
    EXPECT_TRUE(w.HasWritten());
    // Positions 3 and 4 are missing, and each gets a video chunk of length 0, so that the frame
    // for position 5 is the sixth chunk and plays at its right time.
    for (uint64_t pos : {0, 1, 2, 5, 6})
        ASSERT_EQ(w.WriteFrame(d, 5, pos, 1, pos == 0), 0);
    // A passed position and a negative one count as the next position.
    ASSERT_EQ(w.WriteFrame(d, 2, 3, 1, 0), 0);
    // As an unsigned number -5 is close to 2^64. It must be taken as negative; read as a position
    // it would be a huge jump forward and bring in fill frames.
    ASSERT_EQ(w.WriteFrame(d, 2, uint64_t(-5), 1, 0), 0);
    // Five frames given by position, two fill frames and the two late ones make 9.
    EXPECT_EQ(w.VideoChunkCount(), 9u);
    w.Close();
    const auto f = ReadFileBytes(path);
    const auto index = CheckedIndex(f);
    // Only the key frame is stored as 00db; the other frames and the fill frames are 00dc.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"00db", 5}, {"00dc", 5}, {"00dc", 5}, {"00dc", 0}, {"00dc", 0},
        {"00dc", 5}, {"00dc", 5}, {"00dc", 2}, {"00dc", 2}};
    ASSERT_EQ(index.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(index[i].code, expected[i].first) << i;
        EXPECT_EQ(index[i].size, expected[i].second) << i;
    }
    // Both frame counts in the header include the fill frames, since a player derives the duration
    // from them.
    EXPECT_EQ(RiffU32(f, 48), 9u);
    EXPECT_EQ(RiffU32(f, 140), 9u);
}

TEST_F(CAVIWriterTest, ALongJumpForwardIsCappedAtTenSecondsAndTheOriginMoves) {
    for (bool fps25 : {true, false}) {
        SCOPED_TRACE(fps25);
        const auto path = File("jump.avi");
        CAVIWriter w;
        ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), {}, fps25));
        const uint8_t d[2] = {1, 2};
        // Ten seconds are 10 * 25 = 250 frames, or 300 at the rate of about 30.
        const uint32_t cap = fps25 ? 250 : 300;
        ASSERT_EQ(w.WriteFrame(d, 2, 0, 1, 1), 0);
        ASSERT_EQ(w.WriteFrame(d, 2, 2'000'000'000, 1, 0), 0); // weeks of missing frames
        ASSERT_EQ(w.WriteFrame(d, 2, 2'000'000'001, 1, 0), 0);
        ASSERT_EQ(w.WriteFrame(d, 2, 2'000'000'003, 1, 0), 0); // a short gap is kept
        // The terms are the first frame, the capped fill, the frame after the jump, its direct
        // neighbour, and one fill frame with its frame: 255 at 25 fps. The neighbour adds a single
        // chunk only because later positions are measured from the moved origin; otherwise each
        // would again look weeks ahead.
        EXPECT_EQ(w.VideoChunkCount(), 1 + cap + 1 + 1 + 2);
        // A small jump is filled in full.
        ASSERT_EQ(w.WriteFrame(d, 2, 2'000'000'003 + cap, 1, 0), 0);
        // A step of cap positions leaves cap - 1 empty places, so the fill and the frame together
        // add cap chunks, 505 in all at 25 fps.
        EXPECT_EQ(w.VideoChunkCount(), 1 + cap + 1 + 1 + 2 + cap);
        w.Close();
        EXPECT_EQ(CheckedIndex(ReadFileBytes(path)).size(), 1 + cap + 1 + 1 + 2 + cap);
    }
}

TEST_F(CAVIWriterTest, BufferIsWrittenEveryTwentyFramesAndLargeFramesGoStraightToTheFile) {
    const auto path = File("buffer.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), {}, true));
    // Each small frame takes 8 + 100 = 108 bytes in the file, an even size that needs no padding.
    std::vector<uint8_t> small(100, 7);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(w.WriteFrame(small.data(), 100, i, 1, i == 0), 0);
    // The 20th frame wrote out the 19 before it.
    EXPECT_EQ(std::filesystem::file_size(path), 2048u + 19 * 108);
    // A 70,001-byte key frame: the buffer (one frame) goes first, then the
    // frame straight to the file at the movi position of that moment.
    std::vector<uint8_t> big(70001, 3);
    ASSERT_EQ(w.WriteFrame(big.data(), uint32_t(big.size()), 20, 1, 1), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 2048u + 20 * 108 + 8 + 70002);
    ASSERT_EQ(w.WriteFrame(small.data(), 100, 21, 1, 0), 0);
    w.Close();
    const auto f = ReadFileBytes(path);
    const auto index = CheckedIndex(f);
    ASSERT_EQ(index.size(), 22u);
    // The large frame starts after all 20 small ones: 4 + 2160 = 2164. An offset taken before the
    // buffer was written out would point into the small frames.
    EXPECT_EQ(index[20].offset, 4u + 20 * 108);
    EXPECT_EQ(index[20].flags, 0x10u);
    // The step over the large frame counts its 8 header bytes and the padded 70002, while the
    // largest chunk size below is the unpadded 70001.
    EXPECT_EQ(index[21].offset, 4u + 20 * 108 + 8 + 70002);
    EXPECT_EQ(RiffU32(f, 144), 70001u);
}

TEST_F(CAVIWriterTest, AudioLengthIsCountedInBlocksAndSilenceIsWrittenInBlocks) {
    const auto path = File("audio.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), PcmFormat(), true));
    EXPECT_EQ(w.WriteSilence(100), 0); // before the first key frame: dropped
    const uint8_t key[8] = {};
    // The key frame opens the file for audio, so sound written from here on is kept.
    ASSERT_EQ(w.WriteFrame(key, 8, 0, 1, 1), 0);
    std::vector<uint8_t> pcm(640, 1);
    ASSERT_EQ(w.WriteFrame(pcm.data(), 640, 0, 0, 0), 0);
    ASSERT_EQ(w.WriteSilence(36000), 0);
    // 640 + 36000, without the 100 bytes dropped before the key frame.
    EXPECT_EQ(w.AudioBytes(), 36640u);
    w.Close();
    const auto f = ReadFileBytes(path);
    const auto index = CheckedIndex(f);
    ASSERT_EQ(index.size(), 5u);
    // Silence is split into chunks of at most 16000 bytes, one second of this format: 36000 =
    // 16000 + 16000 + 4000.
    const uint32_t sizes[] = {8, 640, 16000, 16000, 4000};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(index[i].size, sizes[i]);
    EXPECT_EQ(index[2].code, "01wb");
    // The header counts blocks of 2 bytes, so 36640 bytes give a length of 18320.
    EXPECT_EQ(RiffU32(f, 264), 36640u / 2);
}

TEST_F(CAVIWriterTest, OpenRefusesWhatCannotBeWrittenOrIsMalformed) {
    CAVIWriter w;
    EXPECT_FALSE(w.Open(File("missing/dir.avi"), VideoFormat(1, 1), {}, true));
    EXPECT_FALSE(w.IsOpen());
    // One byte less than the 40 a video format needs. The 10-byte audio format further down is
    // likewise shorter than the 18 bytes of its fixed part.
    EXPECT_FALSE(w.Open(File("a.avi"), std::vector<uint8_t>(39, 0), {}, true));
    auto audio = PcmFormat(4);
    audio.resize(20); // cbSize says 4 extra bytes, only 2 follow
    EXPECT_FALSE(w.Open(File("a.avi"), VideoFormat(1, 1), audio, true));
    EXPECT_FALSE(w.Open(File("a.avi"), VideoFormat(1, 1), std::vector<uint8_t>(10, 0), true));
    // Writing while closed drops the frame.
    EXPECT_EQ(w.WriteFrame(nullptr, 0, 0, 1, 1), 0);
}

TEST_F(CAVIWriterTest, ChunksBeyondTheSizeLimitAreRefusedAndTheFileStaysValid) {
    const auto path = File("limit.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), {}, true));
    // Besides the three chunks of 1008 bytes the limit covers 4 bytes of alignment, the 8-byte
    // idx1 header and 16 index bytes per chunk: 5132 in all. The index has to be reckoned in
    // before a chunk is accepted, or Close could not write it within the limit.
    w.SetMaxFileBytes(2048 + 3 * 1008 + 4 + 8 + 3 * 16); // room for three chunks
    std::vector<uint8_t> frame(1000, 1);
    EXPECT_EQ(w.WriteFrame(frame.data(), 1000, 0, 1, 1), 0);
    EXPECT_EQ(w.WriteFrame(frame.data(), 1000, 1, 1, 0), 0);
    EXPECT_EQ(w.WriteFrame(frame.data(), 1000, 2, 1, 0), 0);
    EXPECT_NE(w.WriteFrame(frame.data(), 1000, 3, 1, 0), 0);
    // The refused frame leaves no trace in the count, so the header totals and the index still
    // agree after Close.
    EXPECT_EQ(w.VideoChunkCount(), 3u);
    w.Close();
    const auto f = ReadFileBytes(path);
    EXPECT_EQ(RiffU32(f, 48), 3u);
    EXPECT_EQ(RiffU32(f, 140), 3u);
    EXPECT_LE(f.size(), 2048u + 3 * 1008 + 4 + 8 + 3 * 16);
    EXPECT_EQ(CheckedIndex(f).size(), 3u);
}

TEST_F(CAVIWriterTest, RealH264AndPcmOpenInFfprobeWithTheRightCountsAndDuration) {
    const auto es = testing_support::MakeH264(m_dir.path(), "cif", 352, 288, 50);
    ASSERT_FALSE(es.empty()) << "ffmpeg with libx264 is needed";
    const auto frames = testing_support::SplitFrames(es);
    ASSERT_EQ(frames.size(), 50u);
    ASSERT_TRUE(frames[0].key);

    const auto path = File("real.avi");
    CAVIWriter w;
    ASSERT_TRUE(w.Open(path, VideoFormat(352, 288), PcmFormat(), true));
    std::vector<uint8_t> pcm(640); // 40 ms of a square wave
    // Only the high byte of each sample is set, giving +4096 or -4096. The sign changes every 32
    // bytes, which is 16 samples.
    for (size_t i = 0; i < pcm.size(); i += 2)
        pcm[i + 1] = (i / 32) % 2 ? 0x10 : 0xF0;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(w.WriteFrame(frames[i].data.data(), uint32_t(frames[i].data.size()), i, 1,
                               frames[i].key),
                  0);
        // Audio is passed with position 0 each time and still stored in call order, so the
        // position does not place audio on the timeline.
        ASSERT_EQ(w.WriteFrame(pcm.data(), 640, 0, 0, 0), 0);
    }
    w.Close();
    CheckedIndex(ReadFileBytes(path));

    const auto streams = testing_support::ProbeStreams(path);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("codec_name"), "h264");
    EXPECT_EQ(streams[0].at("width"), "352");
    EXPECT_EQ(streams[0].at("height"), "288");
    EXPECT_EQ(streams[0].at("nb_frames"), "50");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "50");
    EXPECT_EQ(streams[0].at("r_frame_rate"), "25/1");
    EXPECT_EQ(streams[0].at("duration"), "2.000000");
    EXPECT_EQ(streams[1].at("codec_name"), "pcm_s16le");
    EXPECT_EQ(streams[1].at("sample_rate"), "8000");
    // The audio length is in blocks: 2 s of 8000 samples per second.
    EXPECT_EQ(streams[1].at("nb_frames"), "16000");
    // Here ffprobe counts the 50 audio chunks it read, not the samples.
    EXPECT_EQ(streams[1].at("nb_read_frames"), "50");
}

TEST_F(CAVIWriterTest, FfprobeCountsFillFramesInTheDuration) {
    const auto es = testing_support::MakeH264(m_dir.path(), "gap", 176, 144, 10);
    const auto frames = testing_support::SplitFrames(es);
    ASSERT_EQ(frames.size(), 10u);
    for (bool fps25 : {true, false}) {
        SCOPED_TRACE(fps25);
        const auto path = File("gap.avi");
        CAVIWriter w;
        ASSERT_TRUE(w.Open(path, VideoFormat(176, 144), {}, fps25));
        // Ten frames with a hole of 15 positions after the fifth.
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(w.WriteFrame(frames[i].data.data(), uint32_t(frames[i].data.size()),
                                   i < 5 ? i : i + 15, 1, frames[i].key),
                      0);
        w.Close();
        CheckedIndex(ReadFileBytes(path));
        const auto streams = testing_support::ProbeStreams(path);
        ASSERT_GE(streams.size(), 1u);
        // The frames sit at positions 0 to 4 and 20 to 24, so with the 15 fill frames there are
        // 25.
        EXPECT_EQ(streams[0].at("nb_frames"), "25");
        EXPECT_EQ(streams[0].at("r_frame_rate"), fps25 ? "25/1" : "30000/1001");
        // 25 frames last 25 / 25 = 1 s, or 25 * 1001 / 30000 = 0.834167 s at the other rate.
        EXPECT_EQ(streams[0].at("duration"), fps25 ? "1.000000" : "0.834167");
    }
}

} // namespace
