// Two-way talk against the simulator's echo.
#include "MediaFixture.h"

using namespace pemtrix_test;

namespace {

class TalkTest : public CameraTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: the login needs what it prepares.
        CameraTest::SetUp();
        Login();
    }
    FrameSink sink;
};

// Each byte is seed + i, wrapped at 256, so blocks with different seeds differ from their first
// byte.
std::vector<uint8_t> Audio(size_t n, uint8_t seed) {
    std::vector<uint8_t> a(n);
    for (size_t i = 0; i < n; ++i)
        a[i] = static_cast<uint8_t>(seed + i);
    return a;
}

} // namespace

TEST_F(TalkTest, AudioIsEchoedBothWays) {
    ASSERT_EQ(kv_net_startDualTalk(handle), 0);
    ASSERT_EQ(kv_net_registerTalkStreamCallback(handle, &FrameSink::TalkCallback, &sink), 0);
    std::vector<std::vector<uint8_t>> sent;
    for (uint8_t i = 0; i < 3; ++i) {
        sent.push_back(Audio(320, i));
        EXPECT_EQ(kv_net_sendAudioData(handle, sent.back().data(), 320), 320);
        // Waiting for each echo before the next write keeps the pieces apart and in order, so they
        // can be compared one to one.
        ASSERT_TRUE(sink.WaitFor(i + 1u)); // one echo per write
    }
    EXPECT_EQ(sink.Items(), sent);
    // An empty send on a running talk gives 0, the same result as any send after the stop, so 0
    // alone doesn't tell the two apart.
    EXPECT_EQ(kv_net_sendAudioData(handle, sent[0].data(), 0), 0);
    EXPECT_EQ(kv_net_stopDualTalk(handle), 0);
    EXPECT_EQ(kv_net_sendAudioData(handle, sent[0].data(), 320), 0); // nothing to send on
}

TEST_F(TalkTest, RefusalsGiveTheirCodes) {
    // Two different camera refusals must give two different codes, and a bad handle a third.
    sim.SetTalkStatus(1);
    EXPECT_EQ(kv_net_startDualTalk(handle), -5);
    sim.SetTalkStatus(7);
    EXPECT_EQ(kv_net_startDualTalk(handle), -4);
    EXPECT_EQ(kv_net_startDualTalk(0), -1);
    EXPECT_EQ(kv_net_stopDualTalk(0), -1);
}

TEST_F(TalkTest, CameraEndsTheTalkWithAnEmptyPackOrByClosing) {
    // False ends the talk with an empty pack, true by closing the connection.
    for (bool close : {false, true}) {
        sim.SetTalkEnd(1, close);
        ASSERT_EQ(kv_net_startDualTalk(handle), 0);
        // A new sink for each round starts its count at zero.
        FrameSink local;
        ASSERT_EQ(kv_net_registerTalkStreamCallback(handle, &FrameSink::TalkCallback, &local), 0);
        const auto a = Audio(100, 1);
        EXPECT_EQ(kv_net_sendAudioData(handle, a.data(), 100), 100);
        ASSERT_TRUE(local.WaitFor(1));
        // The empty pack or the close ends the thread without a callback.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Still one item: the end of the talk isn't delivered as an empty one.
        EXPECT_EQ(local.Count(), 1u) << close;
        EXPECT_EQ(kv_net_stopDualTalk(handle), 0);
    }
}

TEST_F(TalkTest, StartingAgainEndsTheRunningTalk) {
    ASSERT_EQ(kv_net_startDualTalk(handle), 0);
    ASSERT_EQ(sim.Connections(), 2); // control and talk
    ASSERT_EQ(kv_net_startDualTalk(handle), 0);
    // The simulator may notice the closed connection a little late, so a count of 3 is tolerated
    // for up to two seconds.
    for (int i = 0; i < 200 && sim.Connections() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sim.Connections(), 2); // the first talk connection was closed
    ASSERT_EQ(kv_net_registerTalkStreamCallback(handle, &FrameSink::TalkCallback, &sink), 0);
    const auto a = Audio(50, 9);
    EXPECT_EQ(kv_net_sendAudioData(handle, a.data(), 50), 50);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.Items()[0], a);
    EXPECT_EQ(kv_net_userLogout(handle), 0); // ends the talk too
}
