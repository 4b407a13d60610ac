/*
 * Turns one stream's coded H.264 frames into planes, packed YUY2 or BGR rows. SetFormat belongs
 * before the first decode, because DecodeToPlanes compares each picture with the stored output
 * format and rewrites that format when the sizes differ. Decode is DecodeToPlanes followed by
 * PackPicture; a caller content with planes stops after the first step. ToRGB24 works from the
 * picture the decoder still holds, not from packed bytes.
 */
#include "CH264Decode.h"

#include <cstdlib>

namespace brenlow {

using platform::media::H264Result;

CH264Decode::CH264Decode() = default;

CH264Decode::~CH264Decode() {
    Close();
}

int CH264Decode::SetFormat(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out) {
    m_input = *in;
    m_output = *in;
    if (m_output.biCompression == kCompressionH264) {
        m_output.biCompression = kCompressionYuy2;
        // The product is formed in bits, so it is widened first: 16384 x 16384 x 16 is already
        // 2^32.
        const int64_t bytes =
            static_cast<int64_t>(m_output.biWidth) * m_output.biHeight * m_output.biBitCount / 8;
        m_output.biSizeImage = static_cast<uint32_t>(bytes);
    }
    if (out)
        *out = m_output;
    return 0;
}

// Reads only the input header: neither out nor the formats stored by SetFormat change here.
int CH264Decode::Open(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out) {
    Close();
    // Words 2 and 3 are the picture size in blocks of the bit count (16 in the
    // formats built for cameras: macroblocks). A bit count of 0 would divide
    // by zero; such a header counts in macroblocks.
    const int64_t block = in->biBitCount > 0 ? in->biBitCount : 16;
    m_attributes[0] = 0;
    m_attributes[1] = 0;
    // Rounds up so that a partial block counts: with 16, 1920 x 1080 gives 120 and 68, since (1080
    // + 15) / 16 = 68.
    m_attributes[2] = static_cast<uint32_t>((in->biWidth + block - 1) / block);
    m_attributes[3] = static_cast<uint32_t>((in->biHeight + block - 1) / block);
    m_attributes[4] = 4;
    m_attributes[5] = 0;
    m_attributes[6] = 0;
    m_open = m_decoder.Create();
    return m_open ? 0 : 1;
}

int CH264Decode::Close() {
    m_decoder.Destroy();
    m_open = false;
    return 0;
}

// Copies pointers, sizes and strides but no pixels, so the result is valid only as long as the
// decoder's planes.
PlanarPicture CH264Decode::CurrentPicture() const {
    const platform::media::H264Picture& p = m_decoder.LastPicture();
    PlanarPicture picture;
    picture.y = p.y;
    picture.u = p.u;
    picture.v = p.v;
    picture.width = p.width;
    picture.height = p.height;
    picture.lumaStride = p.lumaStride;
    picture.uStride = p.uStride;
    picture.vStride = p.vStride;
    return picture;
}

int CH264Decode::DecodeToPlanes(const uint8_t* data, int32_t length, DecodedPlanes* out) {
    if (!m_open || length <= 0 || !data)
        return kNoPicture;
    const H264Result result = m_decoder.DecodeAccessUnit(data, static_cast<size_t>(length));
    // Kept apart from kNoPicture because the manager reacts to damage by dropping the stream's
    // frames until the next key frame.
    if (result == H264Result::Damaged)
        return kDamaged;
    if (result != H264Result::Picture)
        return kNoPicture;
    const PlanarPicture picture = CurrentPicture();
    // The bottom 8 rows of a 1088- or 608-row picture are not delivered;
    // YUY2 carries pixel pairs, so an odd last column is left out.
    const uint32_t width = DeliveredSide(picture.width) & ~1u;
    const uint32_t height = DeliveredSide(picture.height);
    // A width of 1 has become 0 by now. Returning here leaves the output format as it was.
    if (width == 0 || height == 0)
        return kNoPicture;
    // A format of 1088 (608) rows keeps its size: the record is the format's
    // and the rows not delivered are black. Pictures of any other size than
    // the format's move the output format to their size.
    const auto keeps = [](int32_t side, uint32_t delivered) {
        // Both sides are cut before comparing: a 1088-row format and a 1088-row picture meet at
        // 1080, so the format stays. A zero or negative side never matches and is replaced by the
        // decoded size.
        return side > 0 && DeliveredSide(static_cast<uint32_t>(side)) == delivered;
    };
    if (!keeps(m_output.biWidth, width) || !keeps(m_output.biHeight, height)) {
        m_output.biWidth = static_cast<int32_t>(width);
        m_output.biHeight = static_cast<int32_t>(height);
        m_output.biSizeImage =
            static_cast<uint32_t>(static_cast<uint64_t>(width) * height * m_output.biBitCount / 8);
    }
    out->planes = picture;
    // Taken from the format after any move, so a kept 1088-row format gives height 1088 with
    // writtenHeight 1080.
    out->width = static_cast<uint32_t>(m_output.biWidth);
    out->height = static_cast<uint32_t>(m_output.biHeight);
    out->writtenWidth = width;
    out->writtenHeight = height;
    return kPicture;
}

// On any result but kPicture, out and pixelCount are left untouched, and out still holds the
// previous picture.
int CH264Decode::Decode(const uint8_t* data, int32_t length, DecodedPicture* out,
                        uint32_t* pixelCount, void* /*unused*/) {
    DecodedPlanes decoded;
    const int result = DecodeToPlanes(data, length, &decoded);
    if (result != kPicture)
        return result;
    PackPicture(decoded, out);
    if (pixelCount)
        *pixelCount = decoded.writtenWidth * decoded.writtenHeight;
    return kPicture;
}

void CH264Decode::PackPicture(const DecodedPlanes& decoded, DecodedPicture* out) {
    const uint32_t bytes = decoded.width * decoded.height * 2;
    // One byte more than the picture is reserved for the zero set below: 704 x 576 needs 811008 +
    // 1 bytes. That byte is not counted in size.
    if (!out->data || out->capacity < bytes + 1) {
        out->data = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes) + 1);
        out->capacity = bytes + 1;
    }
    out->data[bytes] = 0;
    PackYuy2Frame(decoded.planes, decoded.writtenWidth, decoded.writtenHeight, decoded.width,
                  decoded.height, out->data.get());
    out->width = decoded.width;
    out->height = decoded.height;
    out->size = bytes;
    out->writtenWidth = decoded.writtenWidth;
    out->writtenHeight = decoded.writtenHeight;
}

int CH264Decode::ToRGB24(BITMAPINFOHEADER format, const uint8_t* /*src*/, uint32_t /*srcLength*/,
                         uint8_t* dst, uint32_t dstCapacity, uint32_t* outCount) {
    if (!m_decoder.HasPicture())
        return -1;
    const PlanarPicture picture = CurrentPicture();
    if (!picture.u || !picture.v || format.biWidth <= 0 || format.biHeight <= 0)
        return -1;
    const uint32_t width = static_cast<uint32_t>(format.biWidth);
    const uint32_t height = static_cast<uint32_t>(format.biHeight);
    // A smaller size is accepted, a larger one would read beyond the planes.
    if (width > picture.width || height > picture.height)
        return -1;
    // Counts the padded rows, since those are what gets written: a width of 3 takes 12 bytes a
    // row, not 9.
    const uint64_t bytes = static_cast<uint64_t>(Bgr24RowBytes(width)) * height;
    if (!dst || bytes > dstCapacity)
        return -1;
    ConvertToBgr24(picture, width, height, dst);
    if (outCount)
        *outCount = static_cast<uint32_t>(bytes);
    return 0;
}

} // namespace brenlow
