// Live recording: files split by packing time and by picture size, named by
// the local time of their first frame (a name used in the same second gets
// "_1"), A-law written as PCM with silence in its gaps, and the stops; the
// files checked with ffprobe and our RIFF walk.
#include "CLiveRecorder.h"
#include "FakeRecordSession.h"
#include "RecordsFixture.h"

namespace {

using namespace records_test;
using dvrsim::Bytes;

constexpr uint32_t kDevice = 5;
constexpr uint32_t kChannel = 2;
// The whole second matters to the expected names: frames up to 999 ms later still carry the same
// stamp, so a second file begun at 480 ms collides with the first name and one begun at 2 s does
// not.
constexpr uint64_t kRecorderT0 = 1367661600000000ull; // a whole second

// Cuts the microseconds down to whole seconds and formats them in the machine's own time zone, so
// the expected names hold wherever the test runs. tm_year counts from 1900 and tm_mon from 0,
// hence the two additions.
std::string Stamp(uint64_t timeUs) {
    const time_t s = time_t(timeUs / 1000000);
    struct tm t {};
    localtime_r(&s, &t);
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return out;
}

// Feeds frame records straight into a recorder on the test's own thread, so every effect of a
// frame can be checked as soon as Offer returns.
class LiveRecorderTest : public ::testing::Test {
protected:
    void Offer(uint32_t type, uint64_t time, bool key, const Bytes& data,
               uint32_t channel = kChannel) {
        m_recorder.OnLiveRecord(
            Frame(kDevice, channel, type, 0, time, key, uint32_t(data.size()), 0), data.data());
    }
    /** n frames of the clip 40 ms apart from t. */
    void Video(const std::vector<dvrsim::H264Frame>& clip, uint64_t t, size_t n) {
        // The clip repeats when n exceeds its length, while the times keep rising: frame 50 of a
        // 50-frame clip is the first picture again, at t + 2 s. An empty clip would divide by
        // zero, so the tests skip before they get here.
        for (size_t i = 0; i < n; ++i)
            Offer(kFrameTypeVideo, t + i * 40000, clip[i % clip.size()].key,
                  clip[i % clip.size()].bytes);
    }
    // The packing time is in seconds. With a stop of 0 the recording has no end time and runs
    // until it is stopped or an end record arrives.
    int32_t Start(uint32_t pack, uint32_t stop = 0) {
        return m_recorder.StartLiveRecord(kDevice, kChannel, uint32_t(kRecorderT0 / 1000000), stop,
                                          pack, m_folder.c_str(), "cam");
    }
    // Channel 2 appears as "03" because names count channels from one. The folder is joined
    // without a separator, so m_folder has to end in a slash.
    std::string Name(uint64_t t, const char* suffix = "") {
        return m_folder + "cam_03_" + Stamp(t) + suffix + ".avi";
    }

    // Must stay declared before m_folder, which is built from its path, and before the recorder,
    // so that the directory is removed after the recorder is destroyed.
    testing_support::TempDir m_dir;
    const std::string m_folder = m_dir.path().string() + "/";
    CLiveRecorder m_recorder;
};

// 125 frames at 40 ms make 5 s, so a packing time of 2 s gives files starting at 0, 2 and 4 s. The
// 50-frame clip also starts over every 2 s, which puts its opening key frame at each split.
TEST_F(LiveRecorderTest, FilesAreSplitByThePackingTime) {
    const auto clip = Clip(m_dir.path(), 352, 288, 50);
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    ASSERT_GT(Start(2), 0);
    Offer(kFrameTypeVideoFormat, kRecorderT0, false, dvrsim::SimVideoFormat(352, 288));
    Video(clip, kRecorderT0, 125);
    // Stopping takes the channel before the device, the reverse of StartLiveRecord.
    ASSERT_EQ(m_recorder.StopLiveRecord(0, kChannel, kDevice), 1);
    const std::vector<std::string> names = {Name(kRecorderT0), Name(kRecorderT0 + 2000000),
                                            Name(kRecorderT0 + 4000000)};
    EXPECT_EQ(m_recorder.Files(), names);
    const char* frames[] = {"50", "50", "25"};
    const char* durations[] = {"2.000000", "2.000000", "1.000000"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(WalkAvi(names[i]), "");
        const auto s = Probe(names[i]);
        // Two streams are expected although no audio was offered; the video is stream 0.
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].at("codec_name"), "h264");
        EXPECT_EQ(s[0].at("width"), "352");
        EXPECT_EQ(s[0].at("height"), "288");
        EXPECT_EQ(s[0].at("nb_read_frames"), frames[i]);
        EXPECT_EQ(s[0].at("duration"), durations[i]);
    }
}

TEST_F(LiveRecorderTest, ANewPictureSizeStartsANewFileAndASecondNameInTheSameSecondGetsASuffix) {
    const auto small = Clip(m_dir.path(), 352, 288, 25);
    const auto large = Clip(m_dir.path(), 640, 360, 25);
    if (small.empty() || large.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    // A packing time of 600 s keeps the time split out of this test, so a second file can come
    // from the picture size alone.
    ASSERT_GT(Start(600), 0);
    Offer(kFrameTypeVideoFormat, kRecorderT0, false, dvrsim::SimVideoFormat(352, 288));
    Video(small, kRecorderT0, 12);
    // Twelve frames of 40 ms end at 480 ms, so the large clip follows without a gap and within the
    // same second. No format record announces the change; the recorder has to find it in the
    // stream. H.264 codes whole 16-line macroblocks, so 360 lines become 23 x 16 = 368.
    Video(large, kRecorderT0 + 480000, 25); // its key frame announces 640 x 368 in its SPS
    ASSERT_EQ(m_recorder.StopLiveRecord(0, kChannel, kDevice), 1);
    const std::vector<std::string> names = {Name(kRecorderT0), Name(kRecorderT0, "_1")};
    ASSERT_EQ(m_recorder.Files(), names);
    auto s = Probe(names[0]);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("width"), "352");
    EXPECT_EQ(s[0].at("nb_read_frames"), "12");
    s = Probe(names[1]);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("width"), "640");
    EXPECT_EQ(s[0].at("height"), "360");
    EXPECT_EQ(s[0].at("nb_read_frames"), "25");
    EXPECT_EQ(s[0].at("r_frame_rate"), "30000/1001");
    // The header carries the size the sequence parameters announced.
    const auto f = ReadFile(names[1]);
    // The main AVI header's data starts at byte 32, after the RIFF header (12), the list header
    // (12) and its own chunk header (8). Width and height lie 32 and 36 bytes into it, hence 64
    // and 68.
    EXPECT_EQ(testing_support::RiffU32(f, 64), 640u);
    EXPECT_EQ(testing_support::RiffU32(f, 68), 368u);
    EXPECT_EQ(WalkAvi(names[1]), "");
}

TEST_F(LiveRecorderTest, ALawIsRecordedAsPcmAndItsGapsAreFilledWithSilence) {
    const auto& clip = CachedClip(704, 576, 25);
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    ASSERT_GT(Start(600), 0);
    Offer(kFrameTypeVideoFormat, kRecorderT0, false, dvrsim::SimVideoFormat(704, 576));
    Offer(kFrameTypeAudioFormat, kRecorderT0, false, dvrsim::SimAudioFormat(6));
    Offer(kFrameTypeVideo, kRecorderT0, true, clip[0].bytes);
    Offer(kFrameTypeAudio, kRecorderT0, false, Bytes(320, 0xD5));
    // The first 320 samples at 8000 Hz last 40 ms, so sound is missing from 40 ms to 2040 ms:
    // exactly 2 s, or 32000 bytes of 16-bit PCM.
    Offer(kFrameTypeAudio, kRecorderT0 + 2040000, false, Bytes(320, 0xD5)); // 2 s gap
    Offer(kFrameTypeAudio, kRecorderT0 + 3700000000ull, false,
          Bytes(320, 0xD5)); // over an hour: not filled
    ASSERT_EQ(m_recorder.StopLiveRecord(0, kChannel, kDevice), 1);
    const auto files = m_recorder.Files();
    ASSERT_EQ(files.size(), 1u);
    testing_support::RiffChunk root;
    const auto f = ReadFile(files[0]);
    ASSERT_EQ(testing_support::WalkAvi(f, root), "");
    // Byte 296 is where the audio stream's format data begins, behind the main header and the
    // whole video stream list. The field 8 bytes in is the byte rate: 8000 samples x 2 bytes =
    // 16000.
    EXPECT_EQ(f[296], 1); // PCM
    EXPECT_EQ(testing_support::RiffU32(f, 296 + 8), 16000u);
    std::vector<uint32_t> audio;
    for (const auto& c : root.children)
        if (c.list && c.code == "movi")
            for (const auto& m : c.children)
                if (m.code == "01wb")
                    audio.push_back(m.size);
    // Each A-law byte becomes two PCM bytes, so 320 turn into 640. The 2 s of silence come as two
    // chunks of one second, and the last packet follows directly, without filling.
    EXPECT_EQ(audio, (std::vector<uint32_t>{640, 16000, 16000, 640, 640}));
    const auto probe = Probe(files[0]);
    ASSERT_EQ(probe.size(), 2u);
    EXPECT_EQ(probe[0].at("nb_read_frames"), "1");
    EXPECT_EQ(probe[0].at("width"), "704");
    EXPECT_EQ(probe[1].at("codec_name"), "pcm_s16le");
    EXPECT_EQ(probe[1].at("nb_frames"), std::to_string((640 + 32000 + 640 + 640) / 2));
}

TEST_F(LiveRecorderTest, StartsStopsAndTheFramesThatEndARecording) {
    const auto& clip = CachedClip(704, 576, 25);
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    ASSERT_GT(Start(600), 0);
    EXPECT_EQ(Start(600), -1); // the same device and channel
    EXPECT_EQ(m_recorder.StopLiveRecord(0, kChannel + 1, kDevice), 0);
    // Channel 0 is free, so these two refusals come from the overlong folder and the overlong name
    // prefix, not from the recording already running on kChannel.
    EXPECT_EQ(m_recorder.StartLiveRecord(kDevice, 0, 0, 0, 600, std::string(300, 'd').c_str(), "p"),
              -1);
    EXPECT_EQ(m_recorder.StartLiveRecord(kDevice, 0, 0, 0, 600, m_folder.c_str(),
                                         std::string(64, 'p').c_str()),
              -1);
    // Frames of other channels open nothing.
    Offer(kFrameTypeVideo, kRecorderT0, true, Bytes(50, 1), kChannel + 1);
    // A successful start creates no file by itself; the first one opens when frames of the
    // recorded channel arrive.
    EXPECT_TRUE(m_recorder.Files().empty());
    Offer(kFrameTypeVideoFormat, kRecorderT0, false, dvrsim::SimVideoFormat(704, 576));
    Offer(kFrameTypeVideo, kRecorderT0, true, clip[0].bytes);
    Offer(kFrameTypeVideo, kRecorderT0 + 40000, false, clip[1].bytes);
    // The end record closes the recording without a StopLiveRecord call. The file is complete, its
    // name stays in Files(), and the same device and channel can be started again below.
    Offer(kFrameTypeRecordEnd, kRecorderT0 + 80000, false, {});
    EXPECT_EQ(m_recorder.RecordingCount(), 0u);
    ASSERT_EQ(m_recorder.Files().size(), 1u);
    EXPECT_EQ(WalkAvi(m_recorder.Files()[0]), "");
    const auto probe = Probe(m_recorder.Files()[0]);
    ASSERT_EQ(probe.size(), 2u);
    EXPECT_EQ(probe[0].at("nb_read_frames"), "2");
    EXPECT_EQ(probe[0].at("duration"), "0.080000");
    // A stop time ends the recording at the first frame past it.
    ASSERT_GT(Start(600, uint32_t(kRecorderT0 / 1000000) + 1), 0);
    // A frame exactly at the stop time is still recorded. The next one, a second later, ends the
    // recording and is not written itself, so the file holds one frame.
    Offer(kFrameTypeVideo, kRecorderT0 + 1000000, true, clip[0].bytes);
    EXPECT_EQ(m_recorder.RecordingCount(), 1u);
    Offer(kFrameTypeVideo, kRecorderT0 + 2000000, false, clip[1].bytes);
    EXPECT_EQ(m_recorder.RecordingCount(), 0u);
    ASSERT_EQ(m_recorder.Files().size(), 2u);
    EXPECT_EQ(WalkAvi(m_recorder.Files()[1]), "");
    EXPECT_EQ(Probe(m_recorder.Files()[1]).at(0).at("nb_read_frames"), "1");
}

} // namespace
