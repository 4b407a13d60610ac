#pragma once
/**
 * The 18-byte wave format block (WAVEFORMATEX layout, little-endian) that
 * devices send ahead of their audio and that players are opened with.
 */
#include "os/ByteIo.h"

#include <cstddef>
#include <cstdint>

namespace platform::media {

constexpr size_t kWaveFormatBytes = 18;
constexpr uint16_t kWaveFormatPcm = 1;

struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

/** Reads the block from at least kWaveFormatBytes bytes. */
inline WAVEFORMATEX DecodeWaveFormat(const uint8_t* p) {
    WAVEFORMATEX f;
    f.wFormatTag = os::GetU16(p);
    f.nChannels = os::GetU16(p + 2);
    f.nSamplesPerSec = os::GetU32(p + 4);
    f.nAvgBytesPerSec = os::GetU32(p + 8);
    f.nBlockAlign = os::GetU16(p + 12);
    f.wBitsPerSample = os::GetU16(p + 14);
    f.cbSize = os::GetU16(p + 16);
    return f;
}

/** Writes the block into kWaveFormatBytes bytes. */
inline void EncodeWaveFormat(const WAVEFORMATEX& f, uint8_t* p) {
    os::PutU16(p, f.wFormatTag);
    os::PutU16(p + 2, f.nChannels);
    os::PutU32(p + 4, f.nSamplesPerSec);
    os::PutU32(p + 8, f.nAvgBytesPerSec);
    os::PutU16(p + 12, f.nBlockAlign);
    os::PutU16(p + 14, f.wBitsPerSample);
    os::PutU16(p + 16, f.cbSize);
}

/** 16-bit PCM of the given rate and channels. */
inline WAVEFORMATEX PcmWaveFormat(uint32_t rate, uint16_t channels) {
    WAVEFORMATEX f;
    f.wFormatTag = kWaveFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<uint16_t>(2 * channels);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    f.wBitsPerSample = 16;
    return f;
}

} // namespace platform::media
