#pragma once
// The side panel over the real headless engine: two DVR simulators ("dvr a",
// "dvr b", 4 channels each, streaming a red clip, "dvr a" answering talk with
// an echo) and an IP camera simulator on loopback, the device library, the
// decoder, and a real live worker on a bus of its own behind the LiveSpy on
// mailbox 7 (so every request is seen and then served for real), its audio
// out playing into a null backend.
#include "CIpcSimulator.h"
#include "SidePanelFixture.h"
#include "media/NullAudio.h"
#include "media/WaveFormat.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/mainwnd/LiveDvrFixture.h"

#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"

#include <brenlow/Brenlow.h>
#include <sorvane/Sorvane.h>

#include <QImage>

namespace sidepanel_tests {

/** A simulated DVR with its server. */
struct SimDvr {
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    uint16_t port = 0;
    /** The channels a peer subscribed: main and sub-only masks, over every peer. */
    std::pair<uint64_t, uint64_t> Subscriptions() const {
        std::pair<uint64_t, uint64_t> all{0, 0};
        for (int peer : server.Peers()) {
            const auto s = device.Subscriptions(peer);
            all.first |= s.first;
            all.second |= s.second;
        }
        return all;
    }
};

class LiveSimTest : public SidePanelTest {
protected:
    void SetUp() override {
        clip = mainwnd_tests::RedClip(m_clipDir.path());
        if (clip.empty())
            GTEST_SKIP() << "ffmpeg could not make the test clip";
        for (SimDvr* d : {&a, &b}) {
            d->device.SetCredentials("admin", "secret");
            d->device.Media().SetSource(true, clip, 176, 144);
            d->device.Media().SetSource(false, clip, 176, 144);
            ASSERT_TRUE(d->server.Start());
            d->port = d->server.Port();
            d->device.Media().Start(d->server);
        }
        platform::media::WAVEFORMATEX f;
        f.wFormatTag = 17;
        f.nChannels = 1;
        f.nSamplesPerSec = 8000;
        f.nAvgBytesPerSec = 16000;
        f.nBlockAlign = 168;
        f.wBitsPerSample = 16;
        dvrsim::Bytes format(platform::media::kWaveFormatBytes);
        platform::media::EncodeWaveFormat(f, format.data());
        a.device.Talk().SetFormat(format);
        a.device.Talk().SetEcho(true);
        ipcsim::SimFrame key;
        key.type = 1;
        key.data.assign(200, 1);
        camera.SetFrames({key});
        camera.SetLiveLoop(true);
        ASSERT_TRUE(camera.Start());
        scopedAudio.emplace(audio);
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        SORVANE::SORVANE_SetIPCBufferTime(0);
        DECODE_Initial();
        DECODE_Start();
        inner.Init();
        spy = std::make_unique<LiveSpy>(&inner);
        SidePanelTest::SetUp();
        worker = std::make_unique<CLiveWorker>(inner, *CDeviceTreeManager::Instance());
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        // Streams still open end before the worker goes (their frames reach it).
        if (worker && worker->IsRunning())
            for (uint32_t d : {dvrA, dvrB, cam})
                for (uint32_t id : Channels(d)) {
                    std::vector<uint8_t> close;
                    LiveOpenRequest{id, 0, 0}.Encode(&close);
                    BusEnvelope reply;
                    inner.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, BUS_MSG_LIVE_CLOSE, close,
                                      &reply);
                    CMessageBus::FreeMessage(&reply);
                }
        if (worker)
            worker->Stop();
        // The device library ends its delivery threads before the worker that
        // their frames reach goes.
        for (SimDvr* d : {&a, &b}) {
            d->device.Media().Stop();
            d->server.Stop();
        }
        camera.Stop();
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
        SORVANE::SORVANE_SetIPCBufferTime(300);
        SORVANE::SORVANE_Cleanup();
        worker.reset();
        scopedAudio.reset();
        DECODE_Stop();
        DECODE_Quit();
        SidePanelTest::TearDown();
    }
    void AddDevices(CDeviceTreeManager& tree) override {
        dvrA = tree.AddDevice(site, "dvr a", "127.0.0.1", a.port, "admin", "secret", 4, 0);
        dvrB = tree.AddDevice(site, "dvr b", "127.0.0.1", b.port, "admin", "secret", 4, 0);
        cam = tree.AddDevice(site, "camera", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
        ASSERT_NE(cam, 0u);
    }
    /** Waits until every device is online, then one poll tick shows it so. */
    void WaitOnline(CListPage& page) {
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(testing_support::Eventually([&] {
            Settle();
            return tree->GetDeviceStatus(dvrA) == 1 && tree->GetDeviceStatus(dvrB) == 1 &&
                   tree->GetDeviceStatus(cam) == 1;
        }));
        Tick();
        for (uint32_t d : {dvrA, dvrB, cam})
            ASSERT_EQ(Icon(page, d), TREE_ICON_DEVICE_ONLINE) << d;
    }
    /** Whether window w of the video area shows the red clip (its middle pixel). */
    static bool ShowsRed(CKelmUIDlg& main, int w) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        const QImage image = main.VideoArea.Video()->grab().toImage();
        const QColor c =
            image.pixelColor(ports[w].x + ports[w].width / 2, ports[w].y + ports[w].height / 2);
        return c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }

    testing_support::TempDir m_clipDir;
    std::vector<dvrsim::H264Frame> clip;
    SimDvr a, b;
    ipcsim::CIpcSimulator camera;
    platform::media::NullAudioBackend audio;
    std::optional<platform::media::ScopedAudioBackend> scopedAudio;
    CMessageBus inner;
    std::unique_ptr<CLiveWorker> worker;
    uint32_t dvrA = 0, dvrB = 0, cam = 0;
};

} // namespace sidepanel_tests
