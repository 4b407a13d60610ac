/*
 * Converts the control header between its struct and 16 wire bytes at fixed offsets.
 */
#include "MsgHead.h"

#include "os/ByteIo.h"

#include <cstring>

namespace pemtrix {

void EncodeMsgHead(const MsgHead& head, uint8_t out[kMsgHeadSize]) {
    std::memset(out, 0, kMsgHeadSize);
    platform::os::PutU16(out, head.command);
    platform::os::PutU16(out + 2, head.subCode);
    platform::os::PutU32(out + 4, head.length);
    out[8] = head.status;
}

// The length is returned as received; callers must compare it with the bytes they hold, as
// DecodeSearchAnswer does.
MsgHead DecodeMsgHead(const uint8_t in[kMsgHeadSize]) {
    MsgHead head;
    head.command = platform::os::GetU16(in);
    head.subCode = platform::os::GetU16(in + 2);
    head.length = platform::os::GetU32(in + 4);
    head.status = in[8];
    return head;
}

} // namespace pemtrix
