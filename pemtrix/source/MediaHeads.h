#pragma once
/**
 * The media records of the camera protocol, encoded field by field
 * (little-endian): the 24-byte pack header __pack_head_t in front of every
 * pack on stream, playback, download, snapshot and talk connections, and the
 * 32-byte frame header __frame_head_t at the start of every rebuilt frame.
 * Pure functions, no state.
 */
#include <cstddef>
#include <cstdint>

namespace pemtrix {

constexpr size_t kPackHeadSize = 24;
constexpr size_t kFrameHeadSize = 32;
/** The largest rebuilt frame, its 32-byte header included. */
constexpr uint32_t kMaxFrameBytes = 819200;
/** A partial pack of a live stream carries at most this many data bytes. */
constexpr uint32_t kMaxPackData = 1400;
/** The largest UDP or multicast datagram: pack header + 1400 data bytes. */
constexpr uint32_t kMaxDatagram = kPackHeadSize + kMaxPackData;
static_assert(kMaxDatagram == 1424);
/** The largest pack of a playback or AVI download connection. */
constexpr uint32_t kMaxPlaybackPack = 131072;
/** The largest talk audio pack. */
constexpr uint32_t kMaxTalkPack = 1392;

/** Frame types of byte 13 of the frame header. */
constexpr uint8_t kFrameKey = 1;
constexpr uint8_t kFrameVideo = 2;
constexpr uint8_t kFrameAudio = 3;
constexpr uint8_t kFrameKeyAlt = 10;

struct PackHead {
    uint32_t frameId = 0;
    uint32_t frameSize = 0; // the frame's data length, without its 32-byte header
    uint32_t packSize = 0;  // the bytes that follow this header
    bool whole = false;     // byte 20 = 1: this pack holds the whole frame, header included
    uint32_t word16 = 0;    // bytes 16..19 (the chunk index of an upgrade chunk)
};

PackHead DecodePackHead(const uint8_t in[kPackHeadSize]);
/** Writes the 24 bytes; bytes the client does not use are 0. */
void EncodePackHead(const PackHead& head, uint8_t out[kPackHeadSize]);

struct FrameHead {
    uint32_t dataLength = 0;
    uint8_t resolution = 0;
    uint8_t type = 0;
    uint8_t rate = 0;
    uint32_t timeStamp = 0; // seconds
};

FrameHead DecodeFrameHead(const uint8_t in[kFrameHeadSize]);
/** Writes the 32 bytes; the fields the client does not interpret are 0. */
void EncodeFrameHead(const FrameHead& head, uint8_t out[kFrameHeadSize]);

/** A frame whose type starts a local recording: 1 or 10, on multicast 1 only. */
inline bool StartsRecording(uint8_t type, bool multicast) {
    return type == kFrameKey || (!multicast && type == kFrameKeyAlt);
}

} // namespace pemtrix
