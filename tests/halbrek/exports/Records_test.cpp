// Record search, playback and download against the DVR simulator's record
// store, through the public header only.
#include "ExportsTestUtil.h"
#include "common/Waiting.h"

#include "DvrSimDevice.h"
#include "DvrSimRecordStore.h"
#include "DvrSimStreamer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using testing_support::Eventually;

/** A device time record of seconds since 1970 (read as UTC). */
_zr_time_ Zr(uint32_t seconds) {
    const time_t t = time_t(seconds);
    struct tm c {};
    // UTC, so the result does not depend on the time zone of the machine running the test.
    gmtime_r(&t, &c);
    _zr_time_ z{};
    z.second = uint8_t(c.tm_sec);
    z.minute = uint8_t(c.tm_min);
    z.hour = uint8_t(c.tm_hour);
    z.day = uint8_t(c.tm_mday);
    // Month and year stay as struct tm counts them, from 0 and from 1900: kStart gives month 10
    // and year 123 for November 2023.
    z.month = uint8_t(c.tm_mon);
    z.year = uint16_t(c.tm_year);
    return z;
}

constexpr uint32_t kStart = 1700000000; // 2023-11-14 22:13:20 UTC
// Longer than the simulator's send window (128 positions), so a stream is still open
// when the library asks it to begin.
constexpr uint32_t kLength = 20;

class RecordExports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        dvrsim::SimRecording recording;
        recording.channel = 0;
        recording.start = kStart;
        recording.end = kStart + kLength;
        recording.flags = 1;
        recording.frames = dvrsim::DvrSimStreamer::Synthetic(25, 1500, 25);
        m_store.Add(recording);
        ASSERT_EQ(SORVANE_Init(), 1);
        // If SetUp stops early, TearDown still runs with m_handle at 0 or -1; Logout answers 0 for
        // an unknown handle, so that does no harm.
        m_handle = SORVANE_Login("127.0.0.1", m_server.Port(), "admin", "secret", nullptr);
        ASSERT_GT(m_handle, 0);
    }
    void TearDown() override {
        SORVANE_Logout(m_handle);
        SORVANE_Cleanup();
        m_server.Stop();
    }

    // The server takes the device's address and the store refers to both, so this order must be
    // kept.
    dvrsim::DvrSimDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    dvrsim::DvrSimRecordStore m_store{m_server, m_device};
    int32_t m_handle = 0;
};

// Atomic, because frames may be counted while the test polls the number.
struct PlayCount {
    std::atomic<int> video{0};
    static void OnFrame(int32_t, _sorvane_frame_info info, uint8_t*, void* user) {
        if (info.frameType == kFrameTypeVideo)
            static_cast<PlayCount*>(user)->video++;
    }
};

} // namespace

TEST_F(RecordExports, FindFileListsTheRecordingThenNoMore) {
    // An hour on either side, so the 20-second recording lies well inside the search.
    const _zr_time_ from = Zr(kStart - 3600), to = Zr(kStart + 3600);
    const int32_t search = SORVANE_FindFile(m_handle, 0, &from, &to);
    ASSERT_GT(search, 0);
    _sorvane_rec_file file{};
    EXPECT_EQ(SORVANE_FindNextFile(search, &file), kSearchEntry);
    EXPECT_EQ(file.channel, 0u);
    // Compared through the same conversion: hour 22, minute 13.
    EXPECT_EQ(file.start.hour, Zr(kStart).hour);
    EXPECT_EQ(file.start.minute, Zr(kStart).minute);
    EXPECT_EQ(SORVANE_FindNextFile(search, &file), kSearchNoMore);
    EXPECT_EQ(SORVANE_FindClose(search), 1);
    // A closed search answers differently from an exhausted one, so a caller can tell the two
    // apart.
    EXPECT_EQ(SORVANE_FindNextFile(search, &file), kSearchNoHandle);
}

TEST_F(RecordExports, PlaybackDeliversFramesToTheCallback) {
    const _zr_time_ from = Zr(kStart), to = Zr(kStart + kLength);
    const int32_t channel = 0;
    const int32_t play = SORVANE_PlayBackByTime(m_handle, &channel, 1, &from, &to, nullptr);
    ASSERT_GT(play, 0) << SORVANE_GetLastError();
    // Must outlive the playback, which holds its address until it is stopped below.
    PlayCount count;
    EXPECT_EQ(SORVANE_SetPlayDataCallBack(play, &PlayCount::OnFrame, &count), 1);
    EXPECT_TRUE(Eventually([&] { return count.video.load() >= 3; }));
    EXPECT_EQ(SORVANE_StopPlayBack(play), 1);
    // The first stop used up the handle, so the second finds nothing to stop.
    EXPECT_EQ(SORVANE_StopPlayBack(play), 0);
}

TEST_F(RecordExports, DownloadWritesAnAviFile) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "clip.avi").string();
    const _zr_time_ from = Zr(kStart), to = Zr(kStart + kLength);
    const int32_t download = SORVANE_GetFileByTime(m_handle, 0, &from, &to, path.c_str());
    ASSERT_GT(download, 0) << SORVANE_GetLastError();
    // The download runs on after the call that started it; 100 marks its end. The file is examined
    // only after StopGetFile.
    EXPECT_TRUE(Eventually([&] { return SORVANE_GetDownloadPos(download) == 100; }));
    EXPECT_EQ(SORVANE_StopGetFile(download), 1);
    std::ifstream in(path, std::ios::binary);
    char riff[4] = {};
    in.read(riff, 4);
    // The length is given because riff has no terminating zero. If the file could not be opened,
    // the array stays zero and the check fails.
    EXPECT_EQ(std::string(riff, 4), "RIFF");
    // The tag alone would also pass with a nearly empty file; the size shows that more was
    // written.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
