#pragma once
// One connection of the camera simulator (private to the simulator's sources).
#include "CIpcSimulator.h"

namespace ipcsim {

struct CIpcSimulator::Conn {
    int fd = -1;
    std::mutex sendMutex;
    std::atomic<bool> open{true};
    bool control = false; // the first message was a login
};

} // namespace ipcsim
