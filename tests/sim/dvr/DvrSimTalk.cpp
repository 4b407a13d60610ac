/*
 * Answers a peer's talk requests and keeps a record for tests to read. One mutex guards the
 * settings, the talking peers, the kept blocks and the counts; OnRequest copies what it needs
 * under it and releases it before sending through the device. A start enters the peer in the
 * talking list, which decides whether its later blocks are echoed, and a stop takes it out.
 */
#include "DvrSimTalk.h"

#include <algorithm>

namespace dvrsim {

void DvrSimTalk::SetAccept(bool accept) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_accept = accept;
}

void DvrSimTalk::SetEcho(bool echo) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_echo = echo;
}

void DvrSimTalk::SetFormat(Bytes format) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_format = std::move(format);
}

bool DvrSimTalk::OnRequest(DvrSimServer& server, int peer, const SimRequest& request) {
    if (request.code < 0x1B01 || request.code > 0x1B03)
        return false;
    std::unique_lock<std::mutex> lock(m_lock);
    // Talk requests carry 0xFFFFFFFF as their second header word.
    if (request.word1 != 0xFFFFFFFFu) {
        // A wrong header word is counted together with the bad blocks; returning true still claims
        // the request, and no answer goes out.
        ++m_bad;
        return true;
    }
    if (request.code == 0x1B01) {
        ++m_starts;
        const bool accept = m_accept;
        // A repeated start is answered again but does not list the peer twice.
        if (accept && std::find(m_talking.begin(), m_talking.end(), peer) == m_talking.end())
            m_talking.push_back(peer);
        const Bytes format = accept ? m_format : Bytes{};
        lock.unlock();
        m_device.SendMessage(server, peer, accept ? 0xB0001 : 0xB0002, {});
        if (!format.empty()) {
            SimFrameHeader h;
            h.deviceType = 8; // talk audio format
            h.deviceFlags = 0;
            h.width = h.height = 0;
            m_device.SendMediaMessage(server, peer, h, format);
        }
        return true;
    }
    if (request.code == 0x1B03) {
        ++m_stops;
        std::erase(m_talking, peer);
        return true;
    }
    const Bytes& p = request.payload;
    // The size is tested first, so the reads at 4 and 8 stay inside the payload; 900 - 60 leaves
    // exactly the 840 bytes copied below.
    if (p.size() != kPayloadSize || GetLe32(p.data() + 4) != 7 ||
        GetLe32(p.data() + 8) != kBlockSize) {
        ++m_bad;
        return true;
    }
    Bytes block(p.begin() + 60, p.end());
    // Blocks are kept even from a peer that has not started a talk; only the echo depends on that.
    m_blocks.push_back(block);
    const bool echo =
        m_echo && std::find(m_talking.begin(), m_talking.end(), peer) != m_talking.end();
    lock.unlock();
    if (echo) {
        SimFrameHeader h;
        h.deviceType = 7;
        h.deviceFlags = 0;
        h.width = h.height = 0;
        m_device.SendMediaMessage(server, peer, h, block);
    }
    return true;
}

bool DvrSimTalk::Talking(int peer) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::find(m_talking.begin(), m_talking.end(), peer) != m_talking.end();
}

std::vector<Bytes> DvrSimTalk::Blocks() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blocks;
}

size_t DvrSimTalk::BadBlocks() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bad;
}

size_t DvrSimTalk::Starts() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_starts;
}

size_t DvrSimTalk::Stops() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stops;
}

} // namespace dvrsim
