/*
 * Loads a stream, splits its Annex-B bytes into frames and returns them with the picture size; a
 * stream without frames is a failure, and *out changes only on success.
 */
#include "DvrSimSource.h"

#include "SimClips.h"

namespace dvrsim {

bool LoadSimSource(const std::string& path, uint32_t width, uint32_t height, SimSource* out,
                   std::string* error) {
    simcommon::SimStream stream;
    if (!simcommon::LoadSimStream(path, width, height, &stream, error))
        return false;
    SimSource source{SplitAnnexB(stream.bytes), stream.width, stream.height};
    if (source.frames.empty()) {
        *error = stream.file + " holds no H.264 picture";
        return false;
    }
    *out = std::move(source);
    return true;
}

} // namespace dvrsim
