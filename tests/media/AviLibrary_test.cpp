// The AVI library over camera frames: files made from libx264 streams in
// the camera's frame format, checked by ffprobe.
#include "TempDir.h"
#include "ToolOutput.h"
#include "halbrek/media/H264TestStream.h"
#include "media/G711Codec.h"
#include "media/avi/AviLibrary.h"
#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// One camera frame: the 32-byte frame header, then the data.
std::vector<uint8_t> CameraFrame(uint8_t kind, uint8_t resolution, uint8_t fps, uint32_t seconds,
                                 const std::vector<uint8_t>& data) {
    // Offset 4 holds the data length without the 32 header bytes, 12 the resolution code, 13 the
    // kind, 14 the frame rate and 16 the time in seconds. The other header bytes stay zero.
    std::vector<uint8_t> f(32 + data.size(), 0);
    platform::os::PutU32(&f[4], static_cast<uint32_t>(data.size()));
    f[12] = resolution;
    f[13] = kind;
    f[14] = fps;
    platform::os::PutU32(&f[16], seconds);
    std::copy(data.begin(), data.end(), f.begin() + 32);
    return f;
}

// Each test gets its own fixture object and with it its own directory member, so File can reuse
// simple names.
class AviLibraryTest : public ::testing::Test {
protected:
    std::filesystem::path File(const char* name) { return m_dir.path() / name; }
    testing_support::TempDir m_dir;
};

TEST_F(AviLibraryTest, CameraRecordingWithAudioPlaysInFfprobe) {
    const auto es = testing_support::MakeH264(m_dir.path(), "cif", 352, 288, 50);
    ASSERT_FALSE(es.empty()) << "ffmpeg with libx264 is needed";
    const auto frames = testing_support::SplitFrames(es);
    ASSERT_EQ(frames.size(), 50u);
    const auto path = File("camera.avi");
    const int32_t h = AVI_fopen(path.c_str(), 1);
    ASSERT_GT(h, 0);
    std::vector<uint8_t> alaw(320);
    // A square wave that changes sign every 20 samples, which is 200 Hz at 8000 samples per
    // second. The 320 A-law bytes are 320 samples, or 40 ms, the length of one video frame at 25
    // fps.
    for (size_t i = 0; i < alaw.size(); ++i)
        alaw[i] =
            platform::media::AlawFromLinear(static_cast<int16_t>((i / 20) % 2 ? 8000 : -8000));
    // Audio and a P-frame before the first key frame are not written.
    EXPECT_EQ(AVI_fwrite(h, CameraFrame(3, 1, 25, 1000, alaw).data(), 8000), 0);
    // A dropped frame still returns 0, so the result does not tell a caller whether it was stored.
    // The exact counts at the end prove the drop: the early audio would make 16320 samples instead
    // of 16000.
    EXPECT_EQ(AVI_fwrite(h, CameraFrame(2, 1, 25, 1000, frames[1].data).data(), 8000), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint8_t kind = frames[i].key ? 1 : 2;
        // Camera time stamps are whole seconds: 25 frames share each one.
        ASSERT_EQ(
            AVI_fwrite(h, CameraFrame(kind, 1, 25, 1000 + i / 25, frames[i].data).data(), 8000), 0);
        const auto audio = CameraFrame(3, 1, 25, 1000 + i / 25, alaw);
        // The sized call gets the full length, header included: 32 + 320 = 352 bytes.
        ASSERT_EQ(AVI_fwriteSized(h, audio.data(), uint32_t(audio.size()), 8000), 0);
    }
    EXPECT_EQ(AVI_fwrite(h, CameraFrame(7, 1, 25, 1002, alaw).data(), 8000), 0); // not carried
    ASSERT_EQ(AVI_fclose(h), 0);
    // A handle is dead after its first close, and closing it again is reported as an error.
    EXPECT_EQ(AVI_fclose(h), -1);

    const auto streams = testing_support::ProbeStreams(path);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("codec_name"), "h264");
    EXPECT_EQ(streams[0].at("width"), "352");
    EXPECT_EQ(streams[0].at("height"), "288");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "50");
    EXPECT_EQ(streams[0].at("r_frame_rate"), "25/1");
    // The time stamps take only the values 1000 and 1001, so the position inside a second has to
    // come from the frame rate: 50 frames at 25 fps are 2 seconds.
    EXPECT_EQ(streams[0].at("duration"), "2.000000");
    EXPECT_EQ(streams[1].at("codec_name"), "pcm_s16le");
    EXPECT_EQ(streams[1].at("sample_rate"), "8000");
    EXPECT_EQ(streams[1].at("channels"), "1");
    EXPECT_EQ(streams[1].at("nb_frames"), "16000"); // 50 x 40 ms of samples
}

// Kind 10 marks the key frames here, where the test above uses 1, and resolution code 0 gives 176
// x 144 where code 1 gave 352 x 288.
TEST_F(AviLibraryTest, SlowCameraKeepsItsSpeedAndSizeFollowsTheResolutionCode) {
    const auto es = testing_support::MakeH264(m_dir.path(), "qcif", 176, 144, 24);
    const auto frames = testing_support::SplitFrames(es);
    ASSERT_EQ(frames.size(), 24u);
    const auto path = File("slow.avi");
    const int32_t h = AVI_fopen(path.c_str(), 1);
    ASSERT_GT(h, 0);
    // A 12 fps camera: 24 frames are two seconds, on the file's 25 fps timeline.
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(
            AVI_fwrite(h, CameraFrame(frames[i].key ? 10 : 2, 0, 12, 50, frames[i].data).data(), 0),
            0);
    ASSERT_EQ(AVI_fclose(h), 0);
    const auto streams = testing_support::ProbeStreams(path);
    // The audio stream is present although the sample rate passed was 0 and no audio frame was
    // written.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("width"), "176");
    EXPECT_EQ(streams[0].at("height"), "144");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "24");
    const double duration = std::stod(streams[0].at("duration"));
    // The last of the 24 frames starts at 23 / 12 = 1.92 s and nothing is written after it, so the
    // duration may fall slightly short of 2 s. Without the stretch to 25 fps it would be 24 / 25 =
    // 0.96 s.
    EXPECT_GE(duration, 1.9);
    EXPECT_LE(duration, 2.0);
}

TEST_F(AviLibraryTest, RefusedOpensHandlesAndFrames) {
    // A failed open returns 0, which is why the successful ones are checked with ASSERT_GT. A
    // missing directory, mode 0 and a null path all end this way.
    EXPECT_EQ(AVI_fopen((m_dir.path() / "missing" / "x.avi").c_str(), 1), 0);
    EXPECT_EQ(AVI_fopen(File("mode0.avi").c_str(), 0), 0);
    EXPECT_EQ(AVI_fopen(nullptr, 1), 0);
    const std::vector<uint8_t> data(16, 0);
    EXPECT_EQ(AVI_fwrite(0, CameraFrame(1, 1, 25, 0, data).data(), 8000), -1);
    EXPECT_EQ(AVI_fwrite(12345, CameraFrame(1, 1, 25, 0, data).data(), 8000), -1);
    EXPECT_EQ(AVI_fclose(-1), -1);

    const auto path = File("empty.avi");
    const int32_t h = AVI_fopen(path.c_str(), 1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(AVI_fwrite(h, nullptr, 8000), -1);
    std::vector<uint8_t> huge(32, 0);
    // With the 32-byte header the claimed total is kAviMaxCameraFrame + 1, the smallest size over
    // the limit. The vector holds only the header, so the length must be refused before any data
    // is read.
    platform::os::PutU32(&huge[4], kAviMaxCameraFrame - 31); // claims more than a frame holds
    huge[13] = 1;
    EXPECT_EQ(AVI_fwrite(h, huge.data(), 8000), -1);
    // With the caller's length: a header that claims more (or less) than was given.
    const auto key = CameraFrame(1, 1, 25, 0, data);
    // The frame is 32 + 16 = 48 bytes. The lengths tried are nothing, one byte less than a header,
    // and 47 and 49, one to either side of the true size.
    for (uint32_t given : {0u, 31u, uint32_t(key.size()) - 1, uint32_t(key.size()) + 1})
        EXPECT_EQ(AVI_fwriteSized(h, key.data(), given, 8000), -1) << given;
    ASSERT_EQ(AVI_fclose(h), 0);
    // Nothing was written: still a complete (empty) AVI file.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The header area alone takes 2048 bytes, and the check also keeps the read at offset 2020
    // inside the vector.
    ASSERT_GE(bytes.size(), 2048u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(platform::os::GetU32(&bytes[2020]), 0u); // marked as properly closed
}

} // namespace
