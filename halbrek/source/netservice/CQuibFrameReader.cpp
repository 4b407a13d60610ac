/*
 * Assembles messages from arriving bytes with a state machine that counts m_have up to m_expected
 * for the current part. Space offers the gap still to be filled, in m_header or in m_message, and
 * Commit counts what was written there and picks the next state once the part is full. Commit can
 * resize m_message, so a span from Space is good only until then.
 */
#include "CQuibFrameReader.h"

#include "os/ByteIo.h"

// Leaves m_message alone, so Commit can reset first and still hand out the finished message.
void CQuibFrameReader::Reset() {
    m_dropped = 0;
    m_state = State::Header;
    m_have = 0;
    m_expected = kHeaderSize;
}

std::span<uint8_t> CQuibFrameReader::Space() {
    if (m_state == State::Header)
        return {m_header + m_have, kHeaderSize - m_have};
    return {m_message.data() + m_have, m_expected - m_have};
}

CQuibFrameReader::Event CQuibFrameReader::Commit(size_t n) {
    m_have += n;
    if (m_have < m_expected)
        return Event::None;
    switch (m_state) {
    case State::Header: {
        m_have = 0;
        if (std::memcmp(m_header, "AAAA", 4) != 0) {
            // The 8 bytes are dropped; the next 8 are a header.
            m_dropped += kHeaderSize;
            // With 8 bytes per bad header, the 8192nd in a row reaches the bound.
            if (m_dropped >= kMaxDroppedBytes) {
                Reset();
                return Event::OutOfStep;
            }
            return Event::BadMagic;
        }
        const int32_t length = static_cast<int32_t>(platform::os::GetU32(m_header + 4));
        if (length == 0) {
            m_dropped = 0;
            return Event::KeepAlive;
        }
        // The buffer is resized, never cleared first: a resize zero-fills only
        // what it adds, and a stream of messages of one size adds nothing. Every
        // byte of the message is written before it is delivered.
        if (length > 0) {
            if (static_cast<uint32_t>(length) > kMaxBody) {
                Reset();
                return Event::Oversize;
            }
            // m_have is already 0 here, so the body starts at index 0.
            m_message.resize(static_cast<size_t>(length));
            m_expected = static_cast<size_t>(length);
            m_state = State::Body;
            return Event::None;
        }
        if (m_message.size() < kPieceBlockHeader)
            m_message.resize(kPieceBlockHeader);
        std::memcpy(m_message.data(), "PACK", 4);
        // The magic counts as received: Space now offers the remaining 24 of 28 bytes.
        m_have = 4;
        m_expected = kPieceBlockHeader;
        m_state = State::PieceHeader;
        return Event::None;
    }
    case State::PieceHeader: {
        const uint32_t dataLength = platform::os::GetU32(m_message.data() + 4 + 16);
        if (dataLength > kMaxPieceData) {
            Reset();
            m_message.clear();
            return Event::Oversize;
        }
        // Keeps the 28 bytes already there, and m_have stays 28: for 100 data bytes m_expected is
        // 128 and Space offers 100.
        m_message.resize(kPieceBlockHeader + dataLength);
        // A piece without data is complete now; waiting in PieceData would make Space empty.
        if (dataLength > 0) {
            m_expected = kPieceBlockHeader + dataLength;
            m_state = State::PieceData;
            return Event::None;
        }
        Reset();
        return Event::Message;
    }
    case State::Body:
    case State::PieceData:
        Reset();
        return Event::Message;
    }
    return Event::None;
}
