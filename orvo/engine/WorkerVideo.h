#pragma once
/**
 * The frame path shared by the live and the playback worker: what their
 * frame callbacks do with a stream's format, video and audio frames on the
 * way to the decoding (Brenlow), layout (Fennick) and display (Castrel)
 * libraries and to a wave-out player.
 *
 * A stream is named by its key (device node id, channel number, source):
 * source 1 for live streams, 2 for playbacks.
 *
 * Threads: every function runs on the calling thread. DecodeVideoFrame may
 * wait a few milliseconds and is called without the worker's lock; the
 * others are short and may be called under it.
 */
#include "media/CMyWaveOut.h"
#include "sorvane/Sorvane.h"

#include <brenlow/BitmapInfoHeader.h>
#include <brenlow/Brenlow.h>

#include <cstdint>
#include <vector>

class CDeviceTreeManager;

namespace worker_video {

/** The BITMAPINFOHEADER at the start of a video format frame. */
constexpr uint32_t kVideoFormatSize = 40;
/** The wave format block at the start of an audio format frame. */
constexpr uint32_t kAudioFormatSize = 18;
/** Retries of a frame that found no free decoder slot, 1 ms apart. */
constexpr int kDecodeRetries = 20;
/** Records asked of the layout for the display's port list. */
constexpr int32_t kLayoutRecords = 132;

/** An H.264 Annex-B start code (00 00 00 01 or 00 00 01) at the data's start. */
bool HasStartCode(const uint8_t* data, uint32_t length);

/** Whether Annex-B data holds a sequence parameter set or an IDR slice (NAL
 *  unit types 7 and 5): a picture that decoding can start from. */
bool HoldsKeyPicture(const uint8_t* data, uint32_t length);

/** The 40-byte header at p (little-endian, as it arrives). */
BITMAPINFOHEADER DecodeBitmapHeader(const uint8_t* p);

/** The format of an H.264 stream of this picture size, as a DVR announces it. */
BITMAPINFOHEADER H264Format(uint32_t width, uint32_t height);

/** Sets a stream's input format at the decoder and, at the display, the
 *  planar format of the decoder's output size (the pictures go to the display
 *  as the decoder's planes); false when the decoder has no such stream (yet). */
bool ApplyVideoFormat(uint32_t nodeId, uint32_t channel, int32_t source, BITMAPINFOHEADER header);

/**
 * The decoded-frame glue, Brenlow's planar callback: hands one picture's
 * planes to its display port (DISPLAY_VideoOutPlanar with the stream key),
 * which scales straight from them and keeps a reference to them for redraws,
 * and does nothing else. The port's format is ApplyVideoFormat's, set at the
 * stream's format frame. Runs on a decoding thread; touches no other state.
 */
void ShowDecodedPicture(int32_t deviceId, uint16_t channel, int32_t source,
                        const decode_planarInfo& picture);

/** A video format frame: its header and the picture that follows it. */
struct FormatFrame {
    BITMAPINFOHEADER header{};
    const uint8_t* picture = nullptr; ///< null when the frame carries none
    uint32_t pictureLength = 0;
    _sorvane_frame_info pictureInfo{}; ///< the descriptor to decode the picture with
};

/**
 * Reads a video format frame; false when it is too short to hold a header.
 * A DVR's frame is the header, anything behind it counted in the length; a
 * camera's frame is the header followed by the stream's first picture, and
 * its length counts only the picture. Its descriptor carries no picture size
 * and no key-frame flag: the size is the header's, and a picture holding a
 * sequence parameter set or an IDR slice is the key frame the decoder waits for.
 */
bool ReadFormatFrame(const _sorvane_frame_info& info, const uint8_t* data, bool camera,
                     FormatFrame* out);

/** Outcome of DecodeVideoFrame. */
enum class DecodeResult { kQueued, kDropped };

/**
 * Hands one H.264 frame to the decoder. A frame without a start code is
 * dropped; one that finds every decoder slot busy is retried kDecodeRetries
 * times, 1 ms apart, then dropped, so a slow stream holds up only its own
 * delivery thread. Never call it under a lock the other streams need.
 */
DecodeResult DecodeVideoFrame(uint32_t nodeId, uint32_t channel, int32_t source,
                              const _sorvane_frame_info& info, const uint8_t* data,
                              uint32_t length);

/** Gives the display the layout's current ports; true when there were any.
 *  *first (when given) receives the index of the layout's first window. */
bool RefreshDisplayPorts(int32_t* first = nullptr);

/**
 * Decodes one audio frame with an SDK audio decoder into buffer and, unless
 * muted, writes the PCM to the player. The decoder is told the buffer's size
 * and refuses a frame that would not fit it.
 */
void PlayAudioFrame(CDeviceTreeManager& tree, uint32_t deviceHandle, int32_t decoder,
                    const uint8_t* data, uint32_t length, std::vector<uint8_t>& buffer, bool mute,
                    CMyWaveOut& out);

} // namespace worker_video
