#pragma once
/**
 * Hands out the library's audio encoders and decoders by handle (positive
 * 31-bit ids from a handle table) for the audio exports.
 *
 * Format tags (the first 16-bit field of the caller's wave format block):
 *   tag 6 (A-law):          decoder over voice-engine mode 1; no encoder
 *   tag 17 (device ADPCM):  encoder and decoder over voice-engine mode 3
 * Any other tag: -1 with last error 45. A handle that names no codec: 0 with
 * last error 20. Any thread may call; one lock serialises the creation, use
 * and release of every codec.
 */
#include "CAudioCodec.h"

#include "os/HandleTable.h"

#include <cstdint>
#include <mutex>

class CAudioCodecManager {
public:
    static constexpr uint16_t kTagAlaw = 6;
    static constexpr uint16_t kTagDeviceAdpcm = 17;
    static constexpr uint16_t kModeAlaw = 1;
    static constexpr uint16_t kModeAdpcm = 3;

    /** Encoder handle for a tag-17 format; -1 (last error 45) otherwise. */
    int32_t CreateEncoder(const void* format);
    /** Decoder handle for a tag-6 or tag-17 format; -1 (last error 45) otherwise. */
    int32_t CreateDecoder(const void* format);

    /**
     * Encodes or decodes inLen bytes into out. *outLen holds the output
     * buffer's size in bytes on entry and the bytes written on return.
     * 1 when the codec coded, 0 otherwise; 0 with last error 20 for a handle
     * that names no codec.
     */
    int32_t Encode(int32_t handle, const uint8_t* in, int32_t inLen, uint8_t* out, int32_t* outLen);
    int32_t Decode(int32_t handle, const uint8_t* in, int32_t inLen, uint8_t* out, int32_t* outLen);

    /** Destroys the codec and forgets the handle; nothing for an unknown handle. */
    void Release(int32_t handle);

    size_t Count() const { return m_codecs.Count(); }

private:
    int32_t Create(uint16_t mode);
    int32_t Run(bool encode, int32_t handle, const uint8_t* in, int32_t inLen, uint8_t* out,
                int32_t* outLen);

    std::mutex m_lock; // held across every codec call
    platform::os::HandleTable<CAudioCodec> m_codecs;
};

/** The library's one manager, built on first use. */
CAudioCodecManager& GetAudioCodecManager();
