/*
 * Assembles the live path step by step and takes it down again, so a benchmark can open and close
 * channels as a GUI would. BringUp runs Start, AddDvr, LogIn and StartWorker in that order,
 * because the worker is built on the bus and the loaded tree. Open and Close both go through
 * Request, which sends one message and waits for its answer, while m_open remembers the channels
 * the destructor still has to close.
 */
#include "LiveRig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace workers_bench {

LiveRig::LiveRig(const std::filesystem::path& folder, const RigLayout& layout)
    : m_folder(folder), m_layout(layout) {}

// The flags and pointers record how far the setup got, so teardown also works after a failed
// Start. Channels are closed first because the worker must still be running to answer, and the
// decoder stops before the display quits because its callback shows pictures there.
LiveRig::~LiveRig() {
    while (!m_open.empty())
        Close(m_open.back());
    if (m_worker)
        m_worker->Stop();
    m_worker.reset();
    if (m_tree) {
        m_tree->StopReconnectThread();
        m_tree->UnloadTree();
    }
    m_tree.reset();
    if (m_decoder) {
        DECODE_Stop(); // joins the decoding threads: no picture comes after this
        DECODE_SetDecPlanarCallback(nullptr, nullptr);
        DECODE_Quit();
    }
    if (m_display)
        DISPLAY_Quit();
    if (m_window)
        DISPLAY_UnregisterWindow(m_window);
    if (m_layoutOpen)
        LAYOUT_Cleanup();
    if (m_sdk)
        SORVANE::SORVANE_Cleanup();
}

bool LiveRig::Start(std::string* error) {
    SORVANE::SORVANE_Init();
    SORVANE::SORVANE_SetReconnect(1000, 1);
    // Set before the first step that can fail, so the destructor cleans up the SDK even when
    // LAYOUT_Init returns false.
    m_sdk = true;
    if (!LAYOUT_Init(m_layout.windows)) {
        *error = "LAYOUT_Init failed";
        return false;
    }
    m_layoutOpen = true;
    LAYOUT_SetDisplayArea(0, 0, static_cast<uint16_t>(m_layout.width),
                          static_cast<uint16_t>(m_layout.height));
    LAYOUT_SetSplitMode(m_layout.splitMode, false, 0);
    m_window =
        DISPLAY_RegisterWindow(&Surface::Present, &m_surface, m_layout.width, m_layout.height);
    // When DISPLAY_Init fails, m_window is set but m_display is not, so the destructor unregisters
    // the window without calling DISPLAY_Quit.
    if (m_window == 0 || DISPLAY_Init(m_window, m_layout.windows + 4) != 1) {
        *error = "DISPLAY_RegisterWindow or DISPLAY_Init failed";
        return false;
    }
    m_display = true;
    DECODE_Initial();
    DECODE_SetDecPlanarCallback(&PictureGlue::OnDecoded, &m_glue);
    DECODE_Start();
    m_decoder = true;
    m_tree = std::make_unique<CDeviceTreeManager>(m_folder / "rgn_dev.bin");
    if (m_tree->LoadTree() != 1) {
        *error = "LoadTree failed";
        return false;
    }
    m_region = m_tree->AddRegion(0, "site");
    if (m_region == 0) {
        *error = "AddRegion failed";
        return false;
    }
    return true;
}

uint32_t LiveRig::AddDvr(uint16_t port, uint32_t channels) {
    // Numbers follow the accepted DVRs: after two successes the next is dvr3, and a refused one
    // leaves its number to the next try.
    const std::string name = "dvr" + std::to_string(m_dvrs.size() + 1);
    const uint32_t id = m_tree->AddDevice(m_region, name.c_str(), "127.0.0.1", port, "admin",
                                          "secret", channels, 0);
    if (id != 0)
        m_dvrs.push_back(id);
    return id;
}

bool LiveRig::LogIn(int timeoutMs) {
    if (m_tree->StartReconnectThread() != 1)
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        // Checked again every 10 ms; with no DVRs added, all_of is true at once.
        if (std::all_of(m_dvrs.begin(), m_dvrs.end(),
                        [&](uint32_t id) { return m_tree->HasSession(id); }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool LiveRig::StartWorker() {
    m_worker = std::make_unique<CLiveWorker>(m_bus, *m_tree);
    return m_worker->Start();
}

bool LiveRig::BringUp(const std::vector<DvrAt>& dvrs, int loginTimeoutMs,
                      std::vector<uint32_t>* nodes) {
    std::string error;
    if (!Start(&error)) {
        std::printf("rig: %s\n", error.c_str());
        return false;
    }
    nodes->clear();
    for (const DvrAt& dvr : dvrs) {
        nodes->push_back(AddDvr(dvr.port, dvr.channels));
        if (nodes->back() == 0) {
            std::printf("the tree refused a DVR\n");
            return false;
        }
    }
    if (!LogIn(loginTimeoutMs) || !StartWorker()) {
        std::printf("login or worker start failed\n");
        return false;
    }
    return true;
}

std::vector<ChannelRecord> LiveRig::Channels(uint32_t nodeId, uint32_t count) const {
    std::vector<ChannelRecord> all(256);
    const int n = m_tree->GetDeviceChannels(nodeId, all);
    // A negative result becomes 0 before the cast, and count caps the rest: 16 records with count
    // 4 give 4, and -1 gives none.
    all.resize(std::min<size_t>(static_cast<size_t>(n > 0 ? n : 0), count));
    return all;
}

uint32_t LiveRig::Request(uint32_t id, const std::vector<uint8_t>& payload) {
    BusEnvelope out;
    if (m_bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, id, payload, &out) != BUS_WAIT_OK)
        return 0xFFFFFFFFu;
    BusWord word;
    const bool ok = BusWord::Decode(out.Payload(), &word);
    // The payload has to be decoded before the envelope is freed. A failed wait and an undecodable
    // answer both come back as 0xFFFFFFFF.
    CMessageBus::FreeMessage(&out);
    return ok ? word.value : 0xFFFFFFFFu;
}

uint32_t LiveRig::Open(uint32_t channelId, uint32_t streamType, uint32_t window) {
    std::vector<uint8_t> payload;
    LiveOpenRequest{channelId, streamType, window}.Encode(&payload);
    const uint32_t status = Request(BUS_MSG_LIVE_OPEN, payload);
    if (status == LIVE_OPEN_OK)
        m_open.push_back(channelId);
    return status;
}

uint32_t LiveRig::Close(uint32_t channelId) {
    std::vector<uint8_t> payload;
    LiveOpenRequest{channelId, 0, 0}.Encode(&payload);
    const uint32_t status = Request(BUS_MSG_LIVE_CLOSE, payload);
    // Dropped whatever the status was: the destructor loops until m_open is empty, and a refused
    // close would otherwise keep it looping.
    m_open.erase(std::remove(m_open.begin(), m_open.end(), channelId), m_open.end());
    return status;
}

bool LiveRig::PortOf(uint16_t window, _display_port* out) const {
    std::vector<_display_port> ports(static_cast<size_t>(m_layout.windows) + 4);
    const int32_t n = LAYOUT_GetLayoutInfo(ports.data(), static_cast<int32_t>(ports.size()));
    for (int32_t i = 0; i < n; ++i)
        if (ports[size_t(i)].index == window && ports[size_t(i)].width > 0) {
            *out = ports[size_t(i)];
            return true;
        }
    return false;
}

} // namespace workers_bench
