/*
 * Runs the two-way audio connection of a session. Start connects, sends the talk request, checks
 * the camera's answer and only then starts the thread whose Loop reads audio packs and passes them
 * to the callback; Send writes the caller's audio straight to the same socket. m_mutex puts Start
 * and Stop in order, m_sendMutex keeps the socket open during a Send, and m_callbackMutex guards
 * the callback pair. When Loop ends by itself the socket stays open until the next Start or Stop.
 */
#include "CTalk.h"

#include "CNetSession.h"
#include "CommandCodes.h"
#include "ControlIo.h"
#include "DataConnection.h"
#include "MediaHeads.h"
#include "MediaThread.h"
#include "PemtrixLog.h"

#include "net/Socket.h"
#include "os/Clock.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace pemtrix {
namespace {

constexpr int64_t kTalkPollMs = 500;
constexpr int64_t kSendPauseMs = 20;

enum class Read { kOk, kIdle, kEnd };

/**
 * Reads exactly size bytes. kIdle when nothing at all came within waitMs (the
 * thread waits again); kEnd when the camera closed the connection (a 0-byte
 * read), an error, the stop flag, or a pack that stopped half-way.
 */
Read ReadExact(int fd, uint8_t* buffer, size_t size, int64_t waitMs,
               const std::atomic<bool>* stop) {
    size_t done = 0;
    while (done < size) {
        // Only the wait for the first byte uses waitMs. Once part of the data is in, the rest must
        // follow within kDataAnswerWaitMs per wait, since giving up half-way would leave the
        // reader in the middle of a pack.
        const WaitResult ready = WaitReadableFor(fd, done == 0 ? waitMs : kDataAnswerWaitMs, stop);
        if (ready == WaitResult::kTimedOut)
            return done == 0 ? Read::kIdle : Read::kEnd;
        if (ready != WaitResult::kReady)
            return Read::kEnd;
        const ssize_t n = platform::net::RecvSome(fd, buffer + done, size - done);
        if (n == 0)
            return Read::kEnd;
        if (n < 0) {
            // Readiness can be reported without data to read, and a signal can interrupt the call;
            // both just lead to another wait.
            if (platform::net::WouldBlock(errno) || errno == EINTR)
                continue;
            return Read::kEnd;
        }
        done += static_cast<size_t>(n);
    }
    return Read::kOk;
}

} // namespace

int CTalk::Start() {
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return -1; // the talk callback cannot restart its own talk
    std::lock_guard<std::mutex> lock(m_mutex);
    StopLocked(); // one talk per session: the old one ends first
    const int fd = ConnectData(m_session.ip, m_session.port, 0);
    if (fd < 0)
        return -1;
    if (!SendDataMessage(fd, IPC_DATA_TALK, nullptr, 0)) {
        platform::net::CloseSocket(fd);
        return -2;
    }
    uint8_t raw[kMsgHeadSize];
    if (!RecvExactWithin(fd, raw, kMsgHeadSize, kDataAnswerWaitMs, nullptr)) {
        platform::net::CloseSocket(fd);
        return -3;
    }
    const MsgHead head = DecodeMsgHead(raw);
    if (head.status != 0) {
        platform::net::CloseSocket(fd);
        return head.status == 1 ? -5 : -4;
    }
    {
        std::lock_guard<std::mutex> cb(m_callbackMutex);
        // Each new talk starts without a callback, so SetCallback has to be called after Start has
        // succeeded.
        m_callback = nullptr;
        m_user = nullptr;
    }
    // StopLocked left the flag set. It is cleared, and the socket stored, before the thread
    // exists, because Loop reads both as soon as it runs.
    m_stop.store(false);
    m_socket.store(fd);
    m_running.store(true);
    try {
        m_thread = std::thread([this] {
            MarkMediaThread();
            Loop();
        });
    } catch (...) {
        m_running.store(false);
        std::lock_guard<std::mutex> send(m_sendMutex);
        platform::net::CloseSocket(fd);
        m_socket.store(-1);
        return -1;
    }
    return 0;
}

void CTalk::Stop() {
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        // From the talk callback: the thread ends after the callback returns;
        // the next Start or Stop from another thread joins it.
        m_stop.store(true);
        if (const int fd = m_socket.load(); fd >= 0)
            platform::net::ShutdownSocket(fd);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    StopLocked();
}

void CTalk::StopLocked() {
    // The flag and the shutdown also release a Send that is waiting for buffer space; it then
    // gives up m_sendMutex, which is needed below for the close.
    m_stop.store(true);
    const int fd = m_socket.load();
    if (fd >= 0)
        platform::net::ShutdownSocket(fd);
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> send(m_sendMutex);
    if (fd >= 0)
        platform::net::CloseSocket(fd);
    m_socket.store(-1);
}

int32_t CTalk::Send(const uint8_t* data, int32_t length) {
    if (!data || length <= 0)
        return 0;
    std::lock_guard<std::mutex> send(m_sendMutex);
    const int fd = m_socket.load();
    if (fd < 0)
        return 0;
    int32_t done = 0;
    while (done < length) {
        const ssize_t n =
            platform::net::SendSome(fd, data + done, static_cast<size_t>(length - done));
        if (n > 0) {
            done += static_cast<int32_t>(n);
            continue;
        }
        // A full send buffer is retried after kSendPauseMs until Stop sets the flag. Other errors
        // end the loop, and the caller gets the count sent so far: 1000 of 3000 bytes returns
        // 1000.
        if (n < 0 && platform::net::WouldBlock(errno) && !m_stop.load()) {
            platform::os::SleepUntil(platform::os::MonoMillis() + kSendPauseMs,
                                     static_cast<const bool*>(nullptr));
            continue;
        }
        break;
    }
    return done;
}

void CTalk::SetCallback(kv_talk_callback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = callback;
    m_user = user;
}

void CTalk::Loop() {
    const int fd = m_socket.load();
    std::vector<uint8_t> audio(kMaxTalkPack);
    uint8_t raw[kPackHeadSize];
    while (!m_stop.load()) {
        const Read head = ReadExact(fd, raw, kPackHeadSize, kTalkPollMs, &m_stop);
        // Silence from the camera is normal; the short wait only brings the loop back to the stop
        // flag.
        if (head == Read::kIdle)
            continue;
        if (head == Read::kEnd)
            break;
        const PackHead pack = DecodePackHead(raw);
        if (pack.packSize == 0)
            break; // the camera ends the talk
        if (pack.packSize > kMaxTalkPack) {
            // More than a talk pack holds: the bytes are skipped, not delivered.
            uint32_t left = pack.packSize;
            bool ok = true;
            // The skipped bytes must still be read, or the next header would be taken from the
            // middle of this pack. With a limit of 1392, a pack of 3000 is read as 1392, 1392 and
            // 216.
            while (left > 0 && ok) {
                const uint32_t part = std::min<uint32_t>(left, kMaxTalkPack);
                ok = ReadExact(fd, audio.data(), part, kDataAnswerWaitMs, &m_stop) == Read::kOk;
                left -= part;
            }
            if (!ok)
                break;
            continue;
        }
        if (ReadExact(fd, audio.data(), pack.packSize, kDataAnswerWaitMs, &m_stop) != Read::kOk)
            break;
        kv_talk_callback callback;
        void* user;
        {
            std::lock_guard<std::mutex> lock(m_callbackMutex);
            callback = m_callback;
            user = m_user;
        }
        // The audio buffer is reused for the next pack, so the callback must copy what it wants to
        // keep.
        if (callback)
            callback(0, audio.data(), static_cast<int32_t>(pack.packSize), user);
    }
    m_running.store(false);
}

} // namespace pemtrix
