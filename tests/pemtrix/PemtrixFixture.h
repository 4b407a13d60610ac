#pragma once
// A camera simulator on loopback and a server record for it, plus helpers
// that move the replaceable clock while a call waits.
#include "CIpcSimulator.h"

#include "pemtrix/Pemtrix.h"

#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace pemtrix_test {

/** Runs fn on another thread and moves the clock by stepMs until it returns. */
template <class Fn> auto WhileAdvancing(Fn fn, int64_t stepMs = 500) {
    auto future = std::async(std::launch::async, fn);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        platform::os::TestClock::Advance(stepMs);
    return future.get();
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Start());
        handle = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "secret");
        ASSERT_GT(handle, 0);
    }
    void TearDown() override {
        kv_net_deinitServerInfo(handle);
        sim.Stop();
    }
    void Login() { ASSERT_EQ(kv_net_userLogin(handle), 0); }

    ipcsim::CIpcSimulator sim;
    int32_t handle = 0;
};

} // namespace pemtrix_test
