#pragma once
// A bus of the test's own, a loaded tree on a temporary file and a DVR
// simulator that the tree logs in to. The test plays the GUI side of the bus:
// it sends from mailbox 0 and waits there for the answers.
#include "DvrSimDevice.h"
#include "DvrSimServer.h"
#include "DvrTree.h"
#include "common/TempDir.h"
#include "common/Waiting.h"
#include "orvo/engine/CMessageBus.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace workers_test {

using testing_support::AdvanceUntil;

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdkInit();
        dvrDevice.SetCredentials("admin", "secret");
        ASSERT_TRUE(dvr.Start());
        tree = std::make_unique<DvrTree>(dir.path() / "rgn_dev.bin");
        ASSERT_TRUE(tree->Loaded());
    }
    void TearDown() override {
        tree.reset();
        dvr.Stop();
        SdkCleanup();
    }

    /** A DVR of the simulator, logged in by the reconnect thread. */
    uint32_t OnlineDvr(const char* name = "dvr") {
        const uint32_t id = tree->AddDvr(name, dvr.Port());
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(tree->StartReconnect());
        EXPECT_TRUE(AdvanceUntil([&] { return tree->HasSession(id); }));
        return id;
    }

    /** Sends a request from mailbox 0 and returns the answer's payload; an
     *  empty vector (and a test failure) when no answer came. */
    std::vector<uint8_t> Ask(uint32_t to, uint32_t id, const std::vector<uint8_t>& payload,
                             uint32_t spare = 0) {
        BusEnvelope answer;
        const BusWaitResult r = bus.SendAndWait(0, to, spare, id, payload, &answer);
        EXPECT_EQ(r, BUS_WAIT_OK);
        if (r != BUS_WAIT_OK)
            return {};
        EXPECT_EQ(answer.MessageId(), id);
        const auto p = answer.Payload();
        std::vector<uint8_t> bytes(p.begin(), p.end());
        CMessageBus::FreeMessage(&answer);
        return bytes;
    }
    /** The BusWord status of an answer; 0xFFFFFFFF when it has none. */
    static uint32_t StatusOf(const std::vector<uint8_t>& answer) {
        BusWord w;
        return BusWord::Decode(answer, &w) ? w.value : 0xFFFFFFFFu;
    }

    testing_support::TempDir dir;
    dvrsim::DvrSimDevice dvrDevice;
    dvrsim::DvrSimServer dvr{&dvrDevice};
    CMessageBus bus;
    std::unique_ptr<DvrTree> tree;
};

} // namespace workers_test
