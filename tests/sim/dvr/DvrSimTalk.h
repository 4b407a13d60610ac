#pragma once
/**
 * Two-way talk of the simulated DVR: 0x1B01 is answered with 0xB0001 (or
 * 0xB0002 when refusing); each 0x1B02 block (900 bytes: a 60-byte frame
 * header with type 7 at 4 and length 840 at 8, then 840 bytes) is checked,
 * kept, and with echo on sent back as a talk-audio media frame (device type
 * 7) carrying the same 840 bytes; 0x1B03 ends the talk. A talk format set
 * with SetFormat is sent right after the accepting answer, as a talk-format
 * media frame (device type 8). Thread-safe.
 */
#include "DvrSimDevice.h"

#include <mutex>

namespace dvrsim {

class DvrSimTalk {
public:
    static constexpr size_t kBlockSize = 840;
    static constexpr size_t kPayloadSize = 900;

    explicit DvrSimTalk(DvrSimDevice& device) : m_device(device) {}

    void SetAccept(bool accept);
    void SetEcho(bool echo);
    /** The talk format frame's data (an 18-byte wave format block, or any bytes
     *  a test wants); empty, the default: no format frame is sent. */
    void SetFormat(Bytes format);

    /** Handles 0x1B01 to 0x1B03; false for other codes. */
    bool OnRequest(DvrSimServer& server, int peer, const SimRequest& request);

    bool Talking(int peer) const;
    std::vector<Bytes> Blocks() const;
    size_t BadBlocks() const;
    size_t Starts() const;
    size_t Stops() const;

private:
    DvrSimDevice& m_device;
    mutable std::mutex m_lock;
    bool m_accept = true;
    bool m_echo = true;
    Bytes m_format;
    std::vector<int> m_talking;
    std::vector<Bytes> m_blocks;
    size_t m_bad = 0, m_starts = 0, m_stops = 0;
};

} // namespace dvrsim
