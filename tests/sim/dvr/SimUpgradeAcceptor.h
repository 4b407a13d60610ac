#pragma once
/**
 * The firmware-upgrade side of a simulated device (DVR or network decoder):
 * takes the 100 numbered chunks, each behind its 12-byte header {total size,
 * chunk number 1..100, bytes in this chunk}, checks the header against the
 * data and the numbering, hashes the data (so a 60 MB image is never kept)
 * and answers each chunk with a progress value: the chunk number while in
 * progress, 100 when chunk 100 completes the whole image, 102 for a bad or
 * out-of-order chunk. Tests can refuse the start, refuse a given chunk with
 * a chosen answer, or complete early. Thread-safe.
 */
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace dvrsim {

struct SimUpgradeChunk {
    uint32_t total = 0;
    uint32_t number = 0;
    uint32_t size = 0;
};

class SimUpgradeAcceptor {
public:
    static constexpr size_t kChunkHeaderSize = 12;
    static constexpr uint32_t kDone = 100;
    static constexpr uint32_t kFailed = 102;

    /** Back to the state of a new acceptor (settings and counts). */
    void Reset();
    void RefuseStart(bool refuse);
    /** At chunk number, answer with answer instead of the progress (0 = not taken). */
    void AnswerAtChunk(uint32_t number, int32_t answer);

    /** A start request: true when accepted (resets the received state). */
    bool Start();
    /** One chunk request body: the progress answer. */
    int32_t Chunk(const uint8_t* body, size_t length);
    void End();
    void Close();

    std::vector<SimUpgradeChunk> Chunks() const;
    uint64_t BytesReceived() const;
    /** FNV-1a over the data of every chunk, in order. */
    uint64_t DataHash() const;
    size_t Starts() const;
    size_t Ends() const;
    size_t Closes() const;

    static uint64_t Hash(const uint8_t* data, size_t length, uint64_t seed = kHashSeed);
    static constexpr uint64_t kHashSeed = 1469598103934665603ull;

private:
    mutable std::mutex m_lock;
    bool m_refuseStart = false;
    uint32_t m_answerChunk = 0;
    int32_t m_answer = 0;
    std::vector<SimUpgradeChunk> m_chunks;
    uint64_t m_bytes = 0;
    uint64_t m_hash = kHashSeed;
    size_t m_starts = 0, m_ends = 0, m_closes = 0;
};

} // namespace dvrsim
