/*
 * Simulates a camera's LAN side on one UDP socket: the constructor fills a device record, Start
 * binds the socket and launches a thread, and that thread answers each well-formed datagram it
 * recognises. The setters change the record, status and answer shape under m_mutex, and the loop
 * copies all three under the same lock, so a change takes effect from the next datagram handled.
 * Stop ends the thread before it closes the socket, and the destructor calls it.
 */
#include "CLanCamera.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ipcsim {
namespace {

constexpr size_t kSearchHead = 16;

// Copies at most width - 1 bytes, so the last byte of the field keeps the zero it was created with
// and ends the text. A 20-character IP text in a 16-byte field is cut to 15. This relies on a
// zeroed record: over older, longer text the old tail would remain.
void PutText(std::vector<uint8_t>& record, size_t offset, size_t width, const std::string& text) {
    std::memcpy(record.data() + offset, text.data(), std::min(text.size(), width - 1));
}

} // namespace

CLanCamera::CLanCamera(std::string name, std::string mac, std::string ip, uint32_t deviceType)
    : m_record(kRecordSize, 0) {
    platform::os::PutU32(m_record.data(), 0x1111);
    platform::os::PutU32(m_record.data() + 4, 5000);
    PutText(m_record, 12, 24, name);
    PutText(m_record, 36, 24, mac);
    PutText(m_record, 60, 16, ip);
    PutText(m_record, 76, 16, "255.255.255.0");
    PutText(m_record, 92, 16, "10.0.0.1");
    platform::os::PutU32(m_record.data() + 200, deviceType);
    platform::os::PutU32(m_record.data() + 204, 4);
}

CLanCamera::~CLanCamera() {
    Stop();
}

bool CLanCamera::Start() {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Both options are set before bind, because address reuse has to be in place when the port is
    // claimed.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(kSearchPort);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    // Cleared before the thread exists; after an earlier Stop the flag is still true and the new
    // loop would exit at once.
    m_stop.store(false);
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void CLanCamera::Stop() {
    m_stop.store(true);
    // The join comes before the close, so the loop never uses a closed descriptor. Without a
    // running thread, or on a second call, both steps are skipped.
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void CLanCamera::SetStatus(uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

void CLanCamera::SetSilent(bool silent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

// The offset is not checked: offset + 4 must stay within the 276-byte record.
void CLanCamera::SetWord(size_t offset, uint32_t value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    platform::os::PutU32(m_record.data() + offset, value);
}
void CLanCamera::SetPort(uint32_t port) {
    SetWord(4, port);
}
void CLanCamera::SetSubType(uint32_t subType) {
    SetWord(204, subType);
}
void CLanCamera::SetDeviceType(uint32_t deviceType) {
    SetWord(200, deviceType);
}
void CLanCamera::SetIdentity(uint32_t word0, uint32_t word8) {
    SetWord(0, word0);
    SetWord(8, word8);
}
void CLanCamera::SetAnswerShape(AnswerShape shape) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shape = shape;
}

std::vector<uint8_t> CLanCamera::Record() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> CLanCamera::Received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void CLanCamera::Loop() {
    std::vector<uint8_t> buffer(2048);
    while (!m_stop.load()) {
        // The wait is bounded so that the stop flag is checked again even when no datagram
        // arrives.
        if (platform::net::WaitReadable(m_fd, 50) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        // The signed cast lets a recvfrom error of -1 count as too short; compared as unsigned it
        // would pass as a huge size.
        if (n < static_cast<ssize_t>(kSearchHead))
            continue;
        const uint16_t command = platform::os::GetU16(buffer.data());
        const uint32_t length = platform::os::GetU32(buffer.data() + 4);
        // The header must announce exactly the bytes that follow it: a 348-byte block arrives as
        // 364 bytes. A datagram cut off at the 2048-byte buffer fails this test too.
        if (length != static_cast<uint32_t>(n) - kSearchHead)
            continue;
        uint8_t status;
        AnswerShape shape;
        std::vector<uint8_t> record;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before the silence and command checks, so Received also lists requests that
            // get no answer.
            m_received.emplace_back(
                command, std::vector<uint8_t>(buffer.begin() + kSearchHead, buffer.begin() + n));
            if (m_silent)
                continue;
            status = m_status;
            shape = m_shape;
            record = m_record;
        }
        std::vector<uint8_t> answer(kSearchHead, 0);
        platform::os::PutU16(answer.data(), command);
        if (command == 0xA851) {
            if (shape == AnswerShape::kShort)
                record.resize(200);
            // The comparison adds 1 for a mismatch: 277 announced, 276 sent. A short record
            // announces its true 200.
            const size_t announced = record.size() + (shape == AnswerShape::kLengthMismatch);
            platform::os::PutU32(answer.data() + 4, static_cast<uint32_t>(announced));
            answer.insert(answer.end(), record.begin(), record.end());
        } else if (command == 0xA852 || command == 0xA844 || command == 0xA853) {
            answer[8] = status;
        } else {
            continue;
        }
        ::sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        m_answered.fetch_add(1);
    }
}

} // namespace ipcsim
