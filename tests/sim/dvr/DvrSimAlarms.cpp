/*
 * Builds DVR status notifications and sends them through the device, either directly or from a
 * queue. Mask, RecordStates and Disk make payloads whose first four bytes stay zero; Script
 * appends such steps to the queue, and SendNext takes the oldest one and passes it to Send.
 */
#include "DvrSimAlarms.h"

namespace dvrsim {

namespace {
void PutLe64(uint8_t* p, uint64_t v) {
    PutLe32(p, uint32_t(v));
    PutLe32(p + 4, uint32_t(v >> 32));
}
} // namespace

SimNotification DvrSimAlarms::Mask(uint32_t code, uint64_t mask) {
    SimNotification n{code, Bytes(12, 0)};
    PutLe64(n.payload.data() + 4, mask);
    return n;
}

SimNotification DvrSimAlarms::RecordStates(uint64_t motion, uint64_t sensor, uint64_t schedule,
                                           uint64_t manual) {
    SimNotification n{kRecordState, Bytes(36, 0)};
    const uint64_t masks[4] = {motion, sensor, schedule, manual};
    // The mask of index i starts at byte 4 + 8 * i, so manual, index 3, fills bytes 28 to 35 and
    // ends the payload.
    for (int i = 0; i < 4; ++i)
        PutLe64(n.payload.data() + 4 + 8 * i, masks[i]);
    return n;
}

SimNotification DvrSimAlarms::Disk(uint32_t value) {
    SimNotification n{kDisk, Bytes(8, 0)};
    PutLe32(n.payload.data() + 4, value);
    return n;
}

void DvrSimAlarms::Send(DvrSimServer& server, int peer, const SimNotification& n) {
    m_device.SendMessage(server, peer, n.code, n.payload);
}

void DvrSimAlarms::Script(std::vector<SimNotification> steps) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.insert(m_script.end(), steps.begin(), steps.end());
}

bool DvrSimAlarms::SendNext(DvrSimServer& server, int peer) {
    SimNotification n;
    {
        // The lock covers only the queue, so it is free again before Send calls into the device.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_script.empty())
            return false;
        n = std::move(m_script.front());
        m_script.pop_front();
    }
    Send(server, peer, n);
    return true;
}

size_t DvrSimAlarms::Pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_script.size();
}

} // namespace dvrsim
