/*
 * Moves video and audio frames between the device side, the decoder and the output.
 * ReadFormatFrame splits a format frame into a bitmap header and the picture behind it;
 * ApplyVideoFormat sets such a header on the decoder and a matching I420 format on the display.
 * DecodeVideoFrame queues compressed pictures, and ShowDecodedPicture hands decoded planes on
 * without copying the pixels here. No state is kept between calls: node or device, channel and
 * source name the video stream each time.
 */
#include "WorkerVideo.h"

#include "CDeviceTreeManager.h"
#include "media/H264Decoder.h"
#include "os/OsHelpers.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace worker_video {

bool HasStartCode(const uint8_t* data, uint32_t length) {
    if (!data)
        return false;
    // Both H.264 start codes count, 00 00 00 01 and 00 00 01, but only at the very first byte.
    if (length >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1)
        return true;
    return length >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1;
}

bool HoldsKeyPicture(const uint8_t* data, uint32_t length) {
    if (!data)
        return false;
    // The bound keeps the byte after the start code inside the buffer. A four-byte start code is
    // found too, from its second byte on.
    for (uint32_t i = 0; i + 3 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        // The low five bits are the NAL unit type: 0x65 gives 5, an IDR slice, and 0x67 gives 7, a
        // sequence parameter set.
        const uint8_t type = data[i + 3] & 0x1F;
        if (type == platform::media::kNalIdrSlice || type == platform::media::kNalSequenceSet)
            return true;
        // Together with the loop's own step this continues at the byte after the start code.
        i += 2;
    }
    return false;
}

BITMAPINFOHEADER DecodeBitmapHeader(const uint8_t* p) {
    BITMAPINFOHEADER h{};
    static_assert(sizeof(BITMAPINFOHEADER) == kVideoFormatSize);
    // Copying also allows p to be unaligned; it must have kVideoFormatSize readable bytes.
    std::memcpy(&h, p, kVideoFormatSize); // little-endian layout on this target
    return h;
}

BITMAPINFOHEADER H264Format(uint32_t width, uint32_t height) {
    BITMAPINFOHEADER h{};
    h.biSize = kVideoFormatSize;
    h.biWidth = static_cast<int32_t>(width);
    h.biHeight = static_cast<int32_t>(height);
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(&h.biCompression, "H264", 4);
    // Three bytes per pixel, to agree with the 24 bits above: 1920 by 1080 gives 6220800.
    h.biSizeImage = width * height * 3;
    return h;
}

bool ApplyVideoFormat(uint32_t nodeId, uint32_t channel, int32_t source, BITMAPINFOHEADER header) {
    const auto node = static_cast<int32_t>(nodeId);
    const auto ch = static_cast<int32_t>(channel);
    if (DECODE_SetVideoFormat(node, ch, source, header) != 1)
        return false;
    // Reads the format back from the decoder, so the display is set up from that answer and not
    // from the request. header is a by-value copy, so the caller's header does not change.
    DECODE_GetDecVideoFormat(node, ch, source, &header);
    DISPLAY_VIDEO_FORMAT out;
    static_assert(sizeof out == sizeof header);
    std::memcpy(&out, &header, sizeof out);
    out.biCompression = DISPLAY_FOURCC_I420;
    out.biBitCount = 12;
    // I420 takes 12 bits per pixel: 1920 by 1080 gives 3110400 bytes. A negative height counts by
    // its absolute value, a negative width as 0, and the 64-bit product cannot overflow before the
    // division.
    out.biSizeImage =
        static_cast<uint32_t>(std::max(0, out.biWidth) * int64_t{std::abs(out.biHeight)} * 3 / 2);
    DISPLAY_SetVideoInfo(nodeId, static_cast<uint16_t>(channel), static_cast<uint16_t>(source),
                         out);
    return true;
}

namespace {

void* RetainDecodedPicture(void* owner) {
    return DECODE_RetainPicture(static_cast<const decode_planarInfo*>(owner));
}

} // namespace

void ShowDecodedPicture(int32_t deviceId, uint16_t channel, int32_t source,
                        const decode_planarInfo& picture) {
    DISPLAY_PLANAR_PICTURE planes{};
    planes.width = static_cast<int32_t>(picture.width);
    planes.height = static_cast<int32_t>(picture.height);
    planes.shownWidth = static_cast<int32_t>(picture.shownWidth);
    planes.shownHeight = static_cast<int32_t>(picture.shownHeight);
    planes.y = picture.y;
    planes.u = picture.u;
    planes.v = picture.v;
    planes.yStride = static_cast<int32_t>(picture.yStride);
    planes.uStride = static_cast<int32_t>(picture.uStride);
    planes.vStride = static_cast<int32_t>(picture.vStride);
    planes.retain = &RetainDecodedPicture;
    planes.release = &DECODE_ReleasePicture;
    // The plane pointers above still belong to the decoder's picture, so the owner goes along with
    // the retain and release functions. The const is cast away only to fit the void pointer;
    // RetainDecodedPicture puts it back.
    planes.owner = const_cast<decode_planarInfo*>(&picture);
    DISPLAY_VideoOutPlanar(static_cast<uint32_t>(deviceId), channel, static_cast<uint16_t>(source),
                           &planes);
}

bool ReadFormatFrame(const _sorvane_frame_info& info, const uint8_t* data, bool camera,
                     FormatFrame* out) {
    if (!data)
        return false;
    uint32_t behind = 0;
    // A camera's dataLength counts only the picture behind the header, so data must hold
    // kVideoFormatSize bytes more than that. Elsewhere the header is included: with a dataLength
    // of 1040, a camera frame has 1040 picture bytes, another frame 1000.
    if (camera) {
        behind = info.dataLength;
    } else {
        // Without this test the unsigned subtraction below would wrap to a huge length.
        if (info.dataLength < kVideoFormatSize)
            return false;
        behind = info.dataLength - kVideoFormatSize;
    }
    out->header = DecodeBitmapHeader(data);
    // Points into data without copying, so the result is usable only as long as data is.
    out->picture = behind > 0 ? data + kVideoFormatSize : nullptr;
    out->pictureLength = behind;
    out->pictureInfo = info;
    out->pictureInfo.frameType = kFrameTypeVideo;
    out->pictureInfo.dataLength = behind;
    // A negative size becomes 0 instead of wrapping to a huge unsigned value.
    out->pictureInfo.width =
        out->header.biWidth > 0 ? static_cast<uint32_t>(out->header.biWidth) : 0;
    out->pictureInfo.height =
        out->header.biHeight > 0 ? static_cast<uint32_t>(out->header.biHeight) : 0;
    // The flag is only ever raised: a frame already marked as key stays so whatever its content.
    if (!out->pictureInfo.keyFrame && HoldsKeyPicture(out->picture, behind))
        out->pictureInfo.keyFrame = 1;
    return true;
}

DecodeResult DecodeVideoFrame(uint32_t nodeId, uint32_t channel, int32_t source,
                              const _sorvane_frame_info& info, const uint8_t* data,
                              uint32_t length) {
    if (!HasStartCode(data, length))
        return DecodeResult::kDropped;
    encode_frame_info frame{};
    frame.keyFrame = info.keyFrame;
    frame.width = info.width;
    frame.height = info.height;
    // Whole seconds, the fraction dropped: 2500000 microseconds become 2.
    frame.time = static_cast<uint32_t>(info.timeUs / 1000000u);
    frame.reserved = info.frameNumber;
    frame.length = length;
    frame.data = data;
    for (int attempt = 0;; ++attempt) {
        const int32_t r = DECODE_DecodeOneFrame(static_cast<int32_t>(nodeId),
                                                static_cast<int32_t>(channel), source, frame);
        if (r == DECODE_FRAME_QUEUED)
            return DecodeResult::kQueued;
        // Only a decoder without a free slot is tried again, for at most kDecodeRetries + 1 calls
        // in all. The wait between them blocks the calling thread.
        if (r != DECODE_NO_FREE_SLOT || attempt >= kDecodeRetries)
            return DecodeResult::kDropped;
        SleepMs(1);
    }
}

bool RefreshDisplayPorts(int32_t* first) {
    std::vector<_display_port> ports(kLayoutRecords);
    const int32_t count = LAYOUT_GetLayoutInfo(ports.data(), kLayoutRecords);
    // With no layout records the display keeps its ports and *first is not written.
    if (count <= 0)
        return false;
    DISPLAY_SetDisplayPort(ports.data(), count);
    if (first)
        *first = ports[0].index;
    return true;
}

void PlayAudioFrame(CDeviceTreeManager& tree, uint32_t deviceHandle, int32_t decoder,
                    const uint8_t* data, uint32_t length, std::vector<uint8_t>& buffer, bool mute,
                    CMyWaveOut& out) {
    if (!data || length == 0 || decoder <= 0)
        return;
    // Goes in as the room in buffer and comes back as the decoded length, which is checked against
    // the buffer again before it is played.
    auto outLength = static_cast<int32_t>(buffer.size());
    const int32_t ok =
        tree.DecodeAudioFrame(deviceHandle, decoder, const_cast<uint8_t*>(data),
                              static_cast<int32_t>(length), buffer.data(), &outLength);
    // Mute skips only the output; the frame has been decoded by then, so the decoder sees muted
    // frames too.
    if (ok != 0 && !mute && outLength > 0 && static_cast<size_t>(outLength) <= buffer.size())
        out.Write(buffer.data(), static_cast<uint32_t>(outLength));
}

} // namespace worker_video
