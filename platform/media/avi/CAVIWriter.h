#pragma once
/**
 * Writes one AVI (RIFF) file from compressed video frames and audio blocks.
 *
 * Layout: a fixed 2048-byte header area (hdrl list, a JUNK chunk that runs up
 * to the movi list and carries two marker words at 2016 and 2020), the movi
 * chunks, then an idx1 index. Chunks are gathered in a 66,560-byte buffer and
 * written at least every 20 video frames. Video frames keep their frame
 * position: missing positions become empty "00dc" chunks, at most 10 s of
 * them; a longer jump moves the writer's origin so the file shows a 10 s hole.
 * The file starts with the first key frame; offset 2020 holds 0xFFFFFFFF
 * until Close completes the file.
 *
 * Formats are passed as the bytes the device sends: a 40-byte bitmap
 * information header and an 18-byte wave format block plus its cbSize extra
 * bytes. One thread uses an object at a time (not thread-safe).
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CAVIWriter {
public:
    static constexpr uint32_t kHeaderAreaSize = 2048;
    static constexpr uint32_t kVideoFormatSize = 40;
    static constexpr uint32_t kWaveFormatSize = 18;
    static constexpr uint32_t kMaxAudioExtra = 1024;
    static constexpr uint32_t kBufferSize = 66560;
    static constexpr uint32_t kMaxBufferedFrames = 20;
    static constexpr uint32_t kIndexStep = 18000;
    static constexpr uint32_t kIndexEntrySize = 16;
    static constexpr uint32_t kSilenceBlock = 16000;
    static constexpr uint32_t kMarkerOffset = 2016;
    static constexpr uint32_t kClosedFlagOffset = 2020;
    static constexpr uint32_t kMoviListOffset = 2036;
    static constexpr uint32_t kMaxFillSeconds = 10;
    /** RIFF sizes are 32-bit: a file never grows beyond this. */
    static constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFull;

    CAVIWriter();
    virtual ~CAVIWriter();
    CAVIWriter(const CAVIWriter&) = delete;
    CAVIWriter& operator=(const CAVIWriter&) = delete;

    /**
     * Creates or truncates the file and writes the header area.
     * videoFormat: 40 bytes or empty (all zero); audioFormat: 18 + cbSize
     * bytes or empty (no audio). fps25: 25 frames per second, else 30000/1001.
     * layout1/layout2 must be 0. False when the file cannot be created or
     * written, or a format block is short or malformed. An open file is
     * closed (completed) first.
     */
    bool Open(const std::string& path, std::span<const uint8_t> videoFormat,
              std::span<const uint8_t> audioFormat, bool fps25, int layout1 = 0, int layout2 = 0);

    /**
     * Writes one frame. stream 1: video at frame position `position` (read
     * as signed) with its key-frame flag; stream 0: audio (position and key
     * ignored). 0 when written or dropped (not started, file not open),
     * non-zero on a write error (the frame is lost).
     */
    int WriteFrame(const uint8_t* data, uint32_t length, uint64_t position, int stream, int key,
                   int reserved = 0);

    /**
     * Writes `bytes` zero bytes of audio (PCM silence) in chunks of at most
     * 16,000 bytes. Dropped, like audio, before the first key frame.
     * 0 on success, non-zero on a write error.
     */
    int WriteSilence(uint64_t bytes);

    /**
     * Largest completed file (header, chunks, index) the writer lets grow;
     * a chunk that would pass it is refused as a write error, so the file
     * stays a valid AVI. Default and upper bound: kMaxFileBytes.
     */
    void SetMaxFileBytes(uint64_t bytes) {
        m_maxFileBytes = bytes < kMaxFileBytes ? bytes : kMaxFileBytes;
    }

    /** Completes and closes the file if open; frees the buffer and the index. */
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    bool HasWritten() const { return m_hasWritten; }
    bool IsStarted() const { return m_started; }
    uint32_t VideoChunkCount() const { return m_videoChunks; }
    uint64_t AudioBytes() const { return m_audioBytes; }
    size_t IndexCount() const { return m_indexCount; }
    /** Number of write system calls made for the current or last file. */
    uint64_t WriteCalls() const { return m_writeCalls; }

private:
    // Appends one chunk (buffered or straight to the file) and its index
    // entry; video chunks are counted. False on a write error or the size limit.
    bool AppendChunk(const char code[4], const uint8_t* data, uint32_t length, uint32_t flags,
                     bool video);
    bool FlushBuffer();
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    bool WriteAt2(uint64_t offset, const void* a, size_t aSize, const void* b, size_t bSize);
    void BuildHeader(uint8_t* out) const;
    void FillMainHeader(uint8_t* p) const;
    void FillVideoStreamHeader(uint8_t* p) const;
    void FillAudioStreamHeader(uint8_t* p) const;
    void CloseFile();

    int m_fd = -1;
    bool m_hasWritten = false;
    bool m_started = false;
    bool m_fps25 = true;

    std::vector<uint8_t> m_buffer;
    uint32_t m_fill = 0;
    uint32_t m_bufferedFrames = 0;
    // What the buffer holds, so a failed write can take it back out.
    size_t m_indexAtFlush = 0;
    uint32_t m_videoAtFlush = 0;

    std::vector<uint8_t> m_index; // 16-byte entries
    size_t m_indexCount = 0;

    uint64_t m_moviPos = 4; // bytes from the movi code to the end of the written chunks
    int64_t m_lastVideoPos = -1;
    int64_t m_originShift = 0; // frame positions skipped by capped jumps

    uint8_t m_videoFormat[kVideoFormatSize] = {};
    std::vector<uint8_t> m_audioFormat; // empty: no audio
    uint32_t m_videoChunks = 0;
    uint32_t m_largestVideo = 0;
    uint64_t m_audioBytes = 0;
    uint64_t m_writeCalls = 0;
    uint64_t m_maxFileBytes = kMaxFileBytes;
};
