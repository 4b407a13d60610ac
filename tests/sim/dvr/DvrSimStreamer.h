#pragma once
/**
 * Live media of the simulated DVR: every frame period (real time) each
 * subscribed channel of each peer gets the next frame of the source, as
 * stream pieces of at most kPieceSize bytes, flags 0x20 for a main and 0x40
 * for a sub stream, the time in microseconds since 1970. The frames loop.
 */
#include "DvrSimDevice.h"
#include "H264Frames.h"

#include <atomic>
#include <thread>

namespace dvrsim {

class DvrSimStreamer {
public:
    static constexpr size_t kPieceSize = 32 * 1024;

    DvrSimStreamer(DvrSimServer& server, DvrSimDevice& device, std::vector<H264Frame> frames,
                   int framesPerSecond = 25, uint32_t width = 0, uint32_t height = 0);
    ~DvrSimStreamer();
    void Start();
    void Stop();
    uint64_t FramesSent() const { return m_sent.load(); }

    /** Synthetic frames (not decodable): size bytes each, a key frame every gop. */
    static std::vector<H264Frame> Synthetic(size_t count, size_t size, size_t gop);

private:
    void Run();

    DvrSimServer& m_server;
    DvrSimDevice& m_device;
    std::vector<H264Frame> m_frames;
    int m_fps;
    uint32_t m_width, m_height;
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_sent{0};
    std::thread m_thread;
};

} // namespace dvrsim
