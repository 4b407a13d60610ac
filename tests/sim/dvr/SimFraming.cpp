/*
 * Builds and cuts frames of an 8-byte header, the magic and a little-endian signed length, plus
 * what follows it. The encoders share one header helper; the decoder keeps unfinished bytes
 * between Feed calls, so a frame may arrive in any number of parts.
 */
#include "SimFraming.h"

#include <algorithm>
#include <cstring>

namespace dvrsim {

void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static Bytes Header(int32_t length) {
    Bytes out(8);
    std::memcpy(out.data(), "AAAA", 4);
    PutLe32(out.data() + 4, static_cast<uint32_t>(length));
    return out;
}

Bytes EncodeFrame(const Bytes& body) {
    Bytes out = Header(static_cast<int32_t>(body.size()));
    out.resize(out.size() + body.size());
    std::copy(body.begin(), body.end(), out.end() - body.size());
    return out;
}

Bytes EncodeKeepAlive() {
    return Header(0);
}

Bytes EncodePiece(const Bytes& header24, const Bytes& data) {
    Bytes out = Header(-1);
    Bytes piece(24, 0);
    // A longer header is cut to 24 bytes and a shorter one is padded with zeros; the word at 16 is
    // overwritten afterwards in any case.
    if (!header24.empty())
        std::memcpy(piece.data(), header24.data(), std::min<size_t>(header24.size(), 24));
    PutLe32(piece.data() + 16, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), piece.begin(), piece.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes EncodeBadMagic() {
    Bytes out = Header(16);
    std::memcpy(out.data(), "BAAD", 4);
    return out;
}

void SimFrameDecoder::Feed(const uint8_t* data, size_t length, std::vector<SimFrame>& out) {
    m_pending.insert(m_pending.end(), data, data + length);
    size_t at = 0;
    for (;;) {
        if (m_pending.size() - at < 8)
            break;
        const uint8_t* p = m_pending.data() + at;
        if (std::memcmp(p, "AAAA", 4) != 0) {
            // The length beside a bad magic is ignored: only 8 bytes are skipped, which matches
            // what EncodeBadMagic sends.
            ++m_badMagic;
            at += 8;
            continue;
        }
        const int32_t l = static_cast<int32_t>(GetLe32(p + 4));
        size_t need = 8;
        if (l > 0) {
            need += static_cast<size_t>(l);
        } else if (l < 0) {
            // The data length of a piece sits in its own header, so those 24 bytes must be there
            // first; with 100 data bytes, need becomes 8 + 24 + 100 = 132.
            if (m_pending.size() - at < 8 + 24)
                break;
            need += 24 + GetLe32(p + 8 + 16);
        }
        if (m_pending.size() - at < need)
            break;
        SimFrame frame;
        frame.length = l;
        frame.body.assign(p + 8, p + need);
        out.push_back(std::move(frame));
        at += need;
    }
    // The consumed bytes are removed once, after the loop, so the offset stays valid while frames
    // are cut.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
}

} // namespace dvrsim
