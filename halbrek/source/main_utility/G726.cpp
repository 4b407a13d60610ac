/*
 * Wraps a G.726 codec that packs codes of m_rate bits into a byte stream, least significant bit
 * first. The block forms of Encode and Decode call the single-sample forms, which advance the
 * adaptive state in m_state. As both directions share that state, one object should serve one
 * direction of one stream, with its blocks passed in order.
 */
#include "halbrek/G726.h"

#include "media/G726Codec.h"

#include <cstring>

using platform::media::G726Law;
using platform::media::G726State;

G726::G726() : m_state(std::make_unique<G726State>()) {
    Reset();
}

G726::~G726() = default;

// An unknown law is ignored and the previous one stays.
void G726::SetLaw(Law law) {
    if (law == uLaw || law == ALaw || law == PCM16)
        m_law = law;
}

void G726::SetRate(Rate rate) {
    if (platform::media::G726ValidRate(rate))
        m_rate = rate;
}

// Only the adaptive state starts again; law and rate are kept.
void G726::Reset() {
    platform::media::G726Reset(*m_state);
}

uint32_t G726::Encode(uint32_t sample) {
    return platform::media::G726Encode(*m_state, m_rate, static_cast<G726Law>(m_law), sample);
}

uint32_t G726::Decode(uint32_t code) {
    return platform::media::G726Decode(*m_state, m_rate, static_cast<G726Law>(m_law), code);
}

uint32_t G726::Encode(void* dst, int32_t dstBitOffset, const void* src, uint32_t srcBytes) {
    if (dstBitOffset < 0 || dst == nullptr || src == nullptr)
        return 0;
    auto* out = static_cast<uint8_t*>(dst) + dstBitOffset / 8;
    const auto* in = static_cast<const uint8_t*>(src);
    const uint32_t sampleBytes = m_law == PCM16 ? 2 : 1;
    const uint32_t samples = srcBytes / sampleBytes;
    const int bits = m_rate;

    // Bits gather in acc (least significant first); whole bytes go out.
    int fill = dstBitOffset % 8;
    // Keeps the bits already written below the offset, so a block can continue inside a byte. At
    // offset 6 with 3-bit codes, the first code fills bits 6 and 7 and carries one bit into the
    // next byte.
    uint32_t acc = *out & ((1u << fill) - 1);
    for (uint32_t i = 0; i < samples; ++i) {
        const uint32_t sample =
            sampleBytes == 2 ? static_cast<uint32_t>(in[2 * i] | (in[2 * i + 1] << 8)) : in[i];
        acc |= Encode(sample) << fill;
        fill += bits;
        while (fill >= 8) {
            *out++ = static_cast<uint8_t>(acc);
            acc >>= 8;
            fill -= 8;
        }
    }
    if (fill > 0) // the last partial byte: its upper bits are cleared
        *out = static_cast<uint8_t>(acc & ((1u << fill) - 1));
    // The result counts bits, so adding it to dstBitOffset gives the offset for the next block.
    return static_cast<uint32_t>(bits) * samples;
}

uint32_t G726::Decode(void* dst, const void* src, int32_t srcBitOffset, uint32_t srcBits) {
    if (srcBitOffset < 0 || dst == nullptr || src == nullptr)
        return 0;
    const auto* in = static_cast<const uint8_t*>(src) + srcBitOffset / 8;
    auto* out = static_cast<uint8_t*>(dst);
    const uint32_t bits = static_cast<uint32_t>(m_rate);
    uint32_t bit = static_cast<uint32_t>(srcBitOffset % 8);
    uint32_t remaining = srcBits;
    uint32_t written = 0;
    // Bits too few for a whole code are left over: 10 bits at 4 bits per code give 2 samples,
    // which is 4 bytes for PCM16 and 2 otherwise.
    while (remaining >= bits) {
        uint32_t code = 0;
        for (uint32_t k = 0; k < bits; ++k) {
            code |= static_cast<uint32_t>((in[bit / 8] >> (bit % 8)) & 1) << k;
            ++bit;
        }
        remaining -= bits;
        const uint32_t sample = Decode(code);
        if (m_law == PCM16) {
            out[written++] = static_cast<uint8_t>(sample);
            out[written++] = static_cast<uint8_t>(sample >> 8);
        } else {
            out[written++] = static_cast<uint8_t>(sample);
        }
    }
    return written;
}
