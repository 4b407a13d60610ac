/*
 * Covers opening a TCP connection within a time limit: how the limit is cut into tries, who owns
 * the socket that results, and the -1 given on failure. The connector is destroyed after use,
 * while the socket lives on and is closed separately.
 */
#include "CQuib_ConnectProcEx.h"
#include "net/Socket.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

TEST(CQuib_ConnectProcEx, TimeOutIsTriedInSlicesOf1000) {
    // The last slice takes the remainder, as the 500 of 2500 does. Zero and negative limits still
    // get one full slice.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {2500, {1000, 1000, 500}},  {0, {1000}}, {-5, {1000}}, {1000, {1000}}, {1, {1}},
        {3000, {1000, 1000, 1000}},
    };
    for (const auto& [timeout, slices] : cases)
        EXPECT_EQ(CQuib_ConnectProcEx::Slices(timeout), slices) << timeout;
}

TEST(CQuib_ConnectProcEx, ConnectsToALoopbackListenerAndHandsOverANonBlockingSocket) {
    const int listener = platform::net::CreateListener(0x7F000001, 0);
    ASSERT_GE(listener, 0);
    CQuib_ConnectProcEx* connector =
        QuibCreateConnector("127.0.0.1", platform::net::LocalPort(listener));
    ASSERT_NE(connector, nullptr);
    const int socket = connector->Connect(2500);
    ASSERT_GE(socket, 0);
    EXPECT_TRUE(::fcntl(socket, F_GETFL) & O_NONBLOCK);
    QuibDestroyConnector(connector); // the socket is the caller's now
    // F_GETFL fails on a closed descriptor, so this shows that the socket outlived its connector.
    EXPECT_GE(::fcntl(socket, F_GETFL), 0);
    QuibClose(socket);
    platform::net::CloseSocket(listener);
}

TEST(CQuib_ConnectProcEx, RefusedAndBadAddressesGiveMinusOne) {
    // A port that was just free: nothing listens there.
    const int listener = platform::net::CreateListener(0x7F000001, 0);
    const uint16_t port = platform::net::LocalPort(listener);
    platform::net::CloseSocket(listener);
    for (const char* text : {"127.0.0.1", "127.0.0.256", "localhost", "127.000.000.0001x"}) {
        CQuib_ConnectProcEx* connector = QuibCreateConnector(text, port);
        ASSERT_NE(connector, nullptr);
        EXPECT_EQ(connector->Connect(100), -1) << text;
        QuibDestroyConnector(connector);
    }
    QuibDestroyConnector(nullptr);
}

TEST(Quib_Public, StartupAndCleanupCountUsers) {
    EXPECT_EQ(QuibStartup(), 0);
    EXPECT_EQ(QuibStartup(), 0);
    EXPECT_EQ(QuibCleanup(), 0);
    EXPECT_EQ(QuibCleanup(), 0);
    // Both users are gone by now, so one cleanup too many returns 1.
    EXPECT_EQ(QuibCleanup(), 1);
}

} // namespace
