#pragma once
/**
 * Audio codec over the voice engine (platform/media/VoiceEngine.h): encodes
 * PCM into voice frames of 320 samples and decodes voice frames back into
 * PCM. Holds the decoder's and the encoder's engine state. One thread at a
 * time.
 */
#include "CAudioCodec.h"

#include <cstdint>

class CHisi_AudioCodec : public CAudioCodec {
public:
    static constexpr size_t kStateSize = 1024;

    CHisi_AudioCodec();
    ~CHisi_AudioCodec() override;

    /**
     * True when mode is one of 1-7, 35-39, 65-68 or 97-100 and the engine
     * accepts it for both directions. Any other mode: false, nothing reset.
     * LastEngineError() then tells why (45: mode not supported by the engine).
     */
    bool Init(uint16_t mode) override;
    void Close() override;
    /**
     * Decodes every whole frame of the input whose samples fit in the output;
     * a frame cut off at the end of the input is left. False on an engine
     * error (a malformed frame or one of another mode).
     */
    bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                uint32_t* outLen) override;
    /**
     * Encodes the input (16-bit samples; an odd last byte is ignored) in
     * frames of 320 samples, a shorter last frame for the rest. False on an
     * engine error or when the frames do not fit the output.
     */
    bool Encode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                uint32_t* outLen) override;
    WaveFormat* GetOutputFormat(WaveFormat* out) override;

    /** The engine's result of the last Init (0 when it succeeded). */
    int LastEngineError() const { return m_lastEngineError; }

    /** True for the modes Init lets through to the engine. */
    static bool ModeInRange(uint16_t mode);

private:
    alignas(16) uint8_t m_decState[kStateSize] = {};
    alignas(16) uint8_t m_encState[kStateSize] = {};
    int m_lastEngineError = 0;
};
