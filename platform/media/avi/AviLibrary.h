#pragma once
/**
 * The AVI library: AVI files of IP-camera streams for local recordings and
 * AVI downloads. Each frame is handed as the camera rebuilt it: the 32-byte
 * camera frame header followed by its data; the library reads the length,
 * kind, resolution and frame rate from the header itself.
 *
 * Camera frame header (little-endian): u32 data length at 4, resolution
 * code at 12, kind at 13 (1 or 10 key video frame, 2 other video frame,
 * 3 audio: G.711 A-law), frame rate at 14, u32 seconds at 16.
 *
 * The file holds the H.264 video and the audio decoded to 16-bit PCM. It
 * begins at the first key frame. Camera time stamps count whole seconds,
 * so video frames are placed by a frame counter at the camera's frame rate.
 *
 * Handles are positive ids from a handle table; every function is
 * thread-safe (calls on one file are serialised).
 */
#include <cstdint>

/** Largest frame, header included, that a camera stream carries. */
constexpr uint32_t kAviMaxCameraFrame = 819200;

extern "C" {

/**
 * Creates (or truncates) the file. mode must be 1. Returns a handle (> 0),
 * or 0 when the file cannot be created or the mode is not 1.
 */
int32_t AVI_fopen(const char* path, int32_t mode);

/**
 * Appends one camera frame. value: the sample rate of the stream's audio
 * (8000 for camera streams); values outside 4000..48000 are taken as 8000.
 * The rate of the first key frame's call fixes the file's audio format.
 * Returns 0 when the frame was written or skipped (before the first key
 * frame, or a kind the file does not carry), -1 for an unknown handle, a
 * null frame or a data length over kAviMaxCameraFrame - 32, -2 when the
 * file could not be written (the file is then closed as far as written).
 */
int32_t AVI_fwrite(int32_t handle, const uint8_t* frame, int32_t value);

/**
 * AVI_fwrite for callers that know the frame's length: also -1 when length
 * is not 32 + the header's data length, so the frame is never read past the
 * caller's buffer.
 */
int32_t AVI_fwriteSized(int32_t handle, const uint8_t* frame, uint32_t length, int32_t value);

/** Completes and closes the file; 0, or -1 for an unknown handle. */
int32_t AVI_fclose(int32_t handle);

} // extern "C"
