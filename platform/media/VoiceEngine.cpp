/*
 * Turns PCM into self-describing voice frames and back, with one codec chosen at reset. A reset
 * writes a tagged EngineState into the caller's block; each encode or decode call loads a copy,
 * checks it, works on the copy and stores it back only on success, so a failed call leaves the
 * block as it was. PayloadOf sets the payload size and padding when encoding, and
 * VoiceFrameSamples reverses that sum from the header when decoding. A block must be reset for its
 * direction before its first use.
 */
#include "VoiceEngine.h"

#include "G711Codec.h"
#include "G726Codec.h"
#include "ImaAdpcm.h"

#include <cstring>

using namespace platform::media;

namespace {

constexpr uint32_t kEncoderMagic = 0x56454E43; // "VENC"
constexpr uint32_t kDecoderMagic = 0x56444543; // "VDEC"

// What the engine keeps in a caller's state block (copied in and out, so
// the block needs no alignment).
struct EngineState {
    // Tells encoder blocks from decoder blocks, so passing one to the other direction fails in
    // Load.
    uint32_t magic;
    int32_t mode;
    G726State g726;
    ImaState ima;
};
static_assert(sizeof(EngineState) <= kVoiceStateSize);

enum Mode : int { kAlaw = 1, kUlaw = 2, kIma = 3, kG726First = 4, kG726Last = 7 };

// Bits per code: mode 4 gives 2, mode 7 gives 5. Only meaningful for the G.726 modes, so callers
// rule out the others first.
int G726Bits(int mode) {
    return mode - kG726First + 2;
}

// Fails for a null block, a wrong tag or an unsupported mode. The mode check matters because later
// code treats whatever is not G.711 or IMA as G.726.
bool Load(const void* block, uint32_t magic, EngineState& s) {
    if (block == nullptr)
        return false;
    std::memcpy(&s, block, sizeof s);
    return s.magic == magic && VoiceModeSupported(s.mode);
}

void Store(void* block, const EngineState& s) {
    std::memcpy(block, &s, sizeof s);
}

int Reset(void* block, int mode, uint32_t magic) {
    if (block == nullptr)
        return kVoiceErrState;
    if (!VoiceModeSupported(mode))
        return kVoiceErrFormat;
    // Zeroes the IMA predictor and index as well, so encoding starts from silence at the smallest
    // step.
    EngineState s{};
    s.magic = magic;
    s.mode = mode;
    G726Reset(s.g726);
    Store(block, s);
    return 0;
}

// Payload bytes (even) and padding samples for n samples of a mode.
void PayloadOf(int mode, int n, size_t& bytes, int& pad) {
    size_t raw = 0;
    if (mode == kAlaw || mode == kUlaw) {
        raw = static_cast<size_t>(n);
        // Rounded up to even because the header gives the payload length in 16-bit words.
        bytes = raw + (raw & 1);
        pad = static_cast<int>(bytes - raw);
    } else if (mode == kIma) {
        // Two codes share a byte after the 4-byte state: 5 samples need 3 bytes, rounded to 4, so
        // bytes is 8 and pad is 8 - 5 = 3.
        raw = (static_cast<size_t>(n) + 1) / 2;
        bytes = 4 + raw + (raw & 1);
        pad = static_cast<int>((bytes - 4) * 2 - static_cast<size_t>(n));
    } else {
        const int bits = G726Bits(mode);
        // Mode 4 with 3 samples: 6 bits take 1 byte, rounded to 2, which has room for 8 codes, so
        // pad is 5.
        raw = (static_cast<size_t>(n) * bits + 7) / 8;
        bytes = raw + (raw & 1);
        pad = static_cast<int>(bytes * 8 / bits - static_cast<size_t>(n));
    }
}

} // namespace

bool VoiceModeSupported(int mode) {
    return mode >= kAlaw && mode <= kG726Last;
}

size_t VoiceFrameBytes(int mode, int samples) {
    if (!VoiceModeSupported(mode) || samples < 1 || samples > kVoiceFrameSamples)
        return 0;
    size_t bytes = 0;
    int pad = 0;
    PayloadOf(mode, samples, bytes, pad);
    return kVoiceHeaderSize + bytes;
}

int VoiceFrameSamples(const uint8_t* frame, size_t size) {
    if (frame == nullptr || size < kVoiceHeaderSize)
        return -1;
    const int mode = frame[0];
    const int pad = frame[1];
    const size_t payload = static_cast<size_t>(frame[2]) * 2;
    // Extra bytes after the payload are accepted, since the next frame may follow directly.
    if (!VoiceModeSupported(mode) || size < kVoiceHeaderSize + payload)
        return -1;
    // Counts the codes the payload has room for, padding included: 164 IMA bytes give 320, and so
    // do 120 bytes in mode 5.
    size_t codes = 0;
    if (mode == kAlaw || mode == kUlaw)
        codes = payload;
    else if (mode == kIma)
        codes = payload >= 4 ? (payload - 4) * 2 : 0;
    else
        codes = payload * 8 / static_cast<size_t>(G726Bits(mode));
    // The encoder pads less than a 16-bit word's worth of codes (at most 7).
    if (payload == 0 || (mode == kIma && payload < 4) || pad > 7 ||
        static_cast<size_t>(pad) > codes)
        return -1;
    // Can be 0 when all codes are padding, and can exceed kVoiceFrameSamples: 255 words in mode 4
    // hold 2040 codes. Output buffers must be sized by this result.
    return static_cast<int>(codes - static_cast<size_t>(pad));
}

int HI_VOICE_EncReset(void* state, int mode) {
    return Reset(state, mode, kEncoderMagic);
}

int HI_VOICE_DecReset(void* state, int mode) {
    return Reset(state, mode, kDecoderMagic);
}

int HI_VOICE_EncodeFrame(void* state, const int16_t* in, uint8_t* out, int sampleCount) {
    EngineState s;
    if (!Load(state, kEncoderMagic, s))
        return kVoiceErrState;
    if (in == nullptr || out == nullptr || sampleCount < 1 || sampleCount > kVoiceFrameSamples)
        return kVoiceErrBuffer;
    size_t bytes = 0;
    int pad = 0;
    PayloadOf(s.mode, sampleCount, bytes, pad);
    out[0] = static_cast<uint8_t>(s.mode);
    out[1] = static_cast<uint8_t>(pad);
    out[2] = static_cast<uint8_t>(bytes / 2);
    out[3] = 0;
    uint8_t* p = out + kVoiceHeaderSize;
    // The IMA branch ORs its codes into place and so needs zeroed bytes; unused IMA and G.726
    // padding also stays zero.
    std::memset(p, 0, bytes);
    if (s.mode == kAlaw || s.mode == kUlaw) {
        for (int i = 0; i < sampleCount; ++i)
            p[i] = s.mode == kAlaw ? AlawFromLinear(in[i]) : UlawFromLinear(in[i]);
        if (pad) // padding: the code of silence
            p[sampleCount] = s.mode == kAlaw ? AlawFromLinear(0) : UlawFromLinear(0);
    } else if (s.mode == kIma) {
        // The frame carries the state from before its first sample, so it must be written before
        // the loop advances it.
        const uint16_t predictor = static_cast<uint16_t>(static_cast<int16_t>(s.ima.predictor));
        p[0] = static_cast<uint8_t>(predictor);
        p[1] = static_cast<uint8_t>(predictor >> 8);
        p[2] = static_cast<uint8_t>(s.ima.index);
        p[3] = 0;
        for (int i = 0; i < sampleCount; ++i) {
            const uint8_t code = ImaEncode(s.ima, in[i]);
            // Even samples go in the low nibble, odd ones in the high: sample 5 lands in the high
            // half of p[6].
            p[4 + i / 2] |= static_cast<uint8_t>(i % 2 ? code << 4 : code);
        }
    } else {
        const int bits = G726Bits(s.mode);
        uint32_t acc = 0;
        int fill = 0;
        size_t at = 0;
        for (int i = 0; i < sampleCount; ++i) {
            // New codes go above the bits still waiting. With 3-bit codes, the third brings fill
            // to 9: one byte goes out and 1 bit stays for the next.
            acc |= G726Encode(s.g726, bits, G726Law::Linear, static_cast<uint16_t>(in[i])) << fill;
            fill += bits;
            while (fill >= 8) {
                p[at++] = static_cast<uint8_t>(acc);
                acc >>= 8;
                fill -= 8;
            }
        }
        // Writes the last partial byte; its upper bits are zero.
        if (fill > 0)
            p[at] = static_cast<uint8_t>(acc);
    }
    Store(state, s);
    return 0;
}

int HI_VOICE_DecodeFrame(void* state, const uint8_t* in, size_t inBytes, int16_t* out,
                         size_t outCapacity, int* outSamples) {
    EngineState s;
    if (!Load(state, kDecoderMagic, s))
        return kVoiceErrState;
    const int n = VoiceFrameSamples(in, inBytes);
    // The count is tested first: it is -1 for a null frame, so in[0] is not read then.
    if (n < 0 || in[0] != s.mode)
        return kVoiceErrFrame;
    // Checked before decoding, so a buffer that is too small receives no partial output.
    if (out == nullptr || outSamples == nullptr || static_cast<size_t>(n) > outCapacity)
        return kVoiceErrBuffer;
    const uint8_t* p = in + kVoiceHeaderSize;
    if (s.mode == kAlaw || s.mode == kUlaw) {
        for (int i = 0; i < n; ++i)
            out[i] =
                static_cast<int16_t>(s.mode == kAlaw ? AlawToLinear(p[i]) : UlawToLinear(p[i]));
    } else if (s.mode == kIma) {
        // Each frame carries the state it starts from.
        ImaState ima;
        // The cast restores the sign: bytes FF FF give -1, not 65535.
        ima.predictor = static_cast<int16_t>(p[0] | (p[1] << 8));
        ima.index = p[2];
        // The index comes from the frame as a byte of up to 255, while the step table ends at 88;
        // such a frame is refused before any sample is written.
        if (ima.index >= kImaStepCount)
            return kVoiceErrFrame;
        for (int i = 0; i < n; ++i) {
            const uint8_t byte = p[4 + i / 2];
            out[i] = ImaDecode(ima, static_cast<uint8_t>(i % 2 ? byte >> 4 : byte & 0x0F));
        }
        s.ima = ima;
    } else {
        const int bits = G726Bits(s.mode);
        size_t bit = 0;
        for (int i = 0; i < n; ++i) {
            uint32_t code = 0;
            // Gathers a code bit by bit, lowest first, across byte borders: with 3-bit codes, the
            // third takes bits 6 and 7 of byte 0 and bit 0 of byte 1.
            for (int k = 0; k < bits; ++k, ++bit)
                code |= static_cast<uint32_t>((p[bit / 8] >> (bit % 8)) & 1) << k;
            out[i] = static_cast<int16_t>(G726Decode(s.g726, bits, G726Law::Linear, code));
        }
    }
    *outSamples = n;
    Store(state, s);
    return 0;
}
