#pragma once
// The engine the PTZ side sheet runs over, started as the program starts it:
// Sorvane and the DVR library, the program's bus with the PTZ worker on
// mailbox 6 and the live worker on mailbox 7, and the device tree with a DVR
// and a dome camera on loopback ports and its reconnect thread. The tests,
// the screens program and the benchmark share it; the simulators, the layout
// library and the waits stay theirs.
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CPtzWorker.h"

#include <sorvane/Sorvane.h>

#include <cstdint>
#include <memory>

namespace ptzsheet_support {

class PtzSheetEngine {
public:
    PtzSheetEngine() = default;
    PtzSheetEngine(const PtzSheetEngine&) = delete;
    PtzSheetEngine& operator=(const PtzSheetEngine&) = delete;
    ~PtzSheetEngine() { Stop(); }

    /** Starts it all with the DVR "dvr" (4 channels) and the camera "dome" as
     *  admin / secret; false if a part did not start. */
    bool Start(uint16_t dvrPort, uint16_t cameraPort) {
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        m_sorvane = true;
        CMessageBus::Instance().Init();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        if (tree->LoadTree() != 1)
            return false;
        m_tree = true;
        region = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(region, "dvr", "127.0.0.1", dvrPort, "admin", "secret", 4, 0);
        cam = tree->AddDevice(region, "dome", "127.0.0.1", cameraPort, "admin", "secret", 1, 1);
        if (dvr == 0 || cam == 0 || tree->StartReconnectThread() != 1)
            return false;
        ptzWorker = std::make_unique<CPtzWorker>(CMessageBus::Instance(), *tree);
        liveWorker = std::make_unique<CLiveWorker>(CMessageBus::Instance(), *tree);
        return ptzWorker->Start() && liveWorker->Start();
    }

    /** Both devices have a session. */
    bool LoggedIn() const {
        return CDeviceTreeManager::Instance()->HasSession(dvr) &&
               CDeviceTreeManager::Instance()->HasSession(cam);
    }

    /** Reads the channel numbers once logged in; false unless the DVR has 4
     *  channels and the camera one. */
    bool ReadChannels() {
        ChannelRecord channels[256] = {};
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        if (tree->GetDeviceChannels(dvr, channels) != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            dvrChannel[i] = channels[i].channelNumber;
        if (tree->GetDeviceChannels(cam, channels) != 1)
            return false;
        camChannel = channels[0].channelNumber;
        return true;
    }

    /** Stops the workers, the tree and Sorvane (again: nothing). */
    void Stop() {
        if (ptzWorker)
            ptzWorker->Stop();
        if (liveWorker)
            liveWorker->Stop();
        ptzWorker.reset();
        liveWorker.reset();
        if (m_tree) {
            CDeviceTreeManager::Instance()->StopReconnectThread();
            CDeviceTreeManager::Instance()->UnloadTree();
            m_tree = false;
        }
        if (m_sorvane) {
            SORVANE::SORVANE_Cleanup();
            m_sorvane = false;
        }
    }

    uint32_t region = 0, dvr = 0, cam = 0;
    uint32_t dvrChannel[4] = {};
    uint32_t camChannel = 0;
    std::unique_ptr<CPtzWorker> ptzWorker;
    std::unique_ptr<CLiveWorker> liveWorker;

private:
    bool m_tree = false;
    bool m_sorvane = false;
};

} // namespace ptzsheet_support
