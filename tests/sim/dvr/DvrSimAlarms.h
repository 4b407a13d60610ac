#pragma once
/**
 * Status notifications of the simulated DVR: video-loss, motion and sensor
 * masks (0x09000001 to 0x09000003), the four record-state masks
 * (0x09000004) and the disk state (0x09000009), sent at once or as a script
 * of steps played one at a time. Payloads as the device sends them: a u32
 * (not read), then the masks or the value. Thread-safe.
 */
#include "DvrSimDevice.h"

#include <deque>
#include <mutex>

namespace dvrsim {

struct SimNotification {
    uint32_t code = 0;
    Bytes payload;
};

class DvrSimAlarms {
public:
    static constexpr uint32_t kVideoLoss = 0x09000001;
    static constexpr uint32_t kMotion = 0x09000002;
    static constexpr uint32_t kSensor = 0x09000003;
    static constexpr uint32_t kRecordState = 0x09000004;
    static constexpr uint32_t kDisk = 0x09000009;

    explicit DvrSimAlarms(DvrSimDevice& device) : m_device(device) {}

    static SimNotification Mask(uint32_t code, uint64_t mask);
    static SimNotification RecordStates(uint64_t motion, uint64_t sensor, uint64_t schedule,
                                        uint64_t manual);
    static SimNotification Disk(uint32_t value);

    void Send(DvrSimServer& server, int peer, const SimNotification& n);
    /** Queues steps for SendNext. */
    void Script(std::vector<SimNotification> steps);
    /** Sends the next queued step; false when none is left. */
    bool SendNext(DvrSimServer& server, int peer);
    size_t Pending() const;

private:
    DvrSimDevice& m_device;
    mutable std::mutex m_lock;
    std::deque<SimNotification> m_script;
};

} // namespace dvrsim
