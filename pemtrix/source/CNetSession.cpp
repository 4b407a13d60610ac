/*
 * Runs the control connection of one login. A receive thread reads messages, hands alarms and
 * transparent data to the callbacks and pushes the others into reply slots, while caller threads
 * send on the same socket. Operations are counted in and out, and Close refuses new ones and waits
 * for the count to reach zero before it closes the socket. Separate locks guard the operation
 * count, the callbacks with the transparent block, and sending, so a slow send does not hold up
 * the other two.
 */
#include "CNetSession.h"

#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "ControlIo.h"
#include "PemtrixLog.h"
#include "SlotTable.h"

#include "net/Socket.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <algorithm>
#include <cstring>

namespace pemtrix {
namespace {

constexpr size_t kAlarmRecordSize = 116;
constexpr size_t kTransparentBlockSize = 1028;
// How long logout waits for running operations before it logs and waits on.
constexpr int64_t kIdleWaitMs = 10000;

kv_alarm_info_t DecodeAlarm(const std::vector<uint8_t>& payload) {
    // A short record is padded with zeros: 40 payload bytes still give the channel and the alarm
    // type, and the text stays empty.
    uint8_t raw[kAlarmRecordSize] = {};
    // An empty payload has no data pointer to copy from: the record stays zero.
    if (!payload.empty())
        std::memcpy(raw, payload.data(), std::min(payload.size(), kAlarmRecordSize));
    kv_alarm_info_t info{};
    std::memcpy(info.reserved0, raw, 32);
    info.channel = platform::os::GetU32(raw + 32);
    info.alarmType = platform::os::GetU32(raw + 36);
    std::memcpy(info.reserved1, raw + 40, 16);
    std::memcpy(info.text, raw + 56, sizeof info.text);
    info.text[sizeof info.text - 1] = 0; // always terminated for the callback
    return info;
}

kv_transparent_block_t DecodeTransparent(const std::vector<uint8_t>& payload) {
    // Starts as zeros, so a short payload leaves the tail zero; a longer one is cut at 1028 bytes.
    kv_transparent_block_t block{};
    if (!payload.empty())
        std::memcpy(block.bytes, payload.data(), std::min(payload.size(), kTransparentBlockSize));
    return block;
}

} // namespace

CNetSession::CNetSession(int controlSocket, std::string ipText, int32_t portNumber)
    : ip(std::move(ipText)), port(portNumber), m_socket(controlSocket),
      m_media(std::make_unique<CSessionMedia>(*this)) {}

CNetSession::~CNetSession() {
    Close();
}

bool CNetSession::StartReceive() {
    // Set before the thread starts, because the loop clears it when it ends; set afterwards, it
    // could mark a link alive whose thread is already gone.
    m_linkAlive.store(true);
    try {
        m_receive = std::thread([this] { ReceiveLoop(); });
    } catch (...) {
        m_linkAlive.store(false);
        return false;
    }
    return true;
}

void CNetSession::Close() {
    {
        std::lock_guard<std::mutex> lock(m_opMutex);
        // The destructor calls Close again after a logout; a closed session is known by the flag
        // together with the socket at -1.
        if (m_closing && m_socket < 0)
            return;
        // Set under the lock that Enter takes, so an operation is either counted already and
        // waited for below, or refused.
        m_closing = true;
    }
    m_stop.store(true);
    m_slots.Close();
    // Shutdown ends the receive thread's wait but keeps the descriptor. Closing it here could let
    // the system give the same number to another socket while a thread still uses it.
    if (m_socket >= 0)
        platform::net::ShutdownSocket(m_socket);
    if (m_receive.joinable())
        m_receive.join();
    // Streams and talk end; downloads, snapshots and playbacks on other
    // threads are woken and finish before the wait below ends.
    m_media->StopAll();
    {
        std::unique_lock<std::mutex> lock(m_opMutex);
        // The limit only paces the log line: the loop waits on for as long as an operation is in
        // flight, since the socket must outlast it.
        while (!platform::os::WaitFor(m_opCond, lock, kIdleWaitMs, [&] { return m_inFlight == 0; }))
            write_debug_log("[%s] logout still waits for %d running requests", ip.c_str(),
                            m_inFlight);
    }
    if (m_socket >= 0) {
        platform::net::CloseSocket(m_socket);
        m_socket = -1;
    }
}

bool CNetSession::Enter() {
    std::lock_guard<std::mutex> lock(m_opMutex);
    if (m_closing)
        return false;
    ++m_inFlight;
    return true;
}

void CNetSession::Leave() {
    {
        std::lock_guard<std::mutex> lock(m_opMutex);
        --m_inFlight;
    }
    // A SessionOp still holds its shared_ptr during this call, so the condition variable exists
    // even when Close wakes and returns at once.
    m_opCond.notify_all();
}

int CNetSession::Send(uint16_t command, uint16_t subCode, const void* payload, uint32_t length) {
    // Several threads send on one connection: one message at a time, so that
    // two messages never interleave on the wire.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // Tested with the lock held, as Close may have set the flag while this thread waited for its
    // turn.
    if (m_stop.load())
        return -1;
    return SendControlMessage(m_socket, command, subCode, payload, length);
}

void CNetSession::ReceiveLoop() {
    // Stored by the thread itself before it reads anything, so IsReceiveThread is already right in
    // the first callback.
    m_receiveId.store(std::this_thread::get_id());
    uint8_t header[kMsgHeadSize];
    while (!m_stop.load()) {
        const WaitResult ready = WaitReadableFor(m_socket, kSilenceLimitMs, &m_stop);
        if (ready != WaitResult::kReady) {
            if (ready == WaitResult::kTimedOut)
                write_debug_log("[%s] camera silent for 15 s, control connection ends", ip.c_str());
            break;
        }
        if (!RecvExactWithin(m_socket, header, kMsgHeadSize, kSilenceLimitMs, &m_stop))
            break;
        ControlMessage message;
        message.head = DecodeMsgHead(header);
        if (message.head.length > kMaxPayload) {
            // Nothing can hold it: the connection is dropped rather than
            // reading past the buffer or skipping an unknown amount.
            write_debug_log("[%s] control message 0x%04X with payload %u > %u, connection closed",
                            ip.c_str(), message.head.command, message.head.length, kMaxPayload);
            break;
        }
        message.payload.resize(message.head.length);
        if (message.head.length > 0 &&
            !RecvExactWithin(m_socket, message.payload.data(), message.head.length, kSilenceLimitMs,
                             &m_stop))
            break;
        Route(std::move(message));
    }
    // The loop also ends without Close, for example when the camera falls silent. The link is then
    // marked dead and the slots are closed so that requests do not wait for replies that cannot
    // come. The socket is only shut down, because Close joins this thread and closes it.
    m_linkAlive.store(false);
    platform::net::ShutdownSocket(m_socket);
    m_slots.Close();
    m_receiveId.store(std::thread::id());
}

void CNetSession::Route(ControlMessage message) {
    switch (message.head.command) {
    case IPC_CMD_ALARM_INFO: {
        kv_alarm_info_callback cb;
        void* user;
        {
            // Function and user pointer are copied as a pair and called after the unlock, so a
            // callback may itself register another one without deadlock. A callback replaced at
            // this moment can therefore still run once more.
            std::lock_guard<std::mutex> lock(m_callbackMutex);
            cb = m_alarmCb;
            user = m_alarmUser;
        }
        if (cb)
            cb(DecodeAlarm(message.payload), user);
        return;
    }
    case IPC_CMD_TRANSPARENT_DATA: {
        kv_transparent_callback cb;
        void* user;
        {
            std::lock_guard<std::mutex> lock(m_callbackMutex);
            cb = m_transparentCb;
            user = m_transparentUser;
        }
        if (cb)
            cb(0, DecodeTransparent(message.payload), user);
        return;
    }
    case IPC_CMD_SET_PARAM:
    case IPC_CMD_GET_PARAM:
        // Parameter messages share these command codes, so the sub code picks the slot; other
        // replies are told apart by the command alone.
        m_slots.Push(ParamSlotBySubCode(message.head.subCode), std::move(message));
        return;
    default:
        m_slots.Push(CommandSlot(message.head.command), std::move(message));
        return;
    }
}

void CNetSession::SetAlarmCallback(kv_alarm_info_callback cb, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_alarmCb = cb;
    m_alarmUser = user;
}

void CNetSession::SetTransparentCallback(kv_transparent_callback cb, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_transparentCb = cb;
    m_transparentUser = user;
}

void CNetSession::SetServerMsgCallback(kv_server_msg_callback cb, void* user) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_serverMsgCb = cb;
    m_serverMsgUser = user;
}

void CNetSession::GetTransparentBlock(uint32_t out[4]) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    std::memcpy(out, m_transparent, sizeof m_transparent);
}

void CNetSession::SetTransparentBlock(const uint32_t in[4]) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    std::memcpy(m_transparent, in, sizeof m_transparent);
}

SessionOp::SessionOp(std::shared_ptr<CNetSession> session) {
    // Only a successful Enter fills the pointer. A null or closing session leaves the object
    // empty, so it tests false and its destructor does not lower the count.
    if (session && session->Enter())
        m_session = std::move(session);
}

SessionOp::~SessionOp() {
    if (m_session)
        m_session->Leave();
}

// Moving empties the other pointer, so one Enter is still matched by one Leave.
SessionOp::SessionOp(SessionOp&& other) noexcept : m_session(std::move(other.m_session)) {}

} // namespace pemtrix
