#pragma once
// The main window over the real headless engine: the DVR simulator on loopback
// streaming a red 176 x 144 H.264 clip (and, when a test asks, ADPCM audio), the
// device library, the decoder, the program's bus and a live worker on mailbox 7
// whose audio out plays into a recording null backend; the device is in the tree.
#include "MainWindowFixture.h"
#include "media/NullAudio.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"

#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "H264Frames.h"
#include "RedClip.h"

#include <brenlow/Brenlow.h>
#include <sorvane/Sorvane.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace mainwnd_tests {

inline uint64_t FolderBytes(const std::filesystem::path& folder) {
    uint64_t total = 0;
    std::error_code error;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, error))
        if (e.is_regular_file())
            total += e.file_size();
    return total;
}

class LiveDvrTest : public MainWindowTest {
protected:
    explicit LiveDvrTest(dvrsim::SimAudio simAudio = dvrsim::SimAudio::None)
        : m_simAudio(simAudio) {}

    void SetUp() override {
        MainWindowTest::SetUp();
        clip = RedClip(home.path());
        if (clip.empty())
            GTEST_SKIP() << "ffmpeg could not make the test clip";
        device.SetCredentials("admin", "secret");
        device.Media().SetSource(true, clip, 176, 144);
        device.Media().SetSource(false, clip, 176, 144);
        device.Media().SetAudio(m_simAudio);
        ASSERT_TRUE(server.Start());
        device.Media().Start(server);
        scopedAudio.emplace(audio);
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        DECODE_Initial();
        DECODE_Start();
        CMessageBus::Instance().Init();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_EQ(tree->LoadTree(), 1);
        const uint32_t region = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(region, "dvr", "127.0.0.1", server.Port(), "admin", "secret", 4, 0);
        ASSERT_NE(dvr, 0u);
        worker = std::make_unique<CLiveWorker>(CMessageBus::Instance(), *tree);
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        if (worker)
            worker->Stop();
        DECODE_Stop();
        device.Media().Stop();
        server.Stop();
        // As the program ends: the device library goes before the worker. A stream
        // a test left open can no longer be ended through the tree once the main
        // window has unloaded it, and would go on delivering to a worker that is gone.
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
        SORVANE::SORVANE_Cleanup();
        worker.reset(); // its audio out closed before the backend goes
        scopedAudio.reset();
        DECODE_Quit();
        MainWindowTest::TearDown();
    }

    /** Waits until the tree has logged in to the simulator, then opens its first
     *  channel (of four) live through the bus, as the side panel does. */
    void OpenFirstChannel(ChannelRecord* first) { OpenChannel(0, 0, first); }

    /** Waits until the tree has logged in to the simulator, then opens channel
     *  `index` (of four, sub stream) live into window `window` through the bus. */
    void OpenChannel(int index, uint32_t window, ChannelRecord* opened) {
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return tree->HasSession(dvr);
        }));
        ChannelRecord channels[256] = {};
        ASSERT_EQ(tree->GetDeviceChannels(dvr, channels), 4);
        std::vector<uint8_t> open;
        LiveOpenRequest{channels[index].channelId, 1, window}.Encode(&open);
        uint32_t status = 1;
        ASSERT_TRUE(SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_OPEN, open, &status));
        ASSERT_EQ(status, 0u);
        *opened = channels[index];
    }

    std::vector<dvrsim::H264Frame> clip;
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    platform::media::NullAudioBackend audio;
    std::optional<platform::media::ScopedAudioBackend> scopedAudio;
    std::unique_ptr<CLiveWorker> worker;
    uint32_t dvr = 0;

private:
    dvrsim::SimAudio m_simAudio;
};

} // namespace mainwnd_tests
