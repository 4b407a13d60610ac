#pragma once
/**
 * The LAN side of a simulated camera: a UDP socket on port 18152 (address
 * reuse, so several simulated cameras share one host) that answers the search
 * broadcast 0xA851 with a 16-byte header and its 276-byte device record, and
 * the broadcast settings 0xA852 (348-byte block), 0xA844 and 0xA853 (172-byte
 * blocks) with a header of the same command and its status. Answers go to
 * the sender's address and port.
 *
 * Broadcasts only make sense inside a network namespace of a test. One
 * thread; every public member is thread-safe.
 */
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ipcsim {

class CLanCamera {
public:
    static constexpr uint16_t kSearchPort = 18152;
    static constexpr size_t kRecordSize = 276;

    /** name, MAC text and IP text go into the device record. */
    CLanCamera(std::string name, std::string mac, std::string ip, uint32_t deviceType);
    ~CLanCamera();

    bool Start();
    void Stop();

    /** The search answer's shape: whole, a header length one more than the
     *  record sent (they disagree), or a record cut to 200 bytes with a
     *  header that says so (too short for a device record). */
    enum class AnswerShape { kWhole, kLengthMismatch, kShort };

    /** Record fields: the data port (4, default 5000), the sub-type that
     *  names the model (204, default 4), the device-type word (200) and the
     *  two identity words compared to drop duplicates (0 and 8). */
    void SetPort(uint32_t port);
    void SetSubType(uint32_t subType);
    void SetDeviceType(uint32_t deviceType);
    void SetIdentity(uint32_t word0, uint32_t word8);
    void SetAnswerShape(AnswerShape shape);

    /** The status of the answers to the settings broadcasts (0 done). */
    void SetStatus(uint8_t status);
    /** Whether the camera answers at all. */
    void SetSilent(bool silent);
    /** The 276-byte record it answers with. */
    std::vector<uint8_t> Record() const;
    /** Answers sent so far (each is in the asker's socket queue once counted). */
    int Answered() const { return m_answered.load(); }
    /** The commands and blocks received, in order. */
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Received() const;

private:
    void Loop();

    std::vector<uint8_t> m_record;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    mutable std::mutex m_mutex;
    void SetWord(size_t offset, uint32_t value);

    uint8_t m_status = 0;
    AnswerShape m_shape = AnswerShape::kWhole;
    bool m_silent = false;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> m_received;
};

} // namespace ipcsim
