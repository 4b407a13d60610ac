#pragma once
/**
 * One data connection of a session for the length of one operation: opened
 * (3 s), listed in the session's data sockets (so the session's end wakes
 * it), the session id presented; closed and unlisted when the object goes.
 * Used on the caller's thread only.
 */
#include "CNetSession.h"
#include "MsgHead.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace pemtrix {

class CDataLink {
public:
    /** receiveBuffer 0: the system's default. */
    CDataLink(CNetSession& session, int receiveBuffer);
    ~CDataLink();
    CDataLink(const CDataLink&) = delete;
    CDataLink& operator=(const CDataLink&) = delete;

    /** Connected and the session id accepted (status 0). */
    bool Ok() const { return m_ok; }
    int Socket() const { return m_fd; }

    /** Sends the request and reads its answer; false on a short read, a non-zero status
     *  or an answer longer than kMaxPayload. */
    bool Request(uint16_t command, const void* payload, uint32_t length,
                 std::vector<uint8_t>* answer, const std::atomic<bool>* stop = nullptr);

    /** Gives the socket to the caller (it is unlisted and no longer closed here). */
    int Release();

private:
    CNetSession& m_session;
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace pemtrix
