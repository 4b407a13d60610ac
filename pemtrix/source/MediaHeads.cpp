/*
 * Converts both media records at fixed byte offsets, so neither struct padding nor host byte order
 * affects the wire format.
 */
#include "MediaHeads.h"

#include "os/ByteIo.h"

#include <cstring>

namespace pemtrix {

using platform::os::GetU32;
using platform::os::PutU32;

PackHead DecodePackHead(const uint8_t in[kPackHeadSize]) {
    PackHead head;
    head.frameId = GetU32(in);
    head.frameSize = GetU32(in + 4);
    head.packSize = GetU32(in + 8);
    head.word16 = GetU32(in + 16);
    // Only the exact value 1 means a whole frame; 2 reads as a partial pack.
    head.whole = in[20] == 1;
    return head;
}

void EncodePackHead(const PackHead& head, uint8_t out[kPackHeadSize]) {
    // Clearing first gives bytes 12 to 15 and 21 to 23, which no field covers, a defined value.
    std::memset(out, 0, kPackHeadSize);
    PutU32(out, head.frameId);
    PutU32(out + 4, head.frameSize);
    PutU32(out + 8, head.packSize);
    PutU32(out + 16, head.word16);
    out[20] = head.whole ? 1 : 0;
}

// Does no checking: the caller must supply 32 readable bytes and validate dataLength itself.
FrameHead DecodeFrameHead(const uint8_t in[kFrameHeadSize]) {
    FrameHead head;
    head.dataLength = GetU32(in + 4);
    head.resolution = in[12];
    head.type = in[13];
    head.rate = in[14];
    head.timeStamp = GetU32(in + 16);
    return head;
}

void EncodeFrameHead(const FrameHead& head, uint8_t out[kFrameHeadSize]) {
    std::memset(out, 0, kFrameHeadSize);
    PutU32(out + 4, head.dataLength);
    out[12] = head.resolution;
    out[13] = head.type;
    out[14] = head.rate;
    PutU32(out + 16, head.timeStamp);
}

} // namespace pemtrix
