/*
 * Converts audio between 16-bit linear samples and 8-bit A-law or u-law codes, and directly
 * between the two laws. The single-value forms wrap the codec functions, and the buffer forms
 * apply the same functions item by item. Buffer encoders take their input length in bytes, while
 * decoders and law converters take a count of codes.
 */
#include "halbrek/G711.h"

#include "media/G711Codec.h"

using namespace platform::media;

uint8_t G711::ALawEncode(int16_t sample) {
    return AlawFromLinear(sample);
}
int32_t G711::ALawDecode(uint8_t code) {
    return AlawToLinear(code);
}
uint8_t G711::ULawEncode(int16_t sample) {
    return UlawFromLinear(sample);
}
int32_t G711::ULawDecode(uint8_t code) {
    return UlawToLinear(code);
}
uint8_t G711::ALawToULaw(uint8_t code) {
    return AlawToUlaw(code);
}
uint8_t G711::ULawToALaw(uint8_t code) {
    return UlawToAlaw(code);
}

uint32_t G711::ALawEncode(uint8_t* dst, const int16_t* src, uint32_t srcBytes) {
    // An odd last byte is dropped: 321 bytes give 160 codes.
    const uint32_t n = srcBytes / 2;
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = AlawFromLinear(src[i]);
    return n;
}

uint32_t G711::ALawDecode(int16_t* dst, const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = static_cast<int16_t>(AlawToLinear(src[i]));
    // The result is in bytes, so 160 codes return 320, and dst needs that much room.
    return count * 2;
}

uint32_t G711::ULawEncode(uint8_t* dst, const int16_t* src, uint32_t srcBytes) {
    const uint32_t n = srcBytes / 2;
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = UlawFromLinear(src[i]);
    return n;
}

uint32_t G711::ULawDecode(int16_t* dst, const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = static_cast<int16_t>(UlawToLinear(src[i]));
    return count * 2;
}

// Each code is read before its place is written, so dst may be the same buffer as src.
uint32_t G711::ALawToULaw(uint8_t* dst, const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = AlawToUlaw(src[i]);
    return count;
}

uint32_t G711::ULawToALaw(uint8_t* dst, const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = UlawToAlaw(src[i]);
    return count;
}
