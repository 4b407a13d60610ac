/*
 * Runs a client session with a decoder, awaiting one command at a time. A caller's thread takes
 * the command lock, marks the command it awaits, sends a request and sleeps, while OnReceive
 * filters incoming messages and queues matching replies under the reply lock. Transact then turns
 * the reply's status into the caller's result through a small table. It refuses to send unless the
 * link flag is 0, which an accepted LoginDecoder sets. Link loss and Shutdown set the flag to 1
 * and wake the waiting caller. The command lock is taken before the reply lock.
 */
#include "CDecoderNetDevice.h"

#include "CLastErrorTable.h"
#include "CQuib_MultiNetComm.h"
#include "halbrek/SorvaneError.h"
#include "os/Clock.h"

#include <algorithm>
#include <cstring>

using halbrek::GetLe32;
using halbrek::PutLe32;
using platform::os::MonoMillis;

namespace decoder {

static_assert(kRequestHeaderSize == 7 * 4);
static_assert(kUserTableSize == 16 * kUserRecordSize);

// Lays out seven 32-bit words followed by the body: the address, the command at byte 4, the body
// length at 16, and zeros elsewhere. A nonzero length needs a body of that many bytes.
std::vector<uint8_t> BuildRequest(uint32_t clientAddress, uint32_t command, const void* body,
                                  uint32_t length) {
    std::vector<uint8_t> out(kRequestHeaderSize + length, 0);
    // The address goes in network order: its first byte is the first part of the dotted text.
    out[0] = uint8_t(clientAddress >> 24);
    out[1] = uint8_t(clientAddress >> 16);
    out[2] = uint8_t(clientAddress >> 8);
    out[3] = uint8_t(clientAddress);
    // These words are little-endian, unlike the address: address 0x01020304 goes out as 1, 2, 3,
    // 4, but command 0x0102 as 2, 1, 0, 0.
    PutLe32(out.data() + 4, command);
    PutLe32(out.data() + 16, length);
    // Word 24 is reserved; the decoder gives it no meaning, so it stays 0.
    if (length)
        std::memcpy(out.data() + kRequestHeaderSize, body, length);
    return out;
}

bool BuildLoginBody(const char* user, const char* password, uint32_t clientAddress,
                    const uint8_t mac[6], uint8_t out[kNetLoginSize]) {
    // A text must be shorter than its field so that a terminating zero still fits; one that fills
    // it is refused, and out is left unwritten.
    if (!user || !password || strnlen(user, kLoginTextField) >= kLoginTextField ||
        strnlen(password, kLoginTextField) >= kLoginTextField)
        return false;
    std::memset(out, 0, kNetLoginSize);
    std::memcpy(out, user, std::strlen(user));
    std::memcpy(out + 36, password, std::strlen(password));
    PutLe32(out + 76, 1);
    out[80] = uint8_t(clientAddress >> 24);
    out[81] = uint8_t(clientAddress >> 16);
    out[82] = uint8_t(clientAddress >> 8);
    out[83] = uint8_t(clientAddress);
    std::memcpy(out + 120, mac, 6);
    PutLe32(out + 128, 10);
    return true;
}

} // namespace decoder

// Shutdown wakes waiting callers but does not wait for them to return, so they must be gone before
// the object is destroyed.
CDecoderNetDevice::~CDecoderNetDevice() {
    Shutdown();
}

void CDecoderNetDevice::Shutdown() {
    m_shutdown = true;
    m_link = 1;
    // The flags are set before the lock is taken, so a waiter either sees them in its check or is
    // already asleep and gets the wake-up; without the lock the notification could fall between
    // the two.
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_replyCond.notify_all();
}

void CDecoderNetDevice::SetLocalIdentity(uint32_t address, const uint8_t mac[6]) {
    std::lock_guard<std::mutex> guard(m_identityLock);
    m_localAddress = address;
    if (mac)
        std::memcpy(m_mac, mac, 6);
    else
        std::memset(m_mac, 0, 6);
}

uint32_t CDecoderNetDevice::ClientAddressLocked() const {
    // Takes the identity lock itself, so a caller must not already hold it; LoginDecoder, which
    // reads the MAC under the same lock, repeats the fallback instead.
    std::lock_guard<std::mutex> guard(m_identityLock);
    return m_localAddress ? m_localAddress : decoder::kNoAddress;
}

bool CDecoderNetDevice::Send(uint32_t command, const void* body, uint32_t length) {
    const std::vector<uint8_t> request =
        decoder::BuildRequest(ClientAddressLocked(), command, body, length);
    // The link flag is not checked here, because a login has to go out before that flag is 0;
    // Transact makes the check itself.
    if (!m_transport ||
        m_transport->Send(m_handle, request.data(), int32_t(request.size()), true, false) != 0) {
        SetSdkError(SORVANE_ERR_SEND_FAILED);
        return false;
    }
    return true;
}

CDecoderNetDevice::AwaitGuard::AwaitGuard(CDecoderNetDevice& session, uint32_t command)
    : m_session(session) {
    // A reply left from an earlier request is never taken for this one.
    std::lock_guard<std::mutex> guard(m_session.m_replyLock);
    // The awaited code is set before the send, so a fast reply is not dropped by OnReceive. Only
    // one code can be awaited, so the caller must hold the command lock.
    m_session.m_replies.clear();
    m_session.m_awaited = command;
}

CDecoderNetDevice::AwaitGuard::~AwaitGuard() {
    // Takes the reply lock, so a caller's own lock on it must be released first. Transact and
    // LoginDecoder ensure this by declaring that lock after the guard, as locals are destroyed in
    // reverse order.
    std::lock_guard<std::mutex> guard(m_session.m_replyLock);
    m_session.m_awaited = 0;
    m_session.m_replies.clear();
}

int CDecoderNetDevice::Transact(uint32_t command, const void* body, uint32_t length,
                                std::initializer_list<Outcome> table, const Failures& failures,
                                ReplyEntry* reply) {
    std::lock_guard<std::mutex> serial(m_commandLock);
    const AwaitGuard awaiting(*this, command);
    if (m_link.load() != 0) {
        SetSdkError(SORVANE_ERR_LINK_LOST);
        return failures.linkLost;
    }
    // The reply wait counts from before the send: once the device has the
    // request, the deadline is already set.
    const int64_t deadline = MonoMillis() + kReplyWaitMs;
    if (!Send(command, body, length))
        return failures.notSent;
    std::unique_lock<std::mutex> lock(m_replyLock);
    for (;;) {
        // Checked before the queue, so once the link is lost even a reply already queued is not
        // used.
        if (m_link.load() != 0 || m_shutdown.load()) {
            SetSdkError(SORVANE_ERR_LINK_LOST);
            return failures.linkLost;
        }
        while (!m_replies.empty()) {
            ReplyEntry entry = std::move(m_replies.front());
            m_replies.pop_front();
            if (entry.code != command)
                continue; // a reply for another command is discarded
            for (const Outcome& o : table)
                if (o.status == entry.status) {
                    if (reply)
                        *reply = std::move(entry);
                    return o.result;
                }
            // The right code with a status the operation does not know: the
            // decoder answered, so waiting on would only end in a time-out.
            SetSdkError(SORVANE_ERR_BAD_GREETING);
            return failures.unknownStatus;
        }
        // Tested after the queue is emptied, so a reply that arrives right at the deadline still
        // counts.
        if (MonoMillis() >= deadline) {
            SetSdkError(SORVANE_ERR_REPLY_TIMEOUT);
            return failures.timeout;
        }
        platform::os::WaitUntil(
            m_replyCond, lock, std::min(deadline, MonoMillis() + kReplyStepMs),
            [&] { return !m_replies.empty() || m_link.load() != 0 || m_shutdown.load(); });
    }
}

int CDecoderNetDevice::LoginDecoder(const char* user, const char* password, uint8_t* netLoginOut) {
    uint8_t mac[6];
    uint32_t address;
    {
        std::lock_guard<std::mutex> guard(m_identityLock);
        std::memcpy(mac, m_mac, 6);
        address = m_localAddress ? m_localAddress : decoder::kNoAddress;
    }
    uint8_t body[decoder::kNetLoginSize];
    if (!decoder::BuildLoginBody(user, password, address, mac, body)) {
        SetSdkError(SORVANE_ERR_LOGIN_REASON2); // never sent with a cut name or password
        return 0;
    }
    // Does not use Transact, which would stop at the link flag that this login has yet to set to
    // 0.
    std::lock_guard<std::mutex> serial(m_commandLock);
    const AwaitGuard awaiting(*this, decoder::kCmdLogin);
    // The first round counts from before the send, like every reply wait.
    int64_t roundEnd = MonoMillis() + kLoginWaitMs;
    if (!Send(decoder::kCmdLogin, body, sizeof body))
        return 0;
    std::unique_lock<std::mutex> lock(m_replyLock);
    // A further round starts only when the queue ran empty without a login reply; the other paths
    // return.
    for (;; roundEnd = MonoMillis() + kLoginWaitMs) {
        platform::os::WaitUntil(m_replyCond, lock, roundEnd,
                                [&] { return !m_replies.empty() || m_shutdown.load(); });
        if (m_replies.empty() || m_shutdown.load()) {
            SetSdkError(SORVANE_ERR_REPLY_TIMEOUT);
            return 0;
        }
        while (!m_replies.empty()) {
            ReplyEntry entry = std::move(m_replies.front());
            m_replies.pop_front();
            if (entry.code != decoder::kCmdLogin)
                continue;
            if (entry.status == decoder::kStatusLoginAccepted) {
                if (netLoginOut) {
                    // netLoginOut must hold kNetLoginSize bytes: a shorter reply is padded with
                    // zeros and a longer one cut.
                    std::memset(netLoginOut, 0, decoder::kNetLoginSize);
                    std::memcpy(netLoginOut, entry.data.data(),
                                std::min(entry.data.size(), decoder::kNetLoginSize));
                }
                m_link = 0;
                return 1;
            }
            SetSdkError(entry.status == decoder::kStatusLoginRefused ? SORVANE_ERR_LOGIN_REASON2
                                                                     : SORVANE_ERR_BAD_GREETING);
            return 0;
        }
    }
}

int CDecoderNetDevice::LogoutDecoder() {
    return Transact(decoder::kCmdLogout, nullptr, 0,
                    {{decoder::kStatusOk, 1}, {decoder::kStatusFailed, 0}}, kPlainFailures);
}

int CDecoderNetDevice::Logout() {
    // Sends without waiting or taking the command lock, so it is not held up by a pending request,
    // and returns 1 even when nothing was sent. LogoutDecoder is the variant that waits for the
    // answer.
    if (m_link.load() == 0)
        Send(decoder::kCmdLogout, nullptr, 0);
    return 1;
}

int CDecoderNetDevice::Switch(uint32_t command, const uint8_t* block) {
    if (!block)
        return -1;
    // The block must hold kTvWallSwitchSize bytes, as no length is passed. Results are 0 for done,
    // -3 for busy, -4 for refused, and -2 for a failed exchange, whose cause is left in the last
    // error.
    return Transact(command, block, decoder::kTvWallSwitchSize,
                    {{decoder::kStatusSwitchDone, 0},
                     {decoder::kStatusSwitchBusy, -3},
                     {decoder::kStatusSwitchRefused, -4}},
                    Failures{-2, -2, -2, -2});
}

int CDecoderNetDevice::SwitchDecode(const uint8_t* block) {
    return Switch(decoder::kCmdSwitch, block);
}
int CDecoderNetDevice::StopDecode(const uint8_t* block) {
    return Switch(decoder::kCmdStop, block);
}
int CDecoderNetDevice::StartDecode(const uint8_t* block) {
    return Switch(decoder::kCmdStart, block);
}

int CDecoderNetDevice::Simple(uint32_t command) {
    return Transact(command, nullptr, 0, {{decoder::kStatusOk, 1}, {decoder::kStatusFailed, 0}},
                    kPlainFailures);
}

int CDecoderNetDevice::ShutDownDecoder() {
    return Simple(decoder::kCmdShutDown);
}
int CDecoderNetDevice::RebootDecoder() {
    return Simple(decoder::kCmdReboot);
}
int CDecoderNetDevice::StartDecoderUpgrade() {
    return Simple(decoder::kCmdUpgradeStart);
}
int CDecoderNetDevice::CloseDecoderUpgrade() {
    return Simple(decoder::kCmdUpgradeClose);
}
int CDecoderNetDevice::DecoderExfactorySetUp() {
    return Simple(decoder::kCmdFactory);
}

int CDecoderNetDevice::GetAllUserInfo(uint8_t* out, int32_t* length) {
    if (!out || !length || *length < 0)
        return 0;
    ReplyEntry reply;
    if (Transact(decoder::kCmdGetUsers, nullptr, 0,
                 {{decoder::kStatusOk, 1}, {decoder::kStatusFailed, 0}}, kPlainFailures,
                 &reply) != 1)
        return 0;
    if (!CopyUserTable(reply, out, length)) {
        SetSdkError(SORVANE_ERR_BAD_GREETING);
        return 0;
    }
    return 1;
}

bool CDecoderNetDevice::CopyUserTable(const ReplyEntry& reply, uint8_t* out, int32_t* length) {
    // The table follows an 8-byte prefix; a shorter reply or one larger than
    // the caller's buffer is refused rather than cut.
    if (!out || !length || *length < 0 || reply.data.size() < decoder::kUserPrefixSize ||
        reply.data.size() - decoder::kUserPrefixSize > size_t(*length))
        return false;
    // Cannot wrap, as the size was compared with the prefix first; a 108-byte reply yields 100
    // bytes of table.
    const size_t n = reply.data.size() - decoder::kUserPrefixSize;
    if (n > 0)
        std::memcpy(out, reply.data.data() + decoder::kUserPrefixSize, n);
    *length = int32_t(n);
    return true;
}

bool CDecoderNetDevice::CopyConfig(const ReplyEntry& reply, uint8_t* out, int32_t* length) {
    if (!out || !length || *length < 0 || reply.data.size() > size_t(*length))
        return false;
    if (!reply.data.empty())
        std::memcpy(out, reply.data.data(), reply.data.size());
    *length = int32_t(reply.data.size());
    return true;
}

int CDecoderNetDevice::UpgradeProgress(const ReplyEntry& reply) {
    // The byte is 0 to 255, so -1 can only mean that it is missing.
    return reply.data.empty() ? -1 : reply.data[0];
}

int CDecoderNetDevice::SetAllUserInfo(const uint8_t* table, uint16_t userCount) {
    if (!table)
        return 0;
    // The full table of 16 records is sent whatever userCount says, so table must always hold
    // kUserTableSize bytes; the count only fills the prefix.
    uint8_t body[decoder::kUserPrefixSize + decoder::kUserTableSize];
    auto put16 = [&](size_t at, uint16_t v) {
        body[at] = uint8_t(v);
        body[at + 1] = uint8_t(v >> 8);
    };
    put16(0, 17);
    put16(2, userCount);
    put16(4, uint16_t(decoder::kUserTableSize));
    put16(6, uint16_t(decoder::kUserRecordSize));
    std::memcpy(body + decoder::kUserPrefixSize, table, decoder::kUserTableSize);
    return Transact(decoder::kCmdSetUsers, body, sizeof body,
                    {{decoder::kStatusOk, 1}, {decoder::kStatusFailed, 0}}, kPlainFailures);
}

int CDecoderNetDevice::GetDecoderConfig(const uint8_t* request, int32_t length, uint8_t* out,
                                        int32_t* outLength) {
    if ((!request && length > 0) || length < 0 || !out || !outLength || *outLength < 0)
        return 0;
    ReplyEntry reply;
    if (Transact(decoder::kCmdGetConfig, request, uint32_t(length),
                 {{decoder::kStatusOk, 1}, {decoder::kStatusFailed, 0}}, kPlainFailures,
                 &reply) != 1)
        return 0;
    if (!CopyConfig(reply, out, outLength)) {
        SetSdkError(SORVANE_ERR_BAD_GREETING);
        return 0;
    }
    return 1;
}

int CDecoderNetDevice::SetDecoderConfig(const uint8_t* block, int32_t length) {
    if (!block || length <= 0)
        return -1;
    // Two statuses count as success, plain ok and saved; -1 covers bad arguments and failed
    // exchanges, and -2 to -4 are the decoder's own answers.
    return Transact(decoder::kCmdSetConfig, block, uint32_t(length),
                    {{decoder::kStatusOk, 0},
                     {decoder::kStatusConfigSaved, 0},
                     {decoder::kStatusFailed, -2},
                     {decoder::kStatusConfigRefused, -3},
                     {decoder::kStatusConfigBusy, -4}},
                    Failures{-1, -1, -1, -1});
}

int CDecoderNetDevice::SendDecoderUpgradeData(const uint8_t* chunk, int32_t length) {
    if (!chunk || length <= 0)
        return 0;
    ReplyEntry reply;
    const int result = Transact(decoder::kCmdUpgradeData, chunk, uint32_t(length),
                                {{decoder::kStatusOk, 1},
                                 {decoder::kStatusFailed, -1},
                                 {decoder::kStatusUpgradeRefused, -2}},
                                kPlainFailures, &reply);
    // On ok the result is the progress byte rather than the table's 1: a reply starting with 40
    // returns 40. A result of 0 can be that progress, bad arguments or a missing byte.
    if (result != 1)
        return result;
    const int progress = UpgradeProgress(reply);
    if (progress < 0) {
        SetSdkError(SORVANE_ERR_BAD_GREETING); // progress missing
        return 0;
    }
    return progress;
}

bool CDecoderNetDevice::ReadReply(const uint8_t* message, size_t size, ReplyEntry* out) {
    if (!message || size < decoder::kReplyHeaderSize)
        return false;
    // The check below subtracts, because a sum with the announced length could wrap. With 10 bytes
    // after the header, an announced 12 is refused, while 8 is accepted and the last 2 are
    // ignored.
    const uint32_t dataLength = GetLe32(message + 16);
    // A reply announcing more data than arrived is inconsistent and dropped.
    if (dataLength > size - decoder::kReplyHeaderSize)
        return false;
    out->code = GetLe32(message + 4);
    out->status = GetLe32(message + 20);
    out->data.assign(message + decoder::kReplyHeaderSize,
                     message + decoder::kReplyHeaderSize + dataLength);
    return true;
}

int CDecoderNetDevice::OnReceive(const uint8_t* message, int32_t length) {
    if (!message || length < 0) {
        // Length -1 reports a lost link: the flag changes under the reply lock, so a waiter cannot
        // miss it, and queued replies are thrown away. Other bad input is ignored.
        if (length == -1) {
            std::lock_guard<std::mutex> guard(m_replyLock);
            m_link = 1;
            m_replies.clear();
            m_replyCond.notify_all();
        }
        return 1;
    }
    const size_t size = size_t(length);
    // Messages that begin with PACK are counted and dropped before the header check, so they are
    // never read as replies.
    if (size >= 4 && std::memcmp(message, "PACK", 4) == 0) {
        m_droppedPieces++;
        return 1;
    }
    if (size < decoder::kReplyHeaderSize)
        return 1;
    const uint32_t code = GetLe32(message + 4);
    std::lock_guard<std::mutex> guard(m_replyLock);
    // Only the awaited command's replies are kept (a wait discards any other),
    // and only the newest few: a decoder sending replies nobody asked for
    // costs no memory.
    if (code == 0 || code != m_awaited) {
        // Code 0 is refused because m_awaited is 0 while nobody waits and would otherwise match.
        m_droppedReplies++;
        return 1;
    }
    ReplyEntry entry;
    if (!ReadReply(message, size, &entry))
        return 1;
    if (m_replies.size() >= kMaxQueuedReplies) {
        m_replies.pop_front();
        m_droppedReplies++;
    }
    m_replies.push_back(std::move(entry));
    m_replyCond.notify_all();
    return 1;
}
