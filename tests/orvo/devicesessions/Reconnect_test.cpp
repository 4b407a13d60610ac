// The reconnect thread against a recording fake of its SDK calls: pass timing
// on the replaceable clock, one login per device, retries, sessions dropped by
// edits, deletes and unload, a node deleted or changed while its login runs,
// logins outside the tree lock, host names.
#include "FakeLoginSdk.h"
#include "SessionFixture.h"

#include <atomic>
#include <future>

using namespace sessions_test;

namespace {

class ReconnectTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        m->SetLoginSdk(&sdk);
    }
    void TearDown() override {
        sdk.OpenGate();
        SessionTest::TearDown();
    }
    size_t Count(const std::string& name) { return sdk.CallsNamed(name).size(); }
    std::vector<SdkCall> LoginsTo(const std::string& address) {
        std::vector<SdkCall> out;
        for (const SdkCall& c : sdk.CallsNamed("Login"))
            if (c.text == address)
                out.push_back(c);
        return out;
    }
    /** Index of the first call matching, -1 when none. */
    int IndexOf(const std::string& name, int64_t a, int64_t b) {
        const auto calls = sdk.Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].name == name && calls[i].a == a && calls[i].b == b)
                return static_cast<int>(i);
        return -1;
    }

    FakeLoginSdk sdk; // outlives the manager's thread (stopped in TearDown)
};

TEST_F(ReconnectTest, ConnectTimesAndPausesOfThePasses) {
    ASSERT_EQ(m->StartReconnectThread(), 1);
    EXPECT_EQ(m->StartReconnectThread(), 1); // runs already: still one thread
    ASSERT_TRUE(sdk.WaitFor([](auto& c) { return !c.empty(); }));
    ASSERT_TRUE(AdvanceUntil([&] { return Count("SetConnectTime") >= 4; }));
    const auto passes = sdk.CallsNamed("SetConnectTime");
    const int64_t timeouts[] = {1600, 3200, 6400, 6400};
    const int64_t pauses[] = {6400, 12800, 12800};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(passes[i].a, timeouts[i]) << "pass " << i;
        EXPECT_EQ(passes[i].b, 1) << "one try";
    }
    for (int i = 0; i < 3; ++i) {
        const int64_t gap = passes[i + 1].monoMs - passes[i].monoMs;
        EXPECT_GE(gap, pauses[i]) << "pause " << i;
        // The clock moves in 50 ms steps; a pause of the wrong length is off by
        // thousands of milliseconds.
        EXPECT_LT(gap, pauses[i] + 3000) << "pause " << i;
    }
    // Stopped in the middle of a pause: no further pass.
    const size_t before = Count("SetConnectTime");
    m->StopReconnectThread();
    platform::os::TestClock::Advance(20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Count("SetConnectTime"), before);
}

TEST_F(ReconnectTest, EachDeviceLoggedInOnceAndARefusedOneRetriedWithItsHandle) {
    const uint32_t dvr = Device("dvr", "127.0.0.1", 8000, 0);
    const uint32_t cam = Device("cam", "127.0.0.2", 8000, 1);
    sdk.RefuseAddress("127.0.0.2");
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(sdk.WaitFor([](auto& c) {
        int logins = 0;
        for (auto& x : c)
            logins += x.name == "Login";
        return logins >= 2;
    }));
    ASSERT_TRUE(m->HasSession(dvr));
    EXPECT_FALSE(m->HasSession(cam));
    const auto made = sdk.CallsNamed("CreateDeviceHandle");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].a, 0); // the node's kind goes to the SDK unchanged
    EXPECT_EQ(made[1].a, 1);
    const int32_t dvrHandle = static_cast<int32_t>(made[0].b);
    const int32_t camHandle = static_cast<int32_t>(made[1].b);
    EXPECT_EQ(m->GetDeviceHandle(dvr), uint32_t(dvrHandle));
    const int32_t login = m->GetLoginId(dvr);
    EXPECT_GT(login, 0);
    EXPECT_EQ(m->FindDeviceByHandle(login), dvr);
    EXPECT_EQ(m->GetLoginId(cam), -1);
    EXPECT_EQ(m->GetDeviceHandle(cam), 0u);
    EXPECT_EQ(m->GetDeviceTypeField(cam), 1u); // needs no session
    // A failed login is logged out.
    EXPECT_TRUE(sdk.WaitFor([&](auto& calls) {
        for (auto& c : calls)
            if (c.name == "Logout" && c.a == camHandle && c.b == 0)
                return true;
        return false;
    }));

    // The next pass tries the camera again with its handle, not the DVR.
    ASSERT_TRUE(AdvanceUntil([&] { return LoginsTo("127.0.0.2").size() >= 2; }));
    EXPECT_EQ(LoginsTo("127.0.0.2")[1].a, camHandle);
    EXPECT_EQ(LoginsTo("127.0.0.1").size(), 1u);
    EXPECT_EQ(Count("CreateDeviceHandle"), 2u);
}

TEST_F(ReconnectTest, EditsDeletesAndUnloadLogSessionsOut) {
    const uint32_t a = Device("a", "127.0.0.1", 8000);
    const uint32_t c = Device("c", "127.0.0.3", 8000);
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(a) && m->HasSession(c); }));
    const int32_t ha = int32_t(m->GetDeviceHandle(a)), la = m->GetLoginId(a);
    const int32_t hc = int32_t(m->GetDeviceHandle(c)), lc = m->GetLoginId(c);

    // A new name keeps the session.
    ASSERT_EQ(m->ModifyDevice(a, "a2", "127.0.0.1", 8000, "admin", "secret"), 1);
    EXPECT_TRUE(m->HasSession(a));
    EXPECT_EQ(IndexOf("Logout", ha, la), -1);
    // A new port ends the login; the next pass logs in again with the same handle.
    ASSERT_EQ(m->ModifyDevice(a, "a2", "127.0.0.1", 8001, "admin", "secret"), 1);
    EXPECT_FALSE(m->HasSession(a));
    EXPECT_GE(IndexOf("Logout", ha, la), 0);
    EXPECT_EQ(IndexOf("DestroyDeviceHandle", ha, 0), -1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(a); }));
    EXPECT_EQ(m->GetDeviceHandle(a), uint32_t(ha));
    EXPECT_EQ(LoginsTo("127.0.0.1").back().b, 8001);

    // A deleted device is logged out, then its device object destroyed.
    ASSERT_EQ(m->DeleteDevice(c), 1);
    const int out = IndexOf("Logout", hc, lc);
    const int destroyed = IndexOf("DestroyDeviceHandle", hc, 0);
    ASSERT_GE(out, 0);
    EXPECT_GT(destroyed, out);
    EXPECT_EQ(m->FindDeviceByHandle(lc), 0u);

    // Unload: every session logged out, every handle destroyed.
    const int32_t la2 = m->GetLoginId(a);
    m->StopReconnectThread();
    m->UnloadTree();
    EXPECT_GE(IndexOf("Logout", ha, la2), 0);
    EXPECT_GE(IndexOf("DestroyDeviceHandle", ha, 0), 0);
}

TEST_F(ReconnectTest, DeviceDeletedDuringItsLoginEndsLoggedOutAndDestroyed) {
    const uint32_t d = Device("d", "127.0.0.4", 8000);
    std::atomic<bool> entered{false};
    sdk.duringLogin = [&] { entered = true; };
    sdk.HoldAddress("127.0.0.4");
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return entered.load(); }, 0, 10000));
    const int32_t h = int32_t(sdk.CallsNamed("CreateDeviceHandle").at(0).b);
    ASSERT_EQ(m->DeleteDevice(d), 1);                    // the lock is free while the login runs
    EXPECT_EQ(IndexOf("DestroyDeviceHandle", h, 0), -1); // not under the running login
    sdk.OpenGate();
    ASSERT_TRUE(sdk.WaitFor([&](auto& calls) {
        for (auto& c : calls)
            if (c.name == "DestroyDeviceHandle" && c.a == h)
                return true;
        return false;
    }));
    const auto logins = sdk.CallsNamed("Login");
    ASSERT_EQ(logins.size(), 1u);
    const int out = IndexOf("Logout", h, 500); // the fake's first login id
    ASSERT_GE(out, 0);
    EXPECT_GT(IndexOf("DestroyDeviceHandle", h, 0), out);
    EXPECT_EQ(m->FindDeviceByHandle(500), 0u);
}

TEST_F(ReconnectTest, DeviceChangedDuringItsLoginIsLoggedInWithTheNewSettings) {
    const uint32_t d = Device("d", "127.0.0.5", 8000);
    std::atomic<bool> entered{false};
    sdk.duringLogin = [&] { entered = true; };
    sdk.HoldAddress("127.0.0.5");
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return entered.load(); }, 0, 10000));
    ASSERT_EQ(m->ModifyDevice(d, "d", "127.0.0.6", 8000, "admin", "secret"), 1);
    sdk.OpenGate();
    ASSERT_TRUE(sdk.WaitFor([&](auto& calls) {
        for (auto& c : calls)
            if (c.name == "Logout")
                return true;
        return false;
    }));
    EXPECT_FALSE(m->HasSession(d)); // the old login was not kept
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(d); }));
    EXPECT_EQ(LoginsTo("127.0.0.6").size(), 1u);
}

TEST_F(ReconnectTest, LoginRunsOutsideTheTreeLockAndResolvesHostNames) {
    const uint32_t named = Device("named", "localhost", 8000);
    const uint32_t zero = Device("zero", "0.0.0.0", 8000);
    std::atomic<int> lockFree{0}, lockHeld{0};
    sdk.duringLogin = [&] {
        // Another thread must get the tree lock while a login runs.
        auto probe = std::async(std::launch::async, [&] { return m->IsLoaded(); });
        (probe.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? lockFree
                                                                              : lockHeld)++;
    };
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(named); }));
    EXPECT_GE(lockFree.load(), 1);
    EXPECT_EQ(lockHeld.load(), 0);
    ASSERT_FALSE(LoginsTo("127.0.0.1").empty()); // dialled by its resolved address
    DeviceRecord record{};
    ASSERT_EQ(m->GetDeviceInfo(named, &record), 1);
    EXPECT_STREQ(record.address, "localhost"); // the node keeps its name
    // 0.0.0.0 is skipped, pass after pass.
    ASSERT_TRUE(AdvanceUntil([&] { return Count("SetConnectTime") >= 2; }));
    EXPECT_TRUE(LoginsTo("0.0.0.0").empty());
    EXPECT_FALSE(m->HasSession(zero));
}

TEST_F(ReconnectTest, AnImportLogsTheOldSetOutAndTheNewSetIn) {
    const uint32_t kept = Device("kept", "127.0.0.1", 8000);
    const auto list = dir.path() / "list.bin";
    ASSERT_EQ(m->ExportTreeFile(list), 1);
    const uint32_t gone = Device("gone", "127.0.0.2", 8000);
    ASSERT_EQ(m->StartReconnectThread(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(kept) && m->HasSession(gone); }));
    const int32_t hk = int32_t(m->GetDeviceHandle(kept)), lk = m->GetLoginId(kept);
    const int32_t hg = int32_t(m->GetDeviceHandle(gone)), lg = m->GetLoginId(gone);

    ASSERT_EQ(m->ReplaceTreeFromFile(list), 1);
    // Every session of the old set ended, and its device objects with it.
    const int outGone = IndexOf("Logout", hg, lg);
    ASSERT_GE(outGone, 0);
    EXPECT_GT(IndexOf("DestroyDeviceHandle", hg, 0), outGone);
    EXPECT_GE(IndexOf("Logout", hk, lk), 0);
    EXPECT_EQ(m->FindDeviceByHandle(lg), 0u);
    EXPECT_EQ(m->GetNodeType(gone), 2u);
    // The imported device is logged in by the next pass, to its stored address.
    const size_t before = LoginsTo("127.0.0.1").size();
    ASSERT_TRUE(AdvanceUntil([&] { return m->HasSession(kept); }));
    EXPECT_GT(LoginsTo("127.0.0.1").size(), before);
    EXPECT_EQ(LoginsTo("127.0.0.2").size(), 1u);
}

} // namespace
