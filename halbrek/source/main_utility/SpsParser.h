#pragma once
/**
 * Reads the coded picture size from the first H.264 sequence parameter set
 * of a frame (the start code 00 00 01 followed by the NAL header 0x67).
 *
 * Bits are read most significant first with the Exp-Golomb codes of H.264.
 * Every read is bounded by the buffer: a read past its end or an over-long
 * code fails (-1), and ParseSpsSize then leaves the size unchanged.
 * No cropping and no frame_mbs_only_flag are applied: the size is in whole
 * macroblocks (map units for interlaced streams). Pure functions, any thread.
 */
#include <cstddef>
#include <cstdint>

/** 2^n - 1 for n in 0..32. */
uint32_t BitMask(int n);

/**
 * Reads n bits (0..32) at (byteIndex, bitIndex), bit 0 being the most
 * significant bit of a byte; the first bit read becomes the value's most
 * significant. Advances both indices. 0 on success; -1 with nothing read when
 * n is out of range, the byte index negative, the bit index outside 0..7 or
 * the bits run past size.
 */
int ReadBits(const uint8_t* data, size_t size, int n, int& byteIndex, int& bitIndex,
             uint32_t& value);

/** ue(v); -1 as ReadBits, or for a code of more than 31 leading zeros. */
int ReadUe(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, uint32_t& value);

/** se(v): 0, 1, -1, 2, -2, ...; -1 as ReadUe. */
int ReadSe(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, int32_t& value);

/** Skips a scaling list of listSize (16 or 64) entries; -1 on a failed read. */
int SkipScalingList(const uint8_t* data, size_t size, int& byteIndex, int& bitIndex, int listSize);

/**
 * Finds the first SPS in buffer and writes its width and height in pixels.
 * Always 0; width and height are written only when an SPS was found and
 * read completely up to the picture size.
 */
int ParseSpsSize(const uint8_t* buffer, int length, int* width, int* height);
