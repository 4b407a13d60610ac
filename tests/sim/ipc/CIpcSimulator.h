#pragma once
/**
 * An IP camera on loopback, speaking the camera's control protocol byte for
 * byte: 16-byte headers (u16 command, u16 sub-code, u32 payload length, u8
 * status, 7 zero bytes), the login answer (0xA001, rights at payload byte
 * 52, device type at 56), the session id (0xA009), a parameter store behind
 * 0xA401/0xA402, list answers (u32 count + records) and the device commands.
 *
 * Tests shape its behaviour: login answers with any family or none, refusal
 * statuses, held (late) and duplicated replies, silence, oversize payloads,
 * unsolicited alarm and transparent messages. Canned records carry a serial
 * number in their first four bytes (one count per command), so a test sees
 * which reply a request received.
 *
 * One accept thread and one thread per connection; every public member is
 * thread-safe. Stop() shuts every socket down and joins every thread.
 * The media plane (stream data connections) joins later.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ipcsim {

struct Request {
    uint16_t command = 0;
    uint16_t subCode = 0;
    std::vector<uint8_t> payload;
};

struct Reply {
    uint16_t command = 0;
    uint16_t subCode = 0;
    uint8_t status = 0;
    std::vector<uint8_t> payload;
};

/** The 16 header bytes of a message. */
std::vector<uint8_t> EncodeMessage(const Reply& message);

class CIpcSimulator {
public:
    static constexpr uint32_t kDefaultDeviceType = 0x564B0001; // family KV, model 1

    CIpcSimulator();
    ~CIpcSimulator();
    CIpcSimulator(const CIpcSimulator&) = delete;
    CIpcSimulator& operator=(const CIpcSimulator&) = delete;

    /** Listens on 127.0.0.1:port (0: any free port). */
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    // ---- Login -----------------------------------------------------------
    /** Whether 0xA001 is answered, and with which status (0 accepted). */
    void SetLoginReply(bool send, uint8_t status = 0);
    void SetDeviceType(uint32_t word);
    void SetUserRights(uint32_t rights);
    /** Whether 0xA009 is sent after the login, its status and id. */
    void SetSessionReply(bool send, uint8_t status = 0, uint32_t id = 0x1234);
    /** Accounts other than this one are refused with status 1 (empty user: any account). */
    void SetAccount(const std::string& user, const std::string& password);

    // ---- Replies ---------------------------------------------------------
    /** The status of every reply to command (default 0). */
    void SetStatus(uint16_t command, uint8_t status);
    /** No reply at all while muted (a silent camera). */
    void SetMute(bool mute);
    /** Replies to command are kept back until ReleaseHeld(). */
    void SetHold(uint16_t command, bool hold);
    /** Sends every held reply now, in order. */
    void ReleaseHeld();
    /** Each reply to command goes out 1 + extra times. */
    void SetDuplicates(uint16_t command, int extra);
    /** A copy of each reply to command goes out later: just before the next
     *  reply of that connection, whatever its command. */
    void SetDuplicateLater(uint16_t command, bool on);
    /** The payload of every reply to command (replaces the canned record). */
    void SetReplyPayload(uint16_t command, std::vector<uint8_t> payload);
    /** A list answer (0xA801, 0xA807, 0xA80E, 0xA815): announces count, holds
     *  `holds` records of recordSize bytes (record i filled with byte i + 1). */
    void SetList(uint16_t command, uint32_t count, size_t recordSize, size_t holds);
    void SetConnectCount(uint32_t count);

    // ---- Parameter store (by sub-code) ------------------------------------
    void SetParam(uint16_t subCode, std::vector<uint8_t> block);
    bool Param(uint16_t subCode, std::vector<uint8_t>* block) const;

    /** The configuration blob behind export 0xA856 and import 0xA855. */
    void SetConfig(std::vector<uint8_t> blob);
    std::vector<uint8_t> Config() const;

    // ---- Unsolicited messages -------------------------------------------
    /** Sends a message on every control connection. */
    void Inject(const Reply& message);
    /** Sends raw bytes on every control connection. */
    void InjectRaw(const std::vector<uint8_t>& bytes);

    // ---- Observation ------------------------------------------------------
    std::vector<Request> Requests() const;
    size_t CountOf(uint16_t command) const;
    /** Waits (real time, at most timeoutMs) until command was received count times. */
    bool WaitForCount(uint16_t command, size_t count, int timeoutMs) const;
    /** Control connections open now. */
    int Connections() const;
    void ClearRequests();

private:
    struct Conn;

    void AcceptLoop();
    void ConnLoop(std::shared_ptr<Conn> conn);
    void Handle(Conn& conn, const Request& request);
    void Answer(Conn& conn, Reply reply);
    bool SendTo(Conn& conn, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> CannedRecord(uint16_t command, size_t size);
    std::vector<uint8_t> ListAnswer(uint16_t command);

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_accept;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<std::shared_ptr<Conn>> m_conns;
    std::vector<std::thread> m_threads;
    std::vector<Request> m_requests;

    // Behaviour (m_mutex).
    bool m_loginReply = true;
    uint8_t m_loginStatus = 0;
    uint32_t m_deviceType = kDefaultDeviceType;
    uint32_t m_rights = 0xFFFF;
    bool m_sessionReply = true;
    uint8_t m_sessionStatus = 0;
    uint32_t m_sessionId = 0x1234;
    std::string m_user, m_password;
    std::map<uint16_t, uint8_t> m_status;
    bool m_mute = false;
    std::map<uint16_t, bool> m_hold;
    std::vector<std::pair<std::weak_ptr<Conn>, Reply>> m_held;
    std::map<uint16_t, int> m_duplicates;
    std::map<uint16_t, bool> m_duplicateLater;
    std::vector<std::pair<std::weak_ptr<Conn>, Reply>> m_laterCopies;
    std::map<uint16_t, std::vector<uint8_t>> m_payload;
    struct ListSpec {
        uint32_t count;
        size_t recordSize;
        size_t holds;
    };
    std::map<uint16_t, ListSpec> m_lists;
    std::map<uint16_t, uint32_t> m_serial;
    uint32_t m_connectCount = 1;
    std::map<uint16_t, std::vector<uint8_t>> m_params;
    std::vector<uint8_t> m_config;
    std::vector<std::vector<uint8_t>> m_users;
    std::vector<uint8_t> m_time;
};

} // namespace ipcsim
