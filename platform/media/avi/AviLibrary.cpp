// The AVI library's exports: one handle table of open files for the process.
#include "AviLibrary.h"

#include "CCameraAviFile.h"
#include "os/ByteIo.h"
#include "os/HandleTable.h"

#include <memory>
#include <mutex>

namespace {

constexpr uint32_t kMinAudioRate = 4000;
constexpr uint32_t kMaxAudioRate = 48000;
constexpr uint32_t kDefaultAudioRate = 8000;
// Bytes ahead of the payload; the length field read from the frame does not include them.
constexpr uint32_t kFrameHeader = 32;

struct AviFile {
    // One lock per file, so a write to one file does not hold up writes to another.
    std::mutex mutex;
    platform::media::CCameraAviFile file;
};

platform::os::HandleTable<AviFile>& Files() {
    static platform::os::HandleTable<AviFile> table;
    return table;
}

// knownLength: the caller's buffer size, or 0 when the caller passed none.
int32_t WriteCameraFrame(int32_t handle, const uint8_t* frame, uint32_t knownLength,
                         int32_t value) {
    auto f = Files().Get(handle);
    if (!f || !frame)
        return -1;
    // Must come before the length field is read, which a shorter buffer might not contain.
    if (knownLength && knownLength < kFrameHeader)
        return -1;
    const uint32_t length = platform::os::GetU32(frame + 4);
    // This bound also keeps the sum below from wrapping around.
    if (length > kAviMaxCameraFrame - kFrameHeader)
        return -1;
    // A known size must match exactly: a payload length of 1000 needs a buffer of 1032.
    if (knownLength && knownLength != kFrameHeader + length)
        return -1;
    // The value counts as a sample rate only from 4000 to 48000: 16000 is used as given, 0 becomes
    // 8000.
    const uint32_t rate =
        value >= static_cast<int32_t>(kMinAudioRate) && value <= static_cast<int32_t>(kMaxAudioRate)
            ? static_cast<uint32_t>(value)
            : kDefaultAudioRate;
    std::lock_guard<std::mutex> lock(f->mutex);
    return f->file.WriteFrame(frame, length, rate);
}

} // namespace

extern "C" {

int32_t AVI_fopen(const char* path, int32_t mode) {
    if (!path || !*path || mode != 1)
        return 0;
    auto f = std::make_shared<AviFile>();
    if (!f->file.Open(path))
        return 0;
    const int32_t h = Files().Add(f);
    // Without a handle the caller could not close the file, so it is closed here.
    if (h <= 0)
        f->file.Close();
    return h > 0 ? h : 0;
}

int32_t AVI_fwrite(int32_t handle, const uint8_t* frame, int32_t value) {
    return WriteCameraFrame(handle, frame, 0, value);
}

int32_t AVI_fwriteSized(int32_t handle, const uint8_t* frame, uint32_t length, int32_t value) {
    // Zero would mean "size unknown" to WriteCameraFrame and skip its size checks.
    if (length == 0)
        return -1;
    return WriteCameraFrame(handle, frame, length, value);
}

int32_t AVI_fclose(int32_t handle) {
    auto f = Files().Remove(handle);
    if (!f)
        return -1;
    // The handle is already gone, so new writes fail; the lock waits for one still running before
    // the file closes.
    std::lock_guard<std::mutex> lock(f->mutex);
    f->file.Close();
    return 0;
}

} // extern "C"
