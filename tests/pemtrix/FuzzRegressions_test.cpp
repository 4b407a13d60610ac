// Inputs found by fuzzing the control receive path (fuzz/ipc_control), kept
// as ordinary tests: the camera's bytes go into one end of a socket pair
// whose other end is a session's control socket.
#include "CNetSession.h"
#include "os/ByteIo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> g_alarms{0};
std::atomic<int> g_transparent{0};
kv_alarm_info_t g_lastAlarm{};

int32_t OnAlarm(kv_alarm_info_t info, void*) {
    g_lastAlarm = info;
    ++g_alarms;
    return 0;
}
int32_t OnTransparent(int32_t, kv_transparent_block_t, void*) {
    ++g_transparent;
    return 0;
}

std::vector<uint8_t> Head(uint16_t command, uint32_t length) {
    std::vector<uint8_t> b(16, 0);
    platform::os::PutU16(b.data(), command);
    platform::os::PutU32(b.data() + 4, length);
    return b;
}

/** Feeds the bytes to a session, closes the camera's end and waits until the
 *  receive thread ended by itself. */
void Feed(const std::vector<uint8_t>& bytes) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    pemtrix::CNetSession session(fds[0], "127.0.0.1", 0);
    session.SetAlarmCallback(OnAlarm, nullptr);
    session.SetTransparentCallback(OnTransparent, nullptr);
    ASSERT_TRUE(session.StartReceive());
    ASSERT_EQ(::send(fds[1], bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
    ::shutdown(fds[1], SHUT_WR);
    while (session.LinkAlive())
        std::this_thread::yield();
    session.Close();
    ::close(fds[1]);
}

} // namespace

// An alarm (0xA809) or transparent-data message (0xA819) without payload
// reached the callbacks through a copy from the empty payload's null data.
TEST(PemtrixFuzzRegressions, MessagesWithoutPayloadReachTheCallbacksZeroed) {
    g_alarms = 0;
    g_transparent = 0;
    std::vector<uint8_t> bytes = Head(0xA809, 0);
    const std::vector<uint8_t> transparent = Head(0xA819, 0);
    bytes.insert(bytes.end(), transparent.begin(), transparent.end());
    Feed(bytes);
    EXPECT_EQ(g_alarms.load(), 1);
    EXPECT_EQ(g_transparent.load(), 1);
    EXPECT_EQ(g_lastAlarm.channel, 0u);
    EXPECT_EQ(g_lastAlarm.alarmType, 0u);
    EXPECT_EQ(g_lastAlarm.text[0], 0);
}
