#pragma once
/**
 * The H.264 decoder adapter of one stream: turns the stream's input format
 * into its output format, opens a decoder sized from it, decodes one coded
 * frame at a time into packed YUY2 and converts the most recent picture into
 * 24-bit BGR rows for snapshots.
 *
 * Not thread-safe: the decoding library serialises every call with the
 * stream's lock. The owner calls Close before deleting the object (the
 * destructor closes as well).
 */
#include <cstdint>
#include <memory>

#include "PictureConvert.h"
#include "brenlow/BitmapInfoHeader.h"
#include "media/H264Decoder.h"

namespace brenlow {

/**
 * A packed YUY2 picture owned by the caller of CH264Decode::Decode. The buffer
 * is kept from one decode to the next and grows only when a picture needs more.
 */
struct DecodedPicture {
    std::unique_ptr<uint8_t[]> data; // capacity bytes, of which size + 1 are written
    uint32_t capacity = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t size = 0; // bytes written: width x height x 2
    /** The part of the frame the decoded picture filled (the rest is black). */
    uint32_t writtenWidth = 0;
    uint32_t writtenHeight = 0;
};

/**
 * A decoded picture left in the decoder's planes: the frame is the output
 * format's size, of which the planes cover writtenWidth x writtenHeight (the
 * rest shows black). The planes stay valid until the next decode or Close;
 * RetainPicture keeps them longer.
 */
struct DecodedPlanes {
    PlanarPicture planes;
    uint32_t width = 0; // the frame: the output format's size
    uint32_t height = 0;
    uint32_t writtenWidth = 0;
    uint32_t writtenHeight = 0;
};

class CH264Decode {
public:
    /** Results of Decode. */
    static constexpr int kPicture = 0;
    static constexpr int kNoPicture = 1;
    static constexpr int kDamaged = 2; // refused or decoded with errors: wait for a key frame

    CH264Decode();
    ~CH264Decode();
    CH264Decode(const CH264Decode&) = delete;
    CH264Decode& operator=(const CH264Decode&) = delete;

    /** Input and output formats from *in; an "H264" output becomes "YUY2". Returns 0. */
    int SetFormat(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out);
    int Reserved(void*, void*) { return 0; }
    /** (Re)creates the decoder instance. 0 when an instance exists afterwards, 1 when not. */
    int Open(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out);
    /**
     * Decodes one frame. On kPicture, out holds a YUY2 frame of the output
     * format's size in out's buffer (a larger one replaces it when needed):
     * the decoded picture's rows, a 1088 or 608 side cut to 1080 or 600
     * (writtenWidth x writtenHeight), the rows left over black; *pixelCount
     * = the pixels written. When the decoded size is neither the format's
     * nor its cut, the output format takes the decoded size first. The fifth
     * argument is not read.
     */
    int Decode(const uint8_t* data, int32_t length, DecodedPicture* out, uint32_t* pixelCount,
               void* unused);
    /** Decode without the packing: on kPicture, *out names the decoded planes
     *  and the frame they belong to, as Decode would pack them. */
    int DecodeToPlanes(const uint8_t* data, int32_t length, DecodedPlanes* out);
    /** Packs decoded planes (those of the last DecodeToPlanes) into YUY2 as Decode does. */
    static void PackPicture(const DecodedPlanes& decoded, DecodedPicture* out);
    /** A counted reference to the planes of the last picture (see H264Decoder). */
    void* RetainPicture() const { return m_decoder.RetainPicture(); }
    void GetOutputFormat(BITMAPINFOHEADER* out) const { *out = m_output; }
    void GetInputFormat(BITMAPINFOHEADER* out) const { *out = m_input; }
    /** Destroys the decoder instance if there is one. Returns 0. */
    int Close();
    /**
     * Converts the most recent picture, at the size format gives, into BMP rows
     * (bottom row first, padded to 4 bytes) at dst. 0 done with *outCount the
     * bytes written; -1 no picture, a size beyond the picture, or dst too small.
     * src and srcLength are not read.
     */
    int ToRGB24(BITMAPINFOHEADER format, const uint8_t* src, uint32_t srcLength, uint8_t* dst,
                uint32_t dstCapacity, uint32_t* outCount);

    bool HasInstance() const { return m_open; }
    /** The eight creation words of the last Open (words 2 and 3: macroblock counts). */
    const uint32_t* Attributes() const { return m_attributes; }

private:
    PlanarPicture CurrentPicture() const;

    platform::media::H264Decoder m_decoder;
    bool m_open = false;
    uint32_t m_attributes[8] = {};
    BITMAPINFOHEADER m_input{};
    BITMAPINFOHEADER m_output{};
};

} // namespace brenlow
