#include "AviSeam.h"

#include "media/avi/AviLibrary.h"

namespace pemtrix {

namespace {
constexpr int32_t kAviWriteFailed = -2;
}

AviHandle AviOpen(const std::string& path) {
    return AVI_fopen(path.c_str(), 1);
}

bool AviWrite(AviHandle handle, std::span<const uint8_t> frame, uint32_t value) {
    // The sized form: the writer never reads past the frame the stream rebuilt.
    return AVI_fwriteSized(handle, frame.data(), static_cast<uint32_t>(frame.size()),
                           static_cast<int32_t>(value)) != kAviWriteFailed;
}

void AviClose(AviHandle handle) {
    AVI_fclose(handle);
}

} // namespace pemtrix
