#pragma once
/**
 * Rebuilds camera frames (32-byte frame header + data) from media packs.
 *
 * Packs of one frame share a frame id and arrive in order. A pack with the
 * current id is appended; a pack with another id drops what was gathered and
 * starts a new frame with itself; the frame is complete when frame size + 32
 * bytes are gathered. A whole-frame pack is complete at once when its size is
 * frame size + 32. Every length is checked against the frame buffer: a frame
 * announcing more than the buffer holds, or a pack that would gather past the
 * announced length, drops the frame (nothing is written past the buffer).
 *
 * A stream that lost step (a pack header read from inside another pack) only
 * ever gives packs that drop; once more than kOutOfStepBytes have arrived
 * since the last complete frame, OutOfStep() tells the reader to end the
 * connection, as no camera frame is that long.
 *
 * Pure: bytes in, frames out; one thread uses an object at a time.
 */
#include "MediaHeads.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pemtrix {

class CFrameAssembler {
public:
    enum class Result {
        kPending,  // the pack was taken, the frame is not complete yet
        kComplete, // Frame() holds a whole frame until the next Add or Reset
        kDropped,  // the pack (and any unfinished frame) was dropped
    };

    /** Pack bytes (headers included) with no complete frame that mean the
     *  stream is out of step: three of the largest frames. */
    static constexpr uint64_t kOutOfStepBytes = 3ull * kMaxFrameBytes;

    explicit CFrameAssembler(uint32_t maxFrameBytes = kMaxFrameBytes);

    /** A pack of a frame (pack header byte 20 = 0); data holds head.packSize bytes. */
    Result AddPart(const PackHead& head, const uint8_t* data);
    /** A whole-frame pack (byte 20 = 1); data holds head.packSize bytes. */
    Result AddWhole(const PackHead& head, const uint8_t* data);

    /** The complete frame after kComplete: header and data, frame size + 32 bytes. */
    std::span<const uint8_t> Frame() const { return {m_buffer.data(), m_filled}; }
    /** Frame id of the frame being gathered (valid while Gathering()). */
    uint32_t FrameId() const { return m_frameId; }
    bool Gathering() const { return m_gathering; }
    /** Bytes gathered of the current frame. */
    uint32_t Filled() const { return m_filled; }
    /** Bytes the current frame needs in all (frame size + 32). */
    uint32_t Expected() const { return m_expected; }
    /** The gathered frame is complete (expected bytes reached). */
    bool Complete() const { return m_gathering && m_filled == m_expected; }

    /** Forgets the frame being gathered. */
    void Reset();
    /** A pack the reader refused itself: its bytes count towards OutOfStep
     *  and the frame being gathered is forgotten. */
    Result Refuse(const PackHead& head);
    /** No frame completed in more than kOutOfStepBytes of packs. */
    bool OutOfStep() const { return m_sinceComplete > kOutOfStepBytes; }

    /** Frames dropped so far (unfinished, oversized or overrun). */
    uint64_t Dropped() const { return m_dropped; }

private:
    Result Drop();
    void Count(const PackHead& head) { m_sinceComplete += kPackHeadSize + head.packSize; }
    Result Completed() {
        m_sinceComplete = 0;
        return Result::kComplete;
    }

    std::vector<uint8_t> m_buffer;
    uint32_t m_max;
    bool m_gathering = false;
    uint32_t m_frameId = 0;
    uint32_t m_expected = 0;
    uint32_t m_filled = 0;
    uint64_t m_dropped = 0;
    uint64_t m_sinceComplete = 0; // pack bytes since the last complete frame
};

} // namespace pemtrix
