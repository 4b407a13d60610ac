/*
 * Writes and reads the talk framing at fixed byte offsets. BuildTalkPack puts a frame header and
 * the audio behind a pack header, while FindTalkAudio expects the pack header to be gone already
 * and returns a pointer into the caller's bytes, not a copy.
 */
#include "CameraTalkFrame.h"

#include "os/ByteIo.h"

#include <cstring>

namespace platform::media {

size_t BuildTalkPack(const uint8_t* alaw, size_t count, uint32_t frameId, uint32_t seconds,
                     uint8_t* out, size_t capacity) {
    const size_t packSize = kCameraFrameHeaderSize + count;
    const size_t total = kCameraPackHeaderSize + packSize;
    // Checked before anything is written, so a refused pack leaves out untouched. For 320 bytes,
    // packSize is 352 and total 376.
    if (packSize > kCameraMaxPackSize || total > capacity || (count && !alaw))
        return 0;
    std::memset(out, 0, kCameraPackHeaderSize + kCameraFrameHeaderSize);
    os::PutU32(out, frameId);
    os::PutU32(out + 4, static_cast<uint32_t>(count));
    os::PutU32(out + 8, static_cast<uint32_t>(packSize));
    out[20] = 1; // the pack holds the whole frame
    uint8_t* frame = out + kCameraPackHeaderSize;
    os::PutU32(frame + 4, static_cast<uint32_t>(count));
    frame[13] = kCameraFrameAudio;
    os::PutU32(frame + 16, seconds);
    if (count)
        std::memcpy(frame + kCameraFrameHeaderSize, alaw, count);
    return total;
}

bool FindTalkAudio(const uint8_t* data, size_t length, const uint8_t** audio, size_t* audioLength) {
    if (!data || length == 0)
        return false;
    // The size test comes first so that the header reads stay inside data and the subtraction
    // cannot wrap.
    if (length >= kCameraFrameHeaderSize &&
        os::GetU32(data + 4) == length - kCameraFrameHeaderSize) {
        if (data[13] != kCameraFrameAudio)
            return false;
        *audio = data + kCameraFrameHeaderSize;
        *audioLength = length - kCameraFrameHeaderSize;
        return *audioLength > 0;
    }
    *audio = data;
    *audioLength = length;
    return true;
}

} // namespace platform::media
