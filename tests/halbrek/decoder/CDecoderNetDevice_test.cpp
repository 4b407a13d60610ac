/*
 * Drives decoder sessions through the device manager against a simulated decoder, and checks the
 * bytes sent, the result of each call and the error code it leaves. Two tests need no server: one
 * checks the request layout, the other feeds arbitrary bytes to a session that never logged in.
 * The others use the rig, usually log in for a handle, and then make the simulator answer with a
 * chosen status, stay silent or drop the link. Error codes belong to the calling thread, so a code
 * must be read on the thread that made the call.
 */
#include "DecoderTestRig.h"

#include "CDecoderStatusWait.h"
#include "DvrSimDevice.h"
#include "os/Clock.h"

#include <future>
#include <random>

namespace {

using decodertest::DecoderRig;
using decodertest::Eventually;
using decodertest::LastError;
using dvrsim::GetLe32;

constexpr uint32_t kLoopback = 0x7F000001;

TEST(DecoderRequest, HeaderAndLoginBodyLayout) {
    const uint8_t body[3] = {7, 8, 9};
    const auto r = decoder::BuildRequest(0xC0A80102, 0x20001, body, 3);
    // A 28-byte header precedes the 3 body bytes. The address goes out with its high byte first
    // (192 ... 2), while the command and the body length at offset 16 are little-endian.
    ASSERT_EQ(r.size(), 31u);
    EXPECT_EQ(r[0], 192);
    EXPECT_EQ(r[3], 2);
    EXPECT_EQ(GetLe32(r.data() + 4), 0x20001u);
    for (size_t at : {8, 12, 20, 24})
        EXPECT_EQ(GetLe32(r.data() + at), 0u) << at;
    EXPECT_EQ(GetLe32(r.data() + 16), 3u);
    EXPECT_EQ(r[30], 9);

    uint8_t login[388];
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(decoder::BuildLoginBody("admin", "pw", decoder::kNoAddress, mac, login));
    EXPECT_STREQ(reinterpret_cast<char*>(login), "admin");
    EXPECT_STREQ(reinterpret_cast<char*>(login + 36), "pw");
    // With kNoAddress the address field at offset 80 is all ones.
    EXPECT_EQ(GetLe32(login + 72), 0u);
    EXPECT_EQ(GetLe32(login + 76), 1u);
    EXPECT_EQ(GetLe32(login + 80), 0xFFFFFFFFu);
    EXPECT_EQ(login[84], 0);
    EXPECT_EQ(std::memcmp(login + 120, mac, 6), 0);
    EXPECT_EQ(GetLe32(login + 128), 10u);
    // A name that does not fit its 36-byte field is refused, never cut.
    const std::string longName(36, 'x');
    EXPECT_FALSE(decoder::BuildLoginBody(longName.c_str(), "pw", 0, mac, login));
}

TEST(DecoderReceive, ShortLyingAndRandomMessagesAreSafe) {
    CDecoderNetDevice session;
    // The fixed seed makes every run feed the same messages, so a failure can be repeated.
    std::mt19937 random(8);
    std::vector<uint8_t> message(96);
    for (int i = 0; i < 20000; ++i) {
        // The length passed on is 0 to 95, often shorter than the 28-byte header.
        const size_t length = random() % message.size();
        for (auto& b : message)
            b = uint8_t(random());
        if (i % 3 == 0) // a data length that lies about what arrived
            halbrek::PutLe32(message.data() + 16, uint32_t(random()));
        if (i % 7 == 0)
            std::memcpy(message.data(), "PACK", 4);
        session.OnReceive(message.data(), int32_t(length));
    }
    EXPECT_GT(session.DroppedPieces(), 0u);
    session.OnReceive(nullptr, -1);
    EXPECT_EQ(session.GetDeviceStatus(), 1u);
    // Not logged in (link flag 1): every request fails at once with its failure value.
    uint8_t block[176] = {};
    EXPECT_EQ(session.RebootDecoder(), 0);
    // The failure value depends on the request: 0 for a reboot, -2 for switching and -1 for saving
    // settings. Callers cannot test for one common value.
    EXPECT_EQ(session.SwitchDecode(block), -2);
    EXPECT_EQ(session.SetDecoderConfig(block, 4), -1);
    EXPECT_EQ(LastError(), 9);
}

TEST_F(DecoderRig, LoginSendsTheConnectionsLocalAddressAndCopiesTheReply) {
    uint8_t block[388];
    // The fill ensures that the device name found at offset 84 can only have come from the login
    // reply.
    std::memset(block, 0xEE, sizeof block);
    const int32_t handle = Login("secret", block);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(std::memcmp(block + 84, "SIM-DECODER", 11), 0);
    EXPECT_EQ(manager.GetDeviceStatus(handle), 1);
    const auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, 0x30001u);
    EXPECT_EQ(requests[0].bodyLength, 388u);
    // The identity is the local end of the decoder connection, not a host-name lookup.
    EXPECT_EQ(requests[0].clientAddress, kLoopback);
    const uint8_t* b = requests[0].body.data();
    // The address in the body has its high byte first, so it is put together by hand instead of
    // with GetLe32.
    EXPECT_EQ(uint32_t(b[80]) << 24 | uint32_t(b[81]) << 16 | uint32_t(b[82]) << 8 | b[83],
              kLoopback);
    EXPECT_EQ(GetLe32(b + 128), 10u);
    EXPECT_EQ(manager.Logout(handle), 1);
    // The logout request may reach the simulator after Logout has returned, so its arrival is
    // polled for.
    EXPECT_TRUE(Eventually([&] { return device.Count(0x102) == 1; }));
}

TEST_F(DecoderRig, RefusedLoginsAndGreetings) {
    // A wrong password and an unknown status both return -3; only the error code, 1 or 13, tells
    // them apart. A greeting the session does not accept returns -2 instead.
    EXPECT_EQ(Login("wrong"), -3);
    EXPECT_EQ(LastError(), 1);
    // A refused login must not leave a device behind in the manager.
    EXPECT_EQ(manager.DeviceCount(), 0u);

    device.ForceStatus(0x30001, 77); // neither accepted nor refused
    EXPECT_EQ(Login(), -3);
    EXPECT_EQ(LastError(), 13);
    device.ClearForced();

    device.SetGreeting(decodersim::DecoderSimDevice::Greeting(9, 1));
    EXPECT_EQ(Login(), -2);
    EXPECT_EQ(LastError(), 7);
}

TEST_F(DecoderRig, TvWallSwitchingAndItsStatuses) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    uint8_t block[176] = {};
    // The block carries the source address at 0, its port at 4, the channel at 8, the monitor at
    // 32 and the user name at 48. The simulator's view of monitor 2 below confirms all but the
    // address.
    block[0] = 192, block[1] = 168, block[2] = 1, block[3] = 20;
    halbrek::PutLe32(block + 4, 5000);
    halbrek::PutLe32(block + 8, 3);
    halbrek::PutLe32(block + 24, 16);
    block[32] = 2;
    halbrek::PutLe32(block + 40, 4);
    halbrek::PutLe32(block + 44, 2);
    std::memcpy(block + 48, "viewer", 6);

    EXPECT_EQ(manager.SwitchDecode(h, block), 0);
    auto monitor = device.Monitor(2);
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->sourceChannel, 3u);
    EXPECT_EQ(monitor->sourcePort, 5000u);
    EXPECT_EQ(monitor->user, "viewer");
    EXPECT_TRUE(monitor->decoding);
    EXPECT_EQ(manager.StopDecode(h, block), 0);
    EXPECT_FALSE(device.Monitor(2)->decoding);
    EXPECT_EQ(manager.StartDecode(h, block), 0);
    EXPECT_TRUE(device.Monitor(2)->decoding);
    EXPECT_EQ(manager.SwitchDecode(h, nullptr), -1);

    struct Case {
        uint32_t status;
        int result;
        int32_t error;
    };
    // 77: the right code with a status no table names fails at once with a code.
    for (const Case& c : {Case{405, -3, 0}, Case{406, -4, 0}, Case{402, 0, 0}, Case{77, -2, 13}}) {
        for (uint32_t command : {0x20001u, 0x20002u, 0x20003u})
            device.ForceStatus(command, c.status);
        // Cleared so that a code left by an earlier call is not mistaken for one set by these
        // three.
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(manager.SwitchDecode(h, block), c.result) << c.status;
        EXPECT_EQ(manager.StartDecode(h, block), c.result) << c.status;
        EXPECT_EQ(manager.StopDecode(h, block), c.result) << c.status;
        EXPECT_EQ(LastError(), c.error) << c.status;
    }
}

TEST_F(DecoderRig, UserTableRoundTrip) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    uint8_t table[1472];
    // The length works both ways: the room in the buffer goes in, the number of bytes copied comes
    // out.
    int32_t length = sizeof table;
    ASSERT_EQ(manager.GetAllUserInfo(h, table, &length), 1);
    ASSERT_EQ(length, 1472); // the reply without its 8-byte prefix
    EXPECT_EQ(std::memcmp(table, device.UserTable().data(), 1472), 0);

    std::memcpy(table + 92, "operator", 8);
    ASSERT_EQ(manager.SetAllUserInfo(h, table, 2), 1);
    const auto requests = device.Requests();
    const auto& body = requests.back().body;
    // The whole table is sent even though the count is 2: an 8-byte prefix plus 1472 bytes. The
    // prefix holds 17 in its first 16 bits and the count in the next.
    ASSERT_EQ(body.size(), 1480u);
    EXPECT_EQ(body[0] | body[1] << 8, 17);
    EXPECT_EQ(body[2] | body[3] << 8, 2);
    EXPECT_EQ(std::memcmp(device.UserTable().data() + 92, "operator", 8), 0);

    // 100 bytes cannot hold the 1472-byte table, so the call fails.
    int32_t tooSmall = 100;
    EXPECT_EQ(manager.GetAllUserInfo(h, table, &tooSmall), 0);
    device.ForceStatus(0x3000C, 0xFFFF);
    EXPECT_EQ(manager.SetAllUserInfo(h, table, 2), 0);
}

TEST_F(DecoderRig, SettingsThroughTheDecoderParser) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    uint8_t out[256];
    int32_t length = 0;
    ASSERT_EQ(manager.GetDecoderConfig(h, 0x0E02, out, sizeof out, &length), 1);
    ASSERT_EQ(length, 64);
    EXPECT_EQ(std::memcmp(out, device.Settings().data(), 64), 0);
    EXPECT_EQ(GetLe32(device.Requests().back().body.data()), 0x0E02u);

    const uint8_t block[36] = {36, 0, 0, 0, 127, 0, 0, 1};
    EXPECT_EQ(manager.SetDecoderConfig(h, block, sizeof block), 0); // status 100 counts as saved
    // Saving replaces the stored settings as a whole: the 64 bytes read before become these 36.
    EXPECT_EQ(device.Settings(), dvrsim::Bytes(block, block + 36));

    struct Case {
        uint32_t status;
        int result;
    };
    for (const Case& c :
         {Case{0, 0}, Case{0xFFFF, -2}, Case{201, -3}, Case{200, -4}, Case{9, -1}}) {
        device.ForceStatus(0x10002, c.status);
        EXPECT_EQ(manager.SetDecoderConfig(h, block, sizeof block), c.result) << c.status;
        // Holding ResultOf to the same table keeps the mapping and the manager call from drifting
        // apart. Status 9 stands for any status without a result of its own, which gives -1.
        EXPECT_EQ(c.result, CDecoderStatusWait::ResultOf(c.status)) << c.status;
    }
    device.ForceStatus(0x10001, 0xFFFF);
    EXPECT_EQ(manager.GetDecoderConfig(h, 0x0E02, out, sizeof out, &length), 0);
}

TEST_F(DecoderRig, PlainCommandsAndTheirFailures) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    EXPECT_EQ(manager.RebootDecoder(h), 1);
    EXPECT_EQ(device.Reboots(), 1u);
    EXPECT_EQ(manager.ShutDownDecoder(h), 1);
    EXPECT_EQ(manager.DecoderExfactorySetUp(h), 1);
    EXPECT_EQ(device.Settings(), dvrsim::Bytes(64, 0));
    EXPECT_EQ(manager.LogoutDecoder(h), 1);

    using Op = int (CDeviceManager::*)(int32_t);
    const std::pair<uint32_t, Op> ops[] = {{0x30003, &CDeviceManager::RebootDecoder},
                                           {0x30004, &CDeviceManager::ShutDownDecoder},
                                           {0x30005, &CDeviceManager::DecoderExfactorySetUp},
                                           {0x102, &CDeviceManager::LogoutDecoder}};
    for (const auto& [command, op] : ops) {
        // Both statuses make the call return 0. 0xFFFF is the one used for a refusal, whereas 3 is
        // not a known status and must also leave error 13.
        device.ForceStatus(command, 0xFFFF);
        EXPECT_EQ((manager.*op)(h), 0) << std::hex << command;
        device.ForceStatus(command, 3);
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ((manager.*op)(h), 0) << std::hex << command;
        EXPECT_EQ(LastError(), 13) << std::hex << command;
    }
    // The handle after h belongs to no device, which gives error 20 rather than a failure of the
    // link.
    EXPECT_EQ(manager.RebootDecoder(h + 1), 0);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(DecoderRig, SilentDecoderTimesOutOnTheReplaceableClock) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    // The simulator has to be silenced before the worker starts, or it could answer the reboot
    // first.
    device.Silence(0x30003);
    auto result = std::async(std::launch::async, [&] {
        const int r = manager.RebootDecoder(h);
        // The code is fetched inside the worker, because the test's own thread would see a
        // different entry.
        return std::make_pair(r, LastError());
    });
    ASSERT_TRUE(Eventually([&] { return device.Count(0x30003) == 1; }));
    // The clock is moved only after the request has arrived, and in quarters of the wait. If the
    // worker starts waiting after the first step, later steps still carry it past the limit.
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        platform::os::TestClock::Advance(CDecoderNetDevice::kReplyWaitMs / 4);
    EXPECT_EQ(result.get(), std::make_pair(0, 12));
}

TEST_F(DecoderRig, LinkLossEndsWaitsAndLaterCommands) {
    const int32_t h = Login();
    ASSERT_GT(h, 0);
    device.Silence(0x30003);
    auto result = std::async(std::launch::async, [&] {
        const int r = manager.RebootDecoder(h);
        return std::make_pair(r, LastError());
    });
    ASSERT_TRUE(Eventually([&] { return device.Count(0x30003) == 1; }));
    // The link is cut only once the request is known to be pending. The clock is not advanced
    // here, so the loss itself has to end the wait, with error 9 instead of the timeout's 12.
    server.ClosePeer(server.Peers().front());
    EXPECT_EQ(result.get(), std::make_pair(0, 9));
    EXPECT_EQ(manager.GetDeviceStatus(h), 0);
    uint8_t block[176] = {};
    EXPECT_EQ(manager.SwitchDecode(h, block), -2);
    EXPECT_EQ(LastError(), 9);
}

TEST_F(DecoderRig, ReconnectPassesLogDvrsInAgainButNeverDecoders) {
    dvrsim::DvrSimDevice dvr;
    dvrsim::DvrSimServer dvrServer(&dvr);
    ASSERT_TRUE(dvrServer.Start());
    const int32_t decoderHandle = Login();
    ASSERT_GT(decoderHandle, 0);
    const int32_t dvrHandle =
        manager.Login("127.0.0.1", dvrServer.Port(), "admin", "secret", nullptr);
    ASSERT_GT(dvrHandle, 0);
    // The interval is set before the thread starts. The DVR is there as a witness: without it, a
    // decoder that stays offline could just mean that no pass had run yet.
    manager.SetReconnect(100, true);
    ASSERT_EQ(manager.StartReconnectThread(), 1);
    server.ClosePeer(server.Peers().front());
    dvrServer.ClosePeer(dvrServer.Peers().front());
    ASSERT_TRUE(Eventually([&] { return manager.GetDeviceStatus(decoderHandle) == 0; }));
    // The DVR's relogin shows that a reconnect pass ran over both devices.
    ASSERT_TRUE(Eventually([&] { return dvr.CountRequests(0x1101) == 2; }));
    // Stopping the thread first means no further pass can change the counts below. One peer and
    // one login request show that the decoder was never contacted again.
    manager.StopReconnectThread();
    EXPECT_EQ(server.Peers().size(), 1u);
    EXPECT_EQ(device.Count(0x30001), 1u);
    EXPECT_EQ(manager.GetDeviceStatus(decoderHandle), 0);
    manager.StopAll();
    dvrServer.Stop();
}

} // namespace
