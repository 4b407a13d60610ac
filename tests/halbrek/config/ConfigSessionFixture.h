/*
 * Runs a simulated DVR server and a device manager against each other over the loopback address,
 * so that tests work on a real login. SetUp hooks the store into the device, starts the server and
 * the manager's transport, and installs the parser factory; the test then calls Login itself.
 * TearDown stops the manager before the server.
 */
#pragma once
// A simulated DVR with a configuration store, logged in through the device
// manager with a version-3 configuration parser.
#include "common/Waiting.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CConfigParser_V3.h"
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "DeviceManagerConfigAccess.h"
#include "DvrSimConfigStore.h"
#include "DvrSimDevice.h"
#include "os/Clock.h"

using testing_support::Eventually;

inline int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

class ConfigSessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_device.SetConfigStore(&m_store);
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(m_manager.StartTransport());
        m_manager.SetConnectTime(1000, 1);
        m_manager.SetParserFactory([](uint32_t version) -> std::unique_ptr<CConfigParser> {
            return version == 3 ? std::make_unique<CConfigParser_V3>() : nullptr;
        });
    }
    void TearDown() override {
        platform::os::TestClock::Reset();
        m_manager.StopAll();
        m_server.Stop();
    }
    /** Logs in; info296 replaces the simulator's device information when given. */
    int32_t Login(const dvrsim::Bytes& info296 = {}) {
        if (!info296.empty())
            m_device.SetDeviceInfo(info296);
        return m_manager.Login("127.0.0.1", m_server.Port(), "admin", "secret", nullptr);
    }

    // The declaration order matters: m_server, m_manager and m_access are each built from a member
    // above them, and destruction in reverse order removes each one before what it was built from.
    dvrsim::DvrSimConfigStore m_store;
    dvrsim::DvrSimDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    CStreamBufferManager m_streams;
    CDeviceManager m_manager{m_streams};
    DeviceManagerConfigAccess m_access{m_manager};
};
