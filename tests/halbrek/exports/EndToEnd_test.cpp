// The library against the DVR simulator on loopback, through the public
// header only: login, device information and state, logout, clean-up with a
// device still logged in.
#include "ExportsTestUtil.h"
#include "common/Waiting.h"

#include "DvrSimConfigStore.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimStreamer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using exports_test::LastCode;

using testing_support::Eventually;

/** Records the frames that reach a live callback. */
class FrameLog {
public:
    // Static, so that it fits a plain function pointer; the user pointer brings back the log. Only
    // the frame information is copied and the data pointer is not kept. The log must outlive the
    // live stream, or a late frame would write into a destroyed object.
    static void OnFrame(int32_t live, _sorvane_frame_info info, uint8_t* data, void* user) {
        auto* self = static_cast<FrameLog*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_frames.push_back({live, info});
        (void)data;
    }
    // Each comparison adds 0 or 1, so n ends as the number of frames of that type.
    size_t Count(uint32_t type) const {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (const auto& f : m_frames)
            n += f.info.frameType == type;
        return n;
    }
    // Returns a copy taken under the lock, so a test can walk through it while further frames
    // arrive.
    std::vector<std::pair<int32_t, _sorvane_frame_info>> Frames() const {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::pair<int32_t, _sorvane_frame_info>> out;
        for (const auto& f : m_frames)
            out.push_back({f.live, f.info});
        return out;
    }

private:
    struct Entry {
        int32_t live;
        _sorvane_frame_info info;
    };
    // Mutable, because the const readers lock it too.
    mutable std::mutex m_lock;
    std::vector<Entry> m_frames;
};

// Builds the raw information block by byte offset. The tests read these bytes back as
// videoChannels, alarmInputs, productText (offset 124) and versionText (offset 224). Both copy
// lengths include the terminating zero: 7 + 1 and 13 + 1.
dvrsim::Bytes DeviceInfo() {
    dvrsim::Bytes info(kSorvaneDeviceInfoSize, 0);
    info[0] = 4;  // video channels
    info[2] = 2;  // alarm inputs
    info[28] = 4; // state channels
    std::memcpy(info.data() + 124, "SIM-DVR", 8);
    std::memcpy(info.data() + 224, "3.0 simulator", 14);
    return info;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The device gets its information, configuration store and media source before the server
        // starts, so the first login already finds them.
        m_device.SetDeviceInfo(DeviceInfo());
        m_device.SetConfigStore(&m_store);
        m_device.Media().SetSource(true, dvrsim::DvrSimStreamer::Synthetic(50, 2000, 25), 704, 576);
        ASSERT_TRUE(m_server.Start());
        ASSERT_EQ(SORVANE_Init(), 1);
        ASSERT_EQ(SORVANE_SetConnectTime(2000, 1), 1);
    }
    void TearDown() override {
        SORVANE_Cleanup();
        m_server.Stop();
    }
    int32_t Login(const char* password = "secret", _sorvane_deviceinfo* info = nullptr) {
        return SORVANE_Login("127.0.0.1", m_server.Port(), "admin", password, info);
    }

    /** Sends frame periods until pred holds (the simulator's media is driven by the test). */
    bool TickUntil(const std::function<bool()>& pred) {
        // Each round sends one period, waits 10 ms for the frames to cross the loopback and only
        // then asks pred. Even a pred that already holds therefore costs one tick.
        return Eventually([&] {
            m_device.Media().Tick(m_server);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return pred();
        });
    }

    // The order matters for destruction: the server goes first, then the device it points to, then
    // the store the device points to.
    dvrsim::DvrSimConfigStore m_store;
    dvrsim::DvrSimLiveDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
};

} // namespace

TEST_F(EndToEnd, LoginInfoStatusLogout) {
    _sorvane_deviceinfo info{};
    const int32_t handle = Login("secret", &info);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    EXPECT_EQ(info.videoChannels, 4);
    EXPECT_EQ(info.alarmInputs, 2);
    EXPECT_STREQ(info.productText, "SIM-DVR");

    // A second, empty block shows that SORVANE_GetDeviceInfo fills it by itself, not through the
    // block given at login.
    _sorvane_deviceinfo again{};
    EXPECT_EQ(SORVANE_GetDeviceInfo(handle, &again), 1);
    EXPECT_STREQ(again.versionText, "3.0 simulator");
    EXPECT_EQ(SORVANE_GetDeviceStatus(handle), 1);

    // Logout answers 0 for a known and an unknown handle; only the last
    // error tells them apart.
    EXPECT_EQ(SORVANE_Logout(handle), 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    EXPECT_EQ(SORVANE_Logout(handle), 0);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
    EXPECT_EQ(SORVANE_GetDeviceStatus(handle), 0);
}

TEST_F(EndToEnd, RefusedLoginReportsTheReason) {
    EXPECT_EQ(Login("wrong"), -1);
    EXPECT_NE(SORVANE_GetLastError(), 0u);

    // The password is right this time, so the refusal comes from the reason set here and must show
    // up as its own error code.
    m_device.SetRefuseReason(1);
    EXPECT_EQ(Login(), -1);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_LOGIN_REASON1));
}

TEST_F(EndToEnd, NoDeviceListeningIsNoConnection) {
    // Starting and stopping a server yields a port on which nothing listens any more. The port is
    // read while the server still runs.
    dvrsim::DvrSimServer closed;
    ASSERT_TRUE(closed.Start());
    const uint16_t port = closed.Port();
    closed.Stop();
    ASSERT_EQ(SORVANE_SetConnectTime(300, 1), 1);
    EXPECT_EQ(SORVANE_Login("127.0.0.1", port, "admin", "secret", nullptr), -1);
    // A refused login also returns -1; only the last error shows that no connection was made.
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_NO_CONNECTION));
}

TEST_F(EndToEnd, CleanupWithADeviceLoggedInAndInitAgain) {
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);
    // Counted before the clean-up and compared at the end, so a logout request sent by either the
    // clean-up or the Logout of the stale handle would be noticed.
    const size_t logoutsBefore = m_device.CountRequests(0x1102);
    ASSERT_EQ(SORVANE_Cleanup(), 1);
    // The fixture's TearDown cleans up this second initialisation.
    ASSERT_EQ(SORVANE_Init(), 1);
    // The device record went with the clean-up (no logout request is sent).
    EXPECT_EQ(SORVANE_GetDeviceStatus(handle), 0);
    EXPECT_EQ(SORVANE_Logout(handle), 0);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
    EXPECT_EQ(m_device.CountRequests(0x1102), logoutsBefore);
    // And the library logs in again.
    const int32_t next = Login();
    EXPECT_GT(next, 0);
    EXPECT_EQ(SORVANE_Logout(next), 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
}

TEST_F(EndToEnd, PtzAndKeyFrameReachTheDevice) {
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);
    // The answer must be scripted before the PTZ call that asks for it.
    m_device.Script(0x1702, {{0x70008, {}}}); // PTZ accepted
    // The result is not looked at; the count of 0x1204 requests below shows that the call reached
    // the device.
    SORVANE_MakeKeyFrame(handle, 0);
    EXPECT_EQ(SORVANE_PTZPreset_Other(handle, 1, 3, 5), 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    EXPECT_EQ(m_device.CountRequests(0x1702), 1u);
    EXPECT_EQ(m_device.CountRequests(0x1204), 1u);
    // An unknown device: the PTZ result -4 and error 20.
    EXPECT_EQ(SORVANE_PTZPreset_Other(handle + 1, 1, 3, 5), -4);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
    EXPECT_EQ(SORVANE_Logout(handle), 0);
}

TEST_F(EndToEnd, LiveFramesReachTheCallbackUntilStopped) {
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);
    FrameLog log;
    const _sorvane_clientinfo client{0, 0, 0};
    const int32_t live = SORVANE_LivePlay(handle, &client, &FrameLog::OnFrame, &log);
    ASSERT_GT(live, 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    // The same channel again is refused with -2.
    FrameLog other;
    EXPECT_EQ(SORVANE_LivePlay(handle, &client, &FrameLog::OnFrame, &other), -2);

    // The simulator sends media only when ticked, so a plain wait would not end with frames.
    ASSERT_TRUE(TickUntil([&] { return log.Count(kFrameTypeVideo) >= 3; }));
    EXPECT_GE(log.Count(kFrameTypeVideoFormat), 1u);
    for (const auto& [id, info] : log.Frames()) {
        EXPECT_EQ(id, live);
        EXPECT_EQ(info.deviceHandle, uint32_t(handle));
        EXPECT_EQ(info.channel, 0u);
        EXPECT_EQ(info.streamId, uint32_t(kStreamLive));
    }

    EXPECT_EQ(SORVANE_StopLivePlay(live), 1);
    // Taken after the stop has returned. Five more ticks and a 50 ms pause must leave the count as
    // it is, because log lives on this function's stack and must not be written to later.
    const size_t after = log.Frames().size();
    for (int i = 0; i < 5; ++i)
        m_device.Media().Tick(m_server);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(log.Frames().size(), after);
    EXPECT_EQ(SORVANE_StopLivePlay(live), 0);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
    // The refused second LivePlay must not have attached its callback either.
    EXPECT_EQ(other.Frames().size(), 0u);
    EXPECT_EQ(SORVANE_Logout(handle), 0);
}

TEST_F(EndToEnd, ReloggedDeviceResumesLiveWithoutANewLivePlay) {
    // Set before the login, so it is in force when the link drops.
    ASSERT_EQ(SORVANE_SetReconnect(100, 1), 1);
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);
    FrameLog log;
    const _sorvane_clientinfo client{1, 0, 0};
    const int32_t live = SORVANE_LivePlay(handle, &client, &FrameLog::OnFrame, &log);
    ASSERT_GT(live, 0);
    ASSERT_TRUE(TickUntil([&] { return log.Count(kFrameTypeVideo) >= 1; }));

    // The device drops the link; the reconnect thread logs in again and the
    // relogin callback subscribes the live stream again.
    const size_t logins = m_device.CountRequests(0x1101);
    for (int peer : m_server.Peers())
        m_server.ClosePeer(peer);
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1101) > logins; }));
    // The order of the two waits matters: the status may still read 1 until the library notices
    // the drop, so a new login request has to be seen first.
    ASSERT_TRUE(Eventually([&] { return SORVANE_GetDeviceStatus(handle) == 1; }));
    // Counts from after the relogin, so frames of the old connection do not help. With 1 frame
    // before, at least 4 are needed, which is three new ones.
    const size_t before = log.Count(kFrameTypeVideo);
    EXPECT_TRUE(TickUntil([&] { return log.Count(kFrameTypeVideo) > before + 2; }));
    // The live handle from before the drop is still the valid one.
    EXPECT_EQ(SORVANE_StopLivePlay(live), 1);
    EXPECT_EQ(SORVANE_Logout(handle), 0);
}

TEST_F(EndToEnd, ConfigurationReadWholeAndByChannel) {
    // Device items of the channel names (36-byte texts) and their flags.
    dvrsim::Bytes names(4 * 36, 0), flags(4 * 4, 0);
    // Channel c has its name at c * 36 and its flag at c * 4; channel 2 gets 'C' at byte 72 and a
    // 1 at byte 8.
    for (int c = 0; c < 4; ++c) {
        names[size_t(c) * 36] = uint8_t('A' + c);
        flags[size_t(c) * 4] = 1;
    }
    m_store.SetItem(0x201, 4, names);
    m_store.SetItem(0x202, 4, flags);
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);

    // Entering answers 0 on success and -4 for an unknown handle, while leaving answers 1.
    EXPECT_EQ(SORVANE_EnterDVRConfig(handle), 0);
    // Filled with 0xEE, so bytes the export leaves unwritten do not pass for zeros.
    std::vector<uint8_t> out(4096, 0xEE);
    uint32_t returned = 0;
    // Channel -1 asks for the records of all channels, put behind a common header.
    ASSERT_EQ(SORVANE_GetDVRConfig(handle, DVRCFG_CHANNEL_NAMES, -1, out.data(),
                                   uint32_t(out.size()), &returned, 0),
              1);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    // A 12-byte header and four records of 140 bytes: 572.
    EXPECT_EQ(returned, 12u + 4 * 140);
    // The header opens with two 16-bit values, low byte first: 0x301 is stored as 01 03, followed
    // by the record count.
    EXPECT_EQ(out[0] | out[1] << 8, 0x301);
    EXPECT_EQ(out[2] | out[3] << 8, 4);
    // Record 1 starts at 12 + 140 = 152 and its name 8 bytes further on, at byte 160.
    EXPECT_EQ(out[12 + 140 + 8], 'B');

    // A single channel comes without the header, so 140 bytes are enough and the name is at byte
    // 8.
    ASSERT_EQ(SORVANE_GetDVRConfig(handle, DVRCFG_CHANNEL_NAMES, 2, out.data(), 140, &returned, 0),
              1);
    EXPECT_EQ(returned, 140u);
    EXPECT_EQ(out[8], 'C');
    // A channel past the record count, and a bad negative channel.
    EXPECT_EQ(SORVANE_GetDVRConfig(handle, DVRCFG_CHANNEL_NAMES, 4, out.data(), 140, &returned, 0),
              0);
    // The records are 0 to 3, so 4 is the first channel out of range.
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_CHANNEL_RANGE));
    EXPECT_EQ(SORVANE_GetDVRConfig(handle, DVRCFG_CHANNEL_NAMES, -2, out.data(), 140, &returned, 0),
              0);
    // -1 is the one negative channel with a meaning, so -2 gets a different error from a channel
    // that is too high.
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_BAD_CHANNEL));
    EXPECT_EQ(SORVANE_ExitDVRConfig(handle), 1);
    EXPECT_EQ(SORVANE_EnterDVRConfig(handle + 1), -4);
    EXPECT_EQ(SORVANE_Logout(handle), 0);
}
