#pragma once
// The client engine's live path as the program assembles it: Sorvane, the
// layout (Fennick), the display (Castrel) drawing into an in-memory window,
// the decoder (Brenlow) with the picture glue, a device tree on a temporary
// file whose reconnect thread logs the DVRs in, a bus and the live worker on
// mailbox 7. The benchmark plays the GUI side of the bus (mailbox 0).
#include "PictureGlue.h"
#include "Surface.h"

#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace workers_bench {

struct RigLayout {
    int32_t width = 704; ///< the video window's client area
    int32_t height = 576;
    uint32_t splitMode = LAYOUT_SPLIT_1;
    uint16_t windows = 1;
};

class LiveRig {
public:
    LiveRig(const std::filesystem::path& folder, const RigLayout& layout);
    ~LiveRig(); ///< closes what is open and takes everything down in order

    /** Layout, display, decoder, SDK and tree; false with *error on failure. */
    bool Start(std::string* error);
    /** A DVR of the tree at 127.0.0.1:port; its node id, 0 on failure. */
    uint32_t AddDvr(uint16_t port, uint32_t channels);
    /** Starts the reconnect thread and waits (real time) until every DVR has a session. */
    bool LogIn(int timeoutMs);
    /** Starts the live worker. */
    bool StartWorker();
    /** One DVR of the simulators: its port and channel count. */
    struct DvrAt {
        uint16_t port = 0;
        uint32_t channels = 0;
    };
    /** Start, AddDvr for each DVR (their node ids into *nodes, in order),
     *  LogIn and StartWorker; false after printing which step failed. */
    bool BringUp(const std::vector<DvrAt>& dvrs, int loginTimeoutMs, std::vector<uint32_t>* nodes);

    /** The channel records of a DVR, by channel number. */
    std::vector<ChannelRecord> Channels(uint32_t nodeId, uint32_t count) const;
    /** BUS_MSG_LIVE_OPEN through the bus; the answer's status. */
    uint32_t Open(uint32_t channelId, uint32_t streamType, uint32_t window);
    /** BUS_MSG_LIVE_CLOSE through the bus; the answer's status. */
    uint32_t Close(uint32_t channelId);
    /** The port of a window (client coordinates); false when it has none. */
    bool PortOf(uint16_t window, _display_port* out) const;

    Surface& Window() { return m_surface; }
    PictureGlue& Glue() { return m_glue; }
    CLiveWorker& Worker() { return *m_worker; }

private:
    uint32_t Request(uint32_t id, const std::vector<uint8_t>& payload);

    std::filesystem::path m_folder;
    RigLayout m_layout;
    Surface m_surface;
    PictureGlue m_glue;
    DISPLAY_WINDOW m_window = 0;
    bool m_sdk = false, m_layoutOpen = false, m_display = false, m_decoder = false;
    std::unique_ptr<CDeviceTreeManager> m_tree;
    uint32_t m_region = 0;
    std::vector<uint32_t> m_dvrs;
    CMessageBus m_bus;
    std::unique_ptr<CLiveWorker> m_worker;
    std::vector<uint32_t> m_open; ///< channel ids opened and not closed
};

} // namespace workers_bench
