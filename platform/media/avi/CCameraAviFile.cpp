/*
 * Turns camera frames into chunks for the AVI writer it owns. Open makes a placeholder file with a
 * picture size of 0; the first key frame makes Start open the same path again with the real
 * formats. From then on WriteFrame passes on video with a computed position and audio as decoded
 * PCM. A write error closes the file, and later calls return -2 because the writer is no longer
 * open.
 */
#include "CCameraAviFile.h"

#include "media/G711Codec.h"
#include "media/WaveFormat.h"
#include "os/ByteIo.h"

#include <cmath>
#include <iterator>

namespace platform::media {
namespace {

constexpr size_t kFrameHeader = 32;
constexpr uint8_t kKindKey = 1;
constexpr uint8_t kKindOther = 2;
constexpr uint8_t kKindAudio = 3;
constexpr uint8_t kKindKeyAlt = 10;
constexpr uint32_t kDefaultAudioRate = 8000;
constexpr uint32_t kFourccH264 = 0x34363248; // "H264"

bool IsKey(uint8_t kind) {
    return kind == kKindKey || kind == kKindKeyAlt;
}

std::vector<uint8_t> VideoFormat(uint32_t width, uint32_t height) {
    std::vector<uint8_t> f(CAVIWriter::kVideoFormatSize, 0);
    os::PutU32(&f[0], 40);
    os::PutU32(&f[4], width);
    os::PutU32(&f[8], height);
    os::PutU16(&f[12], 1);  // planes
    os::PutU16(&f[14], 24); // bits per pixel of the decoded picture
    os::PutU32(&f[16], kFourccH264);
    os::PutU32(&f[20], width * height * 3);
    return f;
}

std::vector<uint8_t> AudioFormat(uint32_t rate) {
    std::vector<uint8_t> f(kWaveFormatBytes);
    EncodeWaveFormat(PcmWaveFormat(rate, 1), f.data());
    return f;
}

} // namespace

// Codes 3 and 4 give the same size, and any code from 9 up gives 1920 x 1080.
void CCameraAviFile::ResolutionSize(uint8_t code, uint32_t* width, uint32_t* height) {
    struct Size {
        uint32_t w, h;
    };
    static constexpr Size kSizes[] = {{176, 144}, {352, 288}, {720, 288},  {720, 576}, {720, 576},
                                      {320, 240}, {640, 480}, {1280, 720}, {1280, 960}};
    const Size s = code < std::size(kSizes) ? kSizes[code] : Size{1920, 1080};
    *width = s.w;
    *height = s.h;
}

bool CCameraAviFile::Open(const std::string& path) {
    m_path = path;
    m_started = false;
    m_videoClock = 0;
    return m_writer.Open(path, VideoFormat(0, 0), AudioFormat(kDefaultAudioRate), true);
}

// Reads the resolution code and the frame rate from a key frame's header. If it fails the writer
// is left closed, so the next WriteFrame returns -2 and does not try again.
bool CCameraAviFile::Start(const uint8_t* header, uint32_t audioRate) {
    uint32_t width = 0, height = 0;
    ResolutionSize(header[12], &width, &height);
    const uint8_t fps = header[14];
    m_fps25 = fps < 28;
    // Opening again rewrites the header area of the still empty file.
    if (!m_writer.Open(m_path, VideoFormat(width, height), AudioFormat(audioRate), m_fps25))
        return false;
    m_started = true;
    return true;
}

// The caller must make sure that 32 + dataLength bytes can be read at frame. audioRate matters
// only in the call that starts the file.
int CCameraAviFile::WriteFrame(const uint8_t* frame, uint32_t dataLength, uint32_t audioRate) {
    if (!m_writer.IsOpen())
        return -2;
    const uint8_t kind = frame[13];
    const uint8_t* data = frame + kFrameHeader;
    if (!m_started) {
        if (!IsKey(kind))
            return 0; // the file begins at the first key frame
        if (!Start(frame, audioRate))
            return -2;
    }
    int r = 0;
    if (IsKey(kind) || kind == kKindOther) {
        // Place the frame on the file's timeline by the camera's frame rate.
        const double fileRate = m_fps25 ? 25.0 : 30000.0 / 1001.0;
        // A rate of 0 counts as 25, which also avoids dividing by zero below.
        const uint8_t fps = frame[14] ? frame[14] : 25;
        // A 12 fps camera in a 25 fps file gets positions 0, 2, 4 and 6 for its first four frames;
        // the writer puts empty frames between them.
        const auto position = static_cast<uint64_t>(std::llround(m_videoClock * fileRate));
        m_videoClock += 1.0 / fps;
        r = m_writer.WriteFrame(data, dataLength, position, 1, IsKey(kind) ? 1 : 0);
    } else if (kind == kKindAudio) {
        // Each A-law byte becomes one 16-bit sample, so 160 bytes give 320 bytes of PCM.
        m_pcm.resize(dataLength);
        for (uint32_t i = 0; i < dataLength; ++i)
            m_pcm[i] = static_cast<int16_t>(AlawToLinear(data[i]));
        r = m_writer.WriteFrame(reinterpret_cast<const uint8_t*>(m_pcm.data()), dataLength * 2, 0,
                                0, 0);
    } else {
        return 0; // kinds the file does not carry
    }
    if (r != 0) {
        m_writer.Close(); // keep what was written readable
        return -2;
    }
    return 0;
}

void CCameraAviFile::Close() {
    m_writer.Close();
}

} // namespace platform::media
