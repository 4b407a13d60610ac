#pragma once
// The playback panels under test: the administration fixture (program folder,
// user, modal hook keeping every box) with the program's bus and device tree,
// a DVR of the simulator in the tree (logged in by the reconnect thread when a
// test asks) and a scripted mailbox that answers what no simulator gives.
#include "common/Waiting.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"

#include "DvrSimDevice.h"
#include "DvrSimServer.h"

#include <sorvane/Sorvane.h>

#include <QApplication>

#include <functional>
#include <mutex>

namespace panel_tests {

/** A mailbox whose answers the test writes: each request is kept; answer()
 *  gives the payload of the answer to a sent request (nullopt: no answer);
 *  posted requests (tag 0) are kept and not answered. */
class ScriptedMailbox : public CBusWorker {
public:
    using Answerer = std::function<std::optional<std::vector<uint8_t>>(
        uint32_t id, const std::vector<uint8_t>& payload)>;
    ScriptedMailbox(uint32_t box, std::vector<uint32_t> ids, Answerer answer)
        : CBusWorker(CMessageBus::Instance(), box), m_answer(std::move(answer)) {
        for (uint32_t id : ids)
            On(id, [this, id](const BusEnvelope& r) { Serve(id, r); });
    }
    ~ScriptedMailbox() override { Stop(); }
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Requests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (const auto& r : Requests())
            ids.push_back(r.first);
        return ids;
    }

private:
    void Serve(uint32_t id, const BusEnvelope& r) {
        const auto p = r.Payload();
        std::vector<uint8_t> bytes(p.begin(), p.end());
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back({id, bytes});
        }
        if (r.tag == 0)
            return; // posted: no answer
        if (auto answer = m_answer(id, bytes))
            Answer(r, *answer);
    }
    Answerer m_answer;
    std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_requests;
};

inline std::vector<uint8_t> Word(uint32_t value) {
    std::vector<uint8_t> out;
    BusWord{value}.Encode(&out);
    return out;
}

class PanelTest : public admin_tests::AdminUiTest {
protected:
    void SetUp() override {
        AdminUiTest::SetUp();
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        CMessageBus::Instance().Init();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_EQ(tree->LoadTree(), 1);
        region = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(region, "gate", "127.0.0.1", server.Port(), "admin", "secret", 4, 0);
        ASSERT_NE(dvr, 0u);
    }
    void TearDown() override {
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
        SORVANE::SORVANE_Cleanup();
        server.Stop();
        AdminUiTest::TearDown();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            platform::ui::ProcessPendingMessages();
        }
    }
    /** The DVR logged in (online). */
    void BringOnline() {
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(tree->StartReconnectThread());
        ASSERT_TRUE(testing_support::Eventually([&] {
            platform::os::TestClock::Advance(100);
            Settle();
            return tree->GetDeviceStatus(dvr) != 0;
        }));
    }

    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    uint32_t region = 0;
    uint32_t dvr = 0;
};

} // namespace panel_tests
