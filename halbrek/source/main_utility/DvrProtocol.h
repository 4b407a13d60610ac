#pragma once
/**
 * The vocabulary of the DVR protocol: request header, command, reply and
 * notification codes, and the fixed blocks that sessions build and read.
 * Pure functions: bytes in, records out; every reader checks its length.
 */
#include "halbrek/HalbrekTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dvr {

constexpr uint32_t kProtocolValue = 10;
constexpr size_t kHeaderSize = 16;
constexpr size_t kFrameHeaderSize = 60;
constexpr size_t kPieceHeaderSize = 24;
constexpr size_t kLoginBlockSize = 120;
constexpr size_t kStreamMasksSize = 36;
constexpr size_t kSearchQuerySize = 44;
constexpr size_t kLoginInfoOffset = 52; // device information inside the 0x10001 payload
constexpr size_t kNameField = 36;       // user and password fields: 35 bytes and a NUL

enum Command : uint32_t {
    kCmdLogin = 0x1101,
    kCmdLogout = 0x1102,
    kCmdStreamFirst = 0x1201,
    kCmdStreamChange = 0x1202,
    kCmdStreamEnd = 0x1203,
    kCmdKeyFrame = 0x1204,
    kCmdPower = 0x1205,
    kCmdReboot = 0x1206,
    kCmdSetClock = 0x1208,
    kCmdSyncTime = 0x120A,
    kCmdGetColour = 0x1301,
    kCmdSetColour = 0x1302,
    kCmdSaveColour = 0x1304,
    kCmdEnterConfig = 0x1401,
    kCmdExitConfig = 0x1402,
    kCmdGetItems = 0x1403,
    kCmdSetItems = 0x1404,
    kCmdGetDefaultItems = 0x1405,
    kCmdPtz = 0x1702,
};

enum Reply : uint32_t {
    kReplyLoginAccepted = 0x10001,
    kReplyLoginRefused = 0x10002,
    kReplyClockSet = 0x20004,
    kReplyClockRefused = 0x20005,
    kReplyColour = 0x30001,
    kReplyColourSaved = 0x30002,
    kReplyConfigOk = 0x40001,
    kReplyConfigItems = 0x40002,
    kReplyConfigRefused = 0x40004,
    kReplyConfigBusy = 0xFFFFFFFE,
    kReplyPtzOk = 0x70008,
    kReplyPtzRefused = 0x70009,
};

enum Notify : uint32_t {
    kNotifyVideoLoss = 0x09000001,
    kNotifyMotion = 0x09000002,
    kNotifySensor = 0x09000003,
    kNotifyRecordState = 0x09000004,
    kNotifyDisk = 0x09000009,
    kNotifyMedia = 0x0A000001,
};

/** The 16-byte header {code, 0 (0xFFFFFFFF for talk), 10, payload length}, then the payload. */
std::vector<uint8_t> BuildRequest(uint32_t code, const void* payload, uint32_t length);

/** Header of a received message; nullopt when shorter than 16 bytes. */
struct MessageHeader {
    uint32_t code;
    uint32_t word1;
    uint32_t word2;
    uint32_t payloadLength; // as the device wrote it
};
std::optional<MessageHeader> ReadHeader(const uint8_t* message, size_t length);

/**
 * The 120-byte login block; false (nothing built) when user or password does
 * not fit its field (35 bytes and a NUL): a login never goes out with a cut
 * password.
 */
bool BuildLoginBlock(const char* user, const char* password, uint8_t out[kLoginBlockSize]);

/** The 36-byte stream masks: 0, main, sub not also main, 0, main | sub. */
void BuildStreamMasks(uint64_t mainMask, uint64_t subMask, uint8_t out[kStreamMasksSize]);

struct FrameHeader {
    uint32_t keyFrame;
    uint32_t deviceType;
    uint32_t dataLength;
    uint32_t width;
    uint32_t height;
    uint32_t channel;
    uint32_t frameNumber;
    uint32_t deviceFlags;
    uint32_t streamId;
    uint64_t timeUs;
    uint32_t carried1;
    uint32_t carried2;
};
FrameHeader ReadFrameHeader(const uint8_t p[kFrameHeaderSize]);
void WriteFrameHeader(const FrameHeader& header, uint8_t out[kFrameHeaderSize]);

struct PieceHeader {
    uint32_t frameId;
    uint32_t pieceCount;
    uint32_t totalSize;
    uint32_t pieceIndex;
    uint32_t dataLength;
};
PieceHeader ReadPieceHeader(const uint8_t p[kPieceHeaderSize]);

/** Device frame type to public FrameType; unknown types become 0 (ignored). */
uint32_t MapFrameType(uint32_t deviceType);
/** Device flag bits to public ones (0x20 -> 0x40, 0x40 -> 0x80, 0x80 -> 0x20). */
uint32_t MapFrameFlags(uint32_t deviceFlags);
/** The live bits of the device flags. */
constexpr uint32_t kDeviceLiveFlags = 0x20 | 0x40;

/** Login refusal reason to last-error code; unknown reasons refuse with 1. */
int32_t LoginRefusalError(uint32_t reason);

constexpr size_t kGreetingSize = 64;
/** The device's greeting: "head", then the protocol value at 12 and the
 *  configuration version at 16 (3 a DVR, 1 a network decoder). */
struct Greeting {
    uint32_t protocol;
    uint32_t configVersion;
};
/** nullopt unless the greeting is whole and starts with "head". */
std::optional<Greeting> ReadGreeting(const uint8_t* bytes, size_t length);

/** What a reply means to a waiting login. */
enum class LoginReply {
    kAccepted, // 0x10001 with the device information
    kShort,    // 0x10001 too short to hold the device information
    kRefused,  // 0x10002; the error its reason sets
    kOther,    // any other reply: dropped
};
LoginReply ReadLoginReply(uint32_t code, const std::vector<uint8_t>& payload,
                          _sorvane_deviceinfo* info, int32_t* error);

} // namespace dvr
