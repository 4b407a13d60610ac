/*
 * Plays one camera recording over its own data connection. A thread running Loop sends a pull
 * request, reads packs, joins them into frames with CFrameAssembler and hands each complete frame
 * to the frame callback, while the status callback decides when more data is asked for.
 * m_sendMutex covers writing to and closing the socket; m_callbackMutex covers the callback pairs,
 * which are copied out before they are called. m_stop is never cleared, so a stopped playback
 * cannot be started again.
 */
#include "CRemotePlay.h"

#include "CFrameAssembler.h"
#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "ControlIo.h"
#include "DataConnection.h"
#include "MediaHeads.h"
#include "MediaThread.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <vector>

namespace pemtrix {
namespace {
constexpr int64_t kPullWaitMs = 100;
constexpr int64_t kPackWaitMs = 5000;
} // namespace

CRemotePlay::CRemotePlay(std::shared_ptr<CNetSession> session, int socket, uint32_t total)
    : m_session(std::move(session)), m_socket(socket), m_total(total) {
    // Once registered, the socket is shut down by StopAll when the session ends, which wakes Loop.
    if (m_session && socket >= 0)
        m_session->Media().AddDataSocket(socket);
}

CRemotePlay::~CRemotePlay() {
    // Must run on another thread than the playback's: Stop skips the join there, and destroying a
    // joinable std::thread ends the program.
    Stop();
}

bool CRemotePlay::Start() {
    try {
        m_thread = std::thread([this] {
            MarkMediaThread();
            Loop();
        });
    } catch (...) {
        return false;
    }
    return true;
}

void CRemotePlay::Stop() {
    // The flag and the shutdown come before the join, because they are what makes Loop leave its
    // waits. The close comes last, so Loop never reads from a closed descriptor number.
    m_stop.store(true);
    const int fd = m_socket.load();
    if (fd >= 0)
        platform::net::ShutdownSocket(fd);
    if (m_thread.joinable() && !IsOwnThread())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (fd >= 0) {
        // Taken off the list before the close: the system may give the same number to a new
        // socket, which StopAll would then shut down.
        if (m_session)
            m_session->Media().RemoveDataSocket(fd);
        platform::net::CloseSocket(fd);
        m_socket.store(-1);
    }
}

bool CRemotePlay::Control(uint32_t first, uint32_t second) {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // Read under the send lock, so Stop cannot close the socket between this check and the write.
    const int fd = m_socket.load();
    if (fd < 0)
        return false;
    uint8_t payload[8];
    platform::os::PutU32(payload, first);
    platform::os::PutU32(payload + 4, second);
    return SendDataMessage(fd, IPC_DATA_PLAYBACK, payload, sizeof payload);
}

void CRemotePlay::SetFrameCallback(kv_play_frame_callback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_frameCb = callback;
    m_frameUser = user;
}

void CRemotePlay::SetStatusCallback(kv_play_status_callback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_statusCb = callback;
    m_statusUser = user;
}

void CRemotePlay::Finish() {
    kv_play_frame_callback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_frameCb;
        user = m_frameUser;
    }
    if (callback)
        callback(nullptr, 0, user);
}

void CRemotePlay::Loop() {
    const int fd = m_socket.load();
    if (fd < 0)
        return; // a bare record: nothing to play
    CFrameAssembler assembler;
    std::vector<uint8_t> pack(kMaxPlaybackPack);
    uint8_t raw[kPackHeadSize];
    const uint8_t zeros[8] = {};
    bool requestDue = true;
    while (!m_stop.load()) {
        if (requestDue) {
            bool sent;
            {
                std::lock_guard<std::mutex> lock(m_sendMutex);
                sent = WaitWritableFor(fd, kPullWaitMs) == WaitResult::kReady &&
                       SendDataMessage(fd, IPC_DATA_PLAYBACK, zeros, sizeof zeros);
            }
            if (!sent) {
                Finish();
                return;
            }
            requestDue = false;
        }
        const WaitResult ready = WaitReadableFor(fd, kPullWaitMs, &m_stop);
        if (ready == WaitResult::kTimedOut) {
            kv_play_status_callback status;
            void* user;
            {
                std::lock_guard<std::mutex> lock(m_callbackMutex);
                status = m_statusCb;
                user = m_statusUser;
            }
            // Without a status callback requestDue stays false and no further pull is sent; an
            // answer of 1 makes the next turn send one.
            if (status)
                requestDue = status(user) == 1;
            continue;
        }
        if (ready != WaitResult::kReady ||
            !RecvExactWithin(fd, raw, kPackHeadSize, kPackWaitMs, &m_stop)) {
            break;
        }
        const PackHead head = DecodePackHead(raw);
        // The size comes from the camera and pack holds kMaxPlaybackPack bytes, so a larger one
        // must end the loop before the read. A size of 0 skips the read and still goes to the
        // assembler.
        if (head.packSize > kMaxPlaybackPack ||
            (head.packSize > 0 &&
             !RecvExactWithin(fd, pack.data(), head.packSize, kPackWaitMs, &m_stop)))
            break;
        if (assembler.AddPart(head, pack.data()) == CFrameAssembler::Result::kComplete) {
            kv_play_frame_callback callback;
            void* user;
            {
                std::lock_guard<std::mutex> lock(m_callbackMutex);
                callback = m_frameCb;
                user = m_frameUser;
            }
            const auto frame = assembler.Frame();
            if (callback)
                callback(frame.data(), static_cast<int32_t>(frame.size()), user);
            // Reset waits until the callback has returned, so the assembler is left alone while
            // the frame is being read.
            assembler.Reset();
        }
        if (assembler.OutOfStep())
            break; // the stream lost step: ended as by an error
    }
    if (!m_stop.load())
        Finish(); // an error or the end of the recording, not a stop
}

platform::os::HandleTable<CRemotePlay>& PlayTable() {
    static platform::os::HandleTable<CRemotePlay> table;
    return table;
}

} // namespace pemtrix
