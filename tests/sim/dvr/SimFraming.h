#pragma once
/**
 * The DVR side of the "AAAA" framing, written independently of the library's
 * reader so that each checks the other. Encoders build exact wire bytes;
 * SimFrameDecoder cuts a byte stream into frames.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dvrsim {

using Bytes = std::vector<uint8_t>;

/** One received frame: length as sent (0 keep-alive) and the bytes after the
 *  8-byte header. Frames with a bad magic are counted, not kept. */
struct SimFrame {
    int32_t length = 0;
    Bytes body;
};

/** "AAAA", L = body size, body. */
Bytes EncodeFrame(const Bytes& body);
/** "AAAA", L = 0. */
Bytes EncodeKeepAlive();
/** "AAAA", L = -1, the 24-byte piece header (its word at 16 set to the data
 *  length), then the data. header24 may be empty (zeros). */
Bytes EncodePiece(const Bytes& header24, const Bytes& data);
/** A frame whose magic is not "AAAA" (8 bytes, then nothing). */
Bytes EncodeBadMagic();

void PutLe32(uint8_t* p, uint32_t v);
uint32_t GetLe32(const uint8_t* p);

/** Cuts a byte stream into frames (no length bound: the simulator trusts its
 *  peer only to be the library under test; oversize lengths are still cut). */
class SimFrameDecoder {
public:
    /** Appends bytes; complete frames go to out. */
    void Feed(const uint8_t* data, size_t length, std::vector<SimFrame>& out);
    size_t BadMagicCount() const { return m_badMagic; }

private:
    Bytes m_pending;
    size_t m_badMagic = 0;
};

} // namespace dvrsim
