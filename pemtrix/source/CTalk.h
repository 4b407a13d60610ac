#pragma once
/**
 * Two-way talk of a session: one TCP connection opened with 0xD0EF, the
 * caller's audio written to it as given, the camera's audio packs (24-byte
 * pack header + at most 1392 bytes) handed to the talk callback by the talk
 * receive thread.
 *
 * The talk ends when the camera sends a pack of size 0, closes the
 * connection (a 0-byte read), or Stop() is called. Start() stops a talk that
 * is still running first. Stop() sets the stop flag, shuts the socket down,
 * joins the thread and closes the socket under the send lock, so a sender
 * never writes to a closed or reused socket.
 *
 * Threads: Start/Stop from caller threads (serialised by the talk lock);
 * Send from the caller's capture thread; the callback runs on the talk thread,
 * and must not call Start or Stop of its own talk.
 */
#include "pemtrix/Pemtrix.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace pemtrix {

class CNetSession;

class CTalk {
public:
    explicit CTalk(CNetSession& session) : m_session(session) {}
    ~CTalk() { Stop(); }

    /** 0 talking; -1 no connection within 3 s; -2 request not sent; -3 no answer;
     *  -5 busy (status 1); -4 another refusal. */
    int Start();
    void Stop();
    /** Bytes sent (all of them unless the connection failed); 0 for no data. */
    int32_t Send(const uint8_t* data, int32_t length);
    void SetCallback(kv_talk_callback callback, void* user);
    /** The receive thread runs. */
    bool Running() const { return m_running.load(); }

private:
    void Loop();
    void StopLocked();

    CNetSession& m_session;
    std::mutex m_mutex; // start and stop
    std::mutex m_sendMutex;
    std::thread m_thread;
    std::atomic<int> m_socket{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};

    std::mutex m_callbackMutex;
    kv_talk_callback m_callback = nullptr;
    void* m_user = nullptr;
};

} // namespace pemtrix
