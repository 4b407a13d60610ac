/*
 * Converts between 16-bit PCM and voice frames by cutting the input into frames and passing each
 * to the voice engine, and packs wave formats to and from bytes. Init resets both engine states
 * for one mode and so comes before Decode and Encode. Each direction has its own state, which
 * carries over from call to call.
 */
#include "CHisi_AudioCodec.h"

#include "media/VoiceEngine.h"
#include "os/ByteIo.h"

#include <cstring>
#include <vector>

// The header sizes the state buffers with its own constant; the build stops here if the engine's
// state size ever differs from it.
static_assert(CHisi_AudioCodec::kStateSize == kVoiceStateSize);

// Writing field by field keeps struct padding out: 2+2+4+4+2+2+2 = 18 bytes. Decode must read the
// same fields in the same order.
void WaveFormat::Encode(uint8_t* out) const {
    platform::os::ByteWriter w(out, kSize);
    w.u16(formatTag);
    w.u16(channels);
    w.u32(samplesPerSec);
    w.u32(avgBytesPerSec);
    w.u16(blockAlign);
    w.u16(bitsPerSample);
    w.u16(cbSize);
}

WaveFormat WaveFormat::Decode(const uint8_t* in) {
    platform::os::ByteReader r(in, kSize);
    WaveFormat f;
    f.formatTag = r.u16();
    f.channels = r.u16();
    f.samplesPerSec = r.u32();
    f.avgBytesPerSec = r.u32();
    f.blockAlign = r.u16();
    f.bitsPerSample = r.u16();
    f.cbSize = r.u16();
    return f;
}

CHisi_AudioCodec::CHisi_AudioCodec() = default;
CHisi_AudioCodec::~CHisi_AudioCodec() = default;

bool CHisi_AudioCodec::ModeInRange(uint16_t mode) {
    return (mode >= 1 && mode <= 7) || (mode >= 35 && mode <= 39) || (mode >= 65 && mode <= 68) ||
           (mode >= 97 && mode <= 100);
}

bool CHisi_AudioCodec::Init(uint16_t mode) {
    if (!ModeInRange(mode)) {
        m_lastEngineError = kVoiceErrFormat;
        return false;
    }
    const int enc = HI_VOICE_EncReset(m_encState, mode);
    const int dec = HI_VOICE_DecReset(m_decState, mode);
    // Both resets have run by now, even if the first failed; when both fail, the encoder's error
    // is the one kept.
    m_lastEngineError = enc != 0 ? enc : dec;
    return m_lastEngineError == 0;
}

// Nothing to free: both engine states are arrays inside the object.
void CHisi_AudioCodec::Close() {}

bool CHisi_AudioCodec::Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                              uint32_t* outLen) {
    if (outLen == nullptr)
        return false;
    *outLen = 0;
    if (inLen > 0 && (in == nullptr || out == nullptr))
        return false;
    int16_t samples[(kVoiceMaxFrameBytes - kVoiceHeaderSize) * 4];
    uint32_t pos = 0;
    uint32_t written = 0;
    while (inLen - pos >= kVoiceHeaderSize) {
        // Byte 2 of a frame counts its payload in 2-byte units, so a value of 20 means 40 bytes
        // after the header.
        const uint32_t frameBytes = in[pos + 2] * 2u + kVoiceHeaderSize;
        if (frameBytes > inLen - pos)
            break; // cut off at the end of the input
        // The sample count is read before decoding, so a frame that does not fit the output leaves
        // the decoder state untouched.
        const int count = VoiceFrameSamples(in + pos, frameBytes);
        if (count < 0)
            return false;
        // Running out of room still succeeds: with 1000 bytes of output and frames of 320 samples,
        // one frame goes out and outLen is 640.
        if (static_cast<uint64_t>(written) + static_cast<uint64_t>(count) * 2 > outCapacity)
            break; // only whole frames go out
        int decoded = 0;
        if (HI_VOICE_DecodeFrame(m_decState, in + pos, frameBytes, samples,
                                 sizeof samples / sizeof samples[0], &decoded) != 0)
            return false;
        for (int i = 0; i < decoded; ++i)
            platform::os::PutU16(out + written + 2 * i, static_cast<uint16_t>(samples[i]));
        written += static_cast<uint32_t>(decoded) * 2;
        pos += frameBytes;
    }
    *outLen = written;
    return true;
}

bool CHisi_AudioCodec::Encode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outCapacity,
                              uint32_t* outLen) {
    if (outLen == nullptr)
        return false;
    *outLen = 0;
    const uint32_t total = inLen / 2;
    if (total > 0 && (in == nullptr || out == nullptr))
        return false;
    int16_t samples[kVoiceFrameSamples];
    uint8_t frame[kVoiceMaxEncodedFrameBytes];
    uint32_t done = 0;
    uint32_t written = 0;
    while (done < total) {
        // 700 samples are encoded as frames of 320, 320 and 60.
        const int count = static_cast<int>(total - done < static_cast<uint32_t>(kVoiceFrameSamples)
                                               ? total - done
                                               : kVoiceFrameSamples);
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(platform::os::GetU16(in + 2 * (done + i)));
        if (HI_VOICE_EncodeFrame(m_encState, samples, frame, count) != 0)
            return false;
        // Each frame's own header gives its size (the last one may be shorter).
        const uint32_t frameBytes = frame[2] * 2u + kVoiceHeaderSize;
        // Unlike Decode, a lack of room fails the whole call: outLen stays 0, though earlier
        // frames are already in the output and the encoder state has advanced.
        if (static_cast<uint64_t>(written) + frameBytes > outCapacity)
            return false;
        std::memcpy(out + written, frame, frameBytes);
        written += frameBytes;
        done += static_cast<uint32_t>(count);
    }
    *outLen = written;
    return true;
}

WaveFormat* CHisi_AudioCodec::GetOutputFormat(WaveFormat* out) {
    if (out == nullptr)
        return nullptr;
    out->formatTag = 1;
    out->channels = 1;
    out->samplesPerSec = 8000;
    out->avgBytesPerSec = 16000;
    // One channel of 16 bits makes 2 bytes per sample, and 8000 samples a second give the 16000
    // bytes above.
    out->blockAlign = 2;
    out->bitsPerSample = 16;
    out->cbSize = 0;
    return out;
}
