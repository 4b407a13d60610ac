/*
 * Passes PTZ calls on to the device tree and its results back unchanged; only the cruise call
 * reshapes its data.
 */
#include "CPtzWorker_Tree.h"

#include "CDeviceTreeManager.h"

#include <vector>

namespace ptz_tree {

CDeviceTreeManager& Instance() {
    return *CDeviceTreeManager::Instance();
}

int32_t Control(CDeviceTreeManager& tree, uint32_t nodeId, int32_t channel, uint32_t code,
                uint32_t value, uint32_t speed) {
    return tree.PTZControl(nodeId, channel, code, value, speed);
}

int32_t SetCruise(CDeviceTreeManager& tree, uint32_t nodeId, int32_t channel, uint8_t cruise,
                  const uint32_t* words, uint16_t count) {
    // Point i takes words 3i to 3i+2, so with count 2 the second point reads words 3, 4 and 5.
    std::vector<_zr_cruise_point_info> points(count);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {words[3 * i], words[3 * i + 1], words[3 * i + 2]};
    // An empty cruise goes on as null with count 0.
    return tree.PTZSetCruise(nodeId, channel, cruise, points.empty() ? nullptr : points.data(),
                             count);
}

} // namespace ptz_tree
