/*
 * Turns raw camera frames into the frames handed to clients and works out how long to wait between
 * pictures. ConvertFrame parses the head, then uses the caller's ConvertState to decide whether a
 * format header must go in front: for the first audio frame, and for a picture whose resolution
 * code differs from the last. Each stream needs its own state, and calls sharing one must not
 * overlap.
 */
#include "FrameConvert.h"
#include "os/ByteIo.h"

#include <cstring>

namespace sorvane {
namespace {} // namespace

bool ParseCameraFrameHead(const uint8_t* frame, size_t length, CameraFrameHead* head) {
    if (!frame || length < kCameraFrameHeadSize)
        return false;
    head->dataLength = halbrek::GetLe32(frame + 4);
    head->resolution = frame[12];
    head->kind = frame[13];
    head->rate = frame[14];
    head->seconds = halbrek::GetLe32(frame + 16);
    // The length test above keeps this subtraction from wrapping. Bytes beyond dataLength are
    // allowed.
    return head->dataLength <= length - kCameraFrameHeadSize;
}

// Keeps the queue near t frames by shortening the wait when it is fuller and stretching it when it
// runs low. Rate 25 and target 1000 give r = 40 and t = 25: 25 queued frames wait 40 ms, 250 wait
// 24 and 12 wait 46. The tests must stay in falling order, since the first match wins.
uint32_t FrameInterval(uint32_t rate, uint32_t n, bool audioSeen, uint32_t targetMs) {
    const uint32_t r = rate != 0 ? 1000 / rate : 40;
    // A rate above 1000 gives 0 here and would divide by zero below.
    if (r == 0)
        return 0;
    uint32_t t = targetMs / r;
    if (t < 3)
        t = 3;
    // Audio frames share the queue, so the target depth doubles.
    if (audioSeen)
        t *= 2;
    if (n >= 50 * t)
        return 2 * r / 5;
    if (n >= 10 * t)
        return 3 * r / 5;
    if (n >= 6 * t)
        return 7 * r / 10;
    if (n >= 3 * t / 2)
        return 4 * r / 5;
    if (n >= 5 * t / 4)
        return 9 * r / 10;
    if (n >= 9 * t / 8)
        return 39 * r / 40;
    if (n >= t)
        return r;
    if (n >= 7 * t / 8)
        return 41 * r / 40;
    if (n >= 3 * t / 4)
        return 43 * r / 40;
    if (n <= t / 2)
        return 23 * r / 20;
    return r;
}

Resolution MapResolution(uint8_t code) {
    switch (code) {
    case 0:
        return {176, 144, 2, 0};
    case 1:
        return {352, 288, 1, 1};
    case 2:
        return {720, 288, 1, 2};
    case 3:
        return {720, 576, 1, 3};
    case 4:
        return {720, 576, 1, 4};
    case 5:
        return {320, 240, 1, 5};
    case 6:
        return {640, 480, 1, 6};
    case 7:
        return {1280, 720, 0, 7};
    case 8:
        return {1280, 960, 0, 8};
    default:
        // Codes above 8 share the result code 14, so a change between two of them is not a size
        // change.
        return {1920, 1080, 0, 14};
    }
}

void PutBitmapInfoHeader(uint8_t* out, uint32_t width, uint32_t height) {
    std::memset(out, 0, kBitmapInfoHeaderSize);
    halbrek::PutLe32(out + 0, 40);
    halbrek::PutLe32(out + 4, width);
    halbrek::PutLe32(out + 8, height);
    platform::os::PutU16(out + 12, 1);
    platform::os::PutU16(out + 14, 16);
    halbrek::PutLe32(out + 16, kFourccH264);
    halbrek::PutLe32(out + 20, width * height * 2);
}

void PutWaveFormat(uint8_t* out, uint32_t samplesPerSecond) {
    platform::os::PutU16(out + 0, 1);
    platform::os::PutU16(out + 2, 1);
    halbrek::PutLe32(out + 4, samplesPerSecond);
    halbrek::PutLe32(out + 8, 16000);
    platform::os::PutU16(out + 12, 2);
    platform::os::PutU16(out + 14, 16);
    platform::os::PutU16(out + 16, 0);
}

// On return out.data points either into frame or into out.owned, so both must outlive its use. A
// frame that does not parse leaves out untouched.
ConvertResult ConvertFrame(const uint8_t* frame, size_t length, uint32_t audioRate,
                           ConvertState& state, ConvertedFrame& out) {
    ConvertResult result;
    CameraFrameHead head;
    if (!ParseCameraFrameHead(frame, length, &head))
        return result;
    const uint8_t* data = frame + kCameraFrameHeadSize;
    out.info = _sorvane_frame_info{};
    out.owned.clear();
    out.info.timeUs = uint64_t(head.seconds) * 1000000u;

    if (head.kind == kKindAudio) {
        if (state.audioMarker != kAudioFormatSent) {
            if (head.dataLength > kMaxFormatAudio) {
                // Too large for the format buffer: the frame is dropped and the next audio frame
                // tries to send the format again.
                state.audioMarker = 0;
                return result;
            }
            out.owned.resize(kWaveFormatSize + head.dataLength);
            PutWaveFormat(out.owned.data(), audioRate);
            std::memcpy(out.owned.data() + kWaveFormatSize, data, head.dataLength);
            out.info.frameType = kFrameTypeAudioFormat;
            // Counts the audio alone; the wave header before it in out.data is not included.
            out.info.dataLength = head.dataLength;
            out.data = out.owned.data();
            state.audioMarker = kAudioFormatSent;
        } else {
            out.info.frameType = kFrameTypeAudio;
            out.info.dataLength = head.dataLength;
            out.data = data;
        }
        result.deliver = true;
        return result;
    }

    const Resolution res = MapResolution(head.resolution);
    const uint32_t flags = res.streamNumber == 0 ? kFrameFlagMainStream : kFrameFlagSubStream;
    const bool video = head.kind == kKindKeyVideo || head.kind == kKindVideo;
    if (video)
        result.streamNumber = res.streamNumber;
    // Compares mapped codes, not sizes: codes 3 and 4 are both 720 x 576, yet switching between
    // them sends a new header.
    if (res.code == state.lastResolution) {
        out.info.frameType = video ? kFrameTypeVideo : kFrameTypeIgnored;
        out.info.dataLength = head.dataLength;
        out.info.keyFrame = head.kind == kKindKeyVideo ? 1 : 0;
        out.info.width = res.width;
        out.info.height = res.height;
        out.info.flags = flags;
        out.data = data;
        if (video)
            result.frameRate = head.rate;
        result.deliver = true;
        return result;
    }
    state.lastResolution = res.code;
    result.sizeChanged = true;
    result.startSeconds = head.seconds;
    if (head.dataLength > kMaxFormatVideo) {
        // Forgets the code so that the next picture tries the header again. sizeChanged stays set
        // although nothing is delivered.
        state.lastResolution = kNoResolution;
        return result;
    }
    out.owned.resize(kBitmapInfoHeaderSize + head.dataLength);
    PutBitmapInfoHeader(out.owned.data(), res.width, res.height);
    std::memcpy(out.owned.data() + kBitmapInfoHeaderSize, data, head.dataLength);
    out.info.frameType = kFrameTypeVideoFormat;
    // The picture after the header: the receiver may decode it instead of losing it.
    out.info.dataLength = head.dataLength;
    out.info.flags = flags;
    out.info.timeUs = 0;
    out.data = out.owned.data();
    result.deliver = true;
    return result;
}

} // namespace sorvane
