#pragma once
/**
 * The add-device dialog's own LAN search: one short-lived thread per search
 * that binds UDP port 18153, broadcasts the search request three times to
 * 255.255.255.255:18152 and collects the replies until none has come for 3 s
 * (a datagram that is not a reply record is skipped and does not restart the
 * wait) or 4096 are held. The thread touches no window: when it ends it posts
 * the dialog's "finished" message, and the GUI thread takes the records.
 *
 * The wait runs on the replaceable clock and wakes at once on Stop, so a
 * dialog that closes mid-search ends the thread and joins it before it goes.
 * Start, Stop and Take on the GUI thread.
 */
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "pemtrix/Pemtrix.h"
#include "platform/ui/WinTypes.h"

class LanDeviceSearch {
public:
    static constexpr uint16_t kLocalPort = 18153;
    static constexpr uint16_t kDevicePort = 18152;
    static constexpr int kRequestCount = 3;
    /** The collection ends this long after the last reply. */
    static constexpr int64_t kQuietMs = 3000;
    static constexpr size_t kMaxReplies = 4096;
    /** Room for the largest datagram the search reads. */
    static constexpr size_t kDatagramSize = 102416;

    LanDeviceSearch();
    ~LanDeviceSearch();
    LanDeviceSearch(const LanDeviceSearch&) = delete;
    LanDeviceSearch& operator=(const LanDeviceSearch&) = delete;

    /** Starts a search that posts (message, 0, 0) to window when it ends; false
     *  when one runs already or no thread could be started. */
    bool Start(HWND window, UINT message);
    /** Ends a running search at once and joins its thread; nothing is posted then. */
    void Stop();
    /** True from Start until the thread has ended (Take or Stop joins it). */
    bool IsRunning() const { return m_thread.joinable(); }
    /** After the message: joins the thread and moves its records to out in
     *  arrival order; the count, or -1 when port 18153 could not be bound. */
    int Take(std::vector<kv_search_device_info_t>* out);

    /** The search itself on the calling thread: count, or -1 when the port cannot
     *  be bound; ends early (with what it has) when *stop turns true or wakeFd
     *  becomes readable. */
    static int Broadcast(std::vector<kv_search_device_info_t>* out, size_t max,
                         const std::atomic<bool>* stop, int wakeFd);

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
    std::vector<kv_search_device_info_t> m_found;
    int m_count = 0;
};
