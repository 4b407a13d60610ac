#pragma once
/**
 * The audio framing of two-way talk with an IP camera. Pure functions.
 *
 * The camera sends its talk audio as media packs: a 24-byte pack header
 * (frame id at 0, frame size at 4, pack size at 8, byte 20 = 1 for a pack
 * that holds the whole frame) followed by one audio frame: the 32-byte
 * camera frame header (data length at 4, frame type 3 = audio at 13, time
 * stamp in seconds at 16) and G.711 A-law bytes, 8000 samples per second.
 * The network client strips the pack header and hands on the pack's bytes.
 *
 * The client's audio is written to the talk connection unchanged, so the
 * player produces the same framing the camera sends: one whole-frame pack
 * per 40 ms of microphone audio (320 A-law bytes, 376 bytes in all).
 */
#include <cstddef>
#include <cstdint>

namespace platform::media {

constexpr size_t kCameraPackHeaderSize = 24;
constexpr size_t kCameraFrameHeaderSize = 32;
constexpr size_t kCameraMaxPackSize = 1392; // bytes after a talk pack header
constexpr uint8_t kCameraFrameAudio = 3;
constexpr size_t kTalkFrameSamples = 320; // 40 ms at 8 kHz
constexpr size_t kTalkPackBytes =
    kCameraPackHeaderSize + kCameraFrameHeaderSize + kTalkFrameSamples;
static_assert(kTalkPackBytes == 376);
static_assert(kCameraFrameHeaderSize + kTalkFrameSamples <= kCameraMaxPackSize);

/**
 * Writes one whole-frame talk pack holding `count` A-law bytes into out
 * (capacity bytes). Returns the pack's length, 0 when it does not fit or
 * exceeds the camera's pack limit.
 */
size_t BuildTalkPack(const uint8_t* alaw, size_t count, uint32_t frameId, uint32_t seconds,
                     uint8_t* out, size_t capacity);

/**
 * Finds the A-law bytes of what the camera sent in one pack: the data after
 * the frame header when the bytes start with an audio frame header whose
 * data length matches, else all the bytes (a camera that sends bare A-law).
 * False for an empty input or a header of another frame type.
 */
bool FindTalkAudio(const uint8_t* data, size_t length, const uint8_t** audio, size_t* audioLength);

} // namespace platform::media
