#pragma once
// A simulated network decoder on loopback and a device manager logged in to it.
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "DecoderSimDevice.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace decodertest {

using testing_support::Eventually;

inline int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

/** A decoder parser stand-in: asks for the configuration id as one 4-byte
 *  item and passes blocks through unchanged. */
class PassParser : public CConfigParser {
public:
    void SetDeviceInfo(const void*) override {}
    int32_t GetItemIds(uint32_t id, void* out, int32_t size) override {
        if (size < 4)
            return 0;
        halbrek::PutLe32(static_cast<uint8_t*>(out), id);
        return 4;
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

class DecoderRig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(manager.StartTransport());
        manager.SetConnectTime(1000, 1); // the greeting may take up to 6 reads of 200 ms
        manager.SetParserFactory([](uint32_t version) -> std::unique_ptr<CConfigParser> {
            if (version == 1 || version == 3) // decoder and DVR parser stand-ins
                return std::make_unique<PassParser>();
            return nullptr;
        });
    }
    void TearDown() override {
        manager.StopAll();
        server.Stop();
        platform::os::TestClock::Reset();
    }
    int32_t Login(const char* password = "secret", uint8_t* block = nullptr) {
        uint8_t scratch[388];
        return manager.LoginDecoder("admin", password, "127.0.0.1", server.Port(),
                                    block ? block : scratch);
    }

    decodersim::DecoderSimDevice device;
    dvrsim::DvrSimServer server{&device};
    CDeviceManager manager;
};

} // namespace decodertest
