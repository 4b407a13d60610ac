/*
 * Answers playback and download calls on a device session at once, with no network, and keeps what
 * it was told for a test to check. Code under test calls the overrides, while the test sets accept
 * to choose what a start returns and then reads the counters and lists; one mutex guards the
 * recorded state. Frame builds the other half of the input, the header that goes with a frame's
 * data.
 */
#pragma once
// A device session that records the record-stream calls made on it, for the
// playback and download tests that feed the stream buffers directly.
#include "CNetDevice.h"
#include "DvrRecordItems.h"

#include <mutex>
#include <utility>
#include <vector>

namespace records_test {

class FakeRecordSession : public CNetDevice {
public:
    int PlayBackByTime(const uint32_t* channels, int32_t count, const _zr_time_& start,
                       const _zr_time_& end, uint32_t streamId) override {
        std::lock_guard<std::mutex> g(lock);
        lastEnd = end;
        ++starts;
        return accept;
    }
    int RestartPlayBack(const uint32_t*, int32_t, const _zr_time_& start, const _zr_time_&,
                        uint32_t) override {
        std::lock_guard<std::mutex> g(lock);
        restarts.push_back(dvr::TimeToSeconds(start));
        return 1;
    }
    int GetFileByTime(uint32_t, const _zr_time_&, const _zr_time_&) override { return accept; }
    int AckStreamFrames(uint32_t position, uint32_t) override {
        std::lock_guard<std::mutex> g(lock);
        acks.push_back(position);
        return 1;
    }
    int StopPlayBack(uint32_t) override {
        std::lock_guard<std::mutex> g(lock);
        ++stops;
        return 1;
    }
    // Adds to the same counter as a playback stop. It takes no lock itself, because StopPlayBack
    // does and a std::mutex must not be locked twice by one thread.
    int StopGetFile(uint32_t) override { return StopPlayBack(100); }
    int PlayBackControl(uint32_t, int action, int speed) override {
        std::lock_guard<std::mutex> g(lock);
        controls.push_back({action, speed});
        return 1;
    }
    std::vector<uint32_t> Acks() {
        std::lock_guard<std::mutex> g(lock);
        return acks;
    }
    std::vector<std::pair<int, int>> Controls() {
        std::lock_guard<std::mutex> g(lock);
        auto out = controls;
        // Reading empties the list, so a later call returns just the controls made since; Acks
        // keeps its whole history.
        controls.clear();
        return out;
    }

    std::mutex lock;
    int accept = 1;
    int starts = 0, stops = 0;
    _zr_time_ lastEnd{};
    std::vector<uint32_t> acks, restarts;
    std::vector<std::pair<int, int>> controls;
};

/** A record as the session writes it into a stream buffer. */
inline _sorvane_frame_info Frame(uint32_t device, uint32_t channel, uint32_t type,
                                 uint32_t position, uint64_t timeUs, bool key, uint32_t length,
                                 uint32_t stream) {
    _sorvane_frame_info f{};
    f.deviceHandle = device;
    f.channel = channel;
    f.frameType = type;
    f.dataLength = length;
    f.keyFrame = key ? 1 : 0;
    f.frameNumber = position;
    f.streamId = stream;
    f.timeUs = timeUs;
    return f;
}

} // namespace records_test
