#pragma once
/**
 * The session of one network video decoder (a box that decodes camera or DVR
 * streams onto TV-wall monitors). Requests are a 28-byte header and a body,
 * replies carry the request's code and a status; both travel inside the
 * transport's "AAAA" frames like the DVR protocol.
 *
 * Threads: OnReceive on the transport's select thread; everything else on
 * callers' threads. One request waits at a time per session, so concurrent
 * callers never discard each other's replies. Waits use the replaceable
 * monotonic clock and end early on link loss or Shutdown.
 *
 * Results follow each operation's status table; a reply with the expected
 * code but a status that the operation does not know fails at once with
 * error 13 (the operation's failure value), a time-out sets error 12.
 */
#include "CNetDevice.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace decoder {

constexpr size_t kRequestHeaderSize = 28;
constexpr size_t kReplyHeaderSize = 24;
constexpr size_t kNetLoginSize = 388;
constexpr size_t kTvWallSwitchSize = 176;
constexpr size_t kUserTableSize = 1472; // 16 records of 92 bytes
constexpr size_t kUserRecordSize = 92;
constexpr size_t kUserPrefixSize = 8;
constexpr size_t kLoginTextField = 36; // user and password: 35 bytes and a NUL
constexpr uint32_t kNoAddress = 0xFFFFFFFF;

enum Command : uint32_t {
    kCmdLogout = 0x102,
    kCmdGetConfig = 0x10001,
    kCmdSetConfig = 0x10002,
    kCmdSwitch = 0x20001,
    kCmdStop = 0x20002,
    kCmdStart = 0x20003,
    kCmdLogin = 0x30001,
    kCmdReboot = 0x30003,
    kCmdShutDown = 0x30004,
    kCmdFactory = 0x30005,
    kCmdGetUsers = 0x3000B,
    kCmdSetUsers = 0x3000C,
    kCmdUpgradeStart = 0x3000D,
    kCmdUpgradeData = 0x3000E,
    kCmdUpgradeClose = 0x3000F,
};

enum Status : uint32_t {
    kStatusOk = 0,
    kStatusLoginAccepted = 4,
    kStatusLoginRefused = 5,
    kStatusConfigSaved = 100,
    kStatusConfigBusy = 200,
    kStatusConfigRefused = 201,
    kStatusUpgradeRefused = 300,
    kStatusSwitchDone = 402,
    kStatusSwitchBusy = 405,
    kStatusSwitchRefused = 406,
    kStatusFailed = 0xFFFF,
};

/** Header {client address (network order), command, 0, 0, body length, 0, 0} + body. */
std::vector<uint8_t> BuildRequest(uint32_t clientAddress, uint32_t command, const void* body,
                                  uint32_t length);
/** The 388-byte login body; false when user or password does not fit its
 *  field (never cut). clientAddress in host order, mac 6 bytes. */
bool BuildLoginBody(const char* user, const char* password, uint32_t clientAddress,
                    const uint8_t mac[6], uint8_t out[kNetLoginSize]);

} // namespace decoder

class CDecoderNetDevice : public CNetDevice {
public:
    static constexpr int64_t kReplyWaitMs = 10000;
    static constexpr int64_t kLoginWaitMs = 5000;
    static constexpr int64_t kReplyStepMs = 50;
    /** Replies of the awaited command kept; beyond it the oldest is dropped. */
    static constexpr size_t kMaxQueuedReplies = 64;

    CDecoderNetDevice() = default;
    ~CDecoderNetDevice() override;

    /** The client identity written into every request: the IPv4 address (host
     *  order; 0 = unknown, sent as 0xFFFFFFFF) and MAC of the local end of the
     *  decoder connection. Set before LoginDecoder. */
    void SetLocalIdentity(uint32_t address, const uint8_t mac[6]);

    void Shutdown() override;

    /** 1 accepted (the 388-byte reply copied to out), 0 refused or failed. */
    int LoginDecoder(const char* user, const char* password, uint8_t* netLoginOut) override;
    int LogoutDecoder() override;
    /** Sends the logout request without waiting (the device manager's logout). 1. */
    int Logout() override;
    /** 176-byte block: 0 done, -1 no block, -2 not sent / link lost / time-out /
     *  failed, -3 busy (405), -4 refused (406). */
    int SwitchDecode(const uint8_t* block) override;
    int StartDecode(const uint8_t* block) override;
    int StopDecode(const uint8_t* block) override;
    /** *length: capacity in, table bytes out. 1 or 0. */
    int GetAllUserInfo(uint8_t* out, int32_t* length) override;
    /** The 1472-byte table with its user count. 1 or 0. */
    int SetAllUserInfo(const uint8_t* table, uint16_t userCount) override;
    /** *outLength: capacity in, bytes out. 1 or 0. */
    int GetDecoderConfig(const uint8_t* request, int32_t length, uint8_t* out,
                         int32_t* outLength) override;
    /** 0 saved, -1 not sent / link lost / time-out, -2 failed, -3 refused (201), -4 busy (200). */
    int SetDecoderConfig(const uint8_t* block, int32_t length) override;
    int ShutDownDecoder() override;
    int RebootDecoder() override;
    int StartDecoderUpgrade() override;
    /** The progress the decoder reports (first reply byte), -1 failed, -2 refused (300),
     *  0 not sent / not answered. */
    int SendDecoderUpgradeData(const uint8_t* chunk, int32_t length) override;
    int CloseDecoderUpgrade() override;
    int DecoderExfactorySetUp() override;
    int RebootDVR() override { return 1; }
    int SendPowerCommand() override { return 1; }

    int OnReceive(const uint8_t* message, int32_t length) override;
    uint32_t GetDeviceStatus() override { return m_link.load(); }

    /** Stream pieces received and dropped: nothing subscribes to decoder streams. */
    uint64_t DroppedPieces() const { return m_droppedPieces.load(); }
    /** Replies dropped because no request waited for them (diagnostics). */
    uint64_t DroppedReplies() const { return m_droppedReplies.load(); }
    /** Replies received and not yet taken by the waiting request. */
    size_t QueuedReplies() {
        std::lock_guard<std::mutex> guard(m_replyLock);
        return m_replies.size();
    }

    struct ReplyEntry {
        uint32_t code = 0;
        uint32_t status = 0;
        std::vector<uint8_t> data;
    };

    /** A message as received: false when shorter than the reply header or
     *  announcing more data than it holds (dropped). */
    static bool ReadReply(const uint8_t* message, size_t size, ReplyEntry* out);
    /** The user table of a 0x3000B reply: after its 8-byte prefix, copied to
     *  out when it fits *length (capacity in, bytes out). */
    static bool CopyUserTable(const ReplyEntry& reply, uint8_t* out, int32_t* length);
    /** The configuration block of a 0x10001 reply, copied when it fits. */
    static bool CopyConfig(const ReplyEntry& reply, uint8_t* out, int32_t* length);
    /** The progress of an upgrade data reply (its first byte); -1 when missing. */
    static int UpgradeProgress(const ReplyEntry& reply);

private:
    /** A status of the table and the result it gives. */
    struct Outcome {
        uint32_t status;
        int result;
    };
    /** Results of the failure paths. */
    struct Failures {
        int notSent;
        int linkLost;
        int timeout;
        int unknownStatus;
    };
    static constexpr Failures kPlainFailures{0, 0, 0, 0};

    bool Send(uint32_t command, const void* body, uint32_t length);
    /**
     * Sends and waits up to kReplyWaitMs for the reply with the command's code.
     * A status in the table gives its result (reply copied to *reply when
     * given); anything else gives a failure value.
     */
    int Transact(uint32_t command, const void* body, uint32_t length,
                 std::initializer_list<Outcome> table, const Failures& failures,
                 ReplyEntry* reply = nullptr);
    /** Marks the command as awaited (replies to others are dropped from now
     *  on) until the guard goes; the queue starts empty and is emptied again. */
    class AwaitGuard {
    public:
        AwaitGuard(CDecoderNetDevice& session, uint32_t command);
        ~AwaitGuard();

    private:
        CDecoderNetDevice& m_session;
    };
    int Switch(uint32_t command, const uint8_t* block);
    int Simple(uint32_t command);
    uint32_t ClientAddressLocked() const;

    std::mutex m_commandLock; // one request at a time
    std::mutex m_replyLock;
    std::condition_variable m_replyCond;
    std::deque<ReplyEntry> m_replies;
    /** The command whose reply a request waits for; 0 when none waits.
     *  Replies to anything else are dropped as they arrive. */
    uint32_t m_awaited = 0; // under m_replyLock
    std::atomic<bool> m_shutdown{false};
    std::atomic<uint64_t> m_droppedPieces{0};
    std::atomic<uint64_t> m_droppedReplies{0};

    mutable std::mutex m_identityLock;
    uint32_t m_localAddress = 0;
    uint8_t m_mac[6] = {};
};
