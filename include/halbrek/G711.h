#pragma once
/**
 * ITU-T G.711 A-law and mu-law coding of 16-bit linear PCM, and conversion
 * between the two laws. All functions are static, pure and thread-safe.
 * Buffer forms apply the one-sample form to each element in order; the
 * caller provides destinations large enough for the result they return.
 */
#include <cstdint>

#include "halbrek/HalbrekExport.h"

class HALBREK_CLASS G711 {
public:
    static uint8_t ALawEncode(int16_t sample);
    static int32_t ALawDecode(uint8_t code);
    static uint8_t ULawEncode(int16_t sample);
    static int32_t ULawDecode(uint8_t code);
    static uint8_t ALawToULaw(uint8_t code);
    static uint8_t ULawToALaw(uint8_t code);

    /** Encodes srcBytes / 2 samples; returns the bytes written (srcBytes / 2). */
    static uint32_t ALawEncode(uint8_t* dst, const int16_t* src, uint32_t srcBytes);
    /** Decodes count codes; returns the bytes written (count * 2). */
    static uint32_t ALawDecode(int16_t* dst, const uint8_t* src, uint32_t count);
    static uint32_t ULawEncode(uint8_t* dst, const int16_t* src, uint32_t srcBytes);
    static uint32_t ULawDecode(int16_t* dst, const uint8_t* src, uint32_t count);
    /** Converts count codes; returns count. */
    static uint32_t ALawToULaw(uint8_t* dst, const uint8_t* src, uint32_t count);
    static uint32_t ULawToALaw(uint8_t* dst, const uint8_t* src, uint32_t count);
};
