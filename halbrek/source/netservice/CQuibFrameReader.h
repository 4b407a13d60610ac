#pragma once
/**
 * Cuts an "AAAA" byte stream into messages. Pure: bytes in, events out, no
 * socket inside. The caller either receives straight into Space() and calls
 * Commit, or hands bytes to Feed.
 *
 * Frame: "AAAA", signed 32-bit length L (little-endian), then
 *   L > 0: L body bytes, delivered as they stand;
 *   L = 0: keep-alive, nothing follows, nothing delivered;
 *   L < 0: a 24-byte piece header whose u32 at offset 16 is the data length D,
 *          then D bytes; delivered as one block "PACK" + header + data (D + 28).
 * L and D are bounded before anything is allocated; beyond the bound the link
 * cannot be trusted and the caller ends it.
 *
 * A header without the magic drops its 8 bytes and the next 8 are read as a
 * header. A stream that lost step (bytes lost or added, not a multiple of 8)
 * never finds a header that way, so once kMaxDroppedBytes have been dropped
 * with no well-formed frame in between, the reader reports OutOfStep and the
 * caller ends the link as for a bad length.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

class CQuibFrameReader {
public:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kPieceHeaderSize = 24;
    static constexpr size_t kPieceBlockHeader = 28; // "PACK" + piece header
    /** The largest protocol messages are about 512 KiB: allow 1 MiB plus headers. */
    static constexpr uint32_t kMaxBody = (1u << 20) + 64;
    static constexpr uint32_t kMaxPieceData = 1u << 20;
    /** Bytes dropped as bad headers, with no well-formed frame between, that
     *  mean the stream is out of step. */
    static constexpr size_t kMaxDroppedBytes = 64 * 1024;

    enum class Event { None, Message, KeepAlive, BadMagic, Oversize, OutOfStep };

    CQuibFrameReader() { Reset(); }

    /** Where the next bytes go; never empty. */
    std::span<uint8_t> Space();
    /** n bytes (at most Space().size()) were written to Space(). */
    Event Commit(size_t n);
    /** The message after Event::Message, until the next Commit or Take. */
    std::vector<uint8_t>& Message() { return m_message; }
    /** Moves the delivered message out. */
    std::vector<uint8_t> TakeMessage() { return std::move(m_message); }
    /** Back to "between frames", dropping any partial message. */
    void Reset();
    bool BetweenFrames() const { return m_state == State::Header && m_have == 0; }
    /** Bytes dropped as bad headers since the last well-formed frame. */
    size_t DroppedBytes() const { return m_dropped; }

    /**
     * Feeds bytes; calls onEvent(event) for every event other than None. Stops
     * early when onEvent returns false. Returns the bytes taken.
     */
    template <class OnEvent> size_t Feed(const uint8_t* data, size_t length, OnEvent onEvent) {
        size_t taken = 0;
        while (taken < length) {
            const std::span<uint8_t> space = Space();
            const size_t n = std::min(space.size(), length - taken);
            std::memcpy(space.data(), data + taken, n);
            taken += n;
            const Event event = Commit(n);
            if (event != Event::None && !onEvent(event))
                break;
        }
        return taken;
    }

private:
    enum class State { Header, Body, PieceHeader, PieceData };

    State m_state = State::Header;
    uint8_t m_header[kHeaderSize] = {};
    size_t m_have = 0;     // bytes of the current part received
    size_t m_expected = 0; // bytes of the current part expected
    size_t m_dropped = 0;  // bytes dropped since the last well-formed frame
    std::vector<uint8_t> m_message;
};
