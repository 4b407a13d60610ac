#pragma once
// A simulated DVR with a record store, a device manager logged in to it, and
// helpers shared by the record tests (time records, H.264 clips, ffprobe).
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "DvrRecordItems.h"
#include "DvrSimRecordStore.h"
#include "TempDir.h"
#include "common/ToolOutput.h"
#include "common/Waiting.h"
#include "halbrek/media/H264TestStream.h"
#include "halbrek/media/RiffWalk.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace records_test {

inline int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

using testing_support::Eventually;

/** Seconds of a UTC calendar time. */
inline uint32_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return uint32_t(CalendarToSeconds(t));
}
inline _zr_time_ Zr(uint32_t seconds) {
    return dvr::SecondsToTime(seconds);
}

/** Frames of an H.264 clip made by ffmpeg/libx264 (empty when ffmpeg is missing). */
inline std::vector<dvrsim::H264Frame> Clip(const std::filesystem::path& dir, int width, int height,
                                           int frames) {
    const auto es = testing_support::MakeH264(
        dir, "clip" + std::to_string(width) + "x" + std::to_string(height), width, height, frames,
        "-x264-params repeat-headers=1");
    std::vector<dvrsim::H264Frame> out;
    for (auto& f : testing_support::SplitFrames(es))
        out.push_back({std::move(f.data), f.key});
    return out;
}

/** Clip made once per test program (empty when ffmpeg is missing). */
inline const std::vector<dvrsim::H264Frame>& CachedClip(int width, int height, int frames) {
    static std::mutex lock;
    static testing_support::TempDir dir;
    static std::map<std::tuple<int, int, int>, std::vector<dvrsim::H264Frame>> clips;
    std::lock_guard<std::mutex> guard(lock);
    auto& clip = clips[{width, height, frames}];
    if (clip.empty())
        clip = Clip(dir.path(), width, height, frames);
    return clip;
}

inline std::string Run(const std::string& cmd) {
    return testing_support::RunAndCapture(cmd);
}

/** ffprobe's stream sections (`-count_frames -show_streams`) as key=value maps. */
inline std::vector<testing_support::ProbedStream> Probe(const std::filesystem::path& file) {
    return testing_support::ProbeStreams(file);
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/** The strict RIFF walk of our own; "" when the file is well formed. */
inline std::string WalkAvi(const std::filesystem::path& p) {
    testing_support::RiffChunk root;
    return testing_support::WalkAvi(ReadFile(p), root);
}

/** The simulated DVR and a device manager logged in to it. */
class RecordsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(m_manager.StartTransport());
        m_manager.SetConnectTime(1000, 1);
        m_login = m_manager.Login("127.0.0.1", m_server.Port(), "admin", "secret", nullptr);
        ASSERT_GT(m_login, 0);
    }
    void TearDown() override {
        m_manager.StopAll();
        m_server.Stop(); // no request reaches the store once it goes
        platform::os::TestClock::Reset();
    }

    dvrsim::DvrSimDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    dvrsim::DvrSimRecordStore m_store{m_server, m_device};
    CStreamBufferManager m_streams;
    CDeviceManager m_manager{m_streams};
    int32_t m_login = 0;
    testing_support::TempDir m_dir;
};

} // namespace records_test
