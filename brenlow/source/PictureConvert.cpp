#include "PictureConvert.h"

#include <array>
#include <bit>
#include <cstring>

#include "os/ByteIo.h"

using platform::os::PutU16;
using platform::os::PutU32;

namespace brenlow {
namespace {

// The BT.601 coefficients 1.596, 2.017, 0.392, 0.813 and 1.164 in 16.16.
struct Bt601Tables {
    std::array<int32_t, 256> rFromV{}, bFromU{}, gFromU{}, gFromV{}, luma{};
    constexpr Bt601Tables() {
        for (int i = 0; i < 256; ++i) {
            rFromV[i] = (i - 128) * 104597;
            bFromU[i] = (i - 128) * 132201;
            gFromU[i] = (i - 128) * 25675;
            gFromV[i] = (i - 128) * 53279;
            luma[i] = (i - 16) * 76309;
        }
    }
};
constexpr Bt601Tables kTables;

// Every sum of the tables shifted by 16 lies within -384..639.
inline uint8_t Clamp(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline void ConvertPixel(int32_t l, int32_t b, int32_t g, int32_t r, uint8_t* out) {
    out[0] = Clamp((l + b) >> 16);
    out[1] = Clamp((l - g) >> 16);
    out[2] = Clamp((l + r) >> 16);
}

} // namespace

static_assert(std::endian::native == std::endian::little, "YUY2 words are stored little-endian");

void PackYuy2(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* out) {
    const uint32_t pairs = width / 2;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = picture.y + static_cast<size_t>(row) * picture.lumaStride;
        const uint8_t* u = picture.u + static_cast<size_t>(row / 2) * picture.uStride;
        const uint8_t* v = picture.v + static_cast<size_t>(row / 2) * picture.vStride;
        uint8_t* dst = out + static_cast<size_t>(row) * width * 2;
        // One 32-bit word per pixel pair, stored little-endian: Y0 U Y1 V.
        // (The compiler turns this loop into vector shuffles.)
        for (uint32_t i = 0; i < pairs; ++i) {
            const uint32_t word =
                static_cast<uint32_t>(y[2 * i]) | static_cast<uint32_t>(u[i]) << 8 |
                static_cast<uint32_t>(y[2 * i + 1]) << 16 | static_cast<uint32_t>(v[i]) << 24;
            std::memcpy(dst + 4 * i, &word, sizeof(word));
        }
    }
}

void YuvToBgr(uint8_t y, uint8_t u, uint8_t v, uint8_t* bgr) {
    ConvertPixel(kTables.luma[y], kTables.bFromU[u], kTables.gFromU[u] + kTables.gFromV[v],
                 kTables.rFromV[v], bgr);
}

void ConvertToBgr24(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* dst) {
    const uint32_t rowBytes = Bgr24RowBytes(width);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = picture.y + static_cast<size_t>(row) * picture.lumaStride;
        const uint8_t* u = picture.u + static_cast<size_t>(row / 2) * picture.uStride;
        const uint8_t* v = picture.v + static_cast<size_t>(row / 2) * picture.vStride;
        uint8_t* out = dst + static_cast<size_t>(height - 1 - row) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t cu = u[x / 2];
            const uint8_t cv = v[x / 2];
            ConvertPixel(kTables.luma[y[x]], kTables.bFromU[cu],
                         kTables.gFromU[cu] + kTables.gFromV[cv], kTables.rFromV[cv], out + 3 * x);
        }
        std::memset(out + 3 * static_cast<size_t>(width), 0, rowBytes - 3 * width);
    }
}

void WriteBmpHeader(const BITMAPINFOHEADER& format, uint32_t width, uint32_t height, uint8_t* dst) {
    const uint32_t imageSize = Bgr24RowBytes(width) * height;
    dst[0] = 'B';
    dst[1] = 'M';
    PutU32(dst + 2, imageSize + kBmpHeaderBytes);
    PutU32(dst + 6, 0); // two reserved u16
    PutU32(dst + 10, kBmpHeaderBytes);
    uint8_t* info = dst + 14;
    PutU32(info + 0, 40);
    PutU32(info + 4, width);
    PutU32(info + 8, height);
    PutU16(info + 12, format.biPlanes);
    PutU16(info + 14, 24);
    PutU32(info + 16, 0); // uncompressed RGB
    PutU32(info + 20, imageSize);
    PutU32(info + 24, static_cast<uint32_t>(format.biXPelsPerMeter));
    PutU32(info + 28, static_cast<uint32_t>(format.biYPelsPerMeter));
    PutU32(info + 32, format.biClrUsed);
    PutU32(info + 36, format.biClrImportant);
}

} // namespace brenlow
