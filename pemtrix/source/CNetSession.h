#pragma once
/**
 * __net_session_t: everything the library keeps for one login of a camera.
 * It owns the control socket, the control receive thread and the 500 reply
 * slots, the registered callbacks and the session values of the login
 * answer. The media plane (channel stream records, data connections that
 * present the session id, their threads) joins this record later.
 *
 * Lifetime: made by the login, held by shared_ptr from the server record and
 * from every operation running on it. Each operation enters the session
 * (in-flight count) and leaves it; Close() refuses new operations, wakes the
 * waiting ones, stops the receive thread by shutting the socket down and
 * joining it, waits until no operation is in flight, then closes the socket.
 *
 * Threads: Start/Close from the login or logout caller; everything else from
 * any thread. Callbacks run on the receive thread without any lock held.
 */
#include "CReplySlots.h"

#include "pemtrix/Pemtrix.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pemtrix {

class CSessionMedia;

/** The receive thread ends after this much silence of the camera. */
constexpr int64_t kSilenceLimitMs = 15000;

class CNetSession {
public:
    CNetSession(int controlSocket, std::string ip, int32_t port);
    ~CNetSession();
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    /** Starts control_recv_thread. */
    bool StartReceive();
    /** Ends the session: see the class comment. Not from the receive thread. */
    void Close();
    bool IsReceiveThread() const { return std::this_thread::get_id() == m_receiveId.load(); }

    /** Enters an operation; false when the session is closing. */
    bool Enter();
    void Leave();

    /** send_control_message on the control socket, one message at a time. */
    int Send(uint16_t command, uint16_t subCode, const void* payload, uint32_t length);

    CReplySlots& Slots() { return m_slots; }
    /** Streams, talk and data connections of this login. */
    CSessionMedia& Media() { return *m_media; }
    /** The receive thread is running (the camera is readable). */
    bool LinkAlive() const { return m_linkAlive.load(); }

    // Values of the login (written by the login before the session is shared).
    uint32_t deviceType = 0;
    bool deviceTypeKnown = false;
    uint32_t sessionId = 0;
    uint32_t userRights = 0;
    const std::string ip;
    const int32_t port;

    // Callbacks (guarded by the callback lock).
    void SetAlarmCallback(kv_alarm_info_callback cb, void* user);
    void SetTransparentCallback(kv_transparent_callback cb, void* user);
    void SetServerMsgCallback(kv_server_msg_callback cb, void* user);

    /** The transparent pass-through block (four u32). */
    void GetTransparentBlock(uint32_t out[4]);
    void SetTransparentBlock(const uint32_t in[4]);

private:
    void ReceiveLoop();
    void Route(ControlMessage message);

    int m_socket;
    CReplySlots m_slots;
    std::mutex m_sendMutex;

    std::thread m_receive;
    std::atomic<std::thread::id> m_receiveId{};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_linkAlive{false};

    std::mutex m_opMutex;
    std::condition_variable m_opCond;
    int m_inFlight = 0;
    bool m_closing = false;

    std::mutex m_callbackMutex;
    kv_alarm_info_callback m_alarmCb = nullptr;
    void* m_alarmUser = nullptr;
    kv_transparent_callback m_transparentCb = nullptr;
    void* m_transparentUser = nullptr;
    kv_server_msg_callback m_serverMsgCb = nullptr;
    void* m_serverMsgUser = nullptr;
    uint32_t m_transparent[4] = {0, 0, 0, 0};

    // Last member: destroyed first, while everything it uses still exists.
    std::unique_ptr<CSessionMedia> m_media;
};

/** Holds one operation on a session: entered when made, left when destroyed. */
class SessionOp {
public:
    SessionOp() = default;
    explicit SessionOp(std::shared_ptr<CNetSession> session);
    ~SessionOp();
    SessionOp(SessionOp&& other) noexcept;
    SessionOp& operator=(SessionOp&&) = delete;
    SessionOp(const SessionOp&) = delete;

    explicit operator bool() const { return m_session != nullptr; }
    CNetSession* operator->() const { return m_session.get(); }
    CNetSession& operator*() const { return *m_session; }

private:
    std::shared_ptr<CNetSession> m_session;
};

} // namespace pemtrix
