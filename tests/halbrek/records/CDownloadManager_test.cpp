// Downloads: a span with a hole and a change of picture size from the
// simulated DVR into AVI files checked by ffprobe and our RIFF walk; frame
// rates by picture shape, audio gaps, progress and the start/stop rules on
// frames fed straight into the download buffer.
#include "CDownloadManager.h"
#include "FakeRecordSession.h"
#include "RecordsFixture.h"

namespace {

using namespace records_test;
using dvrsim::Bytes;

// The lookup handed to the download manager answers to this login handle and gives a null device
// for other values.
constexpr int32_t kDownloadLogin = 9;
// The unit is microseconds, as in the frame times. Start() divides by 1000000 to get the whole
// seconds that the span's limits are built from.
constexpr uint64_t kDownloadT0 = 1367661600000000ull; // 2013-05-04 10:00:00 UTC

// Reads four bytes, lowest first, with no bounds check, so at + 3 must lie inside the file.
uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    return testing_support::RiffU32(f, at);
}

/** The movi chunks of a file: code and size. */
std::vector<std::pair<std::string, uint32_t>> Chunks(const std::filesystem::path& p) {
    // The walk's error is a non-fatal expectation, so the loop below still runs after one. A chunk
    // is added to its parent only once its own contents have passed, so damage inside movi leaves
    // the result empty and the caller's size comparison fails too.
    testing_support::RiffChunk root;
    const auto f = ReadFile(p);
    EXPECT_EQ(testing_support::WalkAvi(f, root), "");
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const auto& c : root.children)
        if (c.list && c.code == "movi")
            for (const auto& m : c.children)
                out.push_back({m.code, m.size});
    return out;
}

// Runs the download manager against a fake session, with no device behind it. A test calls
// Start(), feeds frames by Push() or Video() under one rising position counter, waits with End()
// until they are taken, and stops the download before it reads the file.
class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() { m_session->SetHandle(kDownloadLogin); }

    // Returns the download handle, or -1 when the start is refused. m_path is overwritten in
    // either case, so a test that starts a second download must keep the first path itself. With
    // seconds = 0 both limits are the same second.
    int32_t Start(const char* name = "dl.avi", uint32_t seconds = 60) {
        const _zr_time_ from = Zr(uint32_t(kDownloadT0 / 1000000)),
                        to = Zr(uint32_t(kDownloadT0 / 1000000) + seconds);
        m_path = (m_dir.path() / name).string();
        return m_download.GetFileByTime(kDownloadLogin, 0, &from, &to, m_path.c_str());
    }
    // The ASSERT leaves only this helper, not the calling test; a frame that the buffer does not
    // take still marks the test as failed.
    void Push(uint32_t type, uint32_t position, uint64_t time, bool key, const Bytes& data) {
        ASSERT_EQ(m_streams.PushFrame(kStreamDownload,
                                      Frame(kDownloadLogin, 0, type, position, time, key,
                                            uint32_t(data.size()), 100),
                                      data.data()),
                  1);
    }
    /** Format frames, then n frames of an H.264 clip 40 ms apart from time t. */
    void Video(uint32_t& pos, uint64_t t, int n, uint32_t w, uint32_t h) {
        const auto& clip = CachedClip(int(w), int(h), 25);
        ASSERT_FALSE(clip.empty()) << "ffmpeg with libx264 is needed";
        Push(kFrameTypeVideoFormat, pos++, t, false, dvrsim::SimVideoFormat(w, h));
        for (int i = 0; i < n; ++i)
            Push(kFrameTypeVideo, pos++, t + uint64_t(i) * 40000, clip[i % 25].key,
                 clip[i % 25].bytes);
    }
    /** ffprobe: the video stream's frames, size and rate; the audio samples (or -1: none). */
    void ExpectProbe(const std::string& path, const char* frames, uint32_t w, uint32_t h,
                     const char* rate, int64_t samples) {
        const auto s = Probe(path);
        // Two streams are required even when samples is -1: the file has an audio stream although
        // no audio was pushed, and only the checks on its content are left out.
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].at("codec_name"), "h264");
        EXPECT_EQ(s[0].at("nb_read_frames"), frames);
        EXPECT_EQ(s[0].at("width"), std::to_string(w));
        EXPECT_EQ(s[0].at("height"), std::to_string(h));
        EXPECT_EQ(s[0].at("r_frame_rate"), rate);
        if (samples >= 0) {
            EXPECT_EQ(s[1].at("codec_name"), "pcm_s16le");
            EXPECT_EQ(s[1].at("nb_frames"), std::to_string(samples));
        }
    }
    // Frames are taken from the buffer some time after they are pushed, so this waits for position
    // 100 before the caller stops the download. Stopping straight after the last push could leave
    // frames out of the file.
    void End(uint32_t pos, int32_t h) {
        Push(kFrameTypeStreamEnd, pos, 0, false, {});
        ASSERT_TRUE(Eventually([&] { return m_download.GetDownloadPos(h) == 100; }));
    }

    testing_support::TempDir m_dir;
    std::string m_path;
    std::shared_ptr<FakeRecordSession> m_session = std::make_shared<FakeRecordSession>();
    // Declared before m_download, which is built on it, so it is constructed first and destroyed
    // last. The same holds for m_session, which the lookup reads.
    CStreamBufferManager m_streams;
    CDownloadManager m_download{[this](int32_t h) -> std::shared_ptr<CNetDevice> {
                                    return h == kDownloadLogin ? m_session : nullptr;
                                },
                                m_streams};
};

TEST_F(DownloadTest, FrameRateFollowsThePictureShape) {
    struct Case {
        uint32_t w, h, usPerFrame;
        const char* rate;
    };
    // Video() spaces the frames 40 ms apart in all three cases, so the differing rates cannot come
    // from the frame times. 30000/1001 frames a second is 1001/30000 s a frame, or 33366.7
    // microseconds, rounded to 33367.
    for (const Case c : {Case{704, 576, 40000, "25/1"}, Case{704, 480, 33367, "30000/1001"},
                         Case{1280, 720, 33367, "30000/1001"}}) {
        SCOPED_TRACE(c.h);
        const int32_t h = Start();
        ASSERT_GT(h, 0);
        uint32_t pos = 0;
        Video(pos, kDownloadT0, 3, c.w, c.h);
        End(pos, h);
        // The next round uses the same manager, which refuses a start while a download runs, so
        // each round has to stop its own.
        ASSERT_EQ(m_download.StopGetFile(h), 1);
        const auto f = ReadFile(m_path);
        // Guards the fixed offsets read below.
        ASSERT_GT(f.size(), 2048u);
        // The first field of the avih data: 12 bytes of RIFF head, 12 of the hdrl list head and 8
        // of the avih chunk head come before it.
        EXPECT_EQ(U32(f, 32), c.usPerFrame);
        // avih data ends at 32 + 56 = 88; the strl list head (12) and strh chunk head (8) lead to
        // 108, and the length field lies 32 bytes into strh.
        EXPECT_EQ(U32(f, 140), 3u); // video length
        EXPECT_EQ(WalkAvi(m_path), "");
        ExpectProbe(m_path, "3", c.w, c.h, c.rate, -1);
    }
}

TEST_F(DownloadTest, AudioGapsAreFilledWithSilenceUpToAnHour) {
    const int32_t h = Start();
    ASSERT_GT(h, 0);
    uint32_t pos = 0;
    Push(kFrameTypeAudioFormat, pos++, kDownloadT0, false, dvrsim::SimAudioFormat(1));
    Video(pos, kDownloadT0, 1, 704, 576);
    Push(kFrameTypeAudio, pos++, kDownloadT0, false, Bytes(640, 7));           // 40 ms
    // The first block ends at 0.04 s and this one starts at 2.04 s, so exactly 2 s are missing:
    // 32000 bytes at 8000 samples of 2 bytes a second.
    Push(kFrameTypeAudio, pos++, kDownloadT0 + 2040000, false, Bytes(640, 7)); // 2 s later
    Push(kFrameTypeAudio, pos++, kDownloadT0 + 3700000000ull, false,
         Bytes(640, 7)); // over an hour: no fill
    End(pos, h);
    ASSERT_EQ(m_download.StopGetFile(h), 1);
    std::vector<uint32_t> audio;
    for (const auto& [code, size] : Chunks(m_path))
        if (code == "01wb")
            audio.push_back(size);
    // The silence is written as chunks of one second, 16000 bytes each. The last gap runs from
    // 2.08 s to 3700 s, more than 3600 s, so the last two blocks follow each other directly.
    EXPECT_EQ(audio, (std::vector<uint32_t>{640, 16000, 16000, 640, 640}));
    ExpectProbe(m_path, "1", 704, 576, "25/1", (640 + 32000 + 640 + 640) / 2);
}

TEST_F(DownloadTest, ALawIsWrittenAsPcmWithSilenceInItsGaps) {
    const int32_t h = Start();
    ASSERT_GT(h, 0);
    uint32_t pos = 0;
    Push(kFrameTypeAudioFormat, pos++, kDownloadT0, false, dvrsim::SimAudioFormat(6));
    Video(pos, kDownloadT0, 1, 704, 576);
    Push(kFrameTypeAudio, pos++, kDownloadT0, false, Bytes(320, 0xD5));
    Push(kFrameTypeAudio, pos++, kDownloadT0 + 1040000, false, Bytes(320, 0xD5)); // a 1 s gap
    End(pos, h);
    ASSERT_EQ(m_download.StopGetFile(h), 1);
    const auto f = ReadFile(m_path);
    // The second stream's format data starts here. The field 8 bytes further on is the average
    // byte rate, 8000 samples of 2 bytes, which shows that the header describes the converted
    // audio and not the A-law input.
    EXPECT_EQ(f[296], 1); // PCM format tag
    EXPECT_EQ(U32(f, 296 + 8), 16000u);
    std::vector<uint32_t> audio;
    for (const auto& [code, size] : Chunks(m_path))
        if (code == "01wb")
            audio.push_back(size);
    // One A-law byte becomes one 16-bit sample, so 320 bytes give 640 and still last 40 ms. The
    // gap from 0.04 s to 1.04 s is then filled with 16000 bytes of PCM.
    EXPECT_EQ(audio, (std::vector<uint32_t>{640, 16000, 640}));
    ExpectProbe(m_path, "1", 704, 576, "25/1", (640 + 16000 + 640) / 2);
}

TEST_F(DownloadTest, ProgressAStartWhileOneRunsAndUnknownHandles) {
    EXPECT_EQ(m_download.GetDownloadPos(-5), 101);
    // With a span of 100 seconds, one second of recording is one percent, so the frame pushed 5 s
    // in must give position 5.
    const int32_t h = Start("p.avi", 100);
    ASSERT_GT(h, 0);
    const std::string first = m_path;
    EXPECT_EQ(m_download.GetDownloadPos(h), 0); // nothing written yet
    EXPECT_EQ(Start("second.avi"), -1);         // refused: the first one runs on
    uint32_t pos = 0;
    Video(pos, kDownloadT0, 1, 704, 576);
    Push(kFrameTypeVideo, pos++, kDownloadT0 + 5000000, false, CachedClip(704, 576, 25)[1].bytes);
    ASSERT_TRUE(Eventually([&] { return m_download.GetDownloadPos(h) == 5; }));
    // Cleared first, so that the error read below can only come from the query with the unknown
    // handle. That query returns 0, the same as a download that has just begun; only the error
    // tells them apart.
    SetSdkError(0);
    EXPECT_EQ(m_download.GetDownloadPos(h + 1), 0);
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
    EXPECT_EQ(m_download.StopGetFile(h + 1), 1); // another handle: nothing happens
    EXPECT_EQ(m_download.GetDownloadPos(h), 5);
    ASSERT_EQ(m_download.StopGetFile(h), 1);
    // The stop with the wrong handle did not reach the session; only the real one did.
    EXPECT_EQ(m_session->stops, 1);
    SetSdkError(0);
    EXPECT_EQ(m_download.GetDownloadPos(h), 0); // no download runs
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
    EXPECT_EQ(WalkAvi(first), "");
    ExpectProbe(first, "2", 704, 576, "25/1", -1);
    // A span that ends in the second it starts never divides by zero.
    const int32_t z = Start("z.avi", 0);
    ASSERT_GT(z, 0);
    pos = 0;
    Video(pos, kDownloadT0, 1, 704, 576);
    // A jump in the frame number is acknowledged while its frame is taken, so
    // once the acknowledgement is seen both frames are in the file.
    Push(kFrameTypeVideo, 100, kDownloadT0 + 40000, false, CachedClip(704, 576, 25)[1].bytes);
    // Progress stays at 0 for this span and cannot show that the frames were taken. The positions
    // used before are 0 to 2, so an acknowledgement of 100 can only belong to this jump.
    ASSERT_TRUE(Eventually([&] {
        const auto acks = m_session->Acks();
        return !acks.empty() && acks.back() == 100;
    }));
    EXPECT_EQ(m_download.GetDownloadPos(z), 0);
    ASSERT_EQ(m_download.StopGetFile(z), 1);
    EXPECT_EQ(WalkAvi(m_path), "");
    ExpectProbe(m_path, "2", 704, 576, "25/1", -1);
}

// Takes its recordings from the simulated DVR's store over a login, so the requests to the device
// are exercised as well.
class DownloadSimTest : public RecordsFixture {};

TEST_F(DownloadSimTest, ASpanWithAHoleAndASizeChangeBecomesTwoCheckedFiles) {
    const auto d1 = Clip(m_dir.path(), 352, 288, 50);
    const auto hd = Clip(m_dir.path(), 640, 360, 25);
    if (d1.empty() || hd.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    const uint32_t t0 = Utc(2013, 5, 4, 10);
    // from and to are seconds after t0. The recordings go on channel 2, which the download below
    // must ask for.
    auto add = [&](uint32_t from, uint32_t to, uint32_t w, uint32_t h,
                   const std::vector<dvrsim::H264Frame>& frames) {
        dvrsim::SimRecording r;
        r.channel = 2;
        r.start = t0 + from;
        r.end = t0 + to;
        r.width = w;
        r.height = h;
        r.frames = frames;
        r.audioTag = 1;
        m_store.Add(r);
    };
    add(0, 2, 352, 288, d1);
    add(27, 29, 352, 288, d1); // after a 25 s hole
    // Starts in the second the previous one ends, so only the picture size, and no hole, can cause
    // the second file.
    add(29, 31, 640, 360, hd); // another picture size
    CDownloadManager download(LookupIn(m_manager), m_streams);
    const _zr_time_ from = Zr(t0), to = Zr(t0 + 31);
    const std::string path = (m_dir.path() / "span.avi").string();
    const int32_t h = download.GetFileByTime(m_login, 2, &from, &to, path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_TRUE(Eventually([&] { return download.GetDownloadPos(h) == 100; }, 60000));
    ASSERT_EQ(download.StopGetFile(h), 1);
    const std::string second = (m_dir.path() / "span_1.avi").string();
    // The second file takes the first one's name with _1 before the extension, and the list is
    // still available after the stop.
    EXPECT_EQ(download.Files(), (std::vector<std::string>{path, second}));
    EXPECT_GT(m_device.CountRequests(0x150B), 10u);

    EXPECT_EQ(WalkAvi(path), "");
    auto s = Probe(path);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("codec_name"), "h264");
    EXPECT_EQ(s[0].at("width"), "352");
    EXPECT_EQ(s[0].at("height"), "288");
    // Two recordings of 50 frames: the hole lengthens the file but adds no decoded pictures.
    EXPECT_EQ(s[0].at("nb_read_frames"), "100");
    // 2 s, a hole cut to 10 s, 2 s.
    EXPECT_NEAR(std::stod(s[0].at("duration")), 13.96, 0.05);
    EXPECT_EQ(s[1].at("codec_name"), "pcm_s16le");
    // Audio (8000 samples a second) keeps pace with the video through the hole.
    EXPECT_NEAR(std::stod(s[1].at("nb_frames")) / 8000, 13.96, 0.05);

    EXPECT_EQ(WalkAvi(second), "");
    s = Probe(second);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("width"), "640");
    EXPECT_EQ(s[0].at("height"), "360");
    // 2 s at 25 pictures a second, from a clip of 25 frames that is used twice. The audio's 16000
    // samples are the same 2 s at 8000 a second.
    EXPECT_EQ(s[0].at("nb_read_frames"), "50");
    EXPECT_EQ(s[0].at("r_frame_rate"), "30000/1001");
    EXPECT_EQ(s[1].at("codec_name"), "pcm_s16le");
    EXPECT_EQ(s[1].at("nb_frames"), "16000");
}

} // namespace

namespace {

// The store is left empty, so the start itself must fail and leave no file at the given path.
// Stopping with the -1 that a failed start returns still reports 1.
TEST_F(DownloadSimTest, ASpanWithoutRecordingsIsRefusedWithError31) {
    CDownloadManager download(LookupIn(m_manager), m_streams);
    const uint32_t t0 = Utc(2013, 5, 4, 10);
    const _zr_time_ from = Zr(t0), to = Zr(t0 + 60);
    const std::string path = (m_dir.path() / "none.avi").string();
    EXPECT_EQ(download.GetFileByTime(m_login, 0, &from, &to, path.c_str()), -1);
    EXPECT_EQ(records_test::LastError(), SORVANE_ERR_RECORD_REFUSED);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(download.StopGetFile(-1), 1);
}

} // namespace
