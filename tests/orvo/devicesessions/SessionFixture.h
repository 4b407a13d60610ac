/*
 * Gives each test a fresh manager whose tree holds one top-level region, under which the tests add
 * their devices. Teardown ends the reconnect thread first, since that thread works on the tree
 * that is then unloaded.
 */
#pragma once
// A loaded tree manager on a temporary file and helpers that move the
// replaceable clock until something holds.
#include "common/TempDir.h"
#include "common/Waiting.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace sessions_test {

using testing_support::AdvanceUntil;

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(m->LoadTree(), 1);
        region = m->AddRegion(0, "site");
        // AddRegion answers 0 for a refusal, and 0 is also the id of the top level.
        ASSERT_NE(region, 0u);
    }
    void TearDown() override {
        m->StopReconnectThread();
        m->UnloadTree();
        m.reset();
    }
    uint32_t Device(const char* name, const char* address, uint16_t port, uint32_t kind = 0,
                    uint32_t channels = 1) {
        return m->AddDevice(region, name, address, port, "admin", "secret", channels, kind);
    }

    // Declared before m, so it is destroyed after it.
    testing_support::TempDir dir;
    std::unique_ptr<CDeviceTreeManager> m;
    uint32_t region = 0;
};

} // namespace sessions_test
