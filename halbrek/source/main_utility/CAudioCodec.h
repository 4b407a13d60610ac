#pragma once
/**
 * The library's audio codec interface: PCM (16-bit mono, 8000 samples per
 * second) to and from a device's coded audio. One object serves one
 * direction and is used by one thread at a time (the codec manager
 * serialises its own objects).
 */
#include <cstddef>
#include <cstdint>

/** The 18-byte wave format block (WAVEFORMATEX without extra bytes). */
struct WaveFormat {
    static constexpr size_t kSize = 18;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 0;

    /** Writes the 18 bytes, little-endian. */
    void Encode(uint8_t* out) const;
    /** Reads 18 bytes. */
    static WaveFormat Decode(const uint8_t* in);
};

class CAudioCodec {
public:
    virtual ~CAudioCodec() = default;
    /** Prepares the codec for an engine mode; true on success. */
    virtual bool Init(uint16_t mode) = 0;
    /** Does nothing (kept for the interface's callers). */
    virtual void Close() = 0;
    /**
     * Decodes inLen bytes of coded audio into PCM at out (outCapacity bytes).
     * *outLen receives the bytes written. False on a codec error.
     */
    virtual bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                        uint32_t* outLen) = 0;
    /** Encodes inLen bytes of PCM into out (outCapacity bytes); false on an error. */
    virtual bool Encode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                        uint32_t* outLen) = 0;
    /** Fills and returns *out with the PCM format the codec decodes to and encodes from. */
    virtual WaveFormat* GetOutputFormat(WaveFormat* out) = 0;
};
