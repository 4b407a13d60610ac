/*
 * Turns requests, login blocks, stream masks and frame headers into the device's byte layout, and
 * turns received bytes back into records and public codes. Fields are placed by explicit
 * little-endian offsets, so struct padding does not affect the wire format. The functions keep no
 * state between calls. A login reply passes through ReadLoginReply, which either decodes the
 * device information or maps the refusal reason to a last-error code.
 */
#include "DvrProtocol.h"

#include <cstring>

namespace dvr {

using halbrek::GetLe32;
using halbrek::PutLe32;

namespace {
// The low word goes first, so 0x0000000200000001 becomes the words 1 and 2.
void PutLe64(uint8_t* p, uint64_t v) {
    PutLe32(p, uint32_t(v));
    PutLe32(p + 4, uint32_t(v >> 32));
}
uint64_t GetLe64(const uint8_t* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}
} // namespace

std::vector<uint8_t> BuildRequest(uint32_t code, const void* payload, uint32_t length) {
    std::vector<uint8_t> out(kHeaderSize + length);
    PutLe32(out.data(), code);
    // The range is inclusive: 0x1B03 gets 0xFFFFFFFF in word 1, 0x1B04 gets 0.
    const bool talk = code >= 0x1B01 && code <= 0x1B03;
    PutLe32(out.data() + 4, talk ? 0xFFFFFFFFu : 0);
    PutLe32(out.data() + 8, kProtocolValue);
    PutLe32(out.data() + 12, length);
    // A request without a payload may pass null, because the copy is skipped at length 0.
    if (length)
        std::memcpy(out.data() + kHeaderSize, payload, length);
    return out;
}

std::optional<MessageHeader> ReadHeader(const uint8_t* message, size_t length) {
    if (!message || length < kHeaderSize)
        return std::nullopt;
    // The payload length is not compared with length here; a caller must do that before reading so
    // many bytes.
    return MessageHeader{GetLe32(message), GetLe32(message + 4), GetLe32(message + 8),
                         GetLe32(message + 12)};
}

bool BuildLoginBlock(const char* user, const char* password, uint8_t out[kLoginBlockSize]) {
    if (!user || !password)
        return false;
    // strnlen stops at 36, so a result of 36 means no NUL was found within the field: 35
    // characters pass, 36 are refused.
    const size_t userLength = strnlen(user, kNameField);
    const size_t passwordLength = strnlen(password, kNameField);
    if (userLength >= kNameField || passwordLength >= kNameField)
        return false;
    // The fill also supplies the NULs: a 35-byte user ends at offset 42 and byte 43 stays 0, just
    // before the password at 44.
    std::memset(out, 0, kLoginBlockSize);
    PutLe32(out, 1);
    std::memcpy(out + 8, user, userLength);
    std::memcpy(out + 44, password, passwordLength);
    PutLe32(out + 116, 10);
    return true;
}

void BuildStreamMasks(uint64_t mainMask, uint64_t subMask, uint8_t out[kStreamMasksSize]) {
    std::memset(out, 0, kStreamMasksSize);
    PutLe64(out + 4, mainMask);
    // A channel in both masks counts as main only. With main 0b0011 and sub 0b0110 the three masks
    // are 3, 4 and 7.
    PutLe64(out + 12, subMask & ~mainMask);
    PutLe64(out + 28, mainMask | subMask);
}

// The words at 20 and 28 are not kept, so a header read here and written by WriteFrameHeader has 0
// there. The caller must supply all 60 bytes.
FrameHeader ReadFrameHeader(const uint8_t p[kFrameHeaderSize]) {
    FrameHeader h{};
    h.keyFrame = GetLe32(p);
    h.deviceType = GetLe32(p + 4);
    h.dataLength = GetLe32(p + 8);
    h.width = GetLe32(p + 12);
    h.height = GetLe32(p + 16);
    h.channel = GetLe32(p + 24);
    h.frameNumber = GetLe32(p + 32);
    h.deviceFlags = GetLe32(p + 36);
    h.streamId = GetLe32(p + 40);
    h.timeUs = GetLe64(p + 44);
    h.carried1 = GetLe32(p + 52);
    h.carried2 = GetLe32(p + 56);
    return h;
}

void WriteFrameHeader(const FrameHeader& h, uint8_t out[kFrameHeaderSize]) {
    std::memset(out, 0, kFrameHeaderSize);
    PutLe32(out, h.keyFrame);
    PutLe32(out + 4, h.deviceType);
    PutLe32(out + 8, h.dataLength);
    PutLe32(out + 12, h.width);
    PutLe32(out + 16, h.height);
    PutLe32(out + 24, h.channel);
    PutLe32(out + 32, h.frameNumber);
    PutLe32(out + 36, h.deviceFlags);
    PutLe32(out + 40, h.streamId);
    PutLe64(out + 44, h.timeUs);
    PutLe32(out + 52, h.carried1);
    PutLe32(out + 56, h.carried2);
}

PieceHeader ReadPieceHeader(const uint8_t p[kPieceHeaderSize]) {
    // Only the first 20 of the 24 bytes are returned.
    return {GetLe32(p), GetLe32(p + 4), GetLe32(p + 8), GetLe32(p + 12), GetLe32(p + 16)};
}

uint32_t MapFrameType(uint32_t deviceType) {
    // The public types 4 and 8 have no name: nothing in the system reads them.
    switch (deviceType) {
    case 0:
        return kFrameTypeIgnored;
    case 1:
        return kFrameTypeVideo;
    case 2:
        return kFrameTypeAudio;
    case 3:
        return kFrameTypeVideoFormat;
    case 4:
        return kFrameTypeAudioFormat;
    case 5:
        return 8;
    case 6:
        return kFrameTypeRecordEnd;
    case 7:
        return kFrameTypeTalkAudio;
    case 8:
        return kFrameTypeTalkFormat;
    case 9:
        return kFrameTypeStreamEnd;
    case 18:
        return 4;
    default:
        // Types 10 to 17 and those above 18 end here.
        return kFrameTypeIgnored;
    }
}

uint32_t MapFrameFlags(uint32_t f) {
    // Three bits change places, so each test reads f, not out; otherwise a moved bit could move
    // twice. For example, 0x61 becomes 0xC1.
    uint32_t out = f & (0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200);
    if (f & 0x20)
        out |= 0x40;
    if (f & 0x40)
        out |= 0x80;
    if (f & 0x80)
        out |= 0x20;
    return out;
}

int32_t LoginRefusalError(uint32_t reason) {
    switch (reason) {
    case 2:
        return 1;
    case 3:
        return 5;
    case 4:
        return 6;
    case 1:
        return 7;
    default:
        return 1;
    }
}

std::optional<Greeting> ReadGreeting(const uint8_t* bytes, size_t length) {
    if (!bytes || length != kGreetingSize || std::memcmp(bytes, "head", 4) != 0)
        return std::nullopt;
    return Greeting{halbrek::GetLe32(bytes + 12), halbrek::GetLe32(bytes + 16)};
}

// Writes info only on kAccepted and error only on kRefused; the other results leave both
// untouched.
LoginReply ReadLoginReply(uint32_t code, const std::vector<uint8_t>& payload,
                          _sorvane_deviceinfo* info, int32_t* error) {
    if (code == kReplyLoginAccepted) {
        if (payload.size() < kLoginInfoOffset + kSorvaneDeviceInfoSize)
            return LoginReply::kShort;
        *info = halbrek::DecodeDeviceInfo(payload.data() + kLoginInfoOffset);
        return LoginReply::kAccepted;
    }
    if (code == kReplyLoginRefused) {
        // A payload too short for a reason counts as reason 0, which maps to error 1.
        const uint32_t reason = payload.size() >= 4 ? halbrek::GetLe32(payload.data()) : 0;
        *error = LoginRefusalError(reason);
        return LoginReply::kRefused;
    }
    return LoginReply::kOther;
}

} // namespace dvr
