// The network-decoder exports against the decoder simulator, and firmware
// upgrades of a DVR and of a decoder, through the public header only.
#include "ExportsTestUtil.h"
#include "common/Waiting.h"

#include "DecoderSimDevice.h"
#include "DvrSimDevice.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using testing_support::Eventually;

// Writes size bytes in a repeating pattern (7, 38, 69, ...) and returns the path. The size is part
// of the name, so two files of different sizes can share one directory. The stream closes on
// return, so the file is complete before a caller hands its path to an export.
std::string Firmware(const testing_support::TempDir& dir, size_t size) {
    const std::string path = (dir.path() / ("fw" + std::to_string(size) + ".bin")).string();
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i)
        out.put(char(i * 31 + 7));
    return path;
}

class DecoderExports : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator starts first because Login needs its port. TearDown runs in the opposite
        // order: the library is cleaned up while the server it talks to is still up.
        ASSERT_TRUE(m_server.Start());
        ASSERT_EQ(SORVANE_Init(), 1);
        ASSERT_EQ(SORVANE_SetConnectTime(2000, 1), 1);
    }
    void TearDown() override {
        SORVANE_Cleanup();
        m_server.Stop();
    }
    // The decoder login takes user and password before address and port, the reverse of
    // SORVANE_Login.
    int32_t Login(const char* password, _net_login* block) {
        return SORVANE_Login_Decoder("admin", password, "127.0.0.1", m_server.Port(), block);
    }

    // Declared before the server, which takes its address; destruction runs in reverse, so the
    // server goes first.
    decodersim::DecoderSimDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
};

} // namespace

TEST_F(DecoderExports, LoginSwitchUsersRebootLogout) {
    _net_login block{};
    EXPECT_EQ(Login("wrong", &block), -3);
    // 70000 is above 65535, the highest TCP port. The password is right here, so only the port can
    // cause the -1.
    EXPECT_EQ(SORVANE_Login_Decoder("admin", "secret", "127.0.0.1", 70000, &block), -1);
    const int32_t handle = Login("secret", &block);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    EXPECT_STREQ(block.user, "admin");
    EXPECT_STREQ(block.hostText, "SIM-DECODER");

    __tvwall_switch_t request{};
    request.sourceAddress = 0x0100007F; // 127.0.0.1 in network order
    request.sourcePort = 5000;
    request.sourceChannel = 2;
    // Both output and outputIndex name monitor 3, the one read back from the simulator below.
    request.output = 3;
    request.word40 = 4;
    request.outputIndex = 3;
    std::strcpy(request.user, "viewer");
    // Here 0 means success, and a forged handle also answers 0, so the simulator's monitor state
    // is what proves that the switch took place.
    EXPECT_EQ(SORVANE_Switch_Decode(handle, &request), 0);
    auto monitor = m_device.Monitor(3);
    ASSERT_TRUE(monitor.has_value());
    EXPECT_TRUE(monitor->decoding);
    EXPECT_EQ(monitor->sourceChannel, 2u);
    EXPECT_EQ(monitor->user, "viewer");
    EXPECT_EQ(SORVANE_Stop_Decode(handle, &request), 0);
    EXPECT_FALSE(m_device.Monitor(3)->decoding);
    EXPECT_EQ(SORVANE_Switch_Decode(handle, nullptr), -1);

    _dec_ncfg_info_user users{};
    // Nine bytes are the eight letters and the terminating zero.
    std::memcpy(users.users[0].bytes, "operator", 9);
    EXPECT_EQ(SORVANE_SetAllUserInfo(handle, &users, 16), 1);
    EXPECT_EQ(SORVANE_SetAllUserInfo(handle, &users, 17), 0); // more than the table holds
    uint8_t table[2048] = {};
    // In and out: the buffer's capacity goes in, the size of the table comes back.
    int32_t length = sizeof(table);
    EXPECT_EQ(SORVANE_GetAllUserInfo(handle, table, &length), 1);
    EXPECT_EQ(length, int32_t(kDecoderUserTableSize));
    EXPECT_STREQ(reinterpret_cast<char*>(table), "operator");

    EXPECT_EQ(SORVANE_RebootDecoder(handle), 1);
    EXPECT_EQ(m_device.Reboots(), 1u);
    // The handle outlives the reboot request, so it still has to be logged out.
    EXPECT_EQ(SORVANE_Logout_Decoder(handle), 1);
}

TEST_F(DecoderExports, DecoderUpgradeRunsToHundred) {
    const int32_t handle = Login("secret", nullptr);
    ASSERT_GT(handle, 0);
    testing_support::TempDir dir;
    // The temporary path string lives until the end of this statement, long enough for the call.
    // The upload goes on after the call returns, hence the polling below.
    const int32_t upgrade = SORVANE_DecoderUpgrade(handle, Firmware(dir, 99 * 1000).c_str());
    ASSERT_GT(upgrade, 0);
    EXPECT_TRUE(Eventually([&] { return SORVANE_GetDecoderUpgradeProgress(upgrade) == 100; }));
    EXPECT_EQ(m_device.Upgrade().Chunks().size(), 100u);
    EXPECT_EQ(m_device.Upgrade().BytesReceived(), 99u * 1000);
    EXPECT_EQ(SORVANE_CloseDecoderUpgradeHandle(upgrade), 1);
    EXPECT_EQ(SORVANE_GetDecoderUpgradeProgress(upgrade), 0); // closed: unknown
    m_device.Upgrade().RefuseStart(true);
    EXPECT_EQ(SORVANE_DecoderUpgrade(handle, Firmware(dir, 5000).c_str()), -1);
}

TEST(DvrUpgradeExports, UpgradeProgressAndRefusal) {
    dvrsim::DvrSimDevice device;
    // Set before the server starts, so the device already takes upgrades when the client logs in.
    device.Upgrade().SetEnabled(true);
    dvrsim::DvrSimServer server{&device};
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(SORVANE_Init(), 1);
    const int32_t handle = SORVANE_Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    ASSERT_GT(handle, 0);
    testing_support::TempDir dir;
    const int32_t upgrade = SORVANE_Upgrade(handle, Firmware(dir, 250000).c_str());
    ASSERT_GT(upgrade, 0);
    // The state is 1 for an open upgrade handle and 0 once it is closed.
    EXPECT_EQ(SORVANE_GetUpgradeState(upgrade), 1);
    EXPECT_TRUE(Eventually([&] { return SORVANE_GetUpgradeProgress(upgrade) == 100; }));
    EXPECT_EQ(device.Upgrade().Acceptor().BytesReceived(), 250000u);
    EXPECT_EQ(SORVANE_CloseUpgradeHandle(upgrade), 1);
    EXPECT_EQ(SORVANE_GetUpgradeState(upgrade), 0);

    device.Upgrade().Acceptor().RefuseStart(true);
    // A device that refuses the start and a handle that was not issued both give -1.
    EXPECT_EQ(SORVANE_Upgrade(handle, Firmware(dir, 1000).c_str()), -1);
    EXPECT_EQ(SORVANE_Upgrade(handle + 1, Firmware(dir, 1000).c_str()), -1);
    // Logout answers 0 here, where SORVANE_Logout_Decoder answers 1.
    EXPECT_EQ(SORVANE_Logout(handle), 0);
    EXPECT_EQ(SORVANE_Cleanup(), 1);
    server.Stop();
}
