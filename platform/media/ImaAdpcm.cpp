/*
 * Codes 16-bit samples into 4 bits and back by tracking a predicted sample and a step size that
 * adapts to the signal. ImaEncode quantises the difference from the prediction and then runs Apply
 * on its own code; ImaDecode runs the same Apply. Two states that start equal and see the same
 * codes therefore stay equal, and nothing is kept outside the caller's ImaState.
 */
#include "ImaAdpcm.h"

namespace platform::media {
namespace {

constexpr int kStep[kImaStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
static_assert(sizeof kStep / sizeof kStep[0] == kImaStepCount);

// Indexed by the code without its sign bit: small differences shrink the step slowly, large ones
// grow it fast.
constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

int ClampIndex(int i) {
    return i < 0 ? 0 : i > kImaStepCount - 1 ? kImaStepCount - 1 : i;
}
int Clamp16(int v) {
    return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// Applies a code to the state: the decoder's reconstruction, which the
// encoder follows too so both stay in step.
int16_t Apply(ImaState& s, uint8_t code) {
    const int step = kStep[ClampIndex(s.index)];
    // Starting from an eighth of the step puts the result mid-interval: step 16 with code 5 gives
    // 2 + 16 + 4 = 22.
    int diff = step >> 3;
    if (code & 4)
        diff += step;
    if (code & 2)
        diff += step >> 1;
    if (code & 1)
        diff += step >> 2;
    s.predictor = Clamp16((code & 8) ? s.predictor - diff : s.predictor + diff);
    s.index = ClampIndex(s.index + kIndexAdjust[code & 7]);
    return static_cast<int16_t>(s.predictor);
}

} // namespace

uint8_t ImaEncode(ImaState& s, int16_t sample) {
    const int step = kStep[ClampIndex(s.index)];
    int diff = sample - Clamp16(s.predictor);
    uint8_t code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    int threshold = step;
    // Step 16 and difference 21: bit 4 leaves 5, 8 does not fit, 4 does, so the code is 5.
    for (uint8_t bit = 4; bit > 0; bit >>= 1) {
        if (diff >= threshold) {
            code |= bit;
            diff -= threshold;
        }
        threshold >>= 1;
    }
    Apply(s, code);
    return code;
}

int16_t ImaDecode(ImaState& s, uint8_t code) {
    return Apply(s, code & 0x0F);
}

} // namespace platform::media
