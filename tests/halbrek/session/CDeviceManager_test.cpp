/*
 * Runs a device manager against simulated DVRs on the loopback address and checks return values,
 * the last-error number and the requests the simulator recorded. A Dvr pairs a scripted device
 * with the server that serves it, and the fixture starts the transport, limits parsers to one
 * configuration version and logs in to the server's port. Replies are scripted before the manager
 * call that needs them, and the device's request list is read afterwards. Conditions reached on
 * other threads are polled with Eventually, and long waits are ended by moving a test clock.
 */
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "DvrSimDevice.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using dvrsim::Bytes;
using dvrsim::DvrSimDevice;

using testing_support::Eventually;

int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

/** A parser that asks for one item and passes blocks through unchanged. */
class PassParser : public CConfigParser {
public:
    // Reads one byte without a length check, so info must point to at least one readable byte.
    void SetDeviceInfo(const void* info) override {
        channels = static_cast<const uint8_t*>(info)[0];
    }
    // Writes a single 8-byte entry: the id in little-endian order, then four zero bytes. Id 0x0301
    // becomes 01 03 00 00 00 00 00 00. With less than 8 bytes of room nothing is written and the
    // result is 0.
    int32_t GetItemIds(uint32_t id, void* out, int32_t size) override {
        if (size < 8)
            return 0;
        std::memset(out, 0, 8);
        halbrek::PutLe32(static_cast<uint8_t*>(out), id);
        return 8;
    }
    // Copies the block whole or not at all: a block longer than the buffer gives 0 and leaves the
    // buffer untouched, so a caller never gets a cut-off copy.
    int32_t ParseItems(const void* items, int32_t length, void* out, int32_t size) override {
        if (length > size)
            return 0;
        std::memcpy(out, items, size_t(length));
        return length;
    }
    // The same copy serves both directions, so a parsed block builds back into identical bytes.
    int32_t BuildItems(const void* block, int32_t length, void* out, int32_t size) override {
        return ParseItems(block, length, out, size);
    }
    int channels = -1;
};

/** One simulated DVR. */
struct Dvr {
    // The server is built from this object's address, so device must stay declared first: it is
    // then constructed before the server and destroyed after it.
    DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    // A fatal ASSERT cannot be used in a constructor because it returns a value-less statement
    // from it, hence the non-fatal check.
    Dvr() { EXPECT_TRUE(server.Start()); }
};

class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_manager.StartTransport());
        m_manager.SetConnectTime(1000, 1);
        // Versions other than 3 get a null parser. That is how the tests obtain a session that is
        // logged in but has no parser.
        m_manager.SetParserFactory([](uint32_t version) -> std::unique_ptr<CConfigParser> {
            return version == 3 ? std::make_unique<PassParser>() : nullptr;
        });
    }
    void TearDown() override {
        // The reconnect thread stops before the sessions do; in the other order a pass could still
        // log a device in while they are being shut down.
        m_manager.StopReconnectThread();
        m_manager.StopAll();
    }
    // Uses the port the simulator reports, so several Dvr objects can be up in one test. The
    // result is a positive handle, or -1 on failure.
    int32_t Login(Dvr& dvr, const char* password = "secret") {
        return m_manager.Login("127.0.0.1", dvr.server.Port(), "admin", password, nullptr);
    }

    // The manager is constructed from m_streams, so m_streams has to be declared before it.
    CStreamBufferManager m_streams;
    CDeviceManager m_manager{m_streams};
};

// Configuration 1 logs in although the factory has no parser for it, so a missing parser does not
// refuse a login. Protocol 9 does, with error 7, while a greeting that is short, wrongly marked or
// absent gives 13.
TEST_F(DeviceManagerTest, GreetingVariantsDecideTheLogin) {
    struct Case {
        const char* name;
        Bytes greeting;
        bool ok;
        int32_t error;
    };
    m_manager.SetConnectTime(200, 1); // a missing greeting is waited for 2 x 200 ms
    Bytes notHead = DvrSimDevice::Greeting();
    const Bytes good = DvrSimDevice::Greeting();
    // Only the first four bytes change, so the length and the rest still match a good greeting and
    // the leading mark alone causes the refusal.
    std::memcpy(notHead.data(), "HEAD", 4);
    const std::vector<Case> cases = {
        {"protocol 10, configuration 3", DvrSimDevice::Greeting(10, 3), true, 0},
        {"configuration 1", DvrSimDevice::Greeting(10, 1), true, 0},
        {"protocol 9", DvrSimDevice::Greeting(9, 3), false, 7},
        {"short", Bytes(good.begin(), good.begin() + 40), false, 13},
        {"not head", notHead, false, 13},
        {"none", {}, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dvr dvr;
        dvr.device.SetGreeting(c.greeting);
        // Cleared so that an error left by the previous case cannot satisfy the check below.
        GetLastErrorTable().SetLastError(0);
        const int32_t handle = Login(dvr);
        if (c.ok) {
            EXPECT_GT(handle, 0);
            EXPECT_EQ(m_manager.GetDeviceStatus(handle), 1);
            EXPECT_EQ(m_manager.Logout(handle), 1);
        } else {
            EXPECT_EQ(handle, -1);
            EXPECT_EQ(LastError(), c.error);
            // The socket was closed: the simulator sees its peer go.
            ASSERT_TRUE(dvr.server.WaitForPeers(1));
            EXPECT_TRUE(dvr.server.WaitUntil([&] { return dvr.server.PeerClosed(1); }));
        }
    }
    // Covers both paths: the accepted logins were logged out again, and the refused ones must have
    // left no record of their own.
    EXPECT_EQ(m_manager.DeviceCount(), 0u);
}

TEST_F(DeviceManagerTest, RefusedLoginsLeaveNoRecordAndUnknownHandlesGiveError20) {
    Dvr dvr;
    // The device's reason 3 surfaces as error 5, so the two numberings are not the same.
    dvr.device.SetRefuseReason(3);
    EXPECT_EQ(Login(dvr), -1);
    EXPECT_EQ(LastError(), 5);
    EXPECT_EQ(m_manager.DeviceCount(), 0u);
    EXPECT_EQ(m_manager.Login("127.0.0.1", dvr.server.Port(), "admin", std::string(64, 'x').c_str(),
                              nullptr),
              -1);
    EXPECT_EQ(m_manager.Login("127.0.0.1.1.1.1.1", dvr.server.Port(), "admin", "secret", nullptr),
              -1);

    // The failure result differs from call to call, 0 for some and -4 for others, so each entry
    // carries its own. The error number 20 is common to them.
    struct Unknown {
        const char* name;
        std::function<int()> call;
        int result;
    };
    const int32_t forged = 0x12345;
    const std::vector<Unknown> calls = {
        {"Logout", [&] { return m_manager.Logout(forged); }, 0},
        {"PTZCommand", [&] { return m_manager.PTZCommand(forged, 0, 1, 0, 0); }, -4},
        {"EnterDVRConfig", [&] { return m_manager.EnterDVRConfig(forged); }, -4},
        {"GetDeviceStatus", [&] { return m_manager.GetDeviceStatus(forged); }, 0},
        {"RebootDVR", [&] { return m_manager.RebootDVR(forged); }, 0},
    };
    for (const Unknown& u : calls) {
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(u.call(), u.result) << u.name;
        EXPECT_EQ(LastError(), 20) << u.name;
    }
}

TEST_F(DeviceManagerTest, ConfigurationGoesThroughTheParserOnlyWhenTheGreetingAskedForOne) {
    // v3 keeps the simulator's default greeting and gets a parser. v2 announces configuration 2,
    // for which the factory returns null.
    Dvr v3, v2;
    v2.device.SetGreeting(DvrSimDevice::Greeting(10, 2));
    const int32_t a = Login(v3);
    const int32_t b = Login(v2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The read is answered with 40 bytes and the write with an empty reply. PassParser copies
    // blocks unchanged, so the 40 bytes come out as 40.
    v3.device.Script(0x1403, {{0x40002, Bytes(40, 9)}});
    v3.device.Script(0x1404, {{0x40001, {}}});
    uint8_t block[128];
    int32_t length = 0;
    EXPECT_EQ(m_manager.GetDVRConfig(a, 0x0301, block, sizeof block, false, &length), 1);
    EXPECT_EQ(length, 40);
    EXPECT_EQ(m_manager.GetLastConfigLength(), 40);
    EXPECT_EQ(halbrek::GetLe32(v3.device.Requests().back().payload.data()), 0x0301u);
    EXPECT_EQ(m_manager.SetDVRConfig(a, block, 40), 1);
    EXPECT_EQ(v3.device.Requests().back().code, 0x1404u);
    // Handle b is logged in, yet without a parser the read fails with the same error number that
    // an unknown handle gives.
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(m_manager.GetDVRConfig(b, 0x0301, block, sizeof block, false), 0);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(DeviceManagerTest, ASilentDvrDoesNotDelayACommandToAnother) {
    Dvr silent, lively;
    // The only 1 in this reply is its last byte, so the later check that v[0] is 1 shows the first
    // output is taken from the end of the payload.
    lively.device.Script(0x1301, {{0x30001, Bytes{0, 0, 0, 0, 4, 3, 2, 1}}});
    const int32_t a = Login(silent);
    const int32_t b = Login(lively);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The call blocks until a reply or the reply timeout, so it needs a thread of its own. The
    // silent device has no script for 0x1301 and leaves it pending.
    auto waiting = std::async(std::launch::async, [&] {
        uint8_t v[4];
        return m_manager.GetVideoEffect(a, 0, v, v + 1, v + 2, v + 3);
    });
    // Without this wait the second call could finish before the first was even sent, and the test
    // would prove nothing.
    ASSERT_TRUE(Eventually([&] { return silent.device.CountRequests(0x1301) == 1; }));
    uint8_t v[4] = {};
    EXPECT_EQ(m_manager.GetVideoEffect(b, 0, v, v + 1, v + 2, v + 3), 1);
    EXPECT_EQ(v[0], 1);
    // A zero wait merely polls: timeout means the first call is still pending after the second has
    // completed.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // One millisecond past the reply wait on the test clock ends the pending call. This must
    // follow the check above, which needs it still waiting.
    platform::os::TestClock::Advance(CDVRNetDevice_V3::kReplyWaitMs + 1);
    EXPECT_EQ(waiting.get(), 0);
}

TEST_F(DeviceManagerTest, ForwardedOperationsReachTheSessionOfTheirHandle) {
    Dvr dvr;
    const int32_t handle = Login(dvr);
    ASSERT_GT(handle, 0);
    // The last two values count as in struct tm, month from 0 and year from 1900, so 0 and 124
    // stand for January 2024.
    const _zr_time_ start{0, 0, 10, 0, 1, 0, 124}; // 2024-01-01 10:00:00 UTC
    const _zr_time_ end{0, 0, 11, 0, 1, 0, 124};
    const uint32_t channels[2] = {1, 3};
    dvr.device.Script(0x150C, {{0x50003, Bytes(4, 0)}});
    dvr.device.Script(0x1A01, {{0xA0002, {}}});
    dvr.device.Script(0x1407, {{0x40005, {}}});
    EXPECT_EQ(m_manager.PlayBackByTime(handle, channels, 2, start, end, 10), 1);
    EXPECT_EQ(m_manager.PlayBackControl(handle, 10, 3, 12), 1);
    EXPECT_EQ(m_manager.StopPlayBack(handle), 1);
    EXPECT_EQ(m_manager.GetFileByTime(handle, 2, start, end), 1);
    EXPECT_EQ(m_manager.StopGetFile(handle), 1);
    EXPECT_EQ(m_manager.UpgradeStart(handle), 1); // 1 whenever the handle is known
    EXPECT_EQ(m_manager.ModifyPassword(handle, Bytes(8, 0).data(), 8), 0);
    EXPECT_EQ(m_manager.ModifyPassword(handle, nullptr, 0), -1);
    // The calls above can return before the device has recorded their requests, so the list is
    // read only after both 0x1507 requests have arrived.
    ASSERT_TRUE(Eventually([&] { return dvr.device.CountRequests(0x1507) == 2; }));
    // Gives a copy of the first request with the code, which for 0x1502 is the playback's, as the
    // download starts later. Without a match it gives a default request.
    auto find = [&](uint32_t code) {
        for (const auto& r : dvr.device.Requests())
            if (r.code == code)
                return r;
        return dvrsim::SimRequest{};
    };
    const auto open = find(0x1502);
    // Fatal because the reads below reach byte 39 of the payload.
    ASSERT_EQ(open.payload.size(), 44u);
    EXPECT_EQ(halbrek::GetLe32(open.payload.data()), 0xFFFFFFFFu);
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 4), 10u);
    // Channel n sets bit n: 2 for channel 1 plus 8 for channel 3 makes 10, or 0xA.
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 8), 0xAu);  // channels 1 and 3
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 16), 0xAu); // the mask again
    // The end time below is one hour later: 1704103200 + 3600 = 1704106800.
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 24), 1704103200u);
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 28), 1704106800u);
    EXPECT_EQ(halbrek::GetLe32(open.payload.data() + 36), 15u);
    EXPECT_EQ(halbrek::GetLe32(find(0x1504).payload.data() + 32), 6u); // speed 12 is not a code
    const auto requests = dvr.device.Requests();
    // Searching from the back finds the later 0x1502, sent by GetFileByTime. At offset 4 it
    // carries 100, where the playback request carried the caller's 10.
    const auto download = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const auto& r) { return r.code == 0x1502; });
    EXPECT_EQ(halbrek::GetLe32(download->payload.data() + 4), 100u);
    EXPECT_EQ(halbrek::GetLe32(download->payload.data() + 32), 1u);
    EXPECT_EQ(m_manager.FormatDisk(0x7777, Bytes(100, 0).data(), 1), -1);
    EXPECT_EQ(LastError(), 20);
}

// Records the handles passed to the relogin callback. The callback is static and reaches its
// object through the user pointer; the lock lets it run on another thread while the test polls
// Count.
struct ReloginLog {
    std::mutex lock;
    std::vector<int32_t> handles;
    static void Callback(int32_t handle, void* user) {
        auto* self = static_cast<ReloginLog*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->handles.push_back(handle);
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return handles.size();
    }
};

TEST_F(DeviceManagerTest, TheReconnectThreadLogsALostDeviceInAgainUnderItsHandle) {
    Dvr dvr, noParser;
    noParser.device.SetGreeting(DvrSimDevice::Greeting(10, 2));
    ReloginLog log;
    m_manager.SetReloginCallback(&ReloginLog::Callback, &log);
    // Reconnecting stays off until both losses are seen: a pass of the thread
    // between the loss and the check would hide it.
    m_manager.SetReconnect(5000, false);
    ASSERT_EQ(m_manager.StartReconnectThread(), 1);
    const int32_t handle = Login(dvr);
    const int32_t other = Login(noParser);
    ASSERT_GT(handle, 0);
    ASSERT_GT(other, 0);
    // Peer 1 is the connection of the first login on each server.
    dvr.server.ClosePeer(1);
    noParser.server.ClosePeer(1);
    ASSERT_TRUE(Eventually([&] { return m_manager.GetDeviceStatus(handle) == 0; }));
    ASSERT_TRUE(Eventually([&] { return m_manager.GetDeviceStatus(other) == 0; }));
    m_manager.SetReconnect(5000, true);
    // The next pass comes after the reconnect interval on the clock. The clock
    // stops once that pass has connected (the device's second peer), so the
    // login's reply wait does not run out on the moved clock while the
    // machine is busy.
    ASSERT_TRUE(Eventually([&] {
        const std::vector<int> peers = dvr.server.Peers();
        // Until a second peer shows up, each poll moves the clock by 1000 ms, so about five polls
        // cover the 5000 ms reconnect interval.
        if (peers.empty() || peers.back() < 2)
            platform::os::TestClock::Advance(1000);
        return m_manager.GetDeviceStatus(handle) == 1;
    }));
    // The first login and one relogin; a third request would mean that a session already restored
    // was logged in again.
    EXPECT_EQ(dvr.device.CountRequests(0x1101), 2u);
    // The status may turn to 1 before the callback has run, so the count is polled too.
    ASSERT_TRUE(Eventually([&] { return log.Count() == 1; }));
    EXPECT_EQ(log.handles[0], handle);
    // Without a configuration parser a device is never relogged.
    EXPECT_EQ(m_manager.GetDeviceStatus(other), 0);
    EXPECT_EQ(noParser.device.CountRequests(0x1101), 1u);
    // The handle keeps working.
    dvr.device.Script(0x1208, {{0x20004, {}}});
    EXPECT_EQ(m_manager.ChangTime(handle, 1, 0), 1);
    EXPECT_EQ(m_manager.Logout(handle), 1);
    // The logout request queued before the removal still goes out.
    EXPECT_TRUE(Eventually([&] { return dvr.device.CountRequests(0x1102) == 1; }));
}

} // namespace
