/*
 * Builds ffmpeg command lines, runs them through the shell and loads the Annex-B file each one
 * writes; a non-zero exit status gives an empty vector. The stamp clip and ReadStamp share one
 * code: the filter draws the frame number as eight stripes, and ReadStamp turns pixels back into
 * that number. A change of stripe count, bit order or brightness has to be made on both sides.
 */
#include "BenchClips.h"

#include <cstdio>
#include <cstdlib>

namespace workers_bench {

namespace {

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

std::vector<dvrsim::H264Frame> MakeTestClip(const std::filesystem::path& dir, const char* name,
                                            int width, int height, int seconds, const char* bitrate,
                                            std::filesystem::path* file) {
    const auto path = dir / name;
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    const std::string command =
        std::string("ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=") + size +
        ":rate=25 -t " + std::to_string(seconds) + " -c:v libx264 -bf 0 -g 25 -b:v " + bitrate +
        " -maxrate " + bitrate + " -bufsize " + bitrate +
        " -x264-params repeat-headers=1:nal-hrd=cbr -pix_fmt yuv420p -f h264 -y '" + path.string() +
        "'";
    if (!Run(command))
        return {};
    if (file)
        *file = path;
    return dvrsim::LoadAnnexB(path.string());
}

std::vector<dvrsim::H264Frame> MakeStampClip(const std::filesystem::path& dir, int width,
                                             int height) {
    const auto path = dir / "stamp.h264";
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    // Stripe i (of 8, left to right) is light when bit 7 - i of the frame number is set.
    const std::string command =
        std::string("ffmpeg -nostdin -loglevel error -f lavfi -i nullsrc=size=") + size +
        ":rate=25 -vf \"format=yuv420p,geq=lum='if(mod(floor(N/pow(2,7-floor(X*8/W))),2),235,16)'"
        ":cb=128:cr=128\" -frames:v 256 -c:v libx264 -bf 0 -g 1 -x264-params repeat-headers=1 "
        "-f h264 -y '" +
        path.string() + "'";
    if (!Run(command))
        return {};
    return dvrsim::LoadAnnexB(path.string());
}

// Samples the centre of each stripe; at w = 704 the columns are x + 44, x + 132, up to x + 660. If
// only stripes 5 and 7 are light, the result is 4 + 1 = 5. The stride counts pixels, not bytes.
int ReadStamp(const uint32_t* pixels, int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h) {
    int code = -1;
    for (int row = 1; row <= 3; ++row) {
        const int32_t py = y + h * row / 4;
        int value = 0;
        for (int i = 0; i < 8; ++i) {
            const int32_t px = x + (w * (2 * i + 1)) / 16;
            const uint32_t rgb = pixels[static_cast<size_t>(py) * stride + px];
            const uint32_t g = rgb >> 8 & 0xFF;
            if (g > 170)
                value |= 1 << (7 - i);
            else if (g > 80)
                return -1;
        }
        // Rows that differ mean the area holds parts of two pictures, so no single number fits it.
        if (code >= 0 && value != code)
            return -1;
        code = value;
    }
    return code;
}

} // namespace workers_bench
