#pragma once
/**
 * Brenlow, the H.264 decoding library. Coded frames are handed in by stream
 * key (device id, channel, source), copied into a frame slot and decoded on
 * one worker thread per active processor; every picture is delivered as
 * packed YUY2 (top row first, rows of width x 2 bytes) to the one
 * decoded-frame callback, and as the decoder's own planes to the planar
 * callback beside it, each when set. A stream's next picture can be captured
 * as a 24-bit BMP file image.
 *
 * Calling order: DECODE_Initial, DECODE_SetDecDataCallback, DECODE_Start();
 * per stream DECODE_Start(key), DECODE_SetVideoFormat on each format frame,
 * DECODE_DecodeOneFrame on each video frame, DECODE_Stop(key); at the end
 * DECODE_Stop(), DECODE_Quit(). Every export may be called from any thread.
 * Loading the library starts no thread; DECODE_Start() starts the workers.
 */
#include <cstdint>

#include "brenlow/BitmapInfoHeader.h"

#define BRENLOW_API __attribute__((visibility("default")))

/** One coded frame, passed by value to DECODE_DecodeOneFrame. */
struct encode_frame_info {
    uint32_t keyFrame; // non-zero for a key frame
    uint32_t width;    // picture size the sender declares, in pixels
    uint32_t height;
    uint32_t time;       // passed through to the decoded picture
    uint32_t reserved;   // not read
    uint32_t length;     // bytes of coded data
    const uint8_t* data; // H.264 byte stream of one frame, lent for the call
};

/** One decoded picture, passed by value to the decoded-frame callback. */
struct decode_frameInfo {
    uint32_t width; // picture size in pixels
    uint32_t height;
    uint32_t time; // time of the frame that produced it
    uint32_t size; // bytes at data: width x height x 2
    uint8_t* data; // packed YUY2, lent for the callback, freed by Brenlow afterwards
};

/**
 * One decoded picture in the decoder's own 8-bit 4:2:0 planes, passed by
 * pointer to the planar callback: no packing and no copy. The planes and the
 * structure are lent for the callback; DECODE_RetainPicture keeps the planes.
 * Pixel (x, y) of the picture is Y[y][x], U[y / 2][x / 2], V[y / 2][x / 2]
 * where x < shownWidth and y < shownHeight, and black elsewhere: the same
 * pixels as the YUY2 picture of decode_frameInfo.
 */
struct decode_planarInfo {
    uint32_t width; // picture size in pixels (the stream's output format)
    uint32_t height;
    uint32_t time;        // time of the frame that produced it
    uint32_t shownWidth;  // the part the planes cover, from the top-left corner
    uint32_t shownHeight; // (a 1088-row picture shows 1080)
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    uint32_t yStride; // bytes between rows of each plane
    uint32_t uStride;
    uint32_t vStride;
    void* reference; // Brenlow's own; read only by DECODE_RetainPicture
};

/**
 * Runs on a decoding thread with no Brenlow lock held; several threads may run
 * it at once. It may call any DECODE_ export except DECODE_Stop() and DECODE_Quit.
 */
using DecodeDataCallback = void (*)(int32_t deviceId, uint16_t channel, int32_t source,
                                    decode_frameInfo picture, void* user);
/** The planar counterpart of DecodeDataCallback: the same threads and rules. */
using DecodePlanarCallback = void (*)(int32_t deviceId, uint16_t channel, int32_t source,
                                      const decode_planarInfo* picture, void* user);
/** Stored by DECODE_SetSnapDataCallback; never called. */
using DecodeSnapCallback = void (*)(int32_t deviceId, uint16_t channel, int32_t source,
                                    BITMAPINFOHEADER format, uint8_t* data, void* user);

/** Results of DECODE_DecodeOneFrame. Callers retry only DECODE_NO_FREE_SLOT. */
enum : int32_t {
    DECODE_FRAME_QUEUED = 0,
    DECODE_NOT_RUNNING = 1,
    DECODE_NO_FREE_SLOT = 2,
    DECODE_FRAME_REFUSED = 3, // longer than a frame slot (1 MiB) or no data pointer
};

/** Bytes one frame slot holds; longer frames are refused with DECODE_FRAME_REFUSED. */
constexpr uint32_t DECODE_MAX_FRAME_LENGTH = 1048576;

/** Builds one worker per active processor (at least one). Returns 1. */
BRENLOW_API int32_t DECODE_Initial();
/** Sets the running flag and starts the worker threads. Returns 1. */
BRENLOW_API int32_t DECODE_Start();
/** Clears the running flag, wakes and joins every worker, removes every stream. */
BRENLOW_API void DECODE_Stop();
/** Frees the workers (stopping them first when they still run). */
BRENLOW_API void DECODE_Quit();

/** Adds a stream for the key when none exists. Returns 1. */
BRENLOW_API int32_t DECODE_Start(int32_t deviceId, int32_t channel, int32_t source);
/** Removes the stream, its decoder and its buffers; nothing when there is none. */
BRENLOW_API void DECODE_Stop(int32_t deviceId, int32_t channel, int32_t source);

/**
 * Sets the stream's input format and (re)creates its decoder; frames are then
 * dropped until the next key frame. 1 done or unchanged (same 40 bytes),
 * 0 no such stream.
 */
BRENLOW_API int32_t DECODE_SetVideoFormat(int32_t deviceId, int32_t channel, int32_t source,
                                          BITMAPINFOHEADER format);
/** Copies the stream's output format (zero before the first format). 1, or 0 no such stream. */
BRENLOW_API int32_t DECODE_GetDecVideoFormat(int32_t deviceId, int32_t channel, int32_t source,
                                             BITMAPINFOHEADER* out);

/**
 * Copies the frame into a free slot and wakes a worker; never blocks.
 * DECODE_FRAME_QUEUED, DECODE_NOT_RUNNING, DECODE_NO_FREE_SLOT (retry later)
 * or DECODE_FRAME_REFUSED (final).
 */
BRENLOW_API int32_t DECODE_DecodeOneFrame(int32_t deviceId, int32_t channel, int32_t source,
                                          encode_frame_info frame);

/** Stores the decoded-frame callback and its user pointer. Returns 1. */
BRENLOW_API int32_t DECODE_SetDecDataCallback(DecodeDataCallback callback, void* user);
/**
 * Stores the planar decoded-frame callback and its user pointer (null: none).
 * Each picture goes to both callbacks that are set; it is packed into YUY2
 * only when the YUY2 callback is set. Returns 1.
 */
BRENLOW_API int32_t DECODE_SetDecPlanarCallback(DecodePlanarCallback callback, void* user);
/**
 * Called inside the planar callback: a counted reference that keeps the
 * picture's planes readable after the callback, until DECODE_ReleasePicture
 * (from any thread). Null when it cannot be had; the planes are then lent
 * for the callback only.
 */
BRENLOW_API void* DECODE_RetainPicture(const decode_planarInfo* picture);
/** Drops a reference of DECODE_RetainPicture; null does nothing. */
BRENLOW_API void DECODE_ReleasePicture(void* reference);

/** Stores the snapshot callback and its user pointer. Returns 1. */
BRENLOW_API int32_t DECODE_SetSnapDataCallback(DecodeSnapCallback callback, void* user);

/**
 * Waits up to 3000 ms for the next decoded picture of the stream with that
 * device id and channel (any source) and writes it into buffer as a complete
 * 24-bit BMP file image (54-byte header, bottom row first, rows padded to 4
 * bytes). 1 with size = 54 + image bytes; 0 on time-out, a buffer too small,
 * or a stream gone. Runs on the caller's thread.
 */
BRENLOW_API int32_t DECODE_CapturePictureJPEG(uint32_t& size, int32_t deviceId, uint32_t channel,
                                              uint8_t* buffer, uint32_t bufferSize);
