// Login, logout, heartbeat and the session queries.
#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "MediaThread.h"
#include "PemtrixLog.h"
#include "Requests.h"
#include "ServerInfo.h"
#include "SlotTable.h"

#include "pemtrix/Pemtrix.h"

#include "net/Socket.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <cstring>
#include <ctime>

using namespace pemtrix;

namespace {

constexpr int kConnectWaitMs = 3000;
// 24 (user) + 24 (password) + 12 (reserved) + 6 x 4 (date and time) = 84.
constexpr size_t kLoginPayloadSize = 84;
// This offset and the next apply to the camera's login answer, not to the payload sent: rights in
// bytes 52 to 55, device type in 56 to 59.
constexpr size_t kLoginRightsOffset = 52;
constexpr size_t kLoginTypeOffset = 56;

// Splits the time because tv_usec must stay below one million: 1500 ms becomes 1 s and 500000 us.
void SetSocketTimeouts(int fd, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

/** The 84-byte login payload: user, password, 12 reserved, local date and time. */
void BuildLogin(const ServerAccount& account, uint8_t out[kLoginPayloadSize]) {
    platform::os::ByteWriter w(out, kLoginPayloadSize);
    char field[24];
    std::memset(field, 0, sizeof field);
    // Copies at most 23 characters, so the 24-byte field always ends in a zero; longer names are
    // cut.
    std::memcpy(field, account.user.data(), std::min(account.user.size(), sizeof field - 1));
    w.bytes(field, sizeof field);
    // Cleared again, or the tail of a long user name would follow a shorter password into its
    // field.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, account.password.data(),
                std::min(account.password.size(), sizeof field - 1));
    w.bytes(field, sizeof field);
    w.zeros(12);
    const time_t now = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are sent as 2024 and 3.
    w.u32(static_cast<uint32_t>(local.tm_year + 1900));
    w.u32(static_cast<uint32_t>(local.tm_mon + 1));
    w.u32(static_cast<uint32_t>(local.tm_mday));
    w.u32(static_cast<uint32_t>(local.tm_hour));
    w.u32(static_cast<uint32_t>(local.tm_min));
    w.u32(static_cast<uint32_t>(local.tm_sec));
}

/** Ends a session of a record; the login lock is held. */
int LogoutLocked(ServerInfo& server) {
    // This reference keeps the session alive after it is detached from the record. Without a
    // session the result is -1, which is why kv_net_userLogin checks for one before calling.
    std::shared_ptr<CNetSession> session = server.Session();
    if (!session || session->IsReceiveThread() || InMediaThread())
        return -1;
    server.DetachSession();
    // Open channel streams (and the talk) are stopped before the logout is sent.
    session->Media().StopAll();
    session->Send(IPC_CMD_LOGOUT, 0, nullptr, 0);
    server.online.store(0);
    session->Close();
    server.loggedIn.store(0);
    for (auto& state : server.channelState)
        state.store(0);
    server.connectCount.store(0);
    return 0;
}

/** Marks a slot for the whole login. */
struct LoginMark {
    // Marking in the constructor and unmarking in the destructor covers each way out of the login
    // block, including the early return and the jumps to fail.
    LoginMark(CReplySlots& s, int n) : slots(s), slot(n) { slots.Mark(slot); }
    ~LoginMark() { slots.Unmark(slot); }
    CReplySlots& slots;
    int slot;
};

// Runs with the record's login lock held. Returns 0 when logged in, the camera's status 1 or 2,
// 255 for other nonzero statuses, and -1 for a failure without such a status.
int Login(ServerInfo& server) {
    // Works on a local copy, so the address, port and credentials stay consistent throughout this
    // login.
    const ServerAccount account = server.Account();
    uint32_t address = 0;
    if (!platform::net::ParseIpv4(account.ip.c_str(), &address) || account.port <= 0 ||
        account.port > 65535)
        return -1;
    const int fd = platform::net::CreateTcpSocket(false);
    if (fd < 0)
        return -1;
    SetSocketTimeouts(fd, 4000);
    if (platform::net::ConnectWait(fd, address, static_cast<uint16_t>(account.port),
                                   kConnectWaitMs) != 0) {
        platform::net::CloseSocket(fd);
        return -1;
    }
    // From here the session is responsible for the socket: later failures go through
    // session->Close() instead of CloseSocket.
    auto session = std::make_shared<CNetSession>(fd, account.ip, account.port);
    const int loginSlot = CommandSlot(IPC_CMD_LOGIN);
    const int idSlot = CommandSlot(IPC_CMD_SESSION_ID);
    int result = -1;
    {
        // Both slots are marked before the request is sent, so a quick answer finds them ready.
        // The enclosing braces also keep the jumps to fail from crossing the initialisation of
        // these locals.
        LoginMark loginMark(session->Slots(), loginSlot);
        LoginMark idMark(session->Slots(), idSlot);
        uint8_t payload[kLoginPayloadSize];
        BuildLogin(account, payload);
        session->Send(IPC_CMD_LOGIN, 0, payload, kLoginPayloadSize);
        server.online.store(1);
        // Receiving starts after the send; an answer that arrives earlier waits in the socket's
        // buffer.
        if (!session->StartReceive()) {
            session->Close();
            server.online.store(0);
            return -1;
        }

        ControlMessage reply;
        const TakeResult login = session->Slots().WaitTake(loginSlot, kReplyWaitMs, true, &reply);
        if (login == TakeResult::kTaken) {
            const uint8_t status = reply.head.status;
            if (status != 0) {
                // Status 1 and 2 reach the caller unchanged; a status of 7 becomes 255.
                result = (status == 1 || status == 2) ? status : 255;
                goto fail;
            }
            platform::os::ByteReader r(reply.payload);
            r.seek(kLoginRightsOffset);
            session->userRights = r.u32();
            r.seek(kLoginTypeOffset);
            session->deviceType = r.u32();
            // The family is the upper half of the type: 0x00120034 gives 0x0012.
            const uint16_t family = static_cast<uint16_t>(session->deviceType >> 16);
            if (!r.ok() || (family != kFamilyKV && family != kFamilyYX)) {
                write_debug_log("[%s] login refused: device type 0x%08X is of no known family",
                                account.ip.c_str(), session->deviceType);
                goto fail;
            }
            session->deviceTypeKnown = true;
        } else if (login != TakeResult::kTimedOut) {
            // A timeout alone is tolerated, because the session id answer below can still complete
            // the login; other outcomes end it.
            goto fail;
        }

        // Required on both paths: the first 4 payload bytes carry the session id.
        ControlMessage id;
        if (session->Slots().WaitTake(idSlot, kReplyWaitMs, true, &id) != TakeResult::kTaken ||
            id.head.status != 0 || id.payload.size() < 4)
            goto fail;
        session->sessionId = platform::os::GetU32(id.payload.data());
        if (!session->deviceTypeKnown)
            write_debug_log("[%s] no login answer within 4000 ms: logged in by session id, "
                            "device family not checked, device type unknown",
                            account.ip.c_str());
    }
    // Attached only once the login is complete, so other calls never see a half-built session. The
    // move empties the local pointer, so this path must return before the fail label.
    server.AttachSession(std::move(session));
    server.loggedIn.store(1);
    return 0;

fail:
    session->Close();
    server.online.store(0);
    return result;
}

} // namespace

// A repeated login ends the existing session first. If that is refused, as on the session's own
// receive thread, the old session stays and the result is -1.
PEMTRIX_API int32_t kv_net_userLogin(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return -1;
    std::lock_guard<std::mutex> lock(server->loginMutex);
    if (server->Session() && LogoutLocked(*server) != 0)
        return -1;
    return Login(*server);
}

PEMTRIX_API int32_t kv_net_userLogout(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return -1;
    std::lock_guard<std::mutex> lock(server->loginMutex);
    return LogoutLocked(*server);
}

// Sends a heartbeat and waits for the reply. Returns the online flag: 1 after an answer with
// status 0, and 0 after an error status, a timeout or a closed session.
PEMTRIX_API int32_t kv_net_getHeartbeatStatus(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return 0;
    SessionOp op(server->Session());
    if (!op)
        return 0;
    const int slot = CommandSlot(IPC_CMD_HEARTBEAT);
    CReplySlots& slots = op->Slots();
    slots.Mark(slot);
    if (op->Send(IPC_CMD_HEARTBEAT, 0, nullptr, 0) != 0)
        server->online.store(0);
    ControlMessage reply;
    switch (slots.WaitTake(slot, kHeartbeatWaitMs, false, &reply)) {
    case TakeResult::kTaken:
        if (reply.head.status == 0) {
            // An answer shorter than 4 bytes still counts as online, with a connection count of 0.
            uint32_t count = 0;
            if (reply.payload.size() >= 4)
                count = platform::os::GetU32(reply.payload.data());
            server->connectCount.store(static_cast<int>(count));
            server->online.store(1);
        } else {
            server->online.store(0);
        }
        break;
    case TakeResult::kStolen:
        slots.Unmark(slot);
        // Returns 0 without changing the online flag, since this call got no answer to judge by.
        return 0;
    case TakeResult::kTimedOut:
    case TakeResult::kClosed:
        server->online.store(0);
        break;
    }
    slots.Unmark(slot);
    return server->online.load();
}

// Sends nothing: the value comes from the last good heartbeat, and logout resets it to 0.
PEMTRIX_API int32_t kv_net_getServerConnectCount(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    return server ? server->connectCount.load() : -1;
}

// Set by login and cleared by logout. A failed heartbeat clears online but leaves this flag alone.
PEMTRIX_API int32_t kv_net_getLoginStatus(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    return server ? server->loggedIn.load() : -1;
}

// -2 means no usable session. After a login by session id alone, the rights were not received and
// keep the session's initial value.
PEMTRIX_API int32_t kv_net_getUserRight(int32_t handle) {
    SessionOp op = OpenSession(handle);
    return op ? static_cast<int32_t>(op->userRights) : -2;
}

PEMTRIX_API uint32_t kv_net_getDeviceType(int32_t handle) {
    SessionOp op = OpenSession(handle);
    return op ? op->deviceType : 0xFFFFFFFFu;
}

PEMTRIX_API int32_t kv_net_getChannelStatus(int32_t handle, int32_t channel) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server || channel < 0 || channel >= kChannelCount)
        return -1;
    return server->channelState[channel].load();
}

// Returns the result of the send only: no slot is marked and no reply is awaited here.
PEMTRIX_API int32_t kv_net_sendMsgToServer(int32_t handle, uint16_t command, uint16_t subCode,
                                           const void* payload, int32_t length) {
    SessionOp op = OpenSession(handle);
    if (!op || length < 0 || static_cast<uint32_t>(length) > kMaxPayload)
        return -1;
    return op->Send(command, subCode, payload, static_cast<uint32_t>(length));
}
