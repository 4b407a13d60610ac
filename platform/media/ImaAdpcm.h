#pragma once
/**
 * IMA/DVI ADPCM: 4 bits per sample, the 89-step table and the index table
 * of the IMA recommendation. Pure functions over a caller-owned state.
 */
#include <cstdint>

namespace platform::media {

struct ImaState {
    int32_t predictor = 0; // last reconstructed sample
    int32_t index = 0;     // step table index, 0..88
};

constexpr int kImaStepCount = 89;

/** Encodes one 16-bit sample into a 4-bit code and advances the state. */
uint8_t ImaEncode(ImaState& s, int16_t sample);

/** Decodes one 4-bit code (low nibble) and advances the state. */
int16_t ImaDecode(ImaState& s, uint8_t code);

} // namespace platform::media
