// The camera side end to end: the frame over the real device-tree manager,
// Sorvane and the camera library, against the fully configured camera
// simulator (and a DVR simulator) over loopback. What the camera receives for
// a time save, how refusals and a stopped camera are met, restart, and the
// DVR session ending when the camera opens.
#include "IpcFixture.h"

#include "CIpcSimulator.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"
#include "IpcSimConfiguration.h"

#include "common/TempDir.h"
#include "common/Waiting.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/rcfg/frame/CDeviceTreeConfigCalls.h"
#include "sorvane/Sorvane.h"

#include <thread>

namespace rcfg_tests {
namespace {

using testing_support::Eventually;

// The members are built in the order store, device, server, and the server holds a pointer to the
// device, so this declaration order also keeps the device alive until the server is gone. The
// constructor body runs after that and gives the device its store before SetUp starts the server.
struct IpcE2eDvr {
    IpcE2eDvr() {
        dvrsim::SimDeviceCounts counts;
        device.SetCredentials("admin", "secret");
        // The same counts build both the device info and the stored configuration, so the two
        // describe one device.
        device.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 108));
        dvrsim::LoadFullConfiguration(store, counts);
        device.SetConfigStore(&store);
    }
    dvrsim::DvrSimConfigStore store;
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
};

class IpcEndToEndTest : public RcfgTest {
protected:
    // The order matters: the library is initialised first, and both simulators are started before
    // the nodes are added because the nodes take their port numbers from them. The reconnect
    // thread then starts on a complete tree, and the frame is made last, once both nodes have a
    // session.
    void SetUp() override {
        RcfgTest::SetUp();
        ASSERT_EQ(SORVANE::SORVANE_Init(), 1);
        ipcsim::LoadCameraConfiguration(camera, ipcsim::kDomeModel);
        ASSERT_TRUE(camera.Start());
        ASSERT_TRUE(dvr.server.Start());
        manager = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(manager->LoadTree(), 1);
        const uint32_t region = manager->AddRegion(0, "site");
        cam = manager->AddDevice(region, "camera", "127.0.0.1", camera.Port(), "admin", "secret", 1,
                                 1);
        dvrNode = manager->AddDevice(region, "dvr", "127.0.0.1", dvr.server.Port(), "admin",
                                     "secret", 4, 0);
        ASSERT_EQ(manager->StartReconnectThread(), 1);
        // The sessions are opened by the reconnect thread, not by AddDevice, so the state is
        // polled. A test body can therefore rely on both devices being connected.
        ASSERT_TRUE(
            Eventually([&] { return manager->HasSession(cam) && manager->HasSession(dvrNode); }));
        real = std::make_unique<CDeviceTreeConfigCalls>(manager.get());
        MakeFrame(real.get());
    }
    // Taken down from the user inwards: the frame calls into the manager, so it goes first, and
    // the reconnect thread is stopped before the tree it works on is unloaded. The simulators and
    // the library follow when no manager is left to use them.
    void TearDown() override {
        frame.reset();
        manager->StopReconnectThread();
        manager->UnloadTree();
        manager.reset();
        camera.Stop();
        dvr.server.Stop();
        SORVANE::SORVANE_Cleanup();
        RcfgTest::TearDown();
    }
    // The message carries no node, so the id must be set in the manager before it is sent.
    // SendMessage returns after the frame has handled it, so callers can check the result straight
    // away.
    void OpenReal(uint32_t node) {
        manager->SetConfigDeviceId(node);
        frame->SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
    }
    void OpenCamera() {
        OpenReal(cam);
        ASSERT_TRUE(frame->IpcMenu().IsWindowVisible());
        ASSERT_TRUE(TakeBoxes().empty());
        // Drops the requests of the opening, so the counts in a test cover what the page itself
        // sends.
        camera.ClearRequests();
    }
    // The combo box is looked up on the live page, so the time page has to be shown before this is
    // called.
    CComboBox& Zone() {
        return *static_cast<CComboBox*>(frame->m_ipcTimePage.GetDlgItem(IDC_IPC_TIME_ZONE));
    }

    testing_support::TempDir dir;
    ipcsim::CIpcSimulator camera;
    IpcE2eDvr dvr;
    std::unique_ptr<CDeviceTreeManager> manager;
    std::unique_ptr<CDeviceTreeConfigCalls> real;
    uint32_t cam = 0, dvrNode = 0;
};

TEST_F(IpcEndToEndTest, OpeningReadsTheCameraAndLaysOutItsMenu) {
    camera.ClearRequests();
    OpenReal(cam);
    ASSERT_TRUE(frame->IpcMenu().IsWindowVisible());
    EXPECT_TRUE(TakeBoxes().empty());
    // The capability block and the 23 parameter blocks of a dome with PTZ linkage.
    EXPECT_EQ(camera.CountOf(0xA402), 24u);
    EXPECT_EQ(camera.CountOf(0xA401), 0u) << "an opening writes nothing";
    const IpcConfigCopies& c = frame->IpcCopies();
    EXPECT_EQ(c.modelCode, ipcsim::kDomeModel);
    EXPECT_TRUE(c.isPtzDome);
    EXPECT_EQ(c.userCount, 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.deviceInfo.data()), ipcsim::kDeviceName);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.version.data()), ipcsim::kVersion);
    uint32_t year = 0, zone = 0;
    // The time copy is a leading word, the 44 bytes of block 0xB061, then the clock, so the year
    // is at 4 + 44 = 48. The zone, at offset 4 of the block, is at 8 here.
    std::memcpy(&year, c.time.data() + 48, 4);
    std::memcpy(&zone, c.time.data() + 8, 4);
    EXPECT_EQ(year, 2026u);
    EXPECT_EQ(zone, ipcsim::kTimeZone);
    EXPECT_EQ(frame->LoadProgress().back(), 100);
    EXPECT_TRUE(frame->IpcMenu().IsLabelShown(IDC_IPC_MENU_IR_LAMP));
    EXPECT_FALSE(frame->IpcMenu().IsLabelShown(IDC_IPC_MENU_WIFI));
}

TEST_F(IpcEndToEndTest, TheTimePageSavesANewZoneThenTheClock) {
    OpenCamera();
    frame->ShowIpcTimePage();
    // The list index equals the zone value, which is why selecting entry 12 below must store 12.
    ASSERT_EQ(Zone().GetCurSel(), int(ipcsim::kTimeZone));
    Zone().SetCurSel(12);
    frame->m_ipcTimePage.OnSave();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    const auto writes = camera.ParamWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].subCode, 0xB061);
    EXPECT_EQ(camera.CountOf(0xA802), 1u);
    std::vector<uint16_t> commands;
    // Other commands are filtered out, so the comparison fixes the order of the block write and
    // the clock command whatever else was sent.
    for (const ipcsim::Request& r : camera.Requests())
        if (r.command == 0xA401 || r.command == 0xA802)
            commands.push_back(r.command);
    EXPECT_EQ(commands, (std::vector<uint16_t>{0xA401, 0xA802}));
    std::vector<uint8_t> stored;
    ASSERT_TRUE(camera.Param(0xB061, &stored));
    uint32_t zone = 0;
    // This is the bare block as the camera holds it, without the copy's leading word, so the zone
    // is at 4 and not at 8.
    std::memcpy(&zone, stored.data() + 4, 4);
    EXPECT_EQ(zone, 12u);
    EXPECT_EQ(camera.Clock()[0], 2026u);
}

TEST_F(IpcEndToEndTest, ARefusedWriteSays183AndKeepsTheCopy) {
    OpenCamera();
    frame->ShowIpcTimePage();
    // A copy by value, not a reference, so a change made by the refused save would show in the
    // comparison.
    const auto before = frame->IpcCopies().time;
    camera.SetStatus(0xA401, 1);
    Zone().SetCurSel(3);
    frame->m_ipcTimePage.OnSave();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_EQ(frame->IpcCopies().time, before);
    EXPECT_EQ(camera.CountOf(0xA802), 0u);
}

TEST_F(IpcEndToEndTest, AStoppedCameraFailsTheSaveAndLeavesThePageUsable) {
    OpenCamera();
    frame->ShowIpcTimePage();
    // The camera is gone before the save begins; the next test covers losing it while the answer
    // is awaited.
    camera.Stop();
    frame->m_ipcTimePage.OnSave();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_TRUE(frame->m_ipcTimePage.ButtonsEnabled());
}

TEST_F(IpcEndToEndTest, ACameraStoppedWhileTheSaveWaitsFailsIt) {
    OpenCamera();
    frame->ShowIpcTimePage();
    camera.SetHold(0xA401, true); // the write's answer never comes
    // OnSave blocks this thread while the answer is held back, so the camera is stopped from
    // another one. Waiting for the first 0xA401 makes sure the write has arrived before the stop.
    std::thread stopper([&] {
        if (camera.WaitForCount(0xA401, 1, 20000))
            camera.Stop();
    });
    frame->m_ipcTimePage.OnSave();
    stopper.join();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_TRUE(frame->m_ipcTimePage.ButtonsEnabled());
    EXPECT_EQ(camera.CountOf(0xA802), 0u) << "no clock after a failed block";
}

TEST_F(IpcEndToEndTest, RestartSendsOneCommand) {
    OpenCamera();
    frame->ShowIpcRestartPage();
    frame->m_ipcRestartPage.OnRestart();
    // The confirmation question is recorded apart from the message boxes, so text 139 is checked
    // here and the closing box 135 on its own.
    EXPECT_EQ(questions, std::vector<std::string>{T(139)});
    EXPECT_EQ(camera.CountOf(0xA843), 1u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(135)});
}

TEST_F(IpcEndToEndTest, OpeningTheCameraEndsTheDvrSessionFirst) {
    OpenReal(dvrNode);
    ASSERT_EQ(frame->SessionDevice(), dvrNode);
    ASSERT_EQ(dvr.device.CountRequests(0x1402), 0u);
    OpenCamera();
    // The DVR simulator takes the request on its own side of the connection, so the count is
    // polled, while the frame's state can be read at once.
    EXPECT_TRUE(Eventually([&] { return dvr.device.CountRequests(0x1402) == 1; }));
    EXPECT_EQ(frame->SessionDevice(), 0u);
    EXPECT_TRUE(frame->IsSessionLost());
}

} // namespace
} // namespace rcfg_tests
