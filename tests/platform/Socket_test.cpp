/*
 * Runs the socket helpers against the loopback interface, with client and server in one thread.
 * That works because the system completes a connection to a listening socket before it is
 * accepted. Calls that wait take a limit in milliseconds.
 */
#include "net/Socket.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::net;

constexpr uint32_t kLoopback = 0x7F000001;

TEST(Socket, ParseIpv4AcceptsDottedOnly) {
    uint32_t a = 0;
    EXPECT_TRUE(ParseIpv4("192.168.1.20", &a));
    // The first part lands in the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
    EXPECT_EQ(a, 0xC0A80114u);
    EXPECT_EQ(FormatIpv4(a), "192.168.1.20");
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "localhost", "1.2.3.4 "})
        EXPECT_FALSE(ParseIpv4(bad, &a)) << bad;
    EXPECT_FALSE(ParseIpv4(nullptr, &a));
}

TEST(Socket, ConnectSendReceiveOverLoopback) {
    // Port 0 lets the system pick a free port, which LocalPort reads back.
    const int listener = CreateListener(kLoopback, 0);
    ASSERT_GE(listener, 0);
    const uint16_t port = LocalPort(listener);
    const int client = CreateTcpSocket(true);
    ASSERT_EQ(ConnectWait(client, kLoopback, port, 1000), 0);
    EXPECT_EQ(ConnectWait(client, kLoopback, port, 1000), 0); // already connected
    const int server = AcceptWait(listener, 1000);
    ASSERT_GE(server, 0);
    EXPECT_EQ(LocalAddress(client), kLoopback);
    ASSERT_TRUE(SendAll(client, "hello", 5, 1000));
    char buf[5];
    ASSERT_TRUE(RecvAll(server, buf, 5, 1000));
    EXPECT_EQ(std::string(buf, 5), "hello");
    CloseSocket(server);
    char c;
    EXPECT_FALSE(RecvAll(client, &c, 1, 1000)); // peer closed
    CloseSocket(client);
    CloseSocket(listener);
}

TEST(Socket, ConnectToClosedPortFails) {
    const int listener = CreateListener(kLoopback, 0);
    const uint16_t port = LocalPort(listener);
    // Closing the listener leaves a port number that was free a moment ago, so the connection
    // should be refused.
    CloseSocket(listener);
    const int client = CreateTcpSocket(true);
    EXPECT_EQ(ConnectWait(client, kLoopback, port, 500), -1);
    CloseSocket(client);
}

} // namespace
