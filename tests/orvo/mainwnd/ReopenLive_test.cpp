// Back in the live view after a playback took the video area: every window that showed
// a live channel is opened again with the stream kind it had, its recording restarts
// when the side panel marks it, the live split mode returns, and a window whose device
// is gone, or whose channel lies past its edited device's count, is cleared.
#include "MainWindowFixture.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"

#include <fennick/Fennick.h>

#include <mutex>

using namespace mainwnd_tests;

namespace {

/** The live mailbox answering every open and record start with status 0. */
class AcceptingLiveWorker : public CBusWorker {
public:
    AcceptingLiveWorker() : CBusWorker(CMessageBus::Instance(), BUS_BOX_LIVE) {
        for (uint32_t id : {BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD, BUS_MSG_LIVE_AUDIO})
            On(id, [this, id](const BusEnvelope& request) {
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    const auto p = request.Payload();
                    requests.push_back({id, std::vector<uint8_t>(p.begin(), p.end())});
                }
                if (id != BUS_MSG_LIVE_AUDIO) {
                    std::vector<uint8_t> zero;
                    BusWord{0}.Encode(&zero);
                    Answer(request, zero);
                }
            });
    }
    ~AcceptingLiveWorker() override { Stop(); }
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Requests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return requests;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> requests;
};

TEST_F(MainWindowTest, ReturningToTheLiveViewReopensItsWindows) {
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    ASSERT_EQ(tree->LoadTree(), 1);
    const uint32_t area = tree->AddRegion(0, "site");
    const uint32_t dvr = tree->AddDevice(area, "dvr", "127.0.0.1", 9, "admin", "x", 2, 0);
    ASSERT_NE(dvr, 0u);
    AcceptingLiveWorker worker;
    ASSERT_TRUE(worker.Start());
    RunMain([&](CKelmUIDlg& main) {
        ChannelRecord channels[256] = {};
        ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 2);
        // As a playback leaves it: live windows 0 and 1, window 2 of a deleted device,
        // window 3 of a channel the device no longer has.
        auto bind = [&](int i, uint32_t device, uint16_t channel) {
            main.PortRecords[i] = _display_port{};
            main.PortRecords[i].index = static_cast<uint16_t>(i);
            main.PortRecords[i].deviceId = device;
            main.PortRecords[i].channel = channel;
            main.PortRecords[i].source = 1;
        };
        bind(0, dvr, 1);
        bind(1, dvr, 0);
        bind(2, 424242, 0);
        bind(3, dvr, 7);
        main.ClosedStreamKinds[0] = 0;
        main.ClosedStreamKinds[1] = 1;
        // The side panel showed them all (windows 2 and 3 with any item), window 1 recording.
        main.SidePanel->BindWindow(1, channels[0].channelId);
        main.SidePanel->SetChannelState(channels[0].channelId, 1);
        main.SidePanel->BindWindow(2, channels[1].channelId);
        main.SidePanel->BindWindow(3, channels[1].channelId);
        main.LiveAudioWindow = 2;
        main.LiveViewActive = 0;
        LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 0);
        Command(main, IDC_TOP_LIVE);

        EXPECT_EQ(main.LiveViewActive, 1);
        EXPECT_EQ(main.SavedLiveSplitMode, static_cast<uint32_t>(LAYOUT_SPLIT_4));
        _display_port ports[kPortRecordCount] = {};
        ASSERT_EQ(LAYOUT_GetLayoutInfo(ports, kPortRecordCount), kPortRecordCount);
        EXPECT_EQ(ShownWindows(), 4);
        EXPECT_FALSE(main.SidePanel->IsWindowOpen(2));
        EXPECT_FALSE(main.SidePanel->IsWindowOpen(3));
        EXPECT_EQ(main.LiveAudioWindow, -1); // its window was cleared
        CListPage& page = main.SidePanel->ListPage();
        const HTREEITEM root = page.Tree().GetRootItem();
        EXPECT_EQ(page.WindowItem(0), page.FindItemByData(root, channels[1].channelId));
        EXPECT_EQ(page.WindowItem(1), page.FindItemByData(root, channels[0].channelId));
        EXPECT_TRUE(main.SidePanel->IsWindowRecording(1));
        // The audio pop-up's live volume, which every live view posts, is no part of
        // the reopening.
        auto requests = worker.Requests();
        std::erase_if(requests, [](const auto& r) {
            AudioControl c;
            return r.first == BUS_MSG_LIVE_AUDIO && AudioControl::Decode(r.second, &c) &&
                   c.flags == AudioControl::kVolume;
        });
        ASSERT_EQ(requests.size(), 3u);
        LiveOpenRequest open;
        ASSERT_EQ(requests[0].first, static_cast<uint32_t>(BUS_MSG_LIVE_OPEN));
        ASSERT_TRUE(LiveOpenRequest::Decode(requests[0].second, &open));
        EXPECT_EQ(open, (LiveOpenRequest{channels[1].channelId, 0, 0}));
        ASSERT_TRUE(LiveOpenRequest::Decode(requests[1].second, &open));
        EXPECT_EQ(open, (LiveOpenRequest{channels[0].channelId, 1, 1}));
        ASSERT_EQ(requests[2].first, static_cast<uint32_t>(BUS_MSG_START_RECORD));
        LiveRecordRequest record;
        ASSERT_TRUE(LiveRecordRequest::Decode(requests[2].second, &record));
        EXPECT_EQ(record.folder, app.RecordFolder);
        EXPECT_EQ(record.packingTime, 15u * 60);
        EXPECT_EQ(record.deviceNodeId, dvr);
        EXPECT_EQ(record.channelId, channels[0].channelId);
        EXPECT_EQ(record.name, "dvr");
    });
    worker.Stop();
    tree->StopReconnectThread();
    tree->UnloadTree();
}

// With no worker on the live mailbox a re-open fails (never read as success): the
// window is cleared.
TEST_F(MainWindowTest, AReopenWithoutALiveWorkerClearsTheWindow) {
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    ASSERT_EQ(tree->LoadTree(), 1);
    const uint32_t dvr =
        tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1", 9, "admin", "x", 1, 0);
    RunMain([&](CKelmUIDlg& main) {
        main.PortRecords[0].deviceId = dvr;
        main.PortRecords[0].source = 1;
        main.LiveViewActive = 0;
        ChannelRecord channels[256] = {};
        tree->GetDeviceChannels(dvr, channels);
        main.SidePanel->BindWindow(0, channels[0].channelId);
        Command(main, IDC_TOP_LIVE);
        for (int w = 0; w < kVideoWindowCount; ++w)
            EXPECT_FALSE(main.SidePanel->IsWindowOpen(w)) << w;
    });
    tree->StopReconnectThread();
    tree->UnloadTree();
}

} // namespace
