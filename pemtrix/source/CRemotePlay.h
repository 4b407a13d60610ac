#pragma once
/**
 * One playback of a camera recording over its own data connection, and the
 * library's table that hands playbacks out as handles.
 *
 * remote_play_recv_thread asks for data (0xD002 with 8 zero bytes) at the
 * start and whenever the status callback, called while no data waits,
 * returns 1; it rebuilds frames (packs of at most 131,072 bytes, frames of at
 * most 819,200) and hands them to the frame callback; on an error or the end
 * of data it calls the frame callback once with a null frame and ends.
 *
 * Stop() sets the stop flag and shuts the socket down, joins the thread and
 * closes the socket. Play controls are written from the caller's thread
 * under the send lock. Callbacks run on the playback thread and must not
 * stop their own playback.
 */
#include "CNetSession.h"

#include "pemtrix/Pemtrix.h"

#include "os/HandleTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace pemtrix {

class CRemotePlay {
public:
    /** A playback record on a connected data socket (taken over); none for a bare record. */
    CRemotePlay(std::shared_ptr<CNetSession> session, int socket, uint32_t total);
    ~CRemotePlay();

    bool Start();
    void Stop();
    bool IsOwnThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    /** One play control (payload first, second); false when not sent. */
    bool Control(uint32_t first, uint32_t second);
    void SetFrameCallback(kv_play_frame_callback callback, void* user);
    void SetStatusCallback(kv_play_status_callback callback, void* user);

    std::atomic<int> playFlag{0};
    uint8_t fileRef[48] = {};

private:
    void Loop();
    void Finish();

    std::shared_ptr<CNetSession> m_session;
    std::atomic<int> m_socket;
    uint32_t m_total;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_sendMutex;

    std::mutex m_callbackMutex;
    kv_play_frame_callback m_frameCb = nullptr;
    void* m_frameUser = nullptr;
    kv_play_status_callback m_statusCb = nullptr;
    void* m_statusUser = nullptr;
};

platform::os::HandleTable<CRemotePlay>& PlayTable();

} // namespace pemtrix
