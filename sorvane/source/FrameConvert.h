#pragma once
/**
 * Pure pieces of the camera adapter: the camera's 32-byte frame header, the
 * pacing interval ladder, the resolution table and the conversion of a camera
 * frame into DVR-style frames (_sorvane_frame_info with its format frames).
 * No threads, no sockets; every function is thread-safe.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "halbrek/HalbrekTypes.h"

namespace sorvane {

constexpr size_t kCameraFrameHeadSize = 32;
constexpr size_t kBitmapInfoHeaderSize = 40;
constexpr size_t kWaveFormatSize = 18;
constexpr uint32_t kFourccH264 = 0x34363248;
/** Video larger than this is not sent inside a format frame. */
constexpr uint32_t kMaxFormatVideo = 819200;
/** Audio larger than this is not sent inside an audio format frame. */
constexpr uint32_t kMaxFormatAudio = 307200;
/** Marker of a direction whose audio format frame went out. */
constexpr uint32_t kAudioFormatSent = 622;
constexpr uint8_t kNoResolution = 255;

/** Camera frame kinds (header byte 13). */
enum : uint8_t { kKindKeyVideo = 1, kKindVideo = 2, kKindAudio = 3 };

struct CameraFrameHead {
    uint32_t dataLength = 0;
    uint8_t resolution = 0;
    uint8_t kind = 0;
    uint8_t rate = 0;
    uint32_t seconds = 0;
};

/** Reads the header; false when the frame is shorter than its header or than the
 *  data length the header gives. */
bool ParseCameraFrameHead(const uint8_t* frame, size_t length, CameraFrameHead* head);

/**
 * The pacing interval in ms: base r = 1000 / rate (40 without a rate), target
 * t = targetMs / r (at least 3, doubled once audio was seen), n the frames
 * left in the queue; the ladder drains a deep queue faster and plays a
 * shallow one slower. It is not monotonic between t/2 and 3t/4 on purpose.
 * targetMs is 1000 for live and the buffer time for playback.
 */
uint32_t FrameInterval(uint32_t rate, uint32_t queued, bool audioSeen, uint32_t targetMs);

struct Resolution {
    uint32_t width;
    uint32_t height;
    int32_t streamNumber;
    uint8_t code; // the code as stored: 0..8, any other becomes 14
};
Resolution MapResolution(uint8_t code);

/** The 40-byte bitmap information header of a format frame. */
void PutBitmapInfoHeader(uint8_t* out, uint32_t width, uint32_t height);
/** The 18-byte wave format block of an audio format frame. */
void PutWaveFormat(uint8_t* out, uint32_t samplesPerSecond);

/** Per direction (live, playback) state of the converter. */
struct ConvertState {
    uint8_t lastResolution = kNoResolution;
    uint32_t audioMarker = 0;
};

/** One frame for the program's callback. */
struct ConvertedFrame {
    _sorvane_frame_info info{};
    const uint8_t* data = nullptr; // into the camera frame, or into `owned`
    std::vector<uint8_t> owned;
};

/** What a conversion did besides the frame it gave. */
struct ConvertResult {
    bool deliver = false;
    bool sizeChanged = false;  // a new picture size began (play start time = head.seconds)
    int32_t frameRate = -1;    // the rate a video frame brought, -1 none
    int32_t streamNumber = -1; // the stream number of a video frame, -1 none
    uint32_t startSeconds = 0;
};

/**
 * Converts one camera frame (header + data). A first frame or a new picture
 * size becomes a type-5 frame (bitmap header + the picture; its data length is
 * that of the picture after the header), the first audio a type-6 frame (wave
 * format + the audio). Returns what to deliver in `out`.
 */
ConvertResult ConvertFrame(const uint8_t* frame, size_t length, uint32_t audioRate,
                           ConvertState& state, ConvertedFrame& out);

} // namespace sorvane
