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

    /**
     * Between frames: delivers the whole frames at the start of data where
     * they stand, without copying, as onFrame(message, length) (nullptr and 0
     * for a keep-alive). A piece's "PACK" is written over its frame's length
     * field, so data must be writable. Stops at the first frame that is not
     * whole or not well-formed, or when onFrame returns false, and returns the
     * bytes taken; the caller hands the rest to Feed, which reports whatever
     * stopped this. Takes nothing when not between frames.
     */
    template <class OnFrame> size_t TakeWholeFrames(uint8_t* data, size_t length, OnFrame onFrame) {
        if (!BetweenFrames())
            return 0;
        size_t at = 0;
        while (length - at >= kHeaderSize) {
            uint8_t* frame = data + at;
            const size_t left = length - at;
            if (std::memcmp(frame, "AAAA", 4) != 0)
                break;
            const auto bodyLength = static_cast<int32_t>(LoadU32(frame + 4));
            size_t frameSize = kHeaderSize;
            uint8_t* message = nullptr;
            size_t messageLength = 0;
            if (bodyLength > 0) {
                if (static_cast<uint32_t>(bodyLength) > kMaxBody)
                    break;
                messageLength = static_cast<size_t>(bodyLength);
                frameSize += messageLength;
                message = frame + kHeaderSize;
            } else if (bodyLength < 0) {
                if (left < kHeaderSize + kPieceHeaderSize)
                    break;
                const uint32_t dataLength = LoadU32(frame + kHeaderSize + 16);
                if (dataLength > kMaxPieceData)
                    break;
                messageLength = kPieceBlockHeader + dataLength;
                frameSize += kPieceHeaderSize + dataLength;
                message = frame + 4;
            }
            if (left < frameSize)
                break;
            if (bodyLength < 0)
                std::memcpy(frame + 4, "PACK", 4);
            m_dropped = 0;
            at += frameSize;
            if (!onFrame(static_cast<const uint8_t*>(message), messageLength))
                break;
        }
        return at;
    }

private:
    static uint32_t LoadU32(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    enum class State { Header, Body, PieceHeader, PieceData };

    State m_state = State::Header;
    uint8_t m_header[kHeaderSize] = {};
    size_t m_have = 0;     // bytes of the current part received
    size_t m_expected = 0; // bytes of the current part expected
    size_t m_dropped = 0;  // bytes dropped since the last well-formed frame
    std::vector<uint8_t> m_message;
};
