#pragma once
/**
 * One H.264 decoding context over libavcodec: create, decode one access unit
 * at a time, destroy. Each context decodes on its caller's thread only
 * (thread_count = 1, low-delay output), so a library that runs several
 * contexts on its own worker threads gets the parallelism it wants.
 *
 * A damaged access unit reopens the context, so that the next key frame
 * decodes from a clean state: until it comes, units that cannot start a
 * picture are not decoded, and the last parameter sets seen are handed to
 * the new context in front of a key frame that lacks them.
 *
 * Not thread-safe: the owner serialises every call on one context.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace platform::media {

/** H.264 NAL unit types (the low 5 bits of a NAL unit's first byte) that the
 *  program looks at. */
enum H264NalType : int {
    kNalSlice = 1,
    kNalIdrSlice = 5,
    kNalSequenceSet = 7,
    kNalPictureSet = 8,
};

/** The planes of the most recent decoded picture (8-bit 4:2:0). */
struct H264Picture {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    uint32_t width = 0; // display size (cropping applied)
    uint32_t height = 0;
    uint32_t lumaStride = 0; // bytes between luma rows
    uint32_t uStride = 0;    // bytes between rows of the U plane
    uint32_t vStride = 0;    // bytes between rows of the V plane
};

enum class H264Result {
    Picture,   // a picture was produced; LastPicture() describes it
    NoPicture, // the decoder took the data but has no picture to give yet
    Damaged,   // the data was refused or decoded with errors; nothing delivered
};

class H264Decoder {
public:
    /**
     * The largest picture decoded, in pixels (4096 x 2304). A stream whose
     * parameter set declares more is refused (Damaged), so a few bytes from a
     * device can never make the decoder allocate frames of gigabytes.
     */
    static constexpr int64_t kMaxPicturePixels = 4096 * 2304;

    H264Decoder();
    ~H264Decoder();
    H264Decoder(const H264Decoder&) = delete;
    H264Decoder& operator=(const H264Decoder&) = delete;

    /** Opens a fresh context (closing an earlier one); false when libavcodec fails. */
    bool Create();
    bool IsOpen() const { return m_context != nullptr; }

    /**
     * Decodes one access unit (Annex B byte stream). The data is copied into a
     * padded buffer, so any pointer and length are safe to pass. A length of 0
     * does nothing and gives NoPicture.
     */
    H264Result DecodeAccessUnit(const uint8_t* data, size_t length);

    /** The last good picture; its planes stay valid until the next decode or Destroy. */
    bool HasPicture() const { return m_picture.y != nullptr; }
    const H264Picture& LastPicture() const { return m_picture; }

    /**
     * A counted reference to the last good picture: its planes (those of
     * LastPicture() now) stay readable until ReleasePicture, across later
     * decodes and Destroy. Null when there is no picture or no memory. Any
     * thread may release it.
     */
    void* RetainPicture() const;
    /** Another reference to the picture of `reference` (null for null). */
    static void* RetainAgain(void* reference);
    /** Drops a reference of RetainPicture or RetainAgain; null does nothing. */
    static void ReleasePicture(void* reference);

    void Destroy();

private:
    bool TakeFrame();
    uint8_t* InputBuffer(size_t size);
    void Reopen();
    struct UnitStart {
        bool sequenceSet = false; // carries a sequence parameter set
        bool idr = false;         // its first slice is an IDR slice
    };
    UnitStart NoteParameterSets(const uint8_t* data, size_t length);

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;   // holds the last good picture
    AVFrame* m_scratch = nullptr; // receives the next one
    // Coded data plus libavcodec's zero padding, in a reference-counted buffer
    // so that libavcodec takes a reference to it instead of copying each unit.
    AVBufferRef* m_input = nullptr;
    H264Picture m_picture;
    std::vector<uint8_t> m_sequenceSet; // last SPS and PPS seen, with start codes
    std::vector<uint8_t> m_pictureSet;
    bool m_reopened = false;
};

} // namespace platform::media
