/*
 * Turns a file or the test pattern into camera frames in one pass: find the stream, map its
 * picture size to a resolution code, load the frames and stamp each with that code. A failure at
 * any step leaves a message, and *out is replaced only after all steps succeed.
 */
#include "IpcSimSource.h"

#include "SimClips.h"

namespace ipcsim {

bool LoadIpcSimSource(const std::string& path, uint32_t width, uint32_t height, IpcSimSource* out,
                      std::string* error) {
    simcommon::SimStream stream;
    if (!simcommon::LoadSimStream(path, width, height, &stream, error))
        return false;
    IpcSimSource source;
    source.width = stream.width;
    source.height = stream.height;
    source.resolution = ResolutionCode(stream.width, stream.height);
    if (source.resolution == kNoResolutionCode) {
        *error = stream.file + " is " + std::to_string(stream.width) + "x" +
                 std::to_string(stream.height) +
                 ", a size without a camera resolution code (use 176x144, 352x288, 720x288, "
                 "720x576, 320x240, 640x480, 1280x720, 1280x960 or 1920x1080)";
        return false;
    }
    source.frames = LoadH264(stream.file);
    if (source.frames.empty()) {
        *error = stream.file + " holds no H.264 picture";
        return false;
    }
    // LoadH264 gets just the file name, so the code, such as 7 for 1280x720, is set here.
    for (SimFrame& f : source.frames)
        f.resolution = source.resolution;
    *out = std::move(source);
    return true;
}

} // namespace ipcsim
