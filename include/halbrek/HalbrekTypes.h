#pragma once
/**
 * Public records that the DVR library shares with Sorvane and the program:
 * the frame descriptor passed to the media callbacks, the device description
 * returned by login, and the device time records. Fixed-width fields only.
 * Where a record is stored in a buffer or goes over a wire it is written and
 * read field by field, little-endian, with the functions below; the sizes are
 * the ones the records have on the wire.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

/** FrameType values of _sorvane_frame_info. */
enum : uint32_t {
    kFrameTypeIgnored = 0,
    kFrameTypeVideo = 1,
    kFrameTypeAudio = 2,
    kFrameTypeTalkAudio = 3,
    kFrameTypeVideoFormat = 5, // data: 40-byte bitmap information header, compression "H264"
    kFrameTypeAudioFormat = 6, // data: 18-byte wave format block
    kFrameTypeTalkFormat = 7,  // data: 18-byte wave format block of the talk audio
    kFrameTypeRecordEnd = 9,   // end of a live recording of its channel
    kFrameTypeStreamEnd = 10,  // end of a recording stream
};

/** Flags of _sorvane_frame_info. */
enum : uint32_t {
    kFrameFlagMainStream = 0x40,
    kFrameFlagSubStream = 0x80,
};

/** Stream ids of _sorvane_frame_info and of the stream buffers. */
enum : uint32_t {
    kStreamLive = 0,
    kStreamPlayback = 10,
    kStreamDownload = 100,
};

/** The frame descriptor: fourteen 32-bit words, the time taking two (low first). */
struct _sorvane_frame_info {
    uint32_t deviceHandle;
    uint32_t channel;
    uint32_t frameType;
    uint32_t dataLength;
    uint32_t keyFrame;
    uint32_t width;
    uint32_t height;
    uint32_t frameNumber;
    uint32_t flags;
    uint32_t streamId;
    uint64_t timeUs; // microseconds since 1970
    uint32_t carried1;
    uint32_t carried2;
};
constexpr size_t kSorvaneFrameInfoSize = 56;
static_assert(sizeof(_sorvane_frame_info) == kSorvaneFrameInfoSize);
static_assert(offsetof(_sorvane_frame_info, timeUs) == 40);

/** The device description (296 bytes); bytes not named carry no information
 *  but are kept as the device sent them. */
struct _sorvane_deviceinfo {
    uint8_t videoChannels;     // 0
    uint8_t byte1;             // 1
    uint8_t alarmInputs;       // 2
    uint8_t bytes3[16];        // 3..18 (10 is copied from the device)
    uint8_t modelCode;         // 19
    uint8_t bytes20[4];        // 20..23
    uint8_t factoryColours[4]; // 24..27, in the order of the colour commands
    uint16_t stateChannels;    // 28: channels scanned for motion and video-loss states
    uint8_t bytes30[94];       // 30..123
    char productText[36];      // 124
    uint8_t bytes160[64];      // 160..223
    char versionText[36];      // 224: "major.minor..." at its start
    uint8_t bytes260[36];      // 260..295
};
constexpr size_t kSorvaneDeviceInfoSize = 296;
static_assert(sizeof(_sorvane_deviceinfo) == kSorvaneDeviceInfoSize);
static_assert(offsetof(_sorvane_deviceinfo, modelCode) == 19);
static_assert(offsetof(_sorvane_deviceinfo, factoryColours) == 24);
static_assert(offsetof(_sorvane_deviceinfo, stateChannels) == 28);
static_assert(offsetof(_sorvane_deviceinfo, productText) == 124);
static_assert(offsetof(_sorvane_deviceinfo, versionText) == 224);

/** A device time: the calendar of seconds since 1970 read as UTC. */
struct _zr_time_ {
    uint8_t second;
    uint8_t minute;
    uint8_t hour;
    uint8_t unused;
    uint8_t day;   // 1..31
    uint8_t month; // 0 = January
    uint16_t year; // years since 1900
};
constexpr size_t kZrTimeSize = 8;
static_assert(sizeof(_zr_time_) == kZrTimeSize);

/** The first four bytes of a record-date item, copied unchanged. */
struct _zr_date_ {
    uint8_t b0;
    uint8_t b1;
    uint16_t w2;
};
static_assert(sizeof(_zr_date_) == 4);

/** A PTZ cruise point as the caller gives it (three words). */
struct _zr_cruise_point_info {
    uint32_t preset;
    uint32_t speed;
    uint32_t dwell;
};
static_assert(sizeof(_zr_cruise_point_info) == 12);

namespace halbrek {

inline void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/** Writes the 56-byte little-endian form of a frame descriptor. */
inline void EncodeFrameInfo(const _sorvane_frame_info& info, uint8_t out[kSorvaneFrameInfoSize]) {
    const uint32_t words[14] = {
        info.deviceHandle, info.channel,  info.frameType,        info.dataLength,
        info.keyFrame,     info.width,    info.height,           info.frameNumber,
        info.flags,        info.streamId, uint32_t(info.timeUs), uint32_t(info.timeUs >> 32),
        info.carried1,     info.carried2};
    for (int i = 0; i < 14; ++i)
        PutLe32(out + 4 * i, words[i]);
}

/** Reads a frame descriptor from its 56-byte little-endian form. */
inline _sorvane_frame_info DecodeFrameInfo(const uint8_t in[kSorvaneFrameInfoSize]) {
    uint32_t w[14];
    for (int i = 0; i < 14; ++i)
        w[i] = GetLe32(in + 4 * i);
    _sorvane_frame_info info{};
    info.deviceHandle = w[0];
    info.channel = w[1];
    info.frameType = w[2];
    info.dataLength = w[3];
    info.keyFrame = w[4];
    info.width = w[5];
    info.height = w[6];
    info.frameNumber = w[7];
    info.flags = w[8];
    info.streamId = w[9];
    info.timeUs = uint64_t(w[10]) | uint64_t(w[11]) << 32;
    info.carried1 = w[12];
    info.carried2 = w[13];
    return info;
}

/** The device description from its 296 wire bytes and back (the u16 at 28
 *  is little-endian; every other field is bytes). */
inline _sorvane_deviceinfo DecodeDeviceInfo(const uint8_t in[kSorvaneDeviceInfoSize]) {
    _sorvane_deviceinfo info;
    std::memcpy(&info, in, kSorvaneDeviceInfoSize);
    info.stateChannels = uint16_t(in[28] | in[29] << 8);
    return info;
}
inline void EncodeDeviceInfo(const _sorvane_deviceinfo& info, uint8_t out[kSorvaneDeviceInfoSize]) {
    std::memcpy(out, &info, kSorvaneDeviceInfoSize);
    out[28] = uint8_t(info.stateChannels);
    out[29] = uint8_t(info.stateChannels >> 8);
}

} // namespace halbrek
