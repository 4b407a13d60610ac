/*
 * Streams chunks through one buffer into an AVI file and fills in sizes at the end. Open writes
 * the header of an empty file; WriteFrame and WriteSilence turn their input into chunks for
 * AppendChunk, which puts them in the buffer or straight in the file and notes them in an index
 * held in memory. m_moviPos counts the bytes in the file and m_fill those in the buffer, so their
 * sum is the place of the next chunk. Close, which the destructor also calls, must run to flush
 * the rest, write the index and replace the sizes and counts in the header.
 */
#include "CAVIWriter.h"

#include "os/ByteIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;
constexpr uint32_t kChunkHeadSize = 8;
constexpr uint32_t kVideoKeyFlag = 0x10;
constexpr uint32_t kMainHeaderFlags = 0x110; // has index, interleaved
constexpr uint32_t kMarkerValue = 0x00020000;

// Fixed offsets of the header area.
constexpr uint32_t kAvihOffset = 32;
// Each offset follows from the sizes before it: 88 + 12 bytes of list head + 8 of chunk head give
// 108, and 108 + 56 + 8 give 172. Extra audio format bytes come after the 18 bytes at 296, so they
// move none of these.
constexpr uint32_t kVideoStrhOffset = 108;
constexpr uint32_t kVideoStrfOffset = 172;
constexpr uint32_t kAudioListOffset = 212;
constexpr uint32_t kAudioStrhOffset = 232;
constexpr uint32_t kAudioStrfHeadOffset = 288;
constexpr uint32_t kAudioStrfOffset = 296;
// A changed block size that would shift the fixed offsets stops the build here. Close rewrites
// blocks at these offsets without searching for them.
static_assert(kAvihOffset + kMainHeaderSize == 88);
static_assert(88 + 12 + 8 + kStreamHeaderSize == 164);
static_assert(kVideoStrfOffset + CAVIWriter::kVideoFormatSize == kAudioListOffset);
static_assert(kAudioStrhOffset + kStreamHeaderSize == kAudioStrfHeadOffset);
static_assert(CAVIWriter::kMoviListOffset + 12 == CAVIWriter::kHeaderAreaSize);

void PutCode(uint8_t* p, const char* code) {
    std::memcpy(p, code, 4);
}

// 16-bit value of a 32-bit format field, sign-extended (as the picture
// rectangle and the main header carry it).
int32_t Low16Signed(uint32_t v) {
    // A height of 0xFFFFFDC0 (-576) keeps 0xFDC0 and comes back as -576.
    return static_cast<int16_t>(v & 0xFFFF);
}

// Even padding of a chunk of `size` bytes (RIFF chunks start on even offsets).
uint32_t PadOf(uint64_t size) {
    // 5 bytes need 1 byte of padding, 6 need none. The length field of a chunk leaves the padding
    // out.
    return static_cast<uint32_t>(size & 1);
}

} // namespace

CAVIWriter::CAVIWriter() = default;

CAVIWriter::~CAVIWriter() {
    Close();
}

bool CAVIWriter::Open(const std::string& path, std::span<const uint8_t> videoFormat,
                      std::span<const uint8_t> audioFormat, bool fps25, int layout1, int layout2) {
    Close();
    // All argument checks come before the file is opened, because O_TRUNC would already have
    // emptied an existing file.
    if (layout1 != 0 || layout2 != 0)
        return false;
    if (!videoFormat.empty() && videoFormat.size() < kVideoFormatSize)
        return false;
    std::vector<uint8_t> audio;
    if (!audioFormat.empty()) {
        if (audioFormat.size() < kWaveFormatSize)
            return false;
        // Bytes past 18 + extra are cut off. The limit of 1024 keeps the JUNK head in front of the
        // marker words: 296 + 18 + 1024 is 1338, below 2016.
        const uint32_t extra = GetU16(audioFormat.data() + 16);
        if (extra > kMaxAudioExtra || audioFormat.size() < kWaveFormatSize + extra)
            return false;
        audio.assign(audioFormat.begin(), audioFormat.begin() + kWaveFormatSize + extra);
    }

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_hasWritten = false;
    m_started = false;
    m_fps25 = fps25;
    std::memset(m_videoFormat, 0, sizeof m_videoFormat);
    if (!videoFormat.empty())
        std::memcpy(m_videoFormat, videoFormat.data(), kVideoFormatSize);
    m_audioFormat = std::move(audio);
    m_buffer.assign(kBufferSize, 0);
    m_fill = 0;
    m_bufferedFrames = 0;
    m_index.assign(static_cast<size_t>(kIndexStep) * kIndexEntrySize, 0);
    m_indexCount = 0;
    m_indexAtFlush = 0;
    m_videoAtFlush = 0;
    // The list size counts the four bytes of the movi code, so an empty list has 4. The first
    // chunk lands at 2036 + 8 + 4 = 2048, right behind the header area.
    m_moviPos = 4;
    // With -1 the first expected frame position is 0.
    m_lastVideoPos = -1;
    m_originShift = 0;
    m_videoChunks = 0;
    m_largestVideo = 0;
    m_audioBytes = 0;
    m_writeCalls = 0;

    uint8_t header[kHeaderAreaSize];
    BuildHeader(header);
    // CloseFile is used on failure because Close would try to complete a file whose header could
    // not be written.
    if (!WriteAt(0, header, sizeof header)) {
        CloseFile();
        m_buffer = {};
        m_index = {};
        return false;
    }
    return true;
}

// Lays out the header area from the current fields, so the same code serves the empty file in Open
// and the finished one in Close. h must have room for 2048 bytes. The RIFF size set here fits a
// file without chunks; Close puts the real one over it.
void CAVIWriter::BuildHeader(uint8_t* h) const {
    std::memset(h, 0, kHeaderAreaSize);
    const uint32_t extra = m_audioFormat.empty() ? 0 : GetU16(m_audioFormat.data() + 16);
    const uint32_t extraPadded = extra + PadOf(extra);

    PutCode(h + 0, "RIFF");
    PutU32(h + 4, static_cast<uint32_t>(kHeaderAreaSize - 8));
    PutCode(h + 8, "AVI ");
    // The hdrl list holds exactly avih and the two stream lists.
    PutCode(h + 12, "LIST");
    // List sizes count from the list code to the end of the list: 296 + 18 - 20 = 294 here, 212 -
    // 96 = 116 for the video list and 314 - 220 = 94 for the audio list.
    PutU32(h + 16, 294 + extraPadded);
    PutCode(h + 20, "hdrl");
    PutCode(h + 24, "avih");
    PutU32(h + 28, kMainHeaderSize);
    FillMainHeader(h + kAvihOffset);

    PutCode(h + 88, "LIST");
    PutU32(h + 92, 116);
    PutCode(h + 96, "strl");
    PutCode(h + 100, "strh");
    PutU32(h + 104, kStreamHeaderSize);
    FillVideoStreamHeader(h + kVideoStrhOffset);
    PutCode(h + 164, "strf");
    PutU32(h + 168, kVideoFormatSize);
    std::memcpy(h + kVideoStrfOffset, m_videoFormat, kVideoFormatSize);

    PutCode(h + kAudioListOffset, "LIST");
    PutU32(h + kAudioListOffset + 4, 94 + extraPadded);
    PutCode(h + kAudioListOffset + 8, "strl");
    PutCode(h + 224, "strh");
    PutU32(h + 228, kStreamHeaderSize);
    FillAudioStreamHeader(h + kAudioStrhOffset);
    PutCode(h + kAudioStrfHeadOffset, "strf");
    PutU32(h + kAudioStrfHeadOffset + 4, kWaveFormatSize + extra);
    if (!m_audioFormat.empty())
        std::memcpy(h + kAudioStrfOffset, m_audioFormat.data(), m_audioFormat.size());

    // JUNK runs from the end of hdrl to the movi list; the marker words lie
    // inside its data, at their fixed offsets.
    const uint32_t junk = kAudioStrfOffset + kWaveFormatSize + extraPadded;
    PutCode(h + junk, "JUNK");
    // Without extra bytes JUNK starts at 314 and its data at 322, so the size is 2036 - 322 = 1714
    // and a reader that skips it lands on the movi list.
    PutU32(h + junk + 4, kMoviListOffset - (junk + kChunkHeadSize));
    PutU32(h + kMarkerOffset, kMarkerValue);
    PutU32(h + kClosedFlagOffset, 0xFFFFFFFF);

    PutCode(h + kMoviListOffset, "LIST");
    PutU32(h + kMoviListOffset + 4, static_cast<uint32_t>(m_moviPos));
    PutCode(h + kMoviListOffset + 8, "movi");
}

void CAVIWriter::FillMainHeader(uint8_t* p) const {
    const uint32_t width = GetU32(m_videoFormat + 4);
    const uint32_t height = GetU32(m_videoFormat + 8);
    std::memset(p, 0, kMainHeaderSize);
    // Microseconds per frame: 1000000 / 25 = 40000, and 1001 / 30000 of a second is 33366.7,
    // rounded to 33367.
    PutU32(p + 0, m_fps25 ? 40000 : 33367);
    PutU32(p + 12, kMainHeaderFlags);
    PutU32(p + 16, m_videoChunks); // total frames
    PutU32(p + 24, 2);             // streams
    PutU32(p + 32, static_cast<uint32_t>(Low16Signed(width)));
    PutU32(p + 36, static_cast<uint32_t>(Low16Signed(height)));
}

void CAVIWriter::FillVideoStreamHeader(uint8_t* p) const {
    std::memset(p, 0, kStreamHeaderSize);
    PutCode(p + 0, "vids");
    std::memcpy(p + 4, m_videoFormat + 16, 4); // biCompression
    // Rate divided by scale is the frame rate. The pair 30000 / 1001 is exact, where the whole
    // microseconds of the main header are rounded.
    PutU32(p + 20, m_fps25 ? 1 : 1001);
    PutU32(p + 24, m_fps25 ? 25 : 30000);
    PutU32(p + 32, m_videoChunks);
    PutU32(p + 36, m_largestVideo);
    PutU32(p + 40, 0xFFFFFFFF);
    PutU16(p + 52, static_cast<uint16_t>(GetU32(m_videoFormat + 4)));
    PutU16(p + 54, static_cast<uint16_t>(GetU32(m_videoFormat + 8)));
}

void CAVIWriter::FillAudioStreamHeader(uint8_t* p) const {
    std::memset(p, 0, kStreamHeaderSize);
    // Without an audio format the header stays zero but keeps its 56 bytes, so the fixed offsets
    // still hold.
    if (m_audioFormat.empty())
        return;
    const uint8_t* w = m_audioFormat.data();
    const uint32_t samplesPerSec = GetU32(w + 4);
    const uint32_t avgBytes = GetU32(w + 8);
    const uint32_t blockAlign = GetU16(w + 12);
    PutCode(p + 0, "auds");
    // For 16-bit mono at 8000 Hz the scale is 2 and the rate 16000, which is 8000 blocks a second.
    // 32000 bytes of audio then count as 16000 blocks, or 2 seconds.
    PutU32(p + 20, blockAlign);
    PutU32(p + 24, avgBytes);
    // The length is counted in blocks of the scale (nBlockAlign).
    const uint64_t blocks = blockAlign ? m_audioBytes / blockAlign : m_audioBytes;
    PutU32(p + 32, static_cast<uint32_t>(std::min<uint64_t>(blocks, 0xFFFFFFFF)));
    PutU32(p + 36, avgBytes);
    PutU32(p + 40, 0xFFFFFFFF);
    PutU32(p + 44, std::max<uint32_t>(1, samplesPerSec ? avgBytes / samplesPerSec : 1));
}

int CAVIWriter::WriteFrame(const uint8_t* data, uint32_t length, uint64_t position, int stream,
                           int key, int reserved) {
    if (m_fd < 0)
        return 0;
    m_hasWritten = true;
    if (!m_started) {
        // Audio and other video frames that come before the first key frame are dropped with 0,
        // not reported as errors.
        if (!key || stream != 1)
            return 0;
        m_started = true;
    }
    if (length > 0 && data == nullptr)
        return -1;
    if (stream != 1) {
        if (!AppendChunk("01wb", data, length, 0, false))
            return -1;
        m_audioBytes += length;
        return 0;
    }

    // Frames at passed positions count as the next one; a jump forward is
    // filled with empty frames, at most kMaxFillSeconds of them: beyond that
    // the origin moves so later frames follow on from the capped hole.
    const int64_t maxFill = m_fps25 ? 25 * kMaxFillSeconds : 30 * kMaxFillSeconds;
    int64_t pos = static_cast<int64_t>(position);
    if (pos >= 0)
        pos -= m_originShift;
    // With 9 as the last position, a frame at 13 gets empty frames at 10, 11 and 12. At 25 frames
    // per second a frame at 1000 is moved to 10 + 250 = 260 and the origin by 740, so a frame at
    // 1001 follows at 261.
    const int64_t next = m_lastVideoPos + 1;
    if (pos > next + maxFill) {
        m_originShift += pos - (next + maxFill);
        pos = next + maxFill;
    }
    for (int64_t p = next; p < pos; ++p)
        if (!AppendChunk("00dc", nullptr, 0, 0, true))
            return -1;
    m_lastVideoPos = pos > next ? pos : next;

    // Counted before the append, so the 20th frame makes AppendChunk flush the earlier ones and
    // then goes into the emptied buffer. Empty filler frames are not counted.
    ++m_bufferedFrames;
    if (!AppendChunk(key ? "00db" : "00dc", data, length, key ? kVideoKeyFlag : 0, true))
        return -1;
    m_largestVideo = std::max(m_largestVideo, length);
    return 0;
}

int CAVIWriter::WriteSilence(uint64_t bytes) {
    if (m_fd < 0)
        return 0;
    m_hasWritten = true;
    if (!m_started)
        return 0;
    // One zero block serves all writers and is only read. 40000 bytes become chunks of 16000,
    // 16000 and 8000.
    static const std::vector<uint8_t> zeros(kSilenceBlock, 0);
    while (bytes > 0) {
        const uint32_t block = static_cast<uint32_t>(std::min<uint64_t>(bytes, kSilenceBlock));
        if (!AppendChunk("01wb", zeros.data(), block, 0, false))
            return -1;
        m_audioBytes += block;
        bytes -= block;
    }
    return 0;
}

// The index entry and the counts come last, so a refused or failed chunk leaves no entry behind.
// data may be null only when length is 0.
bool CAVIWriter::AppendChunk(const char code[4], const uint8_t* data, uint32_t length,
                             uint32_t flags, bool video) {
    const uint64_t chunkSize = kChunkHeadSize + static_cast<uint64_t>(length) + PadOf(length);
    // Size of the completed file with this chunk: movi data, its alignment
    // (at most 4), the idx1 head and one more index entry.
    const uint64_t completed = kMoviListOffset + 8 + m_moviPos + m_fill + chunkSize + 4 + 8 +
                               (static_cast<uint64_t>(m_indexCount) + 1) * kIndexEntrySize;
    if (completed > m_maxFileBytes)
        return false;
    // After this flush a chunk below 66560 bytes, padding and head included, fits in the buffer.
    if (m_fill + chunkSize >= kBufferSize || m_bufferedFrames >= kMaxBufferedFrames) {
        if (!FlushBuffer())
            return false;
    }

    // Grows by 18000 entries, or 288000 bytes, at a time, so most appends need no allocation.
    if (m_indexCount * kIndexEntrySize >= m_index.size())
        m_index.resize(m_index.size() + static_cast<size_t>(kIndexStep) * kIndexEntrySize, 0);
    uint8_t head[kChunkHeadSize];
    PutCode(head, code);
    PutU32(head + 4, length);
    // Index offsets count from the movi code, so the first chunk has 4. A flush moves bytes from
    // m_fill to m_moviPos and leaves the sum unchanged.
    const uint64_t offset = m_moviPos + m_fill;

    if (chunkSize >= kBufferSize) {
        // Too large for the buffer (which is empty now): straight to the file.
        const uint64_t fileOffset = kMoviListOffset + 8 + m_moviPos;
        bool ok;
        // WriteAt2 takes two pieces and the head is one of them, so an odd payload is copied to
        // get its zero byte behind it.
        if (PadOf(length)) {
            std::vector<uint8_t> tail(data, data + length);
            tail.push_back(0);
            ok = WriteAt2(fileOffset, head, sizeof head, tail.data(), tail.size());
        } else {
            ok = WriteAt2(fileOffset, head, sizeof head, data, length);
        }
        if (!ok)
            return false;
        m_moviPos += chunkSize;
        // The entry is added further down, but the bytes are already in the file. Counting the
        // chunk now keeps a later failed flush from taking it back out.
        m_indexAtFlush = m_indexCount + 1;
        m_videoAtFlush = m_videoChunks + (video ? 1 : 0);
    } else {
        uint8_t* out = m_buffer.data() + m_fill;
        std::memcpy(out, head, sizeof head);
        if (length)
            std::memcpy(out + kChunkHeadSize, data, length);
        if (PadOf(length))
            out[kChunkHeadSize + length] = 0;
        m_fill += static_cast<uint32_t>(chunkSize);
    }

    uint8_t* e = m_index.data() + m_indexCount * kIndexEntrySize;
    PutCode(e, code);
    PutU32(e + 4, flags);
    PutU32(e + 8, static_cast<uint32_t>(offset));
    PutU32(e + 12, length);
    ++m_indexCount;
    if (video)
        ++m_videoChunks;
    return true;
}

// Writes the buffer at the end of the movi data. On failure m_moviPos stays where it is, so the
// next write starts at the same file offset and covers any part that got there.
bool CAVIWriter::FlushBuffer() {
    if (m_fill > 0) {
        const uint64_t fileOffset = kMoviListOffset + 8 + m_moviPos;
        if (!WriteAt(fileOffset, m_buffer.data(), m_fill)) {
            // The buffered chunks are lost: take them out of the index and
            // the counts so the completed file stays consistent.
            m_indexCount = m_indexAtFlush;
            m_videoChunks = m_videoAtFlush;
            m_fill = 0;
            m_bufferedFrames = 0;
            return false;
        }
        m_moviPos += m_fill;
    }
    m_fill = 0;
    m_bufferedFrames = 0;
    m_indexAtFlush = m_indexCount;
    m_videoAtFlush = m_videoChunks;
    return true;
}

bool CAVIWriter::WriteAt(uint64_t offset, const void* data, size_t size) {
    return WriteAt2(offset, data, size, nullptr, 0);
}

// Writes a and then b as one run of bytes at offset, repeating the call until nothing is left,
// since pwritev may take less than asked.
bool CAVIWriter::WriteAt2(uint64_t offset, const void* a, size_t aSize, const void* b,
                          size_t bSize) {
    iovec iov[2] = {{const_cast<void*>(a), aSize}, {const_cast<void*>(b), bSize}};
    int count = bSize ? 2 : 1;
    iovec* cur = iov;
    while (count > 0) {
        ++m_writeCalls;
        const ssize_t n = ::pwritev(m_fd, cur, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        size_t done = static_cast<size_t>(n);
        offset += done;
        // If 50 bytes of an 8-byte head and a 100-byte payload were written, the head is skipped,
        // 42 remain in done, and the next call starts 42 bytes into the payload with 58 to go.
        while (count > 0 && done >= cur->iov_len) {
            done -= cur->iov_len;
            ++cur;
            --count;
        }
        if (count > 0) {
            cur->iov_base = static_cast<uint8_t*>(cur->iov_base) + done;
            cur->iov_len -= done;
        }
    }
    return true;
}

// The order matters: the flush and the padding fix the final m_moviPos, from which the header
// sizes and the place of the index follow. Calling it with no file open only frees memory and
// resets fields.
void CAVIWriter::Close() {
    if (m_fd >= 0) {
        FlushBuffer();
        // Pad the movi data to a multiple of 4 (by 4 when already aligned).
        const uint32_t pad = 4 - static_cast<uint32_t>(m_moviPos % 4);
        const uint8_t zeros[4] = {};
        const uint64_t padOffset = kMoviListOffset + 8 + m_moviPos;
        bool ok = WriteAt(padOffset, zeros, pad);
        m_moviPos += pad;

        const uint64_t indexBytes = static_cast<uint64_t>(m_indexCount) * kIndexEntrySize;
        const uint64_t fileSize = kMoviListOffset + 8 + m_moviPos + 8 + indexBytes;
        uint8_t header[kHeaderAreaSize];
        BuildHeader(header);
        PutU32(header + 4, static_cast<uint32_t>(fileSize - 8));
        // Rewrite the blocks that changed: RIFF head, avih, both strh, movi head.
        ok = ok && WriteAt(0, header, 12);
        ok = ok && WriteAt(kAvihOffset, header + kAvihOffset, kMainHeaderSize);
        ok = ok && WriteAt(kVideoStrhOffset, header + kVideoStrhOffset, kStreamHeaderSize);
        ok = ok && WriteAt(kAudioStrhOffset, header + kAudioStrhOffset, kStreamHeaderSize);
        ok = ok && WriteAt(kMoviListOffset, header + kMoviListOffset, 12);

        uint8_t idxHead[8];
        PutCode(idxHead, "idx1");
        PutU32(idxHead + 4, static_cast<uint32_t>(indexBytes));
        ok = ok && WriteAt2(kMoviListOffset + 8 + m_moviPos, idxHead, sizeof idxHead,
                            m_index.data(), static_cast<size_t>(indexBytes));
        const uint8_t closed[4] = {};
        // The flag is cleared last and only if the writes before it succeeded, so a file whose
        // completion broke off keeps 0xFFFFFFFF.
        if (ok)
            WriteAt(kClosedFlagOffset, closed, sizeof closed);
        CloseFile();
    }
    // m_videoChunks, m_audioBytes and m_writeCalls are left alone, so their accessors still
    // describe the closed file.
    m_buffer = {};
    m_index = {};
    m_indexCount = 0;
    m_fill = 0;
    m_hasWritten = false;
}

void CAVIWriter::CloseFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
