#pragma once
// The playback panels under test: the administration fixture (program folder,
// user, modal hook keeping every box) with the program's bus and device tree,
// a DVR of the simulator in the tree (logged in by the reconnect thread when a
// test asks) and a scripted mailbox that answers what no simulator gives.
#include "ScriptedMailbox.h"
#include "common/Waiting.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"

#include "CIpcSimulator.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"

#include <sorvane/Sorvane.h>

#include <QApplication>

#include <functional>
#include <mutex>

namespace panel_tests {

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
        camera.Stop();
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

    /** An IP camera of the simulator (model code model) in the tree, logged in. */
    void AddOnlineCamera(uint32_t model) {
        camera.SetModelCode(model);
        ASSERT_TRUE(camera.Start());
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        cam = tree->AddDevice(region, "cam", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
        ASSERT_NE(cam, 0u);
        ASSERT_TRUE(tree->StartReconnectThread());
        ASSERT_TRUE(testing_support::Eventually([&] {
            platform::os::TestClock::Advance(100);
            Settle();
            return tree->GetDeviceType(cam) == 1;
        }));
    }

    dvrsim::DvrSimDevice device;
    ipcsim::CIpcSimulator camera;
    uint32_t cam = 0;
    dvrsim::DvrSimServer server{&device};
    uint32_t region = 0;
    uint32_t dvr = 0;
};

} // namespace panel_tests
