#pragma once
/**
 * ITU-T G.726 ADPCM encoder and decoder (16, 24, 32 or 40 kbit/s at 8000
 * samples per second). One object keeps one coding state; use an object from
 * one thread at a time, and separate objects for encoding and decoding.
 *
 * Buffer forms pack codes least significant bit first, Rate bits each,
 * starting at a bit offset (offset / 8 the first byte, offset % 8 its first
 * bit). The caller provides destinations large enough for the result they
 * return.
 */
#include <cstdint>
#include <memory>

#include "halbrek/HalbrekExport.h"

namespace platform::media {
struct G726State;
}

class HALBREK_CLASS G726 {
public:
    /** Sample format taken by Encode and given by Decode. */
    enum Law : int32_t { uLaw = 0, ALaw = 1, PCM16 = 2 };
    /** Bits per code. */
    enum Rate : int32_t { Rate16kBits = 2, Rate24kBits = 3, Rate32kBits = 4, Rate40kBits = 5 };

    /** mu-law, 32 kbit/s, state reset. */
    G726();
    ~G726();
    G726(const G726&) = delete;
    G726& operator=(const G726&) = delete;

    /** Changes the sample format; the state is kept. */
    void SetLaw(Law law);
    /** Changes the code size; the state is kept. Values outside 2..5 are ignored. */
    void SetRate(Rate rate);
    /** Sets the initial state of the standard. */
    void Reset();

    /** Encodes one sample (a G.711 code or a 16-bit sample, by law) into Rate bits. */
    uint32_t Encode(uint32_t sample);
    /** Decodes the low Rate bits of code into one sample in the law's format. */
    uint32_t Decode(uint32_t code);

    /**
     * Encodes the whole samples of src (2 bytes each for PCM16, an odd last
     * byte ignored; 1 byte otherwise) into dst from bit dstBitOffset; the
     * bits of the first byte below the offset are kept. Returns the bits
     * written (Rate x samples); 0 for a negative offset.
     */
    uint32_t Encode(void* dst, int32_t dstBitOffset, const void* src, uint32_t srcBytes);
    /**
     * Decodes codes from src, starting at bit srcBitOffset, while at least
     * Rate of the srcBits bits remain. Returns the bytes of samples written
     * (2 per sample for PCM16, 1 otherwise); 0 for a negative offset.
     */
    uint32_t Decode(void* dst, const void* src, int32_t srcBitOffset, uint32_t srcBits);

private:
    std::unique_ptr<platform::media::G726State> m_state;
    Law m_law = uLaw;
    Rate m_rate = Rate32kBits;
};
