#pragma once
/**
 * ITU-T G.726 ADPCM at 16, 24, 32 and 40 kbit/s (2 to 5 bits per code):
 * adaptive quantizer, scale-factor adaptation, speed control, the two-pole
 * six-zero adaptive predictor, tone and transition detection, and the
 * synchronous coding adjustment for G.711 output. Pure functions over a
 * state the caller owns; one state per direction, one thread at a time.
 * This is the one implementation behind the exported G726 class and the
 * voice engine's G.726 modes.
 */
#include <cstdint>

namespace platform::media {

/** Sample format an encoder takes and a decoder gives. */
enum class G726Law : int { Ulaw = 0, Alaw = 1, Linear = 2 };

struct G726State {
    int32_t yl;    // locked quantizer scale factor
    int32_t yu;    // unlocked quantizer scale factor
    int32_t dms;   // short-term average of F[I]
    int32_t dml;   // long-term average of F[I]
    int32_t ap;    // speed control
    int32_t a[2];  // pole coefficients
    int32_t b[6];  // zero coefficients
    int32_t pk[2]; // signs of the last two partial reconstructions
    int32_t dq[6]; // last six quantized differences, floating format
    int32_t sr[2]; // last two reconstructed signals, floating format
    int32_t td;    // tone detected
};

/** Sets the initial values of the standard. */
void G726Reset(G726State& s);

/** True for 2, 3, 4 and 5 bits per code. */
constexpr bool G726ValidRate(int bits) {
    return bits >= 2 && bits <= 5;
}

/**
 * Encodes one sample: a G.711 code (Ulaw/Alaw) or a 16-bit sample in the
 * low 16 bits (Linear). Returns the code of `bits` bits. bits must be valid.
 */
uint32_t G726Encode(G726State& s, int bits, G726Law law, uint32_t sample);

/**
 * Decodes one code (its low `bits` bits): a G.711 code, or a 16-bit sample
 * in the low 16 bits (Linear).
 */
uint32_t G726Decode(G726State& s, int bits, G726Law law, uint32_t code);

} // namespace platform::media
