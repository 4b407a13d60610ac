/*
 * Plays a looped list of H.264 frames in real time from its own thread. On each tick one frame
 * goes to every open peer, once for each channel and stream kind the device reports as subscribed,
 * and the device cuts it into pieces and sends it.
 */
#include "DvrSimStreamer.h"

#include <chrono>
#include <map>

namespace dvrsim {

DvrSimStreamer::DvrSimStreamer(DvrSimServer& server, DvrSimDevice& device,
                               std::vector<H264Frame> frames, int framesPerSecond, uint32_t width,
                               uint32_t height)
    : m_server(server), m_device(device), m_frames(std::move(frames)),
      m_fps(framesPerSecond > 0 ? framesPerSecond : 25), m_width(width), m_height(height) {}

DvrSimStreamer::~DvrSimStreamer() {
    Stop();
}

void DvrSimStreamer::Start() {
    // A second Start() does nothing. An empty list starts no thread, as Run() takes the tick
    // modulo the list size.
    if (m_running.exchange(true) || m_frames.empty())
        return;
    m_thread = std::thread(&DvrSimStreamer::Run, this);
}

void DvrSimStreamer::Stop() {
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<H264Frame> DvrSimStreamer::Synthetic(size_t count, size_t size, size_t gop) {
    std::vector<H264Frame> frames(count);
    for (size_t i = 0; i < count; ++i) {
        // With a gop of 3, frames 0, 3, 6 and so on are key frames; a gop of 0 makes none.
        frames[i].key = gop && i % gop == 0;
        frames[i].bytes.assign(size, uint8_t(i));
        if (size >= 5) {
            frames[i].bytes[2] = 1;
            frames[i].bytes[3] = frames[i].key ? 0x65 : 0x41;
        }
    }
    return frames;
}

void DvrSimStreamer::Run() {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / m_fps);
    auto next = clock::now();
    uint64_t tick = 0;
    uint32_t frameId = 1;
    std::map<std::pair<int, uint32_t>, uint32_t> numbers; // per peer and stream
    while (m_running) {
        const H264Frame& frame = m_frames[tick % m_frames.size()];
        const uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
        for (int peer : m_server.Peers()) {
            if (m_server.PeerClosed(peer))
                continue;
            // Asked again on every tick, so a changed subscription takes effect with the next
            // frame.
            const auto [main, sub] = m_device.Subscriptions(peer);
            for (uint32_t channel = 0; channel < 64; ++channel) {
                for (int kind = 0; kind < 2; ++kind) {
                    const uint64_t mask = kind == 0 ? main : sub;
                    if (!(mask >> channel & 1))
                        continue;
                    SimFrameHeader h;
                    h.keyFrame = frame.key ? 1 : 0;
                    h.deviceType = 1;
                    h.width = m_width;
                    h.height = m_height;
                    h.channel = channel;
                    h.deviceFlags = kind == 0 ? 0x20 : 0x40;
                    // Main and sub streams count separately, each from 0: channel 3 uses key 6 for
                    // main and 7 for sub. The frameId below is shared by all peers and streams.
                    h.frameNumber = numbers[{peer, channel * 2 + uint32_t(kind)}]++;
                    h.timeUs = now;
                    m_device.SendMediaPieces(m_server, peer, frameId++, h, frame.bytes, kPieceSize);
                    m_sent++;
                }
            }
        }
        ++tick;
        // Advancing from the planned time rather than from now keeps the average rate: a tick that
        // is 10 ms late shortens the next sleep.
        next += period;
        std::this_thread::sleep_until(next);
        if (clock::now() - next > std::chrono::seconds(1))
            next = clock::now(); // fell behind: do not burst
    }
}

} // namespace dvrsim
