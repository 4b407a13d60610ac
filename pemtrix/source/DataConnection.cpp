/*
 * Opens TCP connections and exchanges header-framed messages over them. A caller connects, sends a
 * request, then reads the answer; PresentSessionId does one such exchange for the session id.
 * ConnectData closes its own socket on failure, while the other functions leave the socket open
 * for the caller.
 */
#include "DataConnection.h"

#include "CommandCodes.h"
#include "ControlIo.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <sys/socket.h>

#include <cstring>

namespace pemtrix {

int ConnectData(const std::string& ip, int32_t port, int receiveBuffer) {
    uint32_t address = 0;
    if (!platform::net::ParseIpv4(ip.c_str(), &address) || port <= 0 || port > 65535)
        return -1;
    const int fd = platform::net::CreateTcpSocket(false);
    if (fd < 0)
        return -1;
    // Set before connecting, because TCP agrees its window scale in the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (platform::net::ConnectWait(fd, address, static_cast<uint16_t>(port), kDataConnectWaitMs) !=
        0) {
        platform::net::CloseSocket(fd);
        return -1;
    }
    platform::net::SetNoDelay(fd);
    return fd;
}

bool SendDataMessage(int fd, uint16_t command, const void* payload, uint32_t length) {
    return SendControlMessage(fd, command, 0, payload, length) == 0;
}

// Header and payload each get waitMs, so 5000 can take about 10 s in all. A failed payload read
// leaves *head already filled in.
bool ReadAnswer(int fd, MsgHead* head, std::vector<uint8_t>* payload, int64_t waitMs,
                const std::atomic<bool>* stop) {
    uint8_t raw[kMsgHeadSize];
    if (!RecvExactWithin(fd, raw, kMsgHeadSize, waitMs, stop))
        return false;
    *head = DecodeMsgHead(raw);
    if (head->length > kMaxPayload)
        return false;
    payload->assign(head->length, 0);
    return head->length == 0 || RecvExactWithin(fd, payload->data(), head->length, waitMs, stop);
}

// True means only that an answer arrived; the caller must still check *status.
bool PresentSessionId(int fd, uint32_t sessionId, uint8_t* status, const std::atomic<bool>* stop) {
    uint8_t id[4];
    platform::os::PutU32(id, sessionId);
    if (!SendDataMessage(fd, IPC_CMD_SESSION_ID, id, sizeof id))
        return false;
    uint8_t raw[kMsgHeadSize];
    if (!RecvExactWithin(fd, raw, kMsgHeadSize, kDataAnswerWaitMs, stop))
        return false;
    const MsgHead head = DecodeMsgHead(raw);
    *status = head.status;
    // The answer may carry a payload; it is read and not interpreted.
    if (head.length > kMaxPayload)
        return false;
    // Drained so that the next read on this connection starts at a header.
    if (head.length > 0) {
        std::vector<uint8_t> skip(head.length);
        if (!RecvExactWithin(fd, skip.data(), head.length, kDataAnswerWaitMs, stop))
            return false;
    }
    return true;
}

// Returns 0 when the query fails. Linux reports double the size that was set.
int GrantedReceiveBuffer(int fd) {
    int value = 0;
    socklen_t len = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, &len) != 0)
        return 0;
    return value;
}

} // namespace pemtrix
