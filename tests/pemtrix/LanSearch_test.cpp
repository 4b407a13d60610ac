// LAN search and broadcast settings inside a network namespace with two
// simulated cameras.
#include "MediaFixture.h"

#include "CLanCamera.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <set>

using namespace pemtrix_test;

namespace {

class LanSearchTest : public ::testing::Test {
protected:
    ipcsim::CLanCamera cam1{"front-door", "00:11:22:33:44:55", "10.0.0.21", 0x564B0002};
    ipcsim::CLanCamera cam2{"yard", "00:11:22:33:44:66", "10.0.0.22", 0x58590003};
};

} // namespace

TEST_F(LanSearchTest, TwoCamerasAreFoundAndReaddressed) {
    if (RunInNetworkNamespace())
        return;
    ASSERT_TRUE(cam1.Start());
    ASSERT_TRUE(cam2.Start());
    kv_search_device_info_t found[16] = {};
    const int32_t n = WhileAdvancing([&] { return kv_net_searchDevice(found, 16); });
    // Each camera answers each of the three broadcasts.
    EXPECT_EQ(n, 6);
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.insert(found[i].deviceName);
        if (std::string(found[i].deviceName) == "yard") {
            EXPECT_STREQ(found[i].ip, "10.0.0.22");
            EXPECT_STREQ(found[i].mac, "00:11:22:33:44:66");
            EXPECT_EQ(found[i].deviceType, 0x58590003u);
            EXPECT_EQ(found[i].dataPort, 5000u);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"front-door", "yard"}));

    // The maximum ends the search.
    EXPECT_EQ(kv_net_searchDevice(found, 2), 2);

    kv_broadcast_net_t net{};
    std::memset(net.bytes, 0x42, sizeof net.bytes);
    EXPECT_EQ(kv_net_broadcastSetIp(net), 0);
    kv_broadcast_restore_t restore{};
    restore.bytes[0] = 9;
    EXPECT_EQ(kv_net_broadcastDefaultSetting(restore), 0);
    EXPECT_EQ(kv_net_broadcastFactorySetting(restore), 0);
    // Both cameras take each broadcast; the first answer ends the call, so
    // wait until this camera has handled all nine (two searches, three settings).
    auto got = cam1.Received();
    for (int i = 0; i < 500 && got.size() < 9; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        got = cam1.Received();
    }
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[got.size() - 3].first, 0xA852);
    EXPECT_EQ(got[got.size() - 3].second, std::vector<uint8_t>(net.bytes, net.bytes + 348));
    EXPECT_EQ(got[got.size() - 2].first, 0xA844);
    EXPECT_EQ(got[got.size() - 1].first, 0xA853);
    EXPECT_EQ(got.back().second.size(), 172u);

    // A refusing answer gives -1 (both cameras refuse, so the first answer decides).
    cam1.SetStatus(1);
    cam2.SetStatus(1);
    EXPECT_EQ(kv_net_broadcastSetIp(net), -1);
}

TEST_F(LanSearchTest, NoCameraAndATakenPort) {
    if (RunInNetworkNamespace())
        return;
    kv_search_device_info_t found[4] = {};
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_searchDevice(found, 4); }), 0);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_broadcastSetIp(kv_broadcast_net_t{}); }), -1);

    // Another search (the device dialog's) holds port 18153: fail at once.
    const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(18153);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    EXPECT_EQ(kv_net_searchDevice(found, 4), -1);
    EXPECT_EQ(kv_net_broadcastFactorySetting(kv_broadcast_restore_t{}), -1);
    ::close(other);
    EXPECT_EQ(kv_net_searchDevice(nullptr, 4), -1);
}
