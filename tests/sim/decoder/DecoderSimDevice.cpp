/*
 * Plays the decoder side of the protocol: greets each new connection, then carries out, records
 * and answers its requests. OnFrame cuts a frame into header fields and body, lets Answer change
 * the state and choose status and data, and sends what Reply builds from them. One mutex guards
 * the state, and the accessors here return copies, so tests can look while the loop thread works.
 * A request is recorded before its reply goes out, so a client that has its answer finds the
 * request in Requests().
 */
#include "DecoderSimDevice.h"

#include <cstring>

namespace decodersim {

using dvrsim::GetLe32;
using dvrsim::PutLe32;

namespace {
constexpr size_t kUserTable = 1472;
constexpr size_t kSwitchBlock = 176;

// A field with no zero byte is taken whole, so the read never runs past it; a 36-byte field with
// admin and zeros gives five letters.
std::string Text(const uint8_t* p, size_t field) {
    const void* end = std::memchr(p, 0, field);
    return std::string(reinterpret_cast<const char*>(p),
                       end ? size_t(static_cast<const uint8_t*>(end) - p) : field);
}
} // namespace

DecoderSimDevice::DecoderSimDevice() : m_users(kUserTable, 0), m_settings(64, 0) {
    // One account in the first record: name at 0, password at 32.
    std::memcpy(m_users.data(), "admin", 5);
    std::memcpy(m_users.data() + 32, "secret", 6);
    // Bytes 0 to 63 in order, so a factory reset, which zeroes them, can be told from the start
    // state.
    for (size_t i = 0; i < m_settings.size(); ++i)
        m_settings[i] = uint8_t(i);
}

Bytes DecoderSimDevice::Greeting(uint32_t protocol, uint32_t configVersion) {
    Bytes out(64, 0);
    std::memcpy(out.data(), "head", 4);
    PutLe32(out.data() + 12, protocol);
    PutLe32(out.data() + 16, configVersion);
    return out;
}

void DecoderSimDevice::SetCredentials(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_user = user;
    m_password = password;
}

void DecoderSimDevice::SetGreeting(const Bytes& greeting) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_greeting = greeting;
}

void DecoderSimDevice::ForceStatus(uint32_t command, uint32_t status) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_forced[command] = status;
}

void DecoderSimDevice::Silence(uint32_t command) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent[command] = true;
}

void DecoderSimDevice::ClearForced() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_forced.clear();
    m_silent.clear();
}

std::vector<DecoderRequest> DecoderSimDevice::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

// Counts silenced, forced and refused requests too, as OnFrame records a request whatever Answer
// decides.
size_t DecoderSimDevice::Count(uint32_t command) const {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = 0;
    for (const DecoderRequest& r : m_requests)
        n += r.command == command;
    return n;
}

std::optional<MonitorState> DecoderSimDevice::Monitor(uint32_t output) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_monitors.find(output);
    if (it == m_monitors.end())
        return std::nullopt;
    return it->second;
}

Bytes DecoderSimDevice::UserTable() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_users;
}

Bytes DecoderSimDevice::Settings() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

void DecoderSimDevice::SetSettings(const Bytes& settings) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_settings = settings;
}

size_t DecoderSimDevice::Reboots() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_reboots;
}

Bytes DecoderSimDevice::Reply(uint32_t code, uint32_t status, const Bytes& data) {
    Bytes out(kReplyHeaderSize, 0);
    PutLe32(out.data() + 4, code);
    PutLe32(out.data() + 16, uint32_t(data.size()));
    PutLe32(out.data() + 20, status);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void DecoderSimDevice::OnConnected(dvrsim::DvrSimServer& server, int peer) {
    Bytes greeting;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        greeting = m_greeting;
    }
    if (!greeting.empty())
        server.SendBytes(peer, greeting);
}

void DecoderSimDevice::OnFrame(dvrsim::DvrSimServer& server, int peer,
                               const dvrsim::SimFrame& frame) {
    if (frame.length <= 0 || frame.body.size() < kRequestHeaderSize)
        return;
    const uint8_t* h = frame.body.data();
    DecoderRequest request;
    request.clientAddress =
        uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
    request.command = GetLe32(h + 4);
    request.bodyLength = GetLe32(h + 16);
    request.body.assign(frame.body.begin() + kRequestHeaderSize, frame.body.end());
    uint32_t status = 0;
    Bytes data;
    bool answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        answer = Answer(request, &status, &data);
        // Chunk bodies are not kept: a 60 MB image is only hashed by the acceptor.
        if (request.command == 0x3000E)
            request.body.clear();
        // bodyLength still tells the size of a chunk whose body was cleared. The move comes after
        // Answer, which reads the body, and the reply takes the command from the frame.
        m_requests.push_back(std::move(request));
    }
    if (answer)
        server.SendFrame(peer, Reply(GetLe32(h + 4), status, data));
}

// Silence is checked before a forced status, so it wins if a command has both. Either one returns
// before the switch, so the request changes nothing.
bool DecoderSimDevice::Answer(const DecoderRequest& r, uint32_t* status, Bytes* data) {
    const uint32_t command = r.command;
    if (m_silent.count(command))
        return false;
    if (auto it = m_forced.find(command); it != m_forced.end()) {
        *status = it->second;
        return true;
    }
    if (r.bodyLength != r.body.size()) {
        *status = 0xFFFF;
        return true;
    }
    const Bytes& b = r.body;
    switch (command) {
    // The size check comes first because bytes 35 and 71 are read next; they must be zero, which
    // limits name and password to 35 characters. The result is not remembered: other commands are
    // answered without a login.
    case 0x30001: { // login
        const bool ok = b.size() == 388 && b[35] == 0 && b[71] == 0 &&
                        Text(b.data(), 36) == m_user && Text(b.data() + 36, 36) == m_password;
        *status = ok ? 4 : 5;
        if (ok) {
            *data = b; // the decoder answers with the block, its own fields filled in
            std::memset(data->data() + 36, 0, 36); // never echo the password
            std::memcpy(data->data() + 84, "SIM-DECODER", 11);
        }
        return true;
    }
    case 0x102:   // logout
    case 0x30004: // shut down
        *status = 0;
        return true;
    case 0x30003: // reboot
        ++m_reboots;
        *status = 0;
        return true;
    case 0x30005: // factory settings
        m_settings.assign(m_settings.size(), 0);
        *status = 0;
        return true;
    case 0x20001:
    case 0x20002:
    case 0x20003: {
        // Checked before m_monitors[output], which creates a missing entry, so a bad block adds no
        // monitor.
        if (b.size() != kSwitchBlock) {
            *status = 406;
            return true;
        }
        const uint32_t output = GetLe32(b.data() + 44);
        MonitorState& m = m_monitors[output];
        // 0x20002 only ends decoding and leaves the last source and user in place.
        if (command != 0x20002) {
            m.sourceAddress = GetLe32(b.data());
            m.sourcePort = GetLe32(b.data() + 4);
            m.sourceChannel = GetLe32(b.data() + 8);
            m.user = Text(b.data() + 48, 36);
        }
        m.decoding = command != 0x20002;
        *status = 402;
        return true;
    }
    case 0x3000B: // read users
        data->assign(8, 0);
        PutLe32(data->data(), 17 | uint32_t(1) << 16);
        data->insert(data->end(), m_users.begin(), m_users.end());
        *status = 0;
        return true;
    case 0x3000C: { // write users
        // Bytes 4 to 7 must state 1472 and 92. The read above sends zeros there, so its answer
        // cannot be written back unchanged.
        const bool ok = b.size() == 8 + kUserTable && b[0] == 17 && b[1] == 0 &&
                        (b[4] | b[5] << 8) == int(kUserTable) && (b[6] | b[7] << 8) == 92;
        if (ok)
            m_users.assign(b.begin() + 8, b.end());
        *status = ok ? 0 : 0xFFFF;
        return true;
    }
    case 0x10001: // read configuration: the settings block whatever was asked
        *data = m_settings;
        *status = 0;
        return true;
    case 0x10002: // write configuration
        // Any size is kept as it is. DecoderSimConfigDevice::OnFrame compares the settings with
        // the body to see whether this line ran.
        m_settings = b;
        *status = 100;
        return true;
    case 0x3000D:
        *status = m_upgrade.Start() ? 0 : 0xFFFF;
        return true;
    case 0x3000E: {
        const int32_t answer = m_upgrade.Chunk(b.data(), b.size());
        *status = 0;
        // The answer travels in the first of four bytes; a negative one is sent as 0 with the same
        // status.
        data->assign(4, 0);
        (*data)[0] = uint8_t(answer < 0 ? 0 : answer);
        return true;
    }
    case 0x3000F:
        m_upgrade.Close();
        *status = 0;
        return true;
    default:
        *status = 0xFFFF;
        return true;
    }
}

} // namespace decodersim
