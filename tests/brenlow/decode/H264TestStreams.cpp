/*
 * Makes H.264 test streams with ffmpeg and computes the bytes a decoder is expected to deliver for
 * them. GetStream encodes a test pattern, has ffmpeg decode the same file, and keeps the access
 * units beside the raw planar frames. ReferenceYuy2 and ReferenceBgr cut the top-left part out of
 * one of those frames and repack it, the latter through FormulaBgr for each pixel. Streams are
 * cached under a lock, so tests asking for the same parameters share one encode.
 */
#include "H264TestStreams.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "common/H264TestStreams.h"
#include "common/TempDir.h"

namespace brenlow_test {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    return testing_support::ReadFileBytes(path);
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::vector<AccessUnit> SplitAccessUnits(const std::vector<uint8_t>& bytes) {
    return testing_support::ParseH264AccessUnits(bytes);
}

const TestStream& GetStream(uint32_t width, uint32_t height, int frames, int gop) {
    static std::mutex lock;
    // Holding each stream by unique_ptr keeps the returned reference valid while later calls add
    // entries to the map.
    static std::map<std::tuple<uint32_t, uint32_t, int, int>, std::unique_ptr<TestStream>> cache;
    static testing_support::TempDir dir;
    std::lock_guard guard(lock);
    // The slot stays null if encoding or decoding throws below, so the next call with these
    // parameters tries again.
    auto& slot = cache[{width, height, frames, gop}];
    if (slot)
        return *slot;
    const std::string base =
        (dir.path() / (std::to_string(width) + "x" + std::to_string(height) + "_" +
                       std::to_string(frames) + "_" + std::to_string(gop)))
            .string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string g = std::to_string(gop);
    // With no B-frames, decode order is display order, so units[i] belongs to reference frame i.
    // Equal -g and -keyint_min with scene cuts off put key frames exactly gop pictures apart.
    if (!testing_support::EncodeH264File(
            base + ".h264", "testsrc2", static_cast<int>(width), static_cast<int>(height), frames,
            "-preset ultrafast -bf 0 -g " + g + " -keyint_min " + g + " -sc_threshold 0") ||
        !Run("ffmpeg -nostdin -v error -y -i " + base + ".h264 -pix_fmt yuv420p -f rawvideo " +
             base + ".yuv"))
        throw std::runtime_error("ffmpeg failed for " + size);
    auto stream = std::make_unique<TestStream>();
    stream->width = width;
    stream->height = height;
    stream->units = SplitAccessUnits(ReadFile(base + ".h264"));
    stream->reference = ReadFile(base + ".yuv");
    slot = std::move(stream);
    return *slot;
}

std::vector<uint8_t> ReferenceYuy2(const TestStream& s, size_t i, uint32_t outWidth,
                                   uint32_t outHeight) {
    const uint8_t* y = s.Frame(i);
    const uint8_t* u = y + static_cast<size_t>(s.width) * s.height;
    const uint8_t* v = u + static_cast<size_t>(s.width / 2) * (s.height / 2);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(outWidth) * outHeight * 2);
    // Two pixels share one U and one V, and two rows share a chroma row, so x advances by 2 and
    // outWidth must be even.
    for (uint32_t r = 0; r < outHeight; ++r)
        for (uint32_t x = 0; x < outWidth; x += 2) {
            out.push_back(y[r * s.width + x]);
            out.push_back(u[(r / 2) * (s.width / 2) + x / 2]);
            out.push_back(y[r * s.width + x + 1]);
            out.push_back(v[(r / 2) * (s.width / 2) + x / 2]);
        }
    return out;
}

void FormulaBgr(int y, int u, int v, uint8_t* bgr) {
    auto clamp = [](int value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); };
    // For Y 235 and neutral chroma this gives 219 * 76309 = 16711671, which shifted right by 16 is
    // 254, not 255.
    const int l = (y - 16) * 76309;
    bgr[0] = clamp((l + (u - 128) * 132201) >> 16);
    bgr[1] = clamp((l - (u - 128) * 25675 - (v - 128) * 53279) >> 16);
    bgr[2] = clamp((l + (v - 128) * 104597) >> 16);
}

std::vector<uint8_t> ReferenceBgr(const TestStream& s, size_t i, uint32_t outWidth,
                                  uint32_t outHeight) {
    const uint8_t* y = s.Frame(i);
    const uint8_t* u = y + static_cast<size_t>(s.width) * s.height;
    const uint8_t* v = u + static_cast<size_t>(s.width / 2) * (s.height / 2);
    // Rounds each row up to 32 bits: 6 pixels are 144 bits, giving 20 bytes, of which the last 2
    // stay zero.
    const size_t rowBytes = (outWidth * 24 + 31) / 32 * 4;
    std::vector<uint8_t> out(rowBytes * outHeight, 0);
    for (uint32_t r = 0; r < outHeight; ++r)
        for (uint32_t x = 0; x < outWidth; ++x) {
            const size_t c = (r / 2) * (s.width / 2) + x / 2;
            FormulaBgr(y[r * s.width + x], u[c], v[c],
                       out.data() + (outHeight - 1 - r) * rowBytes + 3 * x);
        }
    return out;
}

BITMAPINFOHEADER H264Format(uint32_t width, uint32_t height, uint16_t bitCount) {
    BITMAPINFOHEADER format{};
    format.biSize = 40;
    format.biWidth = static_cast<int32_t>(width);
    format.biHeight = static_cast<int32_t>(height);
    format.biPlanes = 1;
    format.biBitCount = bitCount;
    format.biCompression = 0x34363248; // "H264"
    return format;
}

} // namespace brenlow_test
