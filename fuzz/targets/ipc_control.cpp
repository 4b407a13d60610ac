// The IP camera's control connection, receive side: the input is what the
// camera sends, written into one end of a socket pair whose other end is a
// session's control socket. The receive thread cuts it into messages and
// routes them (alarm and transparent-data callbacks, reply slots, every slot
// waited on). The camera then closes; the thread must end by itself.
#include "CNetSession.h"
#include "CReplySlots.h"
#include "FuzzInput.h"

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int32_t OnAlarm(kv_alarm_info_t, void*) {
    return 0;
}
int32_t OnTransparent(int32_t, kv_transparent_block_t, void*) {
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fds[2];
    FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0);
    {
        pemtrix::CNetSession session(fds[0], "127.0.0.1", 0);
        for (int slot = 0; slot < pemtrix::CReplySlots::kCount; ++slot)
            session.Slots().Mark(slot);
        session.SetAlarmCallback(OnAlarm, nullptr);
        session.SetTransparentCallback(OnTransparent, nullptr);
        FUZZ_CHECK(session.StartReceive());
        size_t at = 0;
        while (at < size) {
            const ssize_t n = ::send(fds[1], data + at, size - at, MSG_NOSIGNAL);
            if (n <= 0)
                break; // the session dropped the link (an oversize length)
            at += static_cast<size_t>(n);
        }
        ::shutdown(fds[1], SHUT_WR);
        while (session.LinkAlive())
            std::this_thread::yield();
        session.Close();
    }
    ::close(fds[1]);
    return 0;
}
