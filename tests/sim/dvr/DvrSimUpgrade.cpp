/*
 * Turns upgrade requests into calls on the acceptor and its answers into replies, but claims no
 * code while disabled.
 */
#include "DvrSimUpgrade.h"

#include "DvrSimDevice.h"

namespace dvrsim {

bool DvrSimUpgrade::Handle(uint32_t code, const Bytes& payload, std::vector<SimReply>* replies) {
    if (!m_enabled.load())
        return false;
    switch (code) {
    case 0x1A01:
        replies->push_back({m_acceptor.Start() ? 0xA0001u : 0xA0002u, {}});
        return true;
    case 0x1A02: {
        const int32_t answer = m_acceptor.Chunk(payload.data(), payload.size());
        Bytes data(4, 0);
        // A chunk answer of 37 gives 0xA0004 with first byte 37, and 102 also goes out as 0xA0004;
        // -1 gives 0xA0003 with 0.
        data[0] = uint8_t(answer < 0 ? 0 : answer);
        replies->push_back({answer < 1 ? 0xA0003u : 0xA0004u, data});
        return true;
    }
    case 0x1A03:
        m_acceptor.Close();
        return true;
    case 0x1A05:
        m_acceptor.End();
        return true;
    default:
        return false;
    }
}

} // namespace dvrsim
