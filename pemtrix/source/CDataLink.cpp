/*
 * Opens one data connection for a session, lists its socket with the session's media and presents
 * the session id; requests then run over it until the destructor unlists and closes it. A failed
 * step leaves the object built but not ok, so Request refuses at once.
 */
#include "CDataLink.h"

#include "CSessionMedia.h"
#include "DataConnection.h"

#include "net/Socket.h"

namespace pemtrix {

CDataLink::CDataLink(CNetSession& session, int receiveBuffer) : m_session(session) {
    if (session.Media().Stopped())
        return;
    m_fd = ConnectData(session.ip, session.port, receiveBuffer);
    if (m_fd < 0)
        return;
    session.Media().AddDataSocket(m_fd);
    uint8_t status = 0;
    m_ok = PresentSessionId(m_fd, session.sessionId, &status, nullptr) && status == 0;
}

CDataLink::~CDataLink() {
    if (m_fd >= 0) {
        m_session.Media().RemoveDataSocket(m_fd);
        platform::net::CloseSocket(m_fd);
    }
}

bool CDataLink::Request(uint16_t command, const void* payload, uint32_t length,
                        std::vector<uint8_t>* answer, const std::atomic<bool>* stop) {
    if (!m_ok || !SendDataMessage(m_fd, command, payload, length))
        return false;
    MsgHead head;
    if (!ReadAnswer(m_fd, &head, answer, kDataAnswerWaitMs, stop))
        return false;
    return head.status == 0;
}

int CDataLink::Release() {
    const int fd = m_fd;
    if (fd >= 0)
        m_session.Media().RemoveDataSocket(fd);
    // With -1 here the destructor leaves the socket alone, as the caller now owns it.
    m_fd = -1;
    return fd;
}

} // namespace pemtrix
