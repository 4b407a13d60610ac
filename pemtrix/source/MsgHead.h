#pragma once
/**
 * The control message header __msg_head_t (16 bytes, little-endian, the same
 * in both directions): u16 command, u16 sub-code, u32 payload length, u8
 * status (0 done), 7 reserved bytes (0 in requests, ignored in replies).
 * Also the header of requests on data connections and of LAN datagrams.
 */
#include <cstddef>
#include <cstdint>

namespace pemtrix {

constexpr size_t kMsgHeadSize = 16;
/** Largest payload the library sends or accepts; a longer one ends the connection. */
constexpr uint32_t kMaxPayload = 131072;

struct MsgHead {
    uint16_t command = 0;
    uint16_t subCode = 0;
    uint32_t length = 0;
    uint8_t status = 0;
};

/** Writes the 16 header bytes (reserved bytes 0). */
void EncodeMsgHead(const MsgHead& head, uint8_t out[kMsgHeadSize]);
/** Reads the 16 header bytes (reserved bytes ignored). */
MsgHead DecodeMsgHead(const uint8_t in[kMsgHeadSize]);

} // namespace pemtrix
