// The simulator programs as processes, through the real libraries a client
// uses (libsorvane.so over the DVR library and Pemtrix): each stream starts
// with a video format frame of the real picture size, every frame then
// carries that size (DVR) or the resolution code of that size (camera, which
// the SDK turns into the size), and the pictures are the test pattern:
// ffmpeg's own decode of the received frames shows its colours at the
// centre and in the four quadrants.
#include "SimClips.h"
#include "SimProgram.h"

#include "common/TempDir.h"
#include "common/Waiting.h"

#include <sorvane/Sorvane.h>

#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace simulators_test {
namespace {

using testing_support::Eventually;

struct ReceivedFrame {
    _sorvane_frame_info info;
    std::vector<uint8_t> data; // video frames whole; format frames their 40-byte header
};

class FrameLog {
public:
    static void OnFrame(int32_t, _sorvane_frame_info info, uint8_t* data, void* user) {
        auto* self = static_cast<FrameLog*>(user);
        ReceivedFrame f{info, {}};
        const size_t n = info.frameType == kFrameTypeVideoFormat ? 40
                         : info.frameType == kFrameTypeVideo     ? info.dataLength
                                                                 : 0;
        if (data)
            f.data.assign(data, data + n);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_frames.push_back(std::move(f));
    }
    std::vector<ReceivedFrame> Frames() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    /** Video frames from the first key frame on. */
    size_t FromFirstKey() const {
        std::lock_guard<std::mutex> lock(m_lock);
        size_t n = 0;
        for (const ReceivedFrame& f : m_frames)
            if (f.info.frameType == kFrameTypeVideo && (n > 0 || f.info.keyFrame))
                ++n;
        return n;
    }

private:
    mutable std::mutex m_lock;
    std::vector<ReceivedFrame> m_frames;
};

// ffmpeg's decode of the first picture of an Annex-B stream, as RGB.
std::vector<uint8_t> DecodeFirstPicture(const std::vector<uint8_t>& stream, uint32_t w,
                                        uint32_t h) {
    testing_support::TempDir dir;
    const std::string in = (dir.path() / "in.h264").string();
    const std::string out = (dir.path() / "out.rgb").string();
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + in +
                                "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream file(out, std::ios::binary);
    std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(file)), {});
    return rgb.size() == size_t(w) * h * 3 ? rgb : std::vector<uint8_t>{};
}

void ExpectColour(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t x, uint32_t y,
                  simcommon::PatternColour want, const char* where) {
    const uint8_t* p = rgb.data() + (size_t(y) * w + x) * 3;
    EXPECT_NEAR(p[0], want.r, 40) << where;
    EXPECT_NEAR(p[1], want.g, 40) << where;
    EXPECT_NEAR(p[2], want.b, 40) << where;
}

struct Case {
    const char* name;
    const char* program;
    int32_t kind; // SORVANE_CreateDeviceHandle: 0 DVR, 1 camera
    std::vector<std::string> args;
    const char *user, *password;
    uint32_t stream; // 0 main, 1 sub
    uint32_t width, height;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SimulatorLive : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SORVANE::SORVANE_Init(), 1);
        SORVANE::SORVANE_SetConnectTime(3000, 1);
        SORVANE::SORVANE_SetIPCBufferTime(0);
    }
    static void TearDownTestSuite() {
        SORVANE::SORVANE_SetIPCBufferTime(300);
        SORVANE::SORVANE_Cleanup();
    }
};

TEST_P(SimulatorLive, FormatFrameOfTheRealSizeThenThatSizeInEveryFrameAndThePattern) {
    const Case& c = GetParam();
    BackgroundProgram program(c.program, c.args);
    ASSERT_NE(program.Port(), 0) << program.FirstLine();
    const int32_t device = SORVANE::SORVANE_CreateDeviceHandle(c.kind);
    ASSERT_GT(device, 0);
    const int32_t login =
        SORVANE::SORVANE_Login(device, "127.0.0.1", program.Port(), c.user, c.password, nullptr);
    ASSERT_GT(login, 0);
    FrameLog log;
    _sorvane_clientinfo client{0, c.stream, 0};
    const int32_t live =
        SORVANE::SORVANE_LivePlay(device, login, &client, &FrameLog::OnFrame, &log);
    ASSERT_GT(live, 0);
    // A key frame comes at least once a second (25 frames at 25 per second).
    EXPECT_TRUE(Eventually([&] { return log.FromFirstKey() >= 4; }, 20000));
    SORVANE::SORVANE_StopLivePlay(device, live);
    SORVANE::SORVANE_Logout(device, login);
    SORVANE::SORVANE_DestoryDeviceHandle(device);

    const std::vector<ReceivedFrame> frames = log.Frames();
    std::vector<const ReceivedFrame*> video;
    for (const ReceivedFrame& f : frames)
        if (f.info.frameType == kFrameTypeVideo || f.info.frameType == kFrameTypeVideoFormat)
            video.push_back(&f);
    ASSERT_FALSE(video.empty());
    // The first: the format frame, a bitmap header of the real size.
    ASSERT_EQ(video[0]->info.frameType, uint32_t(kFrameTypeVideoFormat));
    ASSERT_GE(video[0]->data.size(), 40u);
    EXPECT_EQ(platform::os::GetU32(video[0]->data.data() + 4), c.width);
    EXPECT_EQ(platform::os::GetU32(video[0]->data.data() + 8), c.height);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(video[0]->data.data() + 16), 4), "H264");
    std::vector<uint8_t> stream;
    for (const ReceivedFrame* f : video) {
        if (f->info.frameType != kFrameTypeVideo)
            continue;
        EXPECT_EQ(f->info.width, c.width);
        EXPECT_EQ(f->info.height, c.height);
        if (!stream.empty() || f->info.keyFrame)
            stream.insert(stream.end(), f->data.begin(), f->data.end());
    }
    const std::vector<uint8_t> rgb = DecodeFirstPicture(stream, c.width, c.height);
    ASSERT_FALSE(rgb.empty()) << "ffmpeg decoded no " << c.width << "x" << c.height << " picture";
    const uint32_t w = c.width, h = c.height;
    ExpectColour(rgb, w, w / 2, h / 2, simcommon::kPatternCentre, "centre");
    ExpectColour(rgb, w, w / 8, h * 3 / 8, simcommon::kPatternTopLeft, "top left");
    ExpectColour(rgb, w, w * 7 / 8, h / 8, simcommon::kPatternTopRight, "top right");
    ExpectColour(rgb, w, w / 8, h * 7 / 8, simcommon::kPatternBottomLeft, "bottom left");
    ExpectColour(rgb, w, w * 7 / 8, h * 7 / 8, simcommon::kPatternBottomRight, "bottom right");

    const ProgramRun end = program.Stop();
    EXPECT_EQ(end.status, 0) << end.err;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SimulatorLive,
    testing::Values(
        Case{"DvrMain", DVRSIM_PROGRAM, 0, {}, "admin", "secret", 0, 704, 576},
        Case{"DvrSub", DVRSIM_PROGRAM, 0, {"--channels", "2"}, "admin", "secret", 1, 352, 288},
        Case{"CameraMain", IPCSIM_PROGRAM, 1, {}, "admin", "admin", 0, 1280, 720},
        Case{"CameraSub", IPCSIM_PROGRAM, 1, {}, "admin", "admin", 1, 352, 288}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SimulatorFrameBytes, FramesThatAreNoPicturesOnlyOnRequestAndWithAWarning) {
    BackgroundProgram program(DVRSIM_PROGRAM, {"--frame-bytes", "2000"});
    ASSERT_NE(program.Port(), 0) << program.FirstLine();
    const ProgramRun end = program.Stop();
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(end.err.find("no video"), std::string::npos) << end.err;
}

} // namespace
} // namespace simulators_test
