/*
 * Gathers media packs into one buffer of fixed size and tells the caller after each pack whether
 * its frame is pending, complete or dropped. Every pack is first counted as bytes without a
 * complete frame. Only a completed frame sets that count back to zero, so a run of drops keeps
 * raising it until the stream reads as out of step.
 */
#include "CFrameAssembler.h"

#include <cstring>

namespace pemtrix {

CFrameAssembler::CFrameAssembler(uint32_t maxFrameBytes)
    : m_buffer(maxFrameBytes), m_max(maxFrameBytes) {}

void CFrameAssembler::Reset() {
    m_gathering = false;
    m_filled = 0;
    m_expected = 0;
}

CFrameAssembler::Result CFrameAssembler::Drop() {
    if (m_gathering && m_filled > 0)
        ++m_dropped;
    Reset();
    return Result::kDropped;
}

CFrameAssembler::Result CFrameAssembler::Refuse(const PackHead& head) {
    Count(head);
    Reset();
    return Result::kDropped;
}

CFrameAssembler::Result CFrameAssembler::AddPart(const PackHead& head, const uint8_t* data) {
    Count(head);
    if (Complete())
        Reset(); // the last delivered frame
    if (m_gathering && head.frameId != m_frameId) {
        // A new frame id in the middle of a frame: the unfinished one is lost.
        if (m_filled > 0)
            ++m_dropped;
        Reset();
    }
    if (!m_gathering) {
        // Added in 64 bits: a frame size of 0xFFFFFFF0 plus 32 would wrap to 16 in 32 bits and
        // pass the limit check.
        const uint64_t expected = static_cast<uint64_t>(head.frameSize) + kFrameHeadSize;
        if (expected > m_max) {
            ++m_dropped;
            return Result::kDropped;
        }
        m_gathering = true;
        m_frameId = head.frameId;
        m_expected = static_cast<uint32_t>(expected);
        m_filled = 0;
    }
    // A frame size of 1000 expects 1032 bytes: packs of 600 and 432 give pending, then complete,
    // while 600 and 433 drop the whole frame before anything is copied past its end.
    if (static_cast<uint64_t>(m_filled) + head.packSize > m_expected ||
        static_cast<uint64_t>(head.frameSize) + kFrameHeadSize != m_expected) {
        // More bytes than the frame announced, or a pack of the same id that
        // announces another size: the frame cannot be trusted.
        ++m_dropped;
        Reset();
        return Result::kDropped;
    }
    if (head.packSize > 0)
        std::memcpy(m_buffer.data() + m_filled, data, head.packSize);
    m_filled += head.packSize;
    return m_filled == m_expected ? Completed() : Result::kPending;
}

CFrameAssembler::Result CFrameAssembler::AddWhole(const PackHead& head, const uint8_t* data) {
    Count(head);
    if (m_gathering && !Complete() && m_filled > 0)
        ++m_dropped;
    // Forgotten before the checks, so a refused whole frame also leaves nothing gathered.
    Reset();
    const uint64_t expected = static_cast<uint64_t>(head.frameSize) + kFrameHeadSize;
    if (head.packSize != expected || expected > m_max) {
        ++m_dropped;
        return Result::kDropped;
    }
    std::memcpy(m_buffer.data(), data, head.packSize);
    m_gathering = true;
    m_frameId = head.frameId;
    m_expected = head.packSize;
    m_filled = head.packSize;
    return Completed();
}

} // namespace pemtrix
