/*
 * Answers PTZ and colour requests from a small state under one lock, which tests set up and read
 * back through the other methods while requests arrive.
 */
#include "DvrSimPtz.h"

namespace dvrsim {

void DvrSimPtz::SetRefusal(uint32_t reason) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refusal = reason;
}

std::vector<SimPtzCommand> DvrSimPtz::Commands() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_commands;
}

uint32_t DvrSimPtz::Colours(uint32_t channel) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_colours.find(channel);
    return it == m_colours.end() ? kDefaultColours : it->second;
}

size_t DvrSimPtz::Saves() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_saves;
}

bool DvrSimPtz::OnRequest(DvrSimServer& server, int peer, const SimRequest& request) {
    const Bytes& p = request.payload;
    // Words beyond the end of the payload read as 0, so an 8-byte 0x1702 gives a channel and speed
    // with command and number 0.
    auto word = [&](size_t i) { return p.size() >= 4 * (i + 1) ? GetLe32(p.data() + 4 * i) : 0u; };
    uint32_t code = 0;
    Bytes answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        switch (request.code) {
        case 0x1702:
            m_commands.push_back({word(0), word(1), word(2), word(3)});
            code = m_refusal ? 0x70009 : 0x70008;
            if (m_refusal) {
                answer.resize(4);
                PutLe32(answer.data(), m_refusal);
            }
            break;
        case 0x1301: {
            // Only the low 16 bits name the channel, here and when storing: 0x00010002 is channel
            // 2.
            auto it = m_colours.find(word(0) & 0xFFFF);
            answer.assign(8, 0);
            PutLe32(answer.data() + 4, it == m_colours.end() ? kDefaultColours : it->second);
            code = 0x30001;
            break;
        }
        case 0x1302:
        case 0x1304:
            m_colours[word(0) & 0xFFFF] = word(1);
            if (request.code == 0x1304) {
                ++m_saves;
                code = 0x30002;
            }
            break;
        default:
            return false;
        }
    }
    // Code 0 marks 0x1302, which has no reply. The message is sent after the lock is released.
    if (code)
        m_device.SendMessage(server, peer, code, answer);
    return true;
}

} // namespace dvrsim
