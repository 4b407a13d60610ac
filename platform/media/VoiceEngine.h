#pragma once
/**
 * The voice codec engine: 16-bit mono PCM at 8000 samples per second in and
 * out of self-delimiting voice frames, for DVR talk audio and recorded audio.
 *
 * Frame (little-endian): a 4-byte header, then the payload.
 *   byte 0  mode the frame was encoded with
 *   byte 1  padding samples at the end of the payload (not decoded)
 *   byte 2  payload length in 16-bit words (frame size = byte 2 x 2 + 4)
 *   byte 3  0
 * Frames follow each other without gaps.
 *
 * Supported modes (payload of a full frame of 320 samples):
 *   1  G.711 A-law, 64 kbit/s           320 bytes (one code per sample)
 *   2  G.711 mu-law, 64 kbit/s          320 bytes
 *   3  IMA/DVI ADPCM, 32 kbit/s         164 bytes: predictor (i16), step
 *      index (u8), 0, then 4-bit codes, low nibble first. A frame decodes on
 *      its own; five frames are the 840-byte talk block of the devices.
 *   4  G.726 16 kbit/s                  80 bytes  (codes packed LSB first)
 *   5  G.726 24 kbit/s                  120 bytes
 *   6  G.726 32 kbit/s                  160 bytes
 *   7  G.726 40 kbit/s                  200 bytes
 * G.726 keeps its state from frame to frame: decode frames in order.
 * Every other mode (35-39, 65-68, 97-100 among them) is refused by the
 * resets with kVoiceErrFormat (45, the library's audio-format error).
 *
 * All calls take the caller's state block (kVoiceStateSize bytes, any
 * alignment) first and return 0 on success. A state is used by one thread
 * at a time; encoder and decoder states are separate blocks.
 */
#include <cstddef>
#include <cstdint>

constexpr size_t kVoiceStateSize = 1024;
constexpr int kVoiceFrameSamples = 320;
constexpr size_t kVoiceHeaderSize = 4;
/** Largest frame any header can describe. */
constexpr size_t kVoiceMaxFrameBytes = kVoiceHeaderSize + 255 * 2;
/** Largest frame the encoder writes (a full A-law or mu-law frame). */
constexpr size_t kVoiceMaxEncodedFrameBytes = kVoiceHeaderSize + kVoiceFrameSamples;

constexpr int kVoiceErrState = 1;   ///< state block not reset for this direction
constexpr int kVoiceErrFrame = 2;   ///< malformed frame or frame of another mode
constexpr int kVoiceErrBuffer = 3;  ///< output too small, or bad sample count
constexpr int kVoiceErrFormat = 45; ///< mode not supported

/** True for the modes this engine codes. */
bool VoiceModeSupported(int mode);

/** Size in bytes of the frame that encoding `samples` samples (1..320) gives; 0 when invalid. */
size_t VoiceFrameBytes(int mode, int samples);

/** Number of samples a frame decodes to (from its header); -1 when malformed. */
int VoiceFrameSamples(const uint8_t* frame, size_t bytes);

/** Prepares an encoder state for a mode; kVoiceErrFormat for an unsupported one. */
int HI_VOICE_EncReset(void* state, int mode);

/** Prepares a decoder state for a mode; kVoiceErrFormat for an unsupported one. */
int HI_VOICE_DecReset(void* state, int mode);

/**
 * Encodes sampleCount samples (1..320) into one frame at out, which holds at
 * least kVoiceMaxEncodedFrameBytes bytes.
 */
int HI_VOICE_EncodeFrame(void* state, const int16_t* in, uint8_t* out, int sampleCount);

/**
 * Decodes the frame at the start of in (inBytes available) into out (room
 * for outCapacity samples); *outSamples receives the sample count.
 */
int HI_VOICE_DecodeFrame(void* state, const uint8_t* in, size_t inBytes, int16_t* out,
                         size_t outCapacity, int* outSamples);
