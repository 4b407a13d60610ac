/*
 * Runs one device session over a shared transport: callers' threads send requests, and the receive
 * thread hands each incoming message to OnReceive. That method sorts messages into frame pieces,
 * state notifications, media and replies. Replies go into a queue under m_replyLock, where the
 * thread that sent the request waits for them; m_commandLock keeps one such exchange going at a
 * time. Media goes through DeliverFrame to the stream buffers, large frames after being rebuilt
 * from pieces. m_link is 0 while the link is up: Login opens it, and requests that check the link
 * fail at any other value.
 */
#include "CDVRNetDevice_V3.h"

#include "CLastErrorTable.h"
#include "CQuib_MultiNetComm.h"
#include "halbrek/SorvaneError.h"
#include "os/Clock.h"

#include <algorithm>
#include <cstring>

using halbrek::GetLe32;
using halbrek::PutLe32;
using platform::os::MonoMillis;

namespace {
// The low word comes first: bytes 01 00 00 00 02 00 00 00 read as 0x200000001. The high half is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t GetLe64(const uint8_t* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}
void PutLe64(uint8_t* p, uint64_t v) {
    PutLe32(p, uint32_t(v));
    PutLe32(p + 4, uint32_t(v >> 32));
}
bool Expected(std::initializer_list<uint32_t> set, uint32_t code) {
    return std::find(set.begin(), set.end(), code) != set.end();
}
} // namespace

CDVRNetDevice_V3::CDVRNetDevice_V3(CStreamBufferManager& streams) : m_streams(streams) {}

CDVRNetDevice_V3::~CDVRNetDevice_V3() {
    Shutdown();
}

// The flags are set before the notify, which is made under m_replyLock. A waiting thread therefore
// either sees them when it tests its condition or is already asleep and gets woken. m_link ends
// WaitReply; m_shutdown ends the waits in Login and ChangTime.
void CDVRNetDevice_V3::Shutdown() {
    m_shutdown = true;
    m_link = 1;
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_replyCond.notify_all();
}

// Sends one request without waiting for a reply, so true means only that the transport took it.
// checkLink is false where the link state must not block the request: Login sends before the link
// is open and Logout after closing it.
bool CDVRNetDevice_V3::SendRequest(uint32_t code, const void* payload, uint32_t length,
                                   bool checkLink) {
    if (checkLink && m_link.load() != 0) {
        SetSdkError(SORVANE_ERR_LINK_LOST);
        return false;
    }
    const std::vector<uint8_t> request = dvr::BuildRequest(code, payload, length);
    if (!m_transport ||
        m_transport->Send(m_handle, request.data(), int32_t(request.size()), true, false) != 0) {
        SetSdkError(SORVANE_ERR_SEND_FAILED);
        return false;
    }
    return true;
}

// Takes the first queued reply whose code is expected; deadline is an absolute MonoMillis time.
// The link is tested before the queue, so replies left from a lost link are not used. The queue is
// tested before the deadline, so a reply that came in just in time still counts.
bool CDVRNetDevice_V3::WaitReply(std::initializer_list<uint32_t> expected, int64_t deadline,
                                 ReplyEntry* reply) {
    std::unique_lock<std::mutex> lock(m_replyLock);
    for (;;) {
        if (m_link.load() != 0) {
            SetSdkError(SORVANE_ERR_LINK_LOST);
            return false;
        }
        // Oldest first: the first expected reply is taken, older others are dropped.
        while (!m_replies.empty()) {
            ReplyEntry entry = std::move(m_replies.front());
            m_replies.pop_front();
            if (Expected(expected, entry.code)) {
                if (reply)
                    *reply = std::move(entry);
                return true;
            }
        }
        if (MonoMillis() >= deadline) {
            SetSdkError(SORVANE_ERR_REPLY_TIMEOUT);
            return false;
        }
        // Waiting releases m_replyLock so that OnReceive can queue a reply. The short step makes
        // the loop look at the link and the deadline again even when nobody notifies.
        m_replyCond.wait_for(lock, std::chrono::milliseconds(kReplyStepMs));
    }
}

// Sends a request and waits for one of the expected codes, holding m_commandLock throughout so
// that two callers can't take each other's replies. False means no expected reply came, with the
// last error set by the step that failed; a refusal whose code is in the list still gives true, so
// callers must look at reply->code.
bool CDVRNetDevice_V3::Transact(uint32_t code, const void* payload, uint32_t length,
                                std::initializer_list<uint32_t> expected, ReplyEntry* reply) {
    std::lock_guard<std::mutex> command(m_commandLock);
    // Replies are matched by code alone: a reply still queued from an earlier
    // request (one that timed out) must not answer this one.
    {
        // Held only for the clearing: WaitReply locks the same non-recursive mutex, and the
        // receive thread needs it to queue the answer.
        std::lock_guard<std::mutex> guard(m_replyLock);
        m_replies.clear();
    }
    // The reply wait counts from before the send: once the device has the
    // request, the deadline is already set.
    const int64_t deadline = MonoMillis() + kReplyWaitMs;
    return SendRequest(code, payload, length) && WaitReply(expected, deadline, reply);
}

// Sends the login block and reads replies until one accepts, refuses or is too short. It has its
// own loop because WaitReply would fail at once while the link is still closed. A wake that brings
// only other replies starts a fresh round, so the whole wait can last longer than kLoginRoundMs.
int CDVRNetDevice_V3::Login(const char* user, const char* password, _sorvane_deviceinfo* info) {
    uint8_t block[dvr::kLoginBlockSize];
    if (!user || !password)
        return 0;
    if (!dvr::BuildLoginBlock(user, password, block)) {
        // A name or password longer than its field is refused, never cut.
        SetSdkError(SORVANE_ERR_LOGIN_REASON2);
        return 0;
    }
    std::lock_guard<std::mutex> command(m_commandLock);
    {
        std::lock_guard<std::mutex> guard(m_replyLock);
        m_replies.clear();
    }
    // The first round counts from before the send, like every reply wait.
    int64_t roundEnd = MonoMillis() + kLoginRoundMs;
    if (!SendRequest(dvr::kCmdLogin, block, sizeof block, false))
        return 0;
    // A reply that came in between the send and this lock is already queued, and the wait
    // condition finds it without sleeping.
    std::unique_lock<std::mutex> lock(m_replyLock);
    for (;; roundEnd = MonoMillis() + kLoginRoundMs) {
        platform::os::WaitUntil(m_replyCond, lock, roundEnd,
                                [&] { return !m_replies.empty() || m_shutdown.load(); });
        if (m_replies.empty() || m_shutdown.load()) {
            SetSdkError(SORVANE_ERR_REPLY_TIMEOUT);
            return 0;
        }
        while (!m_replies.empty()) {
            ReplyEntry entry = std::move(m_replies.front());
            m_replies.pop_front();
            _sorvane_deviceinfo received{};
            int32_t error = 0;
            switch (dvr::ReadLoginReply(entry.code, entry.payload, &received, &error)) {
            case dvr::LoginReply::kAccepted: {
                {
                    std::lock_guard<std::mutex> guard(m_infoLock);
                    m_info = received;
                    if (info)
                        *info = m_info;
                }
                // Time bases from an earlier connection don't fit this one, so the next delivered
                // frame sets new ones. Opening the link afterwards lets link-checked requests
                // through.
                m_resetTimeBase = true;
                m_link = 0;
                return 1;
            }
            case dvr::LoginReply::kShort:
                SetSdkError(SORVANE_ERR_BAD_GREETING); // reply data missing
                return 0;
            case dvr::LoginReply::kRefused:
                SetSdkError(error);
                return 0;
            case dvr::LoginReply::kOther:
                // Leaves only the switch; the loop goes on with the next queued reply.
                break;
            }
        }
    }
}

// Clears the session's own record of open streams and sends nothing. From then on StreamOpen
// refuses first pieces, and the next ChangeStream start counts as the first stream again.
void CDVRNetDevice_V3::CloseStreams() {
    std::lock_guard<std::mutex> guard(m_streamLock);
    m_mainMask = m_subMask = 0;
    m_talkOpen = false;
    m_recordingStreams.clear();
}

// Closes the link first, so a thread in WaitReply wakes and fails with the link-lost error. The
// logout request itself must then skip the link check. Its send result is ignored and the method
// returns 1 either way.
int CDVRNetDevice_V3::Logout() {
    m_link = 1;
    m_clearReassembly = true; // freed by the receive thread
    {
        std::lock_guard<std::mutex> guard(m_replyLock);
        m_replyCond.notify_all();
    }
    SendRequest(dvr::kCmdLogout, nullptr, 0, false);
    return 1;
}

// Keeps one bit per channel in a main and a sub mask and sends the device both complete masks, not
// just the change. For example, starting main on channel 2 when nothing is open sets 0x4 and sends
// kCmdStreamFirst. Starting sub on it is only noted; stopping main then sends kCmdStreamChange
// with sub 0x4, and stopping sub sends kCmdStreamEnd. The lock is held across the send so that
// masks go out in the order they changed.
int CDVRNetDevice_V3::ChangeStream(uint32_t channel, bool main, bool start) {
    if (channel >= 64)
        return 0;
    const uint64_t bit = 1ull << channel;
    std::lock_guard<std::mutex> guard(m_streamLock);
    // Must be read before the mask changes below, or a first start could not be told from a later
    // one.
    const bool emptyBefore = m_mainMask == 0 && m_subMask == 0;
    uint64_t& mask = main ? m_mainMask : m_subMask;
    if (start) {
        // A stream already in the wanted state succeeds without a request; the stop branch does
        // the same.
        if (mask & bit)
            return 1;
        mask |= bit;
        if (!main && (m_mainMask & bit))
            return 1; // travels as main already
    } else {
        if (!(mask & bit))
            return 1;
        mask &= ~bit;
        if (!main && (m_mainMask & bit))
            return 1;
    }
    uint8_t masks[dvr::kStreamMasksSize];
    dvr::BuildStreamMasks(m_mainMask, m_subMask, masks);
    uint32_t code = dvr::kCmdStreamChange;
    if (start && emptyBefore)
        code = dvr::kCmdStreamFirst;
    if (!start && m_mainMask == 0 && m_subMask == 0)
        code = dvr::kCmdStreamEnd;
    return SendRequest(code, masks, sizeof masks) ? 1 : 0;
}

int CDVRNetDevice_V3::StartStream(uint32_t channel, int mainStream) {
    return ChangeStream(channel, mainStream != 0, true);
}

int CDVRNetDevice_V3::StopStream(uint32_t channel, int mainStream) {
    return ChangeStream(channel, mainStream != 0, false);
}

// Asks for a key frame with a 64-bit channel mask, at offset 4 for main or 12 for sub. Channel 3
// on sub puts 0x08 into byte 12 and leaves the rest zero. No reply is awaited.
int CDVRNetDevice_V3::MakeKeyFrame(uint32_t channel, int mainStream) {
    if (channel >= 64)
        return 0;
    uint8_t payload[36] = {};
    PutLe64(payload + (mainStream ? 4 : 12), 1ull << channel);
    return SendRequest(dvr::kCmdKeyFrame, payload, sizeof payload) ? 1 : 0;
}

int CDVRNetDevice_V3::GetVideoEffect(uint32_t channel, uint8_t* v1, uint8_t* v2, uint8_t* v3,
                                     uint8_t* v4) {
    uint8_t payload[8] = {};
    PutLe32(payload, channel & 0xFFFF);
    ReplyEntry reply;
    if (!Transact(dvr::kCmdGetColour, payload, sizeof payload, {dvr::kReplyColour}, &reply))
        return 0;
    if (reply.payload.size() < 8) {
        SetSdkError(SORVANE_ERR_BAD_GREETING); // reply data missing
        return 0;
    }
    // The four values share one word with v1 in the top byte: 0x80403020 gives v1 = 128, v2 = 64,
    // v3 = 48 and v4 = 32. A null pointer skips its value.
    const uint32_t packed = GetLe32(reply.payload.data() + 4);
    if (v1)
        *v1 = uint8_t(packed >> 24);
    if (v2)
        *v2 = uint8_t(packed >> 16);
    if (v3)
        *v3 = uint8_t(packed >> 8);
    if (v4)
        *v4 = uint8_t(packed);
    return 1;
}

// Packs in the order GetVideoEffect unpacks: values 1, 2, 3, 4 become 0x01020304, stored as bytes
// 04 03 02 01. Only the low 16 bits of the channel are sent.
static void PackColour(uint8_t* payload, uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3,
                       uint8_t v4) {
    PutLe32(payload, channel & 0xFFFF);
    PutLe32(payload + 4, uint32_t(v1) << 24 | uint32_t(v2) << 16 | uint32_t(v3) << 8 | v4);
}

// Returns 1 once the request is sent, without an answer from the device; SaveVideoEffect is the
// variant that waits for one.
int CDVRNetDevice_V3::SetVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3,
                                     uint8_t v4) {
    uint8_t payload[8];
    PackColour(payload, channel, v1, v2, v3, v4);
    return SendRequest(dvr::kCmdSetColour, payload, sizeof payload) ? 1 : 0;
}

int CDVRNetDevice_V3::SaveVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3,
                                      uint8_t v4) {
    uint8_t payload[8];
    PackColour(payload, channel, v1, v2, v3, v4);
    // The colour family answers 0x30002 for saved; 0x40004 is a refusal.
    ReplyEntry reply;
    if (!Transact(dvr::kCmdSaveColour, payload, sizeof payload,
                  {dvr::kReplyColourSaved, dvr::kReplyConfigRefused}, &reply))
        return 0;
    return reply.code == dvr::kReplyColourSaved ? 1 : 0;
}

// Answers from the device description stored at login, without a request.
int CDVRNetDevice_V3::GetDefaultVideoEffect(uint8_t* v1, uint8_t* v2, uint8_t* v3, uint8_t* v4) {
    std::lock_guard<std::mutex> guard(m_infoLock);
    if (v1)
        *v1 = m_info.factoryColours[0];
    if (v2)
        *v2 = m_info.factoryColours[1];
    if (v3)
        *v3 = m_info.factoryColours[2];
    if (v4)
        *v4 = m_info.factoryColours[3];
    return 1;
}

// Returns 0 when the device accepts, -1 when it refuses with reason 9, and -3 for other refusals,
// a failed send or no reply.
int CDVRNetDevice_V3::PTZControl(uint32_t channel, uint32_t command, uint32_t number,
                                 uint32_t speed) {
    // Exchanges command numbers 11 and 12 on the way to the device. The else matters: with two
    // separate tests, 11 would become 12 and then turn back into 11.
    if (command == 11)
        command = 12;
    else if (command == 12)
        command = 11;
    uint8_t payload[16];
    PutLe32(payload, channel);
    PutLe32(payload + 4, speed);
    PutLe32(payload + 8, command);
    PutLe32(payload + 12, number);
    ReplyEntry reply;
    if (!Transact(dvr::kCmdPtz, payload, sizeof payload, {dvr::kReplyPtzOk, dvr::kReplyPtzRefused},
                  &reply))
        return -3;
    if (reply.code == dvr::kReplyPtzOk)
        return 0;
    // A refusal too short to carry a reason counts as reason 0 and so ends as -3.
    const uint32_t reason = reply.payload.size() >= 4 ? GetLe32(reply.payload.data()) : 0;
    return reason == 9 ? -1 : -3;
}

// Returns 0 when configuration mode is granted, -2 when the device is busy, -1 for refusal reason
// 6, and -3 for everything else, including no reply.
int CDVRNetDevice_V3::EnterConfig() {
    ReplyEntry reply;
    if (!Transact(dvr::kCmdEnterConfig, nullptr, 0,
                  {dvr::kReplyConfigOk, dvr::kReplyConfigRefused, dvr::kReplyConfigBusy}, &reply))
        return -3;
    if (reply.code == dvr::kReplyConfigOk)
        return 0;
    if (reply.code == dvr::kReplyConfigBusy)
        return -2;
    // Reason 6 is the device's own refusal; any other reason is refused too.
    const uint32_t reason = reply.payload.size() >= 4 ? GetLe32(reply.payload.data()) : 0;
    return reason == 6 ? -1 : -3;
}

int CDVRNetDevice_V3::ExitConfig() {
    return SendRequest(dvr::kCmdExitConfig, nullptr, 0) ? 1 : 0;
}

// Shared by both item reads, which differ only in the request code. *outLength is the size of out
// on entry and the reply's length on success. A null request is accepted only with length 0.
int CDVRNetDevice_V3::ReadItems(uint32_t code, const uint8_t* request, int32_t length, uint8_t* out,
                                int32_t* outLength) {
    if (length < 0 || (length > 0 && !request) || !out || !outLength || *outLength < 0)
        return 0;
    ReplyEntry reply;
    if (!Transact(code, request, uint32_t(length),
                  {dvr::kReplyConfigItems, dvr::kReplyConfigRefused}, &reply))
        return 0;
    // A reply that doesn't fit is rejected whole, not cut: 120 bytes for a 100-byte buffer give 0
    // and leave out and *outLength unchanged.
    if (reply.code != dvr::kReplyConfigItems || reply.payload.size() > size_t(*outLength))
        return 0;
    std::memcpy(out, reply.payload.data(), reply.payload.size());
    *outLength = int32_t(reply.payload.size());
    return 1;
}

int CDVRNetDevice_V3::GetConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                                     int32_t* outLength) {
    return ReadItems(dvr::kCmdGetItems, request, length, out, outLength);
}

int CDVRNetDevice_V3::GetDefaultConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                                            int32_t* outLength) {
    return ReadItems(dvr::kCmdGetDefaultItems, request, length, out, outLength);
}

// Waits for the device's verdict: 1 only when it confirms, 0 for a refusal, a failed exchange or
// bad arguments.
int CDVRNetDevice_V3::SetConfigItems(const uint8_t* block, int32_t length) {
    if (length < 0 || (length > 0 && !block))
        return 0;
    ReplyEntry reply;
    if (!Transact(dvr::kCmdSetItems, block, uint32_t(length),
                  {dvr::kReplyConfigOk, dvr::kReplyConfigRefused}, &reply))
        return 0;
    return reply.code == dvr::kReplyConfigOk ? 1 : 0;
}

// Sends the clock value as two 32-bit halves, low first, and waits for it to be set or refused.
// Both halves zero is rejected before anything is sent. Like Login it waits in renewable rounds
// and skips the link check, so here m_shutdown, not m_link, cuts the wait short.
int CDVRNetDevice_V3::ChangTime(uint32_t low, uint32_t high) {
    if (low == 0 && high == 0)
        return 0;
    uint8_t payload[8];
    PutLe32(payload, low);
    PutLe32(payload + 4, high);
    std::lock_guard<std::mutex> command(m_commandLock);
    // The first round counts from before the send, like every reply wait.
    int64_t roundEnd = MonoMillis() + kClockRoundMs;
    if (!SendRequest(dvr::kCmdSetClock, payload, sizeof payload, false))
        return 0;
    std::unique_lock<std::mutex> lock(m_replyLock);
    for (;; roundEnd = MonoMillis() + kClockRoundMs) {
        platform::os::WaitUntil(m_replyCond, lock, roundEnd,
                                [&] { return !m_replies.empty() || m_shutdown.load(); });
        // Only an empty queue ends the wait here, so replies that came in before a shutdown are
        // still read.
        if (m_replies.empty()) {
            SetSdkError(SORVANE_ERR_REPLY_TIMEOUT);
            return 0;
        }
        while (!m_replies.empty()) {
            const uint32_t code = m_replies.front().code;
            m_replies.pop_front();
            if (code == dvr::kReplyClockSet)
                return 1;
            if (code == dvr::kReplyClockRefused)
                return 0;
        }
    }
}

// Passes the caller's block through unchanged. Of the two awaited codes, 0x20007 gives 1 and
// 0x20008 gives 0.
int CDVRNetDevice_V3::SyncTime(const uint8_t* block, int32_t length) {
    if (length < 0 || (length > 0 && !block))
        return 0;
    ReplyEntry reply;
    if (!Transact(dvr::kCmdSyncTime, block, uint32_t(length), {0x20007, 0x20008}, &reply))
        return 0;
    return reply.code == 0x20007 ? 1 : 0;
}

// No reply is awaited, so 1 means the request was sent, not that the device has restarted.
int CDVRNetDevice_V3::RebootDVR() {
    return SendRequest(dvr::kCmdReboot, nullptr, 0) ? 1 : 0;
}

int CDVRNetDevice_V3::SendPowerCommand() {
    return SendRequest(dvr::kCmdPower, nullptr, 0) ? 1 : 0;
}

// Copies under m_infoLock so that a login storing a new description can't leave the caller with a
// mix of two.
int CDVRNetDevice_V3::GetDeviceInfo(_sorvane_deviceinfo* info) {
    std::lock_guard<std::mutex> guard(m_infoLock);
    if (info)
        *info = m_info;
    return 1;
}

// Ends the session's state when the transport reports the link gone. The exchange makes the stream
// record close only on the change from up to down, so repeated reports don't close it again.
void CDVRNetDevice_V3::OnLinkDead() {
    if (m_link.exchange(1) == 0) {
        CloseStreams();
        m_resetTimeBase = true;
    }
    ClearReassembly(); // the receive thread: the link's frames end here
    // The clearing just done also covers a request left by Logout; a flag still set would make the
    // next piece clear again.
    m_clearReassembly = false;
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_replies.clear();
    m_replyCond.notify_all();
}

// Entry point for the receive thread; returns 1 whatever the message held. A length of -1 means
// the link has ended, and other bad input is ignored. The PACK mark is tested before the header is
// read, because a piece has its own header layout.
int CDVRNetDevice_V3::OnReceive(const uint8_t* message, int32_t length) {
    if (!message || length < 0) {
        if (length == -1)
            OnLinkDead();
        return 1;
    }
    const size_t size = size_t(length);
    if (size >= 4 && std::memcmp(message, "PACK", 4) == 0) {
        OnPiece(message + 4, size - 4);
        return 1;
    }
    const auto header = dvr::ReadHeader(message, size);
    if (!header)
        return 1;
    const uint8_t* payload = message + dvr::kHeaderSize;
    const size_t arrived = size - dvr::kHeaderSize;
    const uint32_t code = header->code;
    // Relies on the notification codes being consecutive, with video loss, motion and sensor
    // first. Codes in this range are used up here even when too short to read, so they don't reach
    // the reply queue.
    if (code >= dvr::kNotifyVideoLoss && code <= dvr::kNotifyDisk) {
        if (code <= dvr::kNotifySensor && arrived >= 12) {
            // The 8-byte mask starts at offset 4, hence the 12-byte minimum. The record
            // notification has four such masks at offsets 4, 12, 20 and 28, which end at 36.
            const uint64_t mask = GetLe64(payload + 4);
            (code == dvr::kNotifyVideoLoss ? m_videoLoss
             : code == dvr::kNotifyMotion  ? m_motion
                                           : m_sensor) = mask;
        } else if (code == dvr::kNotifyRecordState && arrived >= 36) {
            for (int i = 0; i < 4; ++i)
                m_recordMasks[i] = GetLe64(payload + 4 + 8 * i);
        } else if (code == dvr::kNotifyDisk && arrived >= 8) {
            m_diskCurrent = GetLe32(payload + 4) & 1;
        }
        return 1;
    }
    if (code == dvr::kNotifyMedia) {
        DeliverFrame(payload, arrived);
        return 1;
    }
    // A reply whose announced payload is longer than what arrived is
    // inconsistent and dropped; extra bytes beyond the announced length are not kept.
    if (header->payloadLength > arrived)
        return 1;
    ReplyEntry entry;
    entry.code = code;
    // Copied, because the waiting thread reads the payload after this call has returned.
    entry.payload.assign(payload, payload + header->payloadLength);
    std::lock_guard<std::mutex> guard(m_replyLock);
    if (m_replies.size() >= kMaxQueuedReplies)
        m_replies.pop_front(); // the oldest would be dropped by the next wait anyway
    m_replies.push_back(std::move(entry));
    m_replyCond.notify_all();
    return 1;
}

// All live channels and talk share the one id kLiveStream, so it counts as open while any of them
// is. Each recording has an id of its own.
bool CDVRNetDevice_V3::StreamOpen(uint32_t streamId) {
    std::lock_guard<std::mutex> guard(m_streamLock);
    if (streamId == kLiveStream)
        return m_mainMask != 0 || m_subMask != 0 || m_talkOpen;
    return std::find(m_recordingStreams.begin(), m_recordingStreams.end(), streamId) !=
           m_recordingStreams.end();
}

// Scales the reassembly memory limit in Append. Live counts once however many channels run: three
// live channels and two recordings make 3.
size_t CDVRNetDevice_V3::OpenStreamCount() {
    std::lock_guard<std::mutex> guard(m_streamLock);
    const bool live = m_mainMask != 0 || m_subMask != 0 || m_talkOpen;
    return (live ? 1 : 0) + m_recordingStreams.size();
}

// Opening an id twice stores it once, and closing an unknown id does nothing, so one close undoes
// any number of opens.
void CDVRNetDevice_V3::OpenRecordingStream(uint32_t streamId, bool open) {
    std::lock_guard<std::mutex> guard(m_streamLock);
    auto& ids = m_recordingStreams;
    const auto at = std::find(ids.begin(), ids.end(), streamId);
    if (open && at == ids.end())
        ids.push_back(streamId);
    else if (!open && at != ids.end())
        ids.erase(at);
}

void CDVRNetDevice_V3::SetTalkOpen(bool open) {
    std::lock_guard<std::mutex> guard(m_streamLock);
    m_talkOpen = open;
}

// Counts each unfinished frame as dropped, then swaps with an empty vector, which releases the
// memory that clear() would keep. Runs on the receive thread, which owns m_reassembly; other
// threads ask through m_clearReassembly.
void CDVRNetDevice_V3::ClearReassembly() {
    for (const Reassembly& r : m_reassembly)
        if (r.inUse)
            m_droppedFrames++;
    std::vector<Reassembly>().swap(m_reassembly);
    m_reassemblyBytes = 0;
}

// Adds a piece's data to a frame, or returns false when the memory limit would be passed. Callers
// must first check that the data fits within totalSize, because the growth is capped there.
// m_reassemblyBytes stays equal to the sum of all buffer capacities.
bool CDVRNetDevice_V3::Append(Reassembly& entry, const uint8_t* data, size_t length) {
    std::vector<uint8_t>& buffer = entry.buffer;
    const size_t needed = buffer.size() + length;
    if (needed > buffer.capacity()) {
        // Grows with what arrived (doubling, never past the frame's total), so
        // a total the device only announces costs nothing.
        const size_t before = buffer.capacity();
        // With a total of 100000 and a capacity of 30000, needing 40000 grows to 60000; needing
        // 70000 next would double to 120000 and is capped at 100000.
        const size_t grown = std::min<size_t>(std::max(needed, 2 * before), entry.totalSize);
        // The old capacity is taken off first because the new buffer replaces it. The limit is
        // kMaxFrameSize for each open stream, counting at least one.
        const size_t held = m_reassemblyBytes.load() - before + grown;
        if (held > size_t(kMaxFrameSize) * std::max<size_t>(OpenStreamCount(), 1))
            return false;
        buffer.reserve(grown);
        // reserve may allocate more than asked, so the real capacity is counted.
        m_reassemblyBytes = m_reassemblyBytes.load() - before + buffer.capacity();
    }
    buffer.insert(buffer.end(), data, data + length);
    return true;
}

// Delivers the frame only if its size is exactly the announced total, which is how a lost middle
// piece shows: 400 + 400 + 200 without the second gives 600, not 1000. The slot and its buffer
// stay for the stream's next frame.
void CDVRNetDevice_V3::CompleteFrame(Reassembly& entry) {
    entry.inUse = false;
    if (entry.buffer.size() == entry.totalSize)
        DeliverFrame(entry.buffer.data() + dvr::kHeaderSize,
                     entry.buffer.size() - dvr::kHeaderSize);
    else
        m_droppedFrames++;
}

// Starts a frame in its stream's slot. Only the first piece carries the stream id, so later ones
// are matched by the frame id stored here.
void CDVRNetDevice_V3::OnFirstPiece(const dvr::PieceHeader& ph, const uint8_t* data,
                                    size_t dataLength) {
    // The first piece holds the message header and the frame header.
    if (dataLength < dvr::kHeaderSize + dvr::kFrameHeaderSize || ph.totalSize > kMaxFrameSize ||
        dataLength > ph.totalSize || ph.pieceCount == 0) {
        m_droppedFrames++;
        return;
    }
    // Read straight from the piece, so a refused stream is turned away before any buffer is taken
    // for it.
    const uint32_t streamId = GetLe32(data + dvr::kHeaderSize + 40);
    auto found = std::find_if(m_reassembly.begin(), m_reassembly.end(),
                              [&](const Reassembly& r) { return r.streamId == streamId; });
    // One reassembly per stream the session asked for: a device that makes up
    // stream ids gets nothing held for them.
    if (!StreamOpen(streamId)) {
        // The stream was closed while it still had a slot; its capacity must leave the count
        // before the slot goes.
        if (found != m_reassembly.end()) {
            m_reassemblyBytes = m_reassemblyBytes.load() - found->buffer.capacity();
            m_reassembly.erase(found);
        }
        m_unaskedFrames++;
        m_droppedFrames++;
        return;
    }
    if (found == m_reassembly.end()) {
        // Adding a slot can move the vector's elements, so found is set again here and the
        // reference below is taken only afterwards.
        found = m_reassembly.emplace(m_reassembly.end());
        found->streamId = streamId;
    } else if (found->inUse) {
        m_droppedFrames++; // its unfinished frame is dropped
    }
    Reassembly& entry = *found;
    entry.inUse = true;
    entry.frameId = ph.frameId;
    entry.pieceCount = ph.pieceCount;
    entry.totalSize = ph.totalSize;
    // Keeps the capacity, so m_reassemblyBytes stays right and a frame of similar size needs no
    // new allocation.
    entry.buffer.clear();
    if (!Append(entry, data, dataLength)) {
        // BreakLink empties m_reassembly, which leaves entry dangling, so the method must return
        // at once.
        BreakLink();
        return;
    }
    if (ph.pieceCount == 1)
        CompleteFrame(entry);
}

// Checks a piece and adds it to its frame. Logout's pending clearing is done first, so this piece
// can't join a frame from before the logout.
void CDVRNetDevice_V3::OnPiece(const uint8_t* piece, size_t length) {
    if (m_clearReassembly.exchange(false))
        ClearReassembly();
    if (length < dvr::kPieceHeaderSize)
        return;
    const dvr::PieceHeader ph = dvr::ReadPieceHeader(piece);
    const uint8_t* data = piece + dvr::kPieceHeaderSize;
    const size_t dataLength = length - dvr::kPieceHeaderSize;
    if (ph.dataLength != dataLength) {
        m_droppedFrames++;
        return;
    }
    // Piece numbers start at 1, and the last one equals pieceCount.
    if (ph.pieceIndex == 1) {
        OnFirstPiece(ph, data, dataLength);
        return;
    }
    auto found = std::find_if(m_reassembly.begin(), m_reassembly.end(), [&](const Reassembly& r) {
        return r.inUse && r.frameId == ph.frameId;
    });
    // Later pieces of a frame already dropped or refused end up here and are ignored without being
    // counted again.
    if (found == m_reassembly.end())
        return;
    Reassembly& entry = *found;
    // Each piece must repeat the totals of the first. The subtraction can't wrap, since the buffer
    // stays within totalSize: with 900 of 1000 bytes held, a 200-byte piece exceeds the 100 left
    // and the frame is dropped.
    if (entry.totalSize != ph.totalSize || entry.pieceCount != ph.pieceCount ||
        ph.pieceIndex > ph.pieceCount || dataLength > entry.totalSize - entry.buffer.size()) {
        entry.inUse = false;
        m_droppedFrames++;
        return;
    }
    if (!Append(entry, data, dataLength)) {
        BreakLink();
        return;
    }
    if (ph.pieceIndex == ph.pieceCount)
        CompleteFrame(entry);
}

// Gives up the connection when the memory limit is hit. m_link is not changed here; that happens
// in OnLinkDead, once a receive call with length -1 comes in.
void CDVRNetDevice_V3::BreakLink() {
    ClearReassembly();
    if (m_transport)
        m_transport->ReportBroken(m_handle);
}

// Checks a frame, maps its header to the public frame info and pushes it to its stream's buffer.
// Single-message frames and rebuilt ones both come through here, with the message header already
// skipped.
void CDVRNetDevice_V3::DeliverFrame(const uint8_t* frame, size_t length) {
    if (length < dvr::kFrameHeaderSize) {
        m_droppedFrames++;
        return;
    }
    const dvr::FrameHeader h = dvr::ReadFrameHeader(frame);
    // The size test above keeps this subtraction from wrapping.
    if (h.dataLength > length - dvr::kFrameHeaderSize) {
        m_droppedFrames++;
        return;
    }
    if (m_resetTimeBase.exchange(false))
        m_localBaseUs = 0, m_deviceBaseUs = 0;
    uint64_t time = h.timeUs;
    // The first frame of type 1 or 2 pairs the device's clock with local UTC time; both bases at 0
    // mean not yet set. Live frames are then moved to local time: with bases local 9000000 and
    // device 5000000, a frame at 5040000 becomes 9040000. One at 4990000 becomes 8990000, because
    // the unsigned wrap cancels out. Other frames keep the device's time.
    if (h.deviceType == 1 || h.deviceType == 2) {
        if (m_localBaseUs == 0 && m_deviceBaseUs == 0) {
            m_localBaseUs = platform::os::UtcMicros();
            m_deviceBaseUs = h.timeUs;
        }
        if (h.deviceFlags & dvr::kDeviceLiveFlags)
            time = h.timeUs - m_deviceBaseUs + uint64_t(m_localBaseUs);
    }
    _sorvane_frame_info info{};
    info.deviceHandle = m_handle;
    info.channel = h.channel;
    info.frameType = dvr::MapFrameType(h.deviceType);
    info.dataLength = h.dataLength;
    info.keyFrame = h.keyFrame;
    info.width = h.width;
    info.height = h.height;
    info.frameNumber = h.frameNumber;
    info.flags = dvr::MapFrameFlags(h.deviceFlags);
    info.streamId = h.streamId;
    info.timeUs = time;
    info.carried1 = h.carried1;
    info.carried2 = h.carried2;
    // A full ring is retried briefly, then the frame is dropped and counted,
    // so one slow consumer never holds up every device.
    m_streams.PushFrameBounded(h.streamId, info, frame + dvr::kFrameHeaderSize, &m_link);
}

// Writes one 16-byte entry per active alarm and returns how many: kind at 0, input number at 4,
// channel at 8. Sensors (kind 1) come first, then motion (0) and video loss (2) channel by
// channel. The input field is written only for sensors, and bytes 12 to 15 not at all, so those
// keep the caller's content.
int CDVRNetDevice_V3::GetAlarmStates(uint8_t* entries, int32_t capacity) {
    if (!entries || capacity <= 0)
        return 0;
    uint8_t alarmInputs;
    uint16_t channels;
    {
        std::lock_guard<std::mutex> guard(m_infoLock);
        alarmInputs = m_info.alarmInputs;
        channels = m_info.stateChannels;
    }
    // Copied once, so a notification coming in during the loops can't change a mask halfway. A
    // sensor mask of 0x5 with four inputs gives entries for inputs 0 and 2.
    const uint64_t sensor = m_sensor, motion = m_motion, loss = m_videoLoss;
    int32_t count = 0;
    auto add = [&](uint32_t kind, const uint32_t* input, uint32_t channel) {
        if (count >= capacity)
            return;
        uint8_t* e = entries + 16 * count++;
        PutLe32(e, kind);
        if (input)
            PutLe32(e + 4, *input);
        PutLe32(e + 8, channel);
    };
    // The bound of 64 keeps the shift within the mask's width, whatever count the device
    // announced.
    for (uint32_t i = 0; i < alarmInputs && i < 64; ++i)
        if (sensor >> i & 1)
            add(1, &i, i);
    for (uint32_t c = 0; c < channels && c < 64; ++c) {
        if (motion >> c & 1)
            add(0, nullptr, c);
        if (loss >> c & 1)
            add(2, nullptr, c);
    }
    return count;
}

// Writes 8-byte pairs of kind and channel, one for each recording kind active on a channel. If
// mask 0 is 0x1 and mask 2 is 0x3, the pairs are (1, 0), (4, 0) and (4, 1). Pairs beyond capacity
// are left out.
int CDVRNetDevice_V3::GetRecordStates(uint8_t* pairs, int32_t capacity) {
    if (!pairs || capacity <= 0)
        return 0;
    uint8_t channels;
    {
        std::lock_guard<std::mutex> guard(m_infoLock);
        channels = m_info.videoChannels;
    }
    static const uint32_t kinds[4] = {1, 2, 4, 8};
    uint64_t masks[4];
    for (int i = 0; i < 4; ++i)
        masks[i] = m_recordMasks[i];
    int32_t count = 0;
    for (uint32_t c = 0; c < channels && c < 64; ++c)
        for (int k = 0; k < 4; ++k)
            if ((masks[k] >> c & 1) && count < capacity) {
                PutLe32(pairs + 8 * count, kinds[k]);
                PutLe32(pairs + 8 * count + 4, c);
                ++count;
            }
    return count;
}

// Returns 1 once per change of the disk bit since the last report, otherwise 0 with the outputs
// untouched. A bit that flips and returns between two calls goes unreported.
int CDVRNetDevice_V3::GetDiskStateChange(uint32_t* kind, uint32_t* value) {
    // Read once, so the value remembered and the value returned agree even if the receive thread
    // updates it meanwhile.
    const uint32_t current = m_diskCurrent;
    if (current == m_diskReported.load())
        return 0;
    m_diskReported = current;
    if (kind)
        *kind = 8;
    if (value)
        *value = current;
    return 1;
}
