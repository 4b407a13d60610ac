#pragma once
/**
 * The simulated network video decoder on top of dvrsim's loopback server:
 * sends the 64-byte greeting (protocol value 10, configuration version 1),
 * reads requests behind their 28-byte header {client address, command, 0, 0,
 * body length, 0, reserved} and answers with the command's code and a status
 * behind a 24-byte header {0, code, 0, 0, data length, status}. It keeps a
 * user table, the TV-wall switching state per monitor, a settings block and
 * counts reboots; its upgrade acceptor takes the 100 firmware chunks. Tests
 * can force a status for a command, or silence it. Every request is recorded.
 * Thread-safe; handler callbacks run on the server's loop thread.
 */
#include "DvrSimServer.h"
#include "SimUpgradeAcceptor.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace decodersim {

using dvrsim::Bytes;

struct DecoderRequest {
    uint32_t clientAddress = 0; // as the four header bytes read in order (a.b.c.d -> a << 24 ...)
    uint32_t command = 0;
    uint32_t bodyLength = 0;
    Bytes body;
};

/** One monitor of the TV wall. */
struct MonitorState {
    uint32_t sourceAddress = 0; // network order as sent
    uint32_t sourcePort = 0;
    uint32_t sourceChannel = 0;
    bool decoding = false;
    std::string user;
};

class DecoderSimDevice : public dvrsim::DvrSimHandler {
public:
    static constexpr size_t kRequestHeaderSize = 28;
    static constexpr size_t kReplyHeaderSize = 24;

    DecoderSimDevice();

    void SetCredentials(const std::string& user, const std::string& password);
    static Bytes Greeting(uint32_t protocol = 10, uint32_t configVersion = 1);
    void SetGreeting(const Bytes& greeting);
    /** Every later request with the command gets this status (and no data). */
    void ForceStatus(uint32_t command, uint32_t status);
    /** Every later request with the command goes unanswered. */
    void Silence(uint32_t command);
    void ClearForced();

    std::vector<DecoderRequest> Requests() const;
    size_t Count(uint32_t command) const;
    std::optional<MonitorState> Monitor(uint32_t output) const;
    Bytes UserTable() const;
    Bytes Settings() const;
    void SetSettings(const Bytes& settings);
    size_t Reboots() const;
    dvrsim::SimUpgradeAcceptor& Upgrade() { return m_upgrade; }

    /** A reply message {0, code, 0, 0, length, status} + data. */
    static Bytes Reply(uint32_t code, uint32_t status, const Bytes& data);

    void OnConnected(dvrsim::DvrSimServer& server, int peer) override;
    void OnFrame(dvrsim::DvrSimServer& server, int peer, const dvrsim::SimFrame& frame) override;

private:
    /** The status and data for one request; false: no reply. Lock held. */
    bool Answer(const DecoderRequest& request, uint32_t* status, Bytes* data);

    mutable std::mutex m_lock;
    std::string m_user = "admin";
    std::string m_password = "secret";
    Bytes m_greeting = Greeting();
    std::map<uint32_t, uint32_t> m_forced;
    std::map<uint32_t, bool> m_silent;
    std::vector<DecoderRequest> m_requests;
    std::map<uint32_t, MonitorState> m_monitors;
    Bytes m_users;
    Bytes m_settings;
    size_t m_reboots = 0;
    dvrsim::SimUpgradeAcceptor m_upgrade;
};

} // namespace decodersim
