/*
 * Plays the receiving end of an upgrade and records what came. Start clears the received data,
 * Chunk checks and hashes one chunk after another, and End and Close only count. The state is
 * behind one mutex, so a test can set answers and read results while requests arrive on another
 * thread.
 */
#include "SimUpgradeAcceptor.h"

#include "SimFraming.h"

namespace dvrsim {

// Passing the previous result as seed continues the hash, so going chunk by chunk gives the same
// value as one call over the joined data.
uint64_t SimUpgradeAcceptor::Hash(const uint8_t* data, size_t length, uint64_t seed) {
    uint64_t h = seed;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

void SimUpgradeAcceptor::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseStart = false;
    m_answerChunk = 0;
    m_answer = 0;
    m_chunks.clear();
    m_bytes = 0;
    m_hash = kHashSeed;
    m_starts = m_ends = m_closes = 0;
}

void SimUpgradeAcceptor::RefuseStart(bool refuse) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseStart = refuse;
}

void SimUpgradeAcceptor::AnswerAtChunk(uint32_t number, int32_t answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answerChunk = number;
    m_answer = answer;
}

bool SimUpgradeAcceptor::Start() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_starts;
    // A refused start is counted but leaves the chunks, bytes and hash of the earlier run.
    if (m_refuseStart)
        return false;
    m_chunks.clear();
    m_bytes = 0;
    m_hash = kHashSeed;
    return true;
}

int32_t SimUpgradeAcceptor::Chunk(const uint8_t* body, size_t length) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (length < kChunkHeaderSize)
        return kFailed;
    SimUpgradeChunk c{GetLe32(body), GetLe32(body + 4), GetLe32(body + 8)};
    // Recorded before the check, so a rejected chunk still uses up a number: after 1, 3 the second
    // fails because 2 was expected, yet a following 3 has the right number.
    m_chunks.push_back(c);
    const uint32_t expected = uint32_t(m_chunks.size());
    if (c.size != length - kChunkHeaderSize || c.number != expected || c.number > 100 ||
        c.total != m_chunks.front().total || m_bytes + c.size > c.total)
        return kFailed;
    m_bytes += c.size;
    m_hash = Hash(body + kChunkHeaderSize, c.size, m_hash);
    // Tested only after the checks and the hashing; accepted numbers start at 1, so 0 never
    // matches.
    if (m_answerChunk == c.number)
        return m_answer;
    if (c.number == 100)
        return m_bytes == c.total ? int32_t(kDone) : int32_t(kFailed);
    return int32_t(c.number);
}

void SimUpgradeAcceptor::End() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_ends;
}

void SimUpgradeAcceptor::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_closes;
}

std::vector<SimUpgradeChunk> SimUpgradeAcceptor::Chunks() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_chunks;
}
uint64_t SimUpgradeAcceptor::BytesReceived() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bytes;
}
uint64_t SimUpgradeAcceptor::DataHash() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hash;
}
size_t SimUpgradeAcceptor::Starts() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_starts;
}
size_t SimUpgradeAcceptor::Ends() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ends;
}
size_t SimUpgradeAcceptor::Closes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_closes;
}

} // namespace dvrsim
