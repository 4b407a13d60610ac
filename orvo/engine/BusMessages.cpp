/*
 * Writes and reads the message header as three u32 words at offsets 0, 4 and 8; the caller of
 * EncodeTo provides the 12 bytes.
 */
#include "BusMessages.h"

#include "os/ByteIo.h"

void BusMsgHeader::EncodeTo(uint8_t* out) const {
    platform::os::PutU32(out, id);
    platform::os::PutU32(out + 4, payloadLength);
    platform::os::PutU32(out + 8, constant);
}

bool BusMsgHeader::Decode(std::span<const uint8_t> in, BusMsgHeader* out) {
    // Checked before any read, so *out is untouched on failure.
    if (in.size() < kSize)
        return false;
    platform::os::ByteReader r(in);
    out->id = r.u32();
    out->payloadLength = r.u32();
    out->constant = r.u32();
    return true;
}
