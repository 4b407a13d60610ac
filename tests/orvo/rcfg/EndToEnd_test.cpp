// The configuration view end to end: the frame over the real device-tree
// manager, Sorvane and the DVR library, against fully configured DVR
// simulators over loopback. What the device receives for a DDNS and a time
// zone edit, and how refusals, a dropped link, a busy device and a second
// device are met.
#include "RcfgFixture.h"

#include "DvrSimConfigFixture.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"

#include "common/Waiting.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/rcfg/frame/CDeviceTreeConfigCalls.h"
#include "sorvane/Sorvane.h"

#include <QCursor>

#include <set>

namespace rcfg_tests {
namespace {

using testing_support::Eventually;

// One simulated DVR with its configuration. The device keeps a pointer to the store and the server
// one to the device, so the members are declared in that order and destroyed in reverse, server
// first. The same counts go to the device info and to the store, which keeps the two in agreement.
struct SimDvr {
    SimDvr() {
        dvrsim::SimDeviceCounts counts;
        device.SetCredentials("admin", "secret");
        device.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 108));
        dvrsim::LoadFullConfiguration(store, counts);
        device.SetConfigStore(&store);
    }
    /** The item ids of each 0x1404 write, in order. */
    std::vector<std::set<uint16_t>> WrittenItems() const {
        std::vector<std::set<uint16_t>> out;
        for (const dvrsim::Bytes& w : store.Writes()) {
            std::set<uint16_t> ids;
            // The number of items is a little-endian 32-bit value at offset 4 of the request.
            const uint32_t count = dvrsim::GetLe32(w.data() + 4);
            // Entries are 8 bytes each from offset 12 and begin with the item id, low byte first:
            // 0D 01 at bytes 12 and 13 gives 0x10D, and the second id is at bytes 20 and 21. The
            // set drops repeated ids within one write.
            for (uint32_t i = 0; i < count; ++i)
                ids.insert(uint16_t(w[12 + 8 * i] | w[13 + 8 * i] << 8));
            out.push_back(ids);
        }
        return out;
    }
    dvrsim::DvrSimConfigStore store;
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
};

// Runs the frame over two live sessions, A and B. Opening a device in the view is left to each
// test, so that it can set the simulator's behaviour first.
class EndToEndTest : public RcfgTest {
protected:
    void SetUp() override {
        RcfgTest::SetUp();
        ASSERT_EQ(SORVANE::SORVANE_Init(), 1);
        // Both servers must listen before the devices are added, because the tree entries take the
        // port from the running server.
        ASSERT_TRUE(a.server.Start());
        ASSERT_TRUE(b.server.Start());
        // The tree file lies in this test's own temporary directory, so the regions and devices
        // are just those added below.
        manager = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(manager->LoadTree(), 1);
        const uint32_t region = manager->AddRegion(0, "site");
        nodeA = manager->AddDevice(region, "dvr A", "127.0.0.1", a.server.Port(), "admin", "secret",
                                   4, 0);
        nodeB = manager->AddDevice(region, "dvr B", "127.0.0.1", b.server.Port(), "admin", "secret",
                                   4, 0);
        ASSERT_EQ(manager->StartReconnectThread(), 1);
        // Sessions come up on the reconnect thread. Without this wait OpenReal could run while a
        // device is still offline, and the view would refuse to open it.
        ASSERT_TRUE(
            Eventually([&] { return manager->HasSession(nodeA) && manager->HasSession(nodeB); }));
        real = std::make_unique<CDeviceTreeConfigCalls>(manager.get());
        MakeFrame(real.get());
    }
    // Takes things down from the user to the used: the frame calls through the manager and goes
    // first, the reconnect thread stops before the tree is unloaded, and the library is cleaned up
    // when neither manager nor servers run.
    void TearDown() override {
        frame.reset();
        manager->StopReconnectThread();
        manager->UnloadTree();
        manager.reset();
        a.server.Stop();
        b.server.Stop();
        SORVANE::SORVANE_Cleanup();
        RcfgTest::TearDown();
    }
    // Picks the device and then sends the open message. SendMessage returns after the frame has
    // handled it, so the boxes and the cache can be checked on the next line.
    void OpenReal(uint32_t node) {
        manager->SetConfigDeviceId(node);
        frame->SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
    }
    // Changes only the text of the control. Nothing is sent before the page's ApplyConfig.
    void EditHost(const char* host) {
        frame->ShowDdnsPage();
        frame->m_ddnsPage.GetDlgItem(IDC_DDNS_HOST)->SetWindowText(host);
    }

    testing_support::TempDir dir;
    SimDvr a, b;
    std::unique_ptr<CDeviceTreeManager> manager;
    std::unique_ptr<CDeviceTreeConfigCalls> real;
    uint32_t nodeA = 0, nodeB = 0;
};

TEST_F(EndToEndTest, ADdnsHostEditWritesOnlyTheDdnsItemsOnce) {
    OpenReal(nodeA);
    ASSERT_TRUE(TakeBoxes().empty());
    ASSERT_TRUE(frame->Menu().IsWindowVisible());
    EXPECT_GE(frame->Cache().CurrentCount(), 50u);
    EditHost("new-host.example");
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    // One request carries the whole edit; the set taken from it shows which items it held.
    ASSERT_EQ(a.WrittenItems().size(), 1u);
    const std::set<uint16_t> ddnsItems = a.WrittenItems()[0];
    EXPECT_EQ(ddnsItems.count(0x10D), 0u) << "no time item";
    EXPECT_EQ(LogRows(),
              std::vector<std::string>{"admin|5|" + T(448) + "[" + T(580) + "]: " + T(549)});
    // The device holds the new host: a fresh read gives it back.
    std::vector<uint8_t> reply(0x80000);
    // A result above 12 means there is data behind the header. The host is at offset 280 of the
    // block, hence 12 + 280 in the reply.
    ASSERT_GT(manager->GetDVRConfig(nodeA, 0x603, -1, reply.data(), 0x80000, 0), 12);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.data() + 12 + 280), "new-host.example");
    // Applying again changes nothing: no write, no row.
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(547)});
    EXPECT_EQ(a.WrittenItems().size(), 1u);
    EXPECT_EQ(LogRows().size(), 1u);
}

TEST_F(EndToEndTest, ATimeZoneEditWritesTheTimeBlocksItemsOnly) {
    OpenReal(nodeA);
    frame->ShowDateTimePage();
    auto* zone = dynamic_cast<CComboBox*>(frame->m_dateTimePage.GetDlgItem(IDC_DT_TIME_ZONE));
    ASSERT_EQ(zone->GetCurSel(), dvrsim::kCurrentTimeZone);
    // The list index is also the value stored on the device, as the last check shows. It has to
    // differ from kCurrentTimeZone, or the page would find nothing to write.
    zone->SetCurSel(7);
    frame->m_dateTimePage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    ASSERT_EQ(a.WrittenItems().size(), 1u);
    // All six items of the time block go out together although only the zone was edited.
    EXPECT_EQ(a.WrittenItems()[0].size(), 6u);
    EXPECT_EQ(a.WrittenItems()[0].count(0x10D), 1u);
    dvrsim::SimConfigItem item;
    ASSERT_TRUE(a.store.GetItem(0x10D, &item));
    EXPECT_EQ(item.data[0], 7);
}

TEST_F(EndToEndTest, ARefusedWriteKeepsTheCacheAndTheNextApplyWritesAgain) {
    OpenReal(nodeA);
    EditHost("refused.example");
    // Makes the simulator refuse writes until it is switched back. A refused request is still
    // recorded in the store, which is why two writes are counted at the end.
    a.store.Refuse(0x1404);
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});
    uint32_t size = 0;
    const uint8_t* cached = frame->GetCurrentBlock(0x603, &size);
    // The cache must keep the device's host. If it took the refused one, the next Apply would see
    // no difference and send nothing.
    EXPECT_STREQ(reinterpret_cast<const char*>(cached + 280), dvrsim::kDdnsHost);
    // A refusal is not a lost link: the session stays open, and the second Apply works without
    // opening the device again.
    EXPECT_FALSE(frame->IsSessionLost());
    a.store.Refuse(0x1404, false);
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    EXPECT_EQ(a.WrittenItems().size(), 2u) << "the refused write and the accepted one";
    cached = frame->GetCurrentBlock(0x603, &size);
    EXPECT_STREQ(reinterpret_cast<const char*>(cached + 280), "refused.example");
}

TEST_F(EndToEndTest, ALinkClosedDuringTheWriteFailsAndTheNextApplySays954) {
    OpenReal(nodeA);
    EditHost("dropped.example");
    // The simulator closes the connection when the write arrives, so this Apply fails with the
    // text of a failed write and not yet with that of a lost session.
    a.device.ClosePeerOn(0x1404);
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});
    // Switched off so that the second message can come only from the lost session and not from
    // another closed connection.
    a.device.ClosePeerOn(0x1404, false);
    frame->m_ddnsPage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(954)});
    // Neither attempt reached the store: the first lost its connection, the second stopped at the
    // 954 message.
    EXPECT_TRUE(a.WrittenItems().empty());
}

TEST_F(EndToEndTest, ABusyDeviceRefusesTheSession) {
    // Set before opening, because the answer is given when the session is entered. The menu stays
    // hidden since no session began.
    a.store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kBusy);
    OpenReal(nodeA);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(737)});
    EXPECT_FALSE(frame->Menu().IsWindowVisible());
}

TEST_F(EndToEndTest, OpeningASecondDeviceEndsTheFirstSessionFirst) {
    OpenReal(nodeA);
    ASSERT_EQ(a.device.CountRequests(0x1402), 0u);
    OpenReal(nodeB);
    EXPECT_TRUE(TakeBoxes().empty());
    // 0x1402 ends a configuration session and 0x1401 begins one. The simulator counts on its own
    // side of the connection, so the test waits for the number.
    EXPECT_TRUE(Eventually([&] { return a.device.CountRequests(0x1402) == 1; }));
    EXPECT_EQ(b.device.CountRequests(0x1401), 1u);
    EXPECT_EQ(frame->SessionDevice(), nodeB);
    // Hiding the view ends B's session.
    QCursor::setPos(QPoint(300, 300));
    // The cursor was moved to (300, 300) first because a hide with the cursor in the screen's top
    // right corner keeps the session.
    frame->ShowWindow(SW_HIDE);
    EXPECT_TRUE(Eventually([&] { return b.device.CountRequests(0x1402) == 1; }));
}

} // namespace
} // namespace rcfg_tests
