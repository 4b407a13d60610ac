/*
 * Supplies the H.264 clips the simulators stream. A request for a size is answered from the cache
 * folder if the file is there; otherwise ffmpeg draws and encodes the pattern into a temporary
 * file, which is renamed into place. A lock keeps threads of one process from making clips at the
 * same time, and the process id in the temporary name keeps processes apart. Loading a stream
 * takes a given file or such a clip, and reads the picture size from its bytes.
 */
#include "SimClips.h"

#include "H264PictureSize.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace simcommon {
namespace {

std::mutex g_making; // one clip made at a time in this process

std::string Hex(PatternColour c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The lavfi graph of the pattern at this size.
std::string PatternGraph(uint32_t w, uint32_t h) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // The inset is an eighth of the picture, made even and at least 16: a width of 200 gives 25
    // and then 24, a width of 100 gives 12 and then 16.
    const uint32_t insetW = std::max<uint32_t>(16, w / 8 & ~1u);
    const uint32_t insetH = std::max<uint32_t>(16, h / 8 & ~1u);
    auto box = [](const char* x, const char* y, const char* bw, const char* bh, PatternColour c) {
        return std::string(",drawbox=x=") + x + ":y=" + y + ":w=" + bw + ":h=" + bh +
               ":color=" + Hex(c) + ":t=fill";
    };
    // The base colour is the bottom-left quadrant, so three boxes complete the four. The centre
    // box must come after them to lie on top. From a width of 128 the inset spans w/16 to 3w/16
    // and stays left of the centre box, which begins at w/4.
    return "color=c=" + Hex(kPatternBottomLeft) + ":size=" + size + ":rate=25" +
           box("0", "0", "iw/2", "ih/2", kPatternTopLeft) +
           box("iw/2", "0", "iw/2", "ih/2", kPatternTopRight) +
           box("iw/2", "ih/2", "iw/2", "ih/2", kPatternBottomRight) +
           box("iw/4", "ih/4", "iw/2", "ih/2", kPatternCentre) +
           "[bg];testsrc=size=" + std::to_string(insetW) + "x" + std::to_string(insetH) +
           ":rate=25[m];[bg][m]overlay=x=W/16:y=H/16";
}

// Runs ffmpeg with an argument list (no shell); true when it exits with 0.
bool RunFfmpeg(const std::vector<std::string>& args) {
    // Holds pointers into the strings of args, which therefore have to stay unchanged until the
    // spawn. The list must end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks ffmpeg up on the PATH. A missing program shows up either here or as a non-zero exit
    // status, and both give false.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, which is then simply taken up again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string PatternClipFolder() {
    const char* env = std::getenv("ORVO_SIM_CLIP_DIR");
    return env && *env ? env : ORVO_SIM_CLIP_DIR;
}

std::string PatternClipPath(uint32_t width, uint32_t height) {
    // Odd sizes are refused because yuv420p stores colour at half the width and height.
    if (width < 16 || height < 16 || width > 1920 || height > 1920 || width % 2 || height % 2)
        return {};
    namespace fs = std::filesystem;
    const fs::path folder = PatternClipFolder();
    // The name carries the size and a version. After a change to the pattern or the encoding the
    // version has to change too, or clips already cached would still be served.
    const fs::path path =
        folder / ("pattern_" + std::to_string(width) + "x" + std::to_string(height) + "_v1.h264");
    std::error_code ec;
    // Looked up before taking the lock, so a cached clip need not wait while another is being
    // made.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0)
        return path.string();
    std::lock_guard<std::mutex> guard(g_making);
    // Another thread may have made this clip while this one waited for the lock.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0)
        return path.string();
    fs::create_directories(folder, ec);
    // Made under a name of this process and renamed, so that processes
    // making the same clip at once never see half a file.
    const fs::path temp = path.string() + ".part" + std::to_string(::getpid());
    // The output format is named because the temporary name does not end in .h264. Repeated
    // headers put the parameter sets at each key frame, so decoding can begin at a later one, and
    // -y overwrites a leftover temporary.
    const bool made = RunFfmpeg({"ffmpeg",
                                 "-nostdin",
                                 "-v",
                                 "error",
                                 "-y",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 PatternGraph(width, height),
                                 "-frames:v",
                                 std::to_string(kPatternFrames),
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "ultrafast",
                                 "-bf",
                                 "0",
                                 "-g",
                                 std::to_string(kPatternGop),
                                 "-x264-params",
                                 "repeat-headers=1",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-f",
                                 "h264",
                                 temp.string()});
    if (!made || !fs::is_regular_file(temp, ec)) {
        fs::remove(temp, ec);
        return {};
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return {};
    }
    return path.string();
}

std::vector<uint8_t> PatternClip(uint32_t width, uint32_t height) {
    const std::string path = PatternClipPath(width, height);
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool LoadSimStream(const std::string& path, uint32_t width, uint32_t height, SimStream* out,
                   std::string* error) {
    SimStream stream;
    // Width and height matter only for the pattern clip; the size reported comes from the stream
    // in either case.
    stream.file = path.empty() ? PatternClipPath(width, height) : path;
    if (stream.file.empty()) {
        *error = "ffmpeg with libx264 could not make the " + std::to_string(width) + "x" +
                 std::to_string(height) + " test pattern in " + PatternClipFolder();
        return false;
    }
    std::ifstream in(stream.file, std::ios::binary);
    stream.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (stream.bytes.empty() ||
        !H264PictureSize(stream.bytes.data(), stream.bytes.size(), &stream.width, &stream.height)) {
        *error = stream.file + " holds no H.264 stream with a sequence parameter set";
        return false;
    }
    *out = std::move(stream);
    return true;
}

} // namespace simcommon
