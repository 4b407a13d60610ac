// The library against the DVR simulator on loopback, through the public
// header only: login, device information and state, logout, clean-up with a
// device still logged in.
#include "ExportsTestUtil.h"

#include "DvrSimDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using exports_test::LastCode;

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
        m_device.SetDeviceInfo(DeviceInfo());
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

    dvrsim::DvrSimDevice m_device;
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

    m_device.SetRefuseReason(1);
    EXPECT_EQ(Login(), -1);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_LOGIN_REASON1));
}

TEST_F(EndToEnd, NoDeviceListeningIsNoConnection) {
    dvrsim::DvrSimServer closed;
    ASSERT_TRUE(closed.Start());
    const uint16_t port = closed.Port();
    closed.Stop();
    ASSERT_EQ(SORVANE_SetConnectTime(300, 1), 1);
    EXPECT_EQ(SORVANE_Login("127.0.0.1", port, "admin", "secret", nullptr), -1);
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_NO_CONNECTION));
}

TEST_F(EndToEnd, CleanupWithADeviceLoggedInAndInitAgain) {
    const int32_t handle = Login();
    ASSERT_GT(handle, 0);
    const size_t logoutsBefore = m_device.CountRequests(0x1102);
    ASSERT_EQ(SORVANE_Cleanup(), 1);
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
    m_device.Script(0x1702, {{0x70008, {}}}); // PTZ accepted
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
