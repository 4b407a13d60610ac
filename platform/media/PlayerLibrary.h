#pragma once
/**
 * The player library: two-way talk audio for IP cameras. An instance
 * captures the microphone and hands it on, encoded and framed for the
 * camera (CameraTalkFrame.h), through the dual-talk callback, and plays the
 * audio frames the camera sends.
 *
 * Instances are positive handles from a handle table; a stale or forged
 * handle is refused with -1. Every function is thread-safe. The dual-talk
 * callback runs on the instance's capture thread; registering a new one (or
 * none) waits for a running call to end, so once it returns the old callback
 * is never called again. The callback must not call back into the player
 * library for its own instance.
 *
 * Audio format {8000, 16, 1, 7, 0}: samples per second, bits per sample,
 * channels, codec (7: G.711 A-law, the camera's talk codec), reserved.
 * Only that format is supported.
 */
#include <cstdint>

/** The stream kind of camera talk: device family "YX" (0x5859), kind 1. */
constexpr uint32_t kPlayerStreamKindTalk = 0x58590001;
constexpr uint32_t kPlayerCodecAlaw = 7;

struct KvPlayerAudioFormat {
    uint32_t samplesPerSec;
    uint32_t bitsPerSample;
    uint32_t channels;
    uint32_t codec;
    uint32_t reserved;
};
static_assert(sizeof(KvPlayerAudioFormat) == 20);

/** Microphone data, framed for the camera: (length, data, user). Returns 0. */
using KvPlayerDualCallback = int32_t (*)(int32_t length, const uint8_t* data, void* user);

extern "C" {

/** A new instance (> 0) for the talk stream kind; -1 for another kind or when out of room.
 *  The mode argument is kept and not interpreted. */
int32_t kv_player_createPlayInstance(uint32_t streamKind, int32_t mode);

/** Starts capture and playback; 0, or -1 for an unknown instance, a null or unsupported
 *  format, or when the capture or playback device cannot open. A running talk is
 *  stopped first. */
int32_t kv_player_StartDualTalk(int32_t instance, const KvPlayerAudioFormat* format);

/** Sets (or clears with null) the microphone-data callback; 0, or -1 for an unknown instance. */
int32_t kv_player_registerSetDualCallback(int32_t instance, KvPlayerDualCallback callback,
                                          void* user);

/** Plays one frame from the camera; 0 when queued for playback, -1 for an unknown or
 *  idle instance, a bad length (0, negative, over one second) or a non-audio frame.
 *  A frame that arrives while every playback buffer is busy is dropped (still 0). */
int32_t kv_player_inputNetFrame(int32_t instance, const uint8_t* data, int32_t length);

/** Stops capture and playback (joins the capture thread); 0, or -1 for an unknown instance. */
int32_t kv_player_StopDualTalk(int32_t instance);

/** Stops a talk and frees the instance; 0, or -1 for an unknown instance. */
int32_t kv_player_destroyPlayInstance(int32_t instance);

} // extern "C"
