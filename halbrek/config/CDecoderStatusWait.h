#pragma once
/**
 * The wait of a network decoder's configuration write (0x10002) for the
 * decoder's status, and the write's result. The decoder session arms the
 * wait before it sends, its receive thread posts the status, and the writer
 * waits at most 10 s on the replaceable clock. No status in that time is a
 * failure (-1), never "written": the caller must not take an unanswered
 * write for a done one. A link loss or shutdown cancels the wait at once.
 * Thread-safe: Post and Cancel from any thread, Wait from the writer.
 */
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CDecoderStatusWait {
public:
    static constexpr int64_t kWaitMs = 10000;

    /** The write's result for a status: 0 for 0 and 100 (written), -2 for
     *  0xFFFF, -3 for 201, -4 for 200 (refused by the decoder), -1 otherwise. */
    static int32_t ResultOf(uint32_t status);

    /** Forgets any earlier status or cancel; call before sending. */
    void Arm();
    /** The decoder's status arrived. */
    void Post(uint32_t status);
    /** The link was lost or the session stops: the wait ends with -1. */
    void Cancel();
    /** The result of the status posted within 10 s of the call, or -1
     *  (no status in time, or cancelled). */
    int32_t Wait();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_posted = false;
    bool m_cancelled = false;
    uint32_t m_status = 0;
};
