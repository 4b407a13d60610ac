/*
 * Turns planar 4:2:0 pictures into packed YUY2 frames or bottom-up 24-bit BMP data. The YUY2 path
 * hands each row to PackYuy2Row and fills what the picture leaves uncovered with black. The BMP
 * path converts pixel by pixel through StoreBgr, which YuvToBgr also uses, so both give the same
 * colours. The functions keep no state and allocate nothing: the caller supplies output buffers
 * that are large enough.
 */
#include "PictureConvert.h"

#include <cstring>

#include "media/Bt601.h"
#include "media/Yuy2Pack.h"
#include "os/ByteIo.h"

using platform::os::PutU16;
using platform::os::PutU32;

namespace brenlow {
namespace {

// BT.601 in 16.16 fixed point, the same pixels as the display's composition.
inline void StoreBgr(uint8_t y, uint8_t u, uint8_t v, uint8_t* out) {
    const platform::media::Bt601Rgb pixel = platform::media::Bt601ToRgb(y, u, v);
    out[0] = pixel.b;
    out[1] = pixel.g;
    out[2] = pixel.r;
}

} // namespace

using platform::media::FillYuy2Black;
using platform::media::PackYuy2Row;

void PackYuy2(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* out) {
    const uint32_t pairs = width / 2;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = picture.y + static_cast<size_t>(row) * picture.lumaStride;
        const uint8_t* u = picture.u + static_cast<size_t>(row / 2) * picture.uStride;
        const uint8_t* v = picture.v + static_cast<size_t>(row / 2) * picture.vStride;
        PackYuy2Row(y, u, v, pairs, out + static_cast<size_t>(row) * width * 2);
    }
}

void PackYuy2Frame(const PlanarPicture& picture, uint32_t width, uint32_t height,
                   uint32_t frameWidth, uint32_t frameHeight, uint8_t* out) {
    const size_t stride = static_cast<size_t>(frameWidth) * 2;
    // With equal widths the packed rows lie exactly one frame stride apart, so PackYuy2 can write
    // straight into the frame. A narrower picture has to step by the frame's stride instead.
    if (width == frameWidth) {
        PackYuy2(picture, width, height, out);
    } else {
        for (uint32_t row = 0; row < height; ++row) {
            const uint8_t* y = picture.y + static_cast<size_t>(row) * picture.lumaStride;
            const uint8_t* u = picture.u + static_cast<size_t>(row / 2) * picture.uStride;
            const uint8_t* v = picture.v + static_cast<size_t>(row / 2) * picture.vStride;
            uint8_t* to = out + row * stride;
            PackYuy2Row(y, u, v, width / 2, to);
            // The fill length counts pixel pairs of four bytes, hence the division by 2.
            FillYuy2Black(to + static_cast<size_t>(width) * 2, (frameWidth - width) / 2);
        }
    }
    // The rows below the picture are contiguous, so one fill covers them: 1080 rows in a 1920 x
    // 1088 frame leave 8 * 1920 / 2 = 7680 pairs, or 30720 bytes.
    if (frameHeight > height)
        FillYuy2Black(out + static_cast<size_t>(height) * stride,
                      static_cast<size_t>(frameHeight - height) * frameWidth / 2);
}

void YuvToBgr(uint8_t y, uint8_t u, uint8_t v, uint8_t* bgr) {
    StoreBgr(y, u, v, bgr);
}

void ConvertToBgr24(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* dst) {
    const uint32_t rowBytes = Bgr24RowBytes(width);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = picture.y + static_cast<size_t>(row) * picture.lumaStride;
        const uint8_t* u = picture.u + static_cast<size_t>(row / 2) * picture.uStride;
        const uint8_t* v = picture.v + static_cast<size_t>(row / 2) * picture.vStride;
        // Picture row 0 lands in the last output row, matching the positive height that
        // WriteBmpHeader stores.
        uint8_t* out = dst + static_cast<size_t>(height - 1 - row) * rowBytes;
        for (uint32_t x = 0; x < width; ++x)
            StoreBgr(y[x], u[x / 2], v[x / 2], out + 3 * x);
        // A width of 5 gives 16-byte rows: 15 bytes of pixels and one of padding.
        std::memset(out + 3 * static_cast<size_t>(width), 0, rowBytes - 3 * width);
    }
}

void WriteBmpHeader(const BITMAPINFOHEADER& format, uint32_t width, uint32_t height, uint8_t* dst) {
    const uint32_t imageSize = Bgr24RowBytes(width) * height;
    dst[0] = 'B';
    dst[1] = 'M';
    PutU32(dst + 2, imageSize + kBmpHeaderBytes);
    PutU32(dst + 6, 0); // two reserved u16
    // Pixel data starts right after the two headers, 14 + 40 bytes in.
    PutU32(dst + 10, kBmpHeaderBytes);
    uint8_t* info = dst + 14;
    PutU32(info + 0, 40);
    PutU32(info + 4, width);
    // A positive height marks the rows as bottom-up; a negative one would show ConvertToBgr24's
    // output upside down.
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
