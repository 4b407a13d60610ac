#pragma once
/**
 * PTZ and colour values of the simulated DVR: 0x1702 (u32 channel, speed,
 * command, preset or cruise number) is kept and answered with 0x70008, or
 * with 0x70009 and a reason when refusing; 0x1301 (u32 channel, u32 0) is
 * answered with 0x30001 carrying the channel's four colour values packed
 * first << 24 ... fourth at payload offset 4; 0x1302 sets them (no reply);
 * 0x1304 sets and saves them, answered with 0x30002. Thread-safe.
 */
#include "DvrSimDevice.h"

#include <map>
#include <mutex>

namespace dvrsim {

struct SimPtzCommand {
    uint32_t channel = 0;
    uint32_t speed = 0;
    uint32_t command = 0;
    uint32_t number = 0;
};

class DvrSimPtz {
public:
    static constexpr uint32_t kDefaultColours = 0x80404020;

    explicit DvrSimPtz(DvrSimDevice& device) : m_device(device) {}

    /** Refuses every PTZ command with this reason (0: accept; 9 is "busy"). */
    void SetRefusal(uint32_t reason);
    /** Handles 0x1702, 0x1301, 0x1302 and 0x1304; false for other codes. */
    bool OnRequest(DvrSimServer& server, int peer, const SimRequest& request);

    std::vector<SimPtzCommand> Commands() const;
    /** The packed colour values of a channel, and whether 0x1304 saved them. */
    uint32_t Colours(uint32_t channel) const;
    size_t Saves() const;

private:
    DvrSimDevice& m_device;
    mutable std::mutex m_lock;
    uint32_t m_refusal = 0;
    std::vector<SimPtzCommand> m_commands;
    std::map<uint32_t, uint32_t> m_colours;
    size_t m_saves = 0;
};

} // namespace dvrsim
