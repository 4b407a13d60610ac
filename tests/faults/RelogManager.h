#pragma once
// A device manager as the fault runs use it: transport started, every device
// given a pass-through configuration parser (the reconnect thread relogs only
// devices that have one) and the reconnect thread on.
#include "CConfigParser.h"
#include "CDeviceManager.h"

#include <cstring>
#include <memory>

namespace faults {

class PassParser : public CConfigParser {
public:
    void SetDeviceInfo(const void*) override {}
    int32_t GetItemIds(uint32_t id, void* out, int32_t size) override {
        if (size < 8)
            return 0;
        std::memset(out, 0, 8);
        std::memcpy(out, &id, 4);
        return 8;
    }
    int32_t ParseItems(const void* items, int32_t length, void* out, int32_t size) override {
        if (length > size)
            return 0;
        std::memcpy(out, items, size_t(length));
        return length;
    }
    int32_t BuildItems(const void* block, int32_t length, void* out, int32_t size) override {
        return ParseItems(block, length, out, size);
    }
};

/** Starts the manager's transport and its reconnect thread (interval on the
 *  replaceable clock); false when either does not start. */
inline bool StartRelogging(CDeviceManager& manager, int32_t reconnectMs) {
    if (!manager.StartTransport())
        return false;
    manager.SetConnectTime(1000, 1);
    manager.SetParserFactory(
        [](uint32_t) -> std::unique_ptr<CConfigParser> { return std::make_unique<PassParser>(); });
    manager.SetReconnect(reconnectMs, true);
    return manager.StartReconnectThread() == 1;
}

} // namespace faults
