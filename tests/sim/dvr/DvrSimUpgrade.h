#pragma once
/**
 * The DVR's firmware-upgrade commands on top of SimUpgradeAcceptor:
 * 0x1A01 start (0xA0001 accepted, 0xA0002 refused), 0x1A02 chunk (0xA0004
 * with the progress in its first byte; 0xA0003 when the answer is below 1),
 * 0x1A03 close and 0x1A05 end (no reply). Part of DvrSimDevice (Upgrade()),
 * off until SetEnabled(true) so that scripted replies to these codes stay
 * in charge otherwise; runs on the server's loop thread.
 */
#include "SimFraming.h"
#include "SimUpgradeAcceptor.h"

#include <atomic>

namespace dvrsim {

struct SimReply;

class DvrSimUpgrade {
public:
    /** The replies to one request; false when the code is not an upgrade command. */
    bool Handle(uint32_t code, const Bytes& payload, std::vector<SimReply>* replies);
    void SetEnabled(bool on) { m_enabled = on; }
    SimUpgradeAcceptor& Acceptor() { return m_acceptor; }

private:
    SimUpgradeAcceptor m_acceptor;
    std::atomic<bool> m_enabled{false};
};

} // namespace dvrsim
