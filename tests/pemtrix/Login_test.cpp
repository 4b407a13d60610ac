// Login, logout, heartbeat and the session queries against the simulator.
#include "PemtrixFixture.h"

#include "TempDir.h"

#include "os/AtomicFile.h"
#include "os/ByteIo.h"
#include "os/Clock.h"
#include "os/DebugLog.h"

#include <cstring>
#include <future>

using namespace pemtrix_test;
using platform::os::TestClock;

namespace {

// One row pairs the device type word the simulator reports with the result kv_net_userLogin must
// give for it.
struct FamilyCase {
    uint32_t deviceType;
    int32_t result;
};

// Each row gets its own simulator and server record from CameraTest's SetUp, so a refused login
// can't affect the next row.
class LoginFamily : public CameraTest, public ::testing::WithParamInterface<FamilyCase> {};

} // namespace

// A refused family leaves the type at 0xFFFFFFFF, which differs from the 0 that a login without
// the login answer leaves behind. Code that reads the type can therefore tell "no session" from
// "family not known".
TEST_P(LoginFamily, DeviceTypeWordDecidesTheLogin) {
    sim.SetDeviceType(GetParam().deviceType);
    sim.SetUserRights(0x0000ABCD);
    EXPECT_EQ(kv_net_userLogin(handle), GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_EQ(kv_net_getDeviceType(handle), GetParam().deviceType);
        EXPECT_EQ(kv_net_getUserRight(handle), 0xABCD);
        EXPECT_EQ(kv_net_getLoginStatus(handle), 1);
    } else {
        EXPECT_EQ(kv_net_getLoginStatus(handle), 0);
        EXPECT_EQ(kv_net_getDeviceType(handle), 0xFFFFFFFFu);
    }
}

// The upper half of the word decides: 0x564B passes with both 0001 and FFFF below it, while 0x5858
// fails although 0x5859 passes. 0x4B560001 holds the accepted 0x564B with its two bytes swapped,
// so a byte order mistake would show here.
INSTANTIATE_TEST_SUITE_P(Families, LoginFamily,
                         ::testing::Values(FamilyCase{0x564B0001, 0}, FamilyCase{0x564BFFFF, 0},
                                           FamilyCase{0x58590003, 0}, FamilyCase{0x58580001, -1},
                                           FamilyCase{0x00000000, -1}, FamilyCase{0x4B560001, -1}));

// Statuses 1 and 2 come back unchanged, while 3 and 200 both become 255. The same handle is used
// throughout, so the last login also proves that refusals leave the record usable.
TEST_F(CameraTest, RefusalStatusesAreReturnedAsTheyCameOrAs255) {
    for (auto [status, result] : {std::pair{1, 1}, {2, 2}, {3, 255}, {200, 255}}) {
        sim.SetLoginReply(true, static_cast<uint8_t>(status));
        EXPECT_EQ(kv_net_userLogin(handle), result) << status;
        EXPECT_EQ(kv_net_getLoginStatus(handle), 0);
    }
    sim.SetLoginReply(true, 0);
    EXPECT_EQ(kv_net_userLogin(handle), 0);
}

// The login answer is what brings the type and the rights, so both read 0 here. The session still
// counts as logged in, because the session id answer arrived with status 0. The clock has to be
// moved since the call waits for the missing answer.
TEST_F(CameraTest, LoginWithoutTheLoginAnswerUsesTheSessionIdAndMarksTheTypeUnknown) {
    sim.SetLoginReply(false);
    sim.SetSessionReply(true, 0, 0xCAFE);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_userLogin(handle); }), 0);
    EXPECT_EQ(kv_net_getDeviceType(handle), 0u);
    EXPECT_EQ(kv_net_getUserRight(handle), 0);
    EXPECT_EQ(kv_net_getLoginStatus(handle), 1);
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
}

// A missing session id answer only fails once the wait runs out, so that call needs the moving
// clock. A refusal is an answer in itself and ends the second call directly.
TEST_F(CameraTest, LoginFailsWithoutASessionIdOrWithItsRefusal) {
    sim.SetSessionReply(false);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_userLogin(handle); }), -1);
    sim.SetSessionReply(true, 1);
    EXPECT_EQ(kv_net_userLogin(handle), -1);
    EXPECT_EQ(kv_net_getLoginStatus(handle), 0);
}

TEST_F(CameraTest, LoginMessageCarries23CharacterFieldsAndTheLocalTime) {
    const std::string user(23, 'u'), password(23, 'p');
    // The null address and port 0 leave the record's own values in place; the login below still
    // reaches the simulator.
    ASSERT_EQ(kv_net_modifyServerInfo(handle, nullptr, 0, user.c_str(), password.c_str()), 0);
    // With 24 characters there is no room for the closing zero in a 24-byte field. The refused
    // change must not touch the stored user, which the login below checks by using the
    // 23-character one.
    EXPECT_EQ(kv_net_modifyServerInfo(handle, nullptr, 0, std::string(24, 'x').c_str(), nullptr),
              -1);
    sim.SetAccount(user, password);
    Login();
    const auto requests = sim.Requests();
    ASSERT_FALSE(requests.empty());
    // The login message opens the session, so it is the first request the simulator recorded.
    const ipcsim::Request& login = requests.front();
    EXPECT_EQ(login.command, 0xA001);
    EXPECT_EQ(login.subCode, 0);
    // The 84 bytes are the user at 0 to 23, the password at 24 to 47, zeros at 48 to 59 and the
    // local time from 60 on.
    ASSERT_EQ(login.payload.size(), 84u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login.payload.data())), user);
    EXPECT_EQ(login.payload[23], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login.payload.data() + 24)), password);
    EXPECT_EQ(login.payload[47], 0);
    for (int i = 48; i < 60; ++i)
        EXPECT_EQ(login.payload[i], 0) << i;
    const uint32_t year = platform::os::GetU32(login.payload.data() + 60);
    const uint32_t month = platform::os::GetU32(login.payload.data() + 64);
    // The test can't know the machine's time, so it checks ranges only. The month counts from 1,
    // and a month counted from 0 would fail in January.
    EXPECT_GE(year, 2024u);
    EXPECT_GE(month, 1u);
    EXPECT_LE(month, 12u);
}

// The record logs in with the fixture's "secret", which the simulator no longer accepts. The 1 is
// a refusal status passed through unchanged.
TEST_F(CameraTest, WrongAccountIsRefused) {
    sim.SetAccount("admin", "other");
    EXPECT_EQ(kv_net_userLogin(handle), 1);
}

// Valid handles are positive, so 0 means that no record was made. The second address has 17
// characters, more than the 15 of the longest dotted IPv4 address.
TEST(ServerRecord, RefusesFieldsThatDoNotFitAndUnknownHandles) {
    EXPECT_EQ(kv_net_initServerInfo("127.0.0.1", 80, std::string(24, 'a').c_str(), "p"), 0);
    EXPECT_EQ(kv_net_initServerInfo("1234567890.123456", 80, "a", "p"), 0);
    EXPECT_EQ(kv_net_initServerInfo(nullptr, 80, "a", "p"), 0);
    const int32_t h = kv_net_initServerInfo("127.0.0.1", 1, "a", "p");
    ASSERT_GT(h, 0);
    EXPECT_EQ(kv_net_userLogin(h), -1); // nothing listens on port 1
    EXPECT_EQ(kv_net_deinitServerInfo(h), 0);
    // The freed handle and forged ones find nothing.
    for (int32_t bad : {h, 0, -1, h + 0x10000, 12345}) {
        // The failure value differs by query: the heartbeat gives 0, the user right -2 and the
        // others -1. Among the handles, h + 0x10000 keeps the low 16 bits of the freed one, so a
        // lookup by the low half alone would not be enough.
        EXPECT_EQ(kv_net_userLogin(bad), -1);
        EXPECT_EQ(kv_net_getLoginStatus(bad), -1);
        EXPECT_EQ(kv_net_getHeartbeatStatus(bad), 0);
        EXPECT_EQ(kv_net_getUserRight(bad), -2);
        EXPECT_EQ(kv_net_getServerConnectCount(bad), -1);
        EXPECT_EQ(kv_net_getChannelStatus(bad, 0), -1);
        EXPECT_EQ(kv_net_userLogout(bad), -1);
    }
}

TEST(ServerRecord, GetIPAddressWritesIntoCallerStorage) {
    char a[16], b[16];
    EXPECT_EQ(kv_net_GetIPAddress("127.0.0.1", a, sizeof a), 0);
    EXPECT_EQ(kv_net_GetIPAddress("localhost", b, sizeof b), 0);
    EXPECT_STREQ(a, "127.0.0.1");
    EXPECT_STREQ(b, "127.0.0.1");
    char small[8];
    EXPECT_EQ(kv_net_GetIPAddress("127.0.0.1", small, sizeof small), -1);
    EXPECT_EQ(kv_net_GetIPAddress(nullptr, a, sizeof a), -1);
    EXPECT_GT(kv_net_GetIPAddress("name.invalid", a, sizeof a), 0);
    EXPECT_STREQ(a, "");
}

// The status query makes a round trip to the camera, and the connection count is taken from its
// answer. That is why the heartbeat is asked before the count.
TEST_F(CameraTest, HeartbeatKeepsTheConnectionCountAndTheOnlineFlag) {
    Login();
    sim.SetConnectCount(7);
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
    EXPECT_EQ(kv_net_getServerConnectCount(handle), 7);
    // A refused heartbeat clears the online flag but keeps the last count of 7.
    sim.SetStatus(0xA80C, 1);
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 0);
    EXPECT_EQ(kv_net_getServerConnectCount(handle), 7);
    sim.SetStatus(0xA80C, 0);
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
    sim.SetMute(true);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_getHeartbeatStatus(handle); }), 0);
}

TEST_F(CameraTest, FifteenSecondsOfSilenceEndTheControlConnection) {
    Login();
    ASSERT_EQ(sim.Connections(), 1);
    // Let the receive thread enter its wait after the login's last message,
    // so its 15 s count starts before the clock moves (generous: a loaded
    // two-core machine under the sanitizers can be slow to schedule it).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    TestClock::Advance(14000);
    // This pause is real time: it gives the receive thread a chance to close too early, which the
    // next check would catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim.Connections(), 1); // not yet
    // 14000 + 1500 ms makes 15.5 s, just past the limit.
    TestClock::Advance(1500);
    // The receive thread closes the connection on its own, so the test polls for up to 2 s (400
    // times 5 ms) of real time.
    for (int i = 0; i < 400 && sim.Connections() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sim.Connections(), 0);
    // The session stays until logout; the heartbeat finds the camera offline at once.
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 0);
    EXPECT_EQ(kv_net_getLoginStatus(handle), 1);
    EXPECT_EQ(kv_net_userLogout(handle), 0);
    // And a new login works.
    Login();
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
}

TEST_F(CameraTest, OversizePayloadClosesTheConnection) {
    // The limit is 131072 bytes, so 131073 is the smallest length that must be refused.
    for (uint32_t length : {131073u, 307200u, 307201u}) {
        Login();
        std::vector<uint8_t> bytes(16 + length, 0);
        // The header takes 16 bytes, with the command at offset 0 and the payload length at offset
        // 4. The payload is really sent, so the length field is true and only its size is at
        // fault.
        platform::os::PutU16(bytes.data(), 0xA804);
        platform::os::PutU32(bytes.data() + 4, length);
        sim.InjectRaw(bytes);
        for (int i = 0; i < 400 && sim.Connections() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(sim.Connections(), 0) << length;
        EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 0);
        // The session outlives its closed connection and must be logged out before the next round
        // logs in again.
        EXPECT_EQ(kv_net_userLogout(handle), 0);
    }
    // The largest payload that fits is read and routed.
    Login();
    std::vector<uint8_t> big(131072, 0x11);
    sim.SetReplyPayload(0xA804, big);
    kv_version_info_t info;
    EXPECT_EQ(kv_net_getVersionInfo(handle, &info), 0);
    EXPECT_EQ(info.bytes[0], 0x11);
}

TEST_F(CameraTest, LogoutWhileARequestWaitsEndsTheRequestFirst) {
    Login();
    sim.SetHold(0xA815, true); // the Wi-Fi scan is never answered
    auto scan = std::async(std::launch::async, [&] {
        WifiNetworkRecord records[4];
        return kv_net_searchWirelessDevice(handle, records, 4);
    });
    // The logout may only start once the scan has reached the simulator; otherwise the scan could
    // fail simply because no session was left.
    ASSERT_TRUE(sim.WaitForCount(0xA815, 1, 5000));
    EXPECT_EQ(kv_net_userLogout(handle), 0);
    // Nothing moves the clock in this test, so the -1 comes from the logout and not from a
    // timeout.
    EXPECT_EQ(scan.get(), -1);
    // The simulator reads the logout on its own thread.
    EXPECT_TRUE(sim.WaitForCount(0xA002, 1, 5000));
    EXPECT_EQ(sim.CountOf(0xA002), 1u);
    EXPECT_EQ(kv_net_getLoginStatus(handle), 0);
    kv_version_info_t info;
    EXPECT_EQ(kv_net_getVersionInfo(handle, &info), -1);
    // The first logout ended the session, so there is nothing left for a second one.
    EXPECT_EQ(kv_net_userLogout(handle), -1);
}

TEST_F(CameraTest, LogoutWithManyRequestsInFlightAndDeinitWithoutLogout) {
    Login();
    sim.SetMute(true);
    std::vector<std::future<int32_t>> calls;
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [&, i] {
            // Each call has its own buffer, since all eight run at the same time.
            uint8_t block[32];
            return kv_net_getParam(handle, 0xB001 + i, block, sizeof block);
        }));
    // This gives the calls time to start. One that starts only after the logout gets -1 as well,
    // so the checks don't depend on the length of the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(kv_net_userLogout(handle), 0);
    for (auto& c : calls)
        EXPECT_EQ(c.get(), -1);
    sim.SetMute(false);
    Login();
    EXPECT_EQ(kv_net_deinitServerInfo(handle), 0); // logs the session out
    for (int i = 0; i < 400 && sim.Connections() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sim.Connections(), 0);
    // TearDown frees the handle too; the zero keeps it from passing one that is already freed.
    handle = 0;
}

// The old connection may take a moment to disappear at the simulator, hence the wait for exactly
// one. The heartbeat then shows that the remaining connection is the one in use.
TEST_F(CameraTest, LoginAgainOnALoggedInRecordReplacesTheSession) {
    Login();
    Login();
    for (int i = 0; i < 400 && sim.Connections() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sim.Connections(), 1);
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
}

namespace {

// Ending a session includes ending its receive thread, which can't wait for itself. Both calls
// must therefore come back with -1.
int32_t LogoutFromCallback(kv_alarm_info_t, void* user) {
    const int32_t h = *static_cast<int32_t*>(user);
    // Ending the own session from its receive thread is refused, not a hang.
    return kv_net_userLogout(h) == -1 && kv_net_deinitServerInfo(h) == -1 ? 0 : 1;
}

} // namespace

TEST_F(CameraTest, CallbacksCannotEndTheirOwnSession) {
    Login();
    // The callback gets the address of the fixture's handle, which stays valid until TearDown has
    // ended the session.
    ASSERT_EQ(kv_net_registerServerAlarmInfoCallback(handle, LogoutFromCallback, &handle), 0);
    sim.Inject({0xA809, 0, 0, std::vector<uint8_t>(116, 0)});
    // The heartbeat's answer follows the alarm on the same connection, so the callback has run by
    // the time this returns.
    EXPECT_EQ(kv_net_getHeartbeatStatus(handle), 1);
    EXPECT_EQ(kv_net_getLoginStatus(handle), 1);
}

TEST(PemtrixLog, MissingLoginAnswerIsLoggedByLevel) {
    testing_support::ProgramFolderScope folder;
    ipcsim::CIpcSimulator sim;
    ASSERT_TRUE(sim.Start());
    sim.SetLoginReply(false);
    const int32_t h = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "secret");
    auto readLog = [](const char* prefix) {
        std::vector<uint8_t> bytes;
        platform::os::ReadWholeFile(platform::os::DebugLogPath(prefix), &bytes);
        return std::string(bytes.begin(), bytes.end());
    };
    // The logins share their log files, so the totals below cover all three levels. A line at 19,
    // or one written to both files, would raise a count above 1.
    for (int level : {19, 20, 51}) {
        const std::string ini = "[WRITELOG]\nISLOG=" + std::to_string(level) + "\n";
        // The level is rewritten before each login and must take effect without a restart.
        platform::os::WriteFileAtomic(folder.path() / "Config.ini",
                                      std::vector<uint8_t>(ini.begin(), ini.end()));
        ASSERT_EQ(WhileAdvancing([&] { return kv_net_userLogin(h); }), 0);
        kv_net_userLogout(h);
    }
    const std::string pemnet = readLog("Pemnet"), orvo = readLog("Orvo");
    // One line at level 20 to Pemtrix's own file, one at 51 to Orvo's; none at 19.
    auto count = [](const std::string& text) {
        size_t n = 0;
        // Each search starts one character after the last hit, so every occurrence is counted
        // once.
        for (size_t at = text.find("family not checked"); at != std::string::npos;
             at = text.find("family not checked", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(pemnet), 1u);
    EXPECT_EQ(count(orvo), 1u);
    // The record's password must not show up in the log.
    EXPECT_EQ(pemnet.find("secret"), std::string::npos);
    kv_net_deinitServerInfo(h);
}
