// Data connections against the camera simulator: snapshot, downloads (raw
// and AVI, by name and by time), playback with its flow control, firmware
// upgrade and the 3G information.
#include "MediaFixture.h"

#include "common/H264TestStreams.h"
#include "os/ByteIo.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace pemtrix_test;

using testing_support::ReadFileBytes;

namespace {

// Drives whole transfers: a test loads the simulator with a picture, frames or upgrade steps,
// calls the client and compares the resulting file, frames or progress values with what was
// loaded. The fixture logs in beforehand and keeps the output in a temporary directory. To
// interrupt a transfer at a known point, a test lets the camera fall silent after a set number of
// bytes, runs the download on a second thread and polls its progress until that number is reached.
// Playback is steered by a status callback, whose answer decides whether more data is requested.
kv_file_ref_t FileRef(const char* name) {
    kv_file_ref_t ref{};
    // Names have to stay within 40 bytes, because the marker set next starts at byte 40 and would
    // overwrite the rest. Marker and name area together fill the 48 bytes of the reference.
    std::memcpy(ref.bytes, name, std::strlen(name));
    std::memset(ref.bytes + 40, 0x5A, 8); // bytes after the name travel with 0xD001 only
    return ref;
}

// A counting pattern, not a real time span; the tests that use it look at the downloaded file and
// not at the range that was sent.
kv_file_time_info_t TimeRange() {
    kv_file_time_info_t range{};
    for (size_t i = 0; i < sizeof range.bytes; ++i)
        range.bytes[i] = static_cast<uint8_t>(i);
    return range;
}

class DataTest : public CameraTest {
protected:
    // The base set-up has to run before the login, which uses what it prepares.
    void SetUp() override {
        CameraTest::SetUp();
        Login();
    }
    std::string Path(const char* name) { return (dir.path() / name).string(); }
    testing_support::TempDir dir;
};

} // namespace

TEST_F(DataTest, SnapshotIsWrittenWholeAndBadSizesCreateNoFile) {
    std::vector<uint8_t> picture(5000);
    // The pattern repeats only after 256 bytes, so most lost or shifted pieces would break the
    // comparison.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 7);
    sim.SetSnapshot(picture);
    EXPECT_EQ(kv_net_downloadPicture(handle, 2, 9, Path("a.jpg").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Path("a.jpg")), picture);
    const auto request = sim.Requests().back();
    ASSERT_EQ(request.command, 0xD008);
    EXPECT_EQ(platform::os::GetU32(request.payload.data()), 2u);
    EXPECT_EQ(platform::os::GetU32(request.payload.data() + 4), 9u);

    // These sizes lie just outside what is accepted: nothing at all, and one byte more than 1 MiB
    // (1048576). The refusal must leave no empty file behind.
    for (int64_t announced : {int64_t{0}, int64_t{1048577}}) {
        sim.SetSnapshot(picture, announced);
        EXPECT_EQ(kv_net_downloadPicture(handle, 0, 0, Path("b.jpg").c_str()), -1);
        EXPECT_FALSE(std::filesystem::exists(Path("b.jpg")));
    }
    // Fewer bytes than announced: the camera ends, the snapshot fails.
    sim.SetSnapshot(picture, 6000);
    EXPECT_EQ(
        WhileAdvancing([&] { return kv_net_downloadPicture(handle, 0, 0, Path("c.jpg").c_str()); }),
        -1);
}

TEST_F(DataTest, RawDownloadsByNameAndByTimeHoldTheCameraBytes) {
    const auto& clip = TestClip();
    ASSERT_FALSE(clip.empty());
    sim.SetFrames(clip);
    // A raw download is the plain sequence of frame bytes, with nothing between the frames.
    std::vector<uint8_t> expected;
    for (const auto& f : ClipFrames(clip))
        expected.insert(expected.end(), f.begin(), f.end());
    kv_download_progress_t progress{};
    ASSERT_EQ(kv_net_downloadFile(handle, FileRef("rec_0001.264"), Path("n.raw").c_str(), &progress,
                                  KV_FILE_RAW),
              0);
    EXPECT_EQ(ReadFileBytes(Path("n.raw")), expected);
    EXPECT_EQ(progress.total, expected.size());
    EXPECT_EQ(progress.received, expected.size());
    EXPECT_EQ(sim.Requests().back().payload.size(), 48u); // the whole file reference

    // This value comes back as the first four bytes of the file downloaded by time. The frames
    // start after it, so that file is four bytes longer than the one downloaded by name.
    sim.SetTimeValue(8000);
    ASSERT_EQ(kv_net_downloadFileByTime(handle, TimeRange(), Path("t.raw").c_str(), &progress,
                                        KV_FILE_RAW),
              0);
    const auto byTime = ReadFileBytes(Path("t.raw"));
    ASSERT_EQ(byTime.size(), expected.size() + 4);
    EXPECT_EQ(platform::os::GetU32(byTime.data()), 8000u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), byTime.begin() + 4));
}

TEST_F(DataTest, SilentRawDownloadFailsWithWhatArrived) {
    sim.SetFrames({ipcsim::SimFrame{1, std::vector<uint8_t>(5000, 1)}});
    // The camera falls silent after 2800 of the 5000 bytes, and the download can end only by its
    // timeout.
    sim.SetDownloadCut(2800);
    kv_download_progress_t progress{};
    EXPECT_EQ(WhileAdvancing([&] {
                  return kv_net_downloadFile(handle, FileRef("x"), Path("s.raw").c_str(), &progress,
                                             KV_FILE_RAW);
              }),
              -1);
    // A failed download keeps its partial file, and the progress agrees with the file's size.
    EXPECT_EQ(ReadFileBytes(Path("s.raw")).size(), 2800u);
    EXPECT_EQ(progress.received, 2800u);
}

TEST_F(DataTest, StopEndsARunningDownloadAndItsOwnerClosesTheFile) {
    sim.SetFrames({ipcsim::SimFrame{1, std::vector<uint8_t>(5000, 1)}});
    sim.SetDownloadCut(1400);
    kv_download_progress_t progress{};
    auto running = std::async(std::launch::async, [&] {
        return kv_net_downloadFile(handle, FileRef("x"), Path("stop.raw").c_str(), &progress,
                                   KV_FILE_RAW);
    });
    // The download thread writes this plain field, hence the atomic load. At 1400 bytes the camera
    // has sent all it will send, so the download is certainly under way and waiting for more.
    while (__atomic_load_n(&progress.received, __ATOMIC_RELAXED) < 1400)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kv_net_stopDownloadFile(handle), 0);
    // Waiting for the result comes before reading the file, since the downloading call closes it.
    // The test clock is not moved here, so the stop and not a timeout ends the wait.
    EXPECT_EQ(running.get(), -1); // not all bytes arrived
    EXPECT_EQ(ReadFileBytes(Path("stop.raw")).size(), 1400u);
    // The session is free for the next download.
    sim.SetDownloadCut(-1);
    // Also shows that the progress pointer may be null.
    EXPECT_EQ(
        kv_net_downloadFile(handle, FileRef("x"), Path("next.raw").c_str(), nullptr, KV_FILE_RAW),
        0);
}

TEST_F(DataTest, AviDownloadsPlayInFfprobeWithEveryFrame) {
    const auto& clip = TestClip();
    ASSERT_FALSE(clip.empty());
    sim.SetFrames(clip);
    // With three frames per batch, a longer clip arrives in several rounds, and the frame count
    // below shows whether one was lost.
    sim.SetPlaybackBatch(3);
    // Codec, width, height and number of frames: a clip of 25 frames gives "h264,160,120,25".
    const std::string expected = "h264,160,120," + std::to_string(clip.size());
    kv_download_progress_t progress{};
    ASSERT_EQ(kv_net_downloadFile(handle, FileRef("rec_0002.264"), Path("n.avi").c_str(), &progress,
                                  KV_FILE_AVI),
              0);
    EXPECT_EQ(ProbeVideo(Path("n.avi")), expected);
    EXPECT_EQ(progress.received, progress.total);
    ASSERT_EQ(kv_net_downloadFileByTime(handle, TimeRange(), Path("t.avi").c_str(), &progress,
                                        KV_FILE_AVI),
              0);
    EXPECT_EQ(ProbeVideo(Path("t.avi")), expected);
}

TEST_F(DataTest, DownloadRefusals) {
    EXPECT_EQ(kv_net_downloadFile(handle, FileRef("x"), nullptr, nullptr, KV_FILE_RAW), -1);
    // 2 is neither of the two file types used in these tests.
    EXPECT_EQ(kv_net_downloadFile(handle, FileRef("x"), Path("m").c_str(), nullptr, 2), -1);
    EXPECT_EQ(kv_net_downloadFile(0, FileRef("x"), Path("m").c_str(), nullptr, KV_FILE_RAW), -1);
    // Set last, because the refusal stays in force and would hide the reason why the calls above
    // fail.
    sim.SetStatus(0xA009, 1); // the data connection's session id is refused
    EXPECT_EQ(kv_net_downloadFile(handle, FileRef("x"), Path("m").c_str(), nullptr, KV_FILE_RAW),
              -1);
}

namespace {

// Steers playback through the user pointer: while allow is 0 the client must not request more
// frames, and asked counts how often it put the question.
struct Flow {
    std::atomic<int> allow{0};
    std::atomic<int> asked{0};
    static int32_t Status(void* user) {
        auto* flow = static_cast<Flow*>(user);
        flow->asked.fetch_add(1);
        return flow->allow.load();
    }
};

} // namespace

TEST_F(DataTest, PlaybackFollowsTheStatusCallbackAndEndsWithANullFrame) {
    const auto& clip = TestClip();
    ASSERT_FALSE(clip.empty());
    sim.SetFrames(clip);
    constexpr size_t kBatch = 5;
    sim.SetPlaybackBatch(kBatch);
    Flow flow;
    FrameSink sink;
    kv_play_info_t info{};
    const int32_t play = kv_net_startRemotePlay(handle, FileRef("rec_0003.264"), &info);
    ASSERT_GT(play, 0);
    // Playback is already running when the sink is registered, so frames of the first batch can
    // pass before it listens. The checks below allow for up to kBatch missing frames at the start.
    ASSERT_EQ(kv_net_registerServerPlayrecordDecodeCallback(play, &FrameSink::PlayCallback, &sink),
              0);
    ASSERT_EQ(kv_net_registerServerPlayrecordStatusCallback(play, &Flow::Status, &flow), 0);
    EXPECT_GT(info.words[0], 0u);
    EXPECT_EQ(info.words[1], 0x11u);
    EXPECT_EQ(info.words[2], 0x22u);
    // Held back: the status callback is asked again and again, no data is requested.
    while (flow.asked.load() < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Despite at least five questions, the first data request is still the only one.
    EXPECT_EQ(sim.PlaybackDataRequests(), 1u);
    EXPECT_LE(sink.Count(), kBatch);
    // How many frames of the first batch the sink caught; this differs from run to run.
    const size_t before = sink.Count();
    flow.allow.store(1);
    const auto expected = ClipFrames(clip);
    // Waits for the frames after the first batch, those already caught and the end mark. For a
    // clip of 20 frames with 3 caught, that is 20 - 5 + 3 + 1 = 19 items.
    ASSERT_TRUE(sink.WaitFor(expected.size() - kBatch + before + 1));
    auto items = sink.Items();
    EXPECT_TRUE(items.back().empty()); // the end of the recording
    items.pop_back();
    ASSERT_GE(items.size(), expected.size() - kBatch);
    // Compared from the back: frames may be missing at the start, but from the first one caught to
    // the last there must be no gap and no change of order.
    EXPECT_TRUE(std::equal(items.rbegin(), items.rend(), expected.rbegin()));
    // A second end mark would come late, so it gets a moment to appear before the count is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.Count(), items.size() + 1); // one end mark only

    EXPECT_EQ(kv_net_stopRemotePlay(play), 0);
    EXPECT_EQ(kv_net_stopRemotePlay(play), -1);
}

TEST_F(DataTest, PlayControlsGoOnThePlaybackConnection) {
    // More frames than one batch: the camera keeps the connection open.
    sim.SetFrames(
        std::vector<ipcsim::SimFrame>(20, ipcsim::SimFrame{1, std::vector<uint8_t>(100, 1)}));
    Flow flow; // never asks for more
    const int32_t play = kv_net_startRemotePlay(handle, FileRef("x"), nullptr);
    ASSERT_GT(play, 0);
    kv_net_registerServerPlayrecordStatusCallback(play, &Flow::Status, &flow);
    EXPECT_EQ(kv_net_RemotePlayMode(play, 3, 4), 0);
    EXPECT_EQ(kv_net_RemotePlayPosition(play, 77), 0);
    ASSERT_TRUE(sim.WaitForCount(0xD002, 4, 5000)); // open, data request, two controls
    std::vector<std::vector<uint8_t>> controls;
    // The opening message and the data request use the same command code; the size and the
    // non-zero first word single out the two controls.
    for (const auto& r : sim.Requests())
        if (r.command == 0xD002 && r.payload.size() == 8 &&
            platform::os::GetU32(r.payload.data()) != 0)
            controls.push_back(r.payload);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(platform::os::GetU32(controls[0].data()), 4u); // (b, a)
    EXPECT_EQ(platform::os::GetU32(controls[0].data() + 4), 3u);
    // A position is sent as the word 1 followed by the value, whereas the mode call sends its two
    // arguments in reverse order.
    EXPECT_EQ(platform::os::GetU32(controls[1].data()), 1u);
    EXPECT_EQ(platform::os::GetU32(controls[1].data() + 4), 77u);
    EXPECT_EQ(kv_net_stopRemotePlay(play), 0);
    // Once stopped, the playback handle is no longer valid for controls.
    EXPECT_EQ(kv_net_RemotePlayMode(play, 3, 4), -1);
}

namespace {
// Global, because the callback gets a null user pointer. It keeps its values from one upgrade to
// the next, so the test empties it first and checks it before starting another.
std::vector<int32_t> g_percents;
void OnUpgrade(int32_t percent, void*) {
    g_percents.push_back(percent);
}
} // namespace

TEST_F(DataTest, UpgradeSendsTheFileInChunksAndFollowsTheProgress) {
    // No even chunk size divides 4321, so the last chunk would then be a partial one.
    std::vector<uint8_t> firmware(4321);
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = static_cast<uint8_t>(i * 31 + 1);
    const std::string path = Path("fw.bin");
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the upgrade reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(firmware.data()),
               static_cast<std::streamsize>(firmware.size()));
    g_percents.clear();
    ASSERT_EQ(kv_net_registerUpdateStatusCallback(handle, &OnUpgrade, nullptr), 0);
    EXPECT_EQ(kv_net_upgradeSystem(handle, path.c_str()), 0);
    EXPECT_EQ(sim.Firmware(), firmware);
    EXPECT_EQ(g_percents, (std::vector<int32_t>{30, 60, 100}));

    // A camera that stops reporting: lost after 5 s.
    sim.SetUpgradeSteps({10});
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_upgradeSystem(handle, path.c_str()); }),
              KV_UPGRADE_LOST);
    // A file that cannot be read gives -1, which a caller can tell from a camera lost on the way.
    EXPECT_EQ(kv_net_upgradeSystem(handle, Path("missing.bin").c_str()), -1);

    // A camera found offline by the heartbeat: lost at once after the file went out.
    sim.SetMute(true);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_getHeartbeatStatus(handle); }), 0);
    // The camera answers again and would report 100, so the loss below comes from the offline
    // state the heartbeat left behind, not from silence.
    sim.SetMute(false);
    sim.SetUpgradeSteps({100});
    EXPECT_EQ(kv_net_upgradeSystem(handle, path.c_str()), KV_UPGRADE_LOST);
}

TEST_F(DataTest, ThreeGInformationIsCopied) {
    std::vector<uint8_t> info(200);
    for (size_t i = 0; i < info.size(); ++i)
        info[i] = static_cast<uint8_t>(i + 3);
    sim.Set3GInfo(info);
    kv_3g_info_t out{};
    ASSERT_EQ(kv_net_get3GModuleInfo(handle, &out), 0);
    // The camera sends 200 bytes and the first 140 are compared with the caller's record; the
    // longer answer is no error.
    EXPECT_TRUE(std::equal(out.bytes, out.bytes + 140, info.begin()));
    EXPECT_EQ(kv_net_get3GModuleInfo(handle, nullptr), -1);
}

TEST_F(DataTest, LogoutEndsABlockedDownload) {
    sim.SetFrames({ipcsim::SimFrame{1, std::vector<uint8_t>(5000, 1)}});
    sim.SetDownloadCut(1400);
    kv_download_progress_t progress{};
    auto running = std::async(std::launch::async, [&] {
        return kv_net_downloadFile(handle, FileRef("x"), Path("l.raw").c_str(), &progress,
                                   KV_FILE_RAW);
    });
    // Makes sure the download is waiting for data before the logout, which would otherwise meet a
    // transfer that has not begun.
    while (__atomic_load_n(&progress.received, __ATOMIC_RELAXED) < 1400)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kv_net_userLogout(handle), 0);
    // Returns although the clock stands still, so it is the logout that wakes the blocked
    // download.
    EXPECT_EQ(running.get(), -1);
}
