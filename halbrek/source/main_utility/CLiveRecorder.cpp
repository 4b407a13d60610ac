/*
 * Records live channels into AVI files, with at most one recording per device and channel.
 * Starting a recording only registers it; OnLiveRecord then receives the records, remembers each
 * channel's latest formats and passes frames to the matching recording. The newFile flag links the
 * steps: when it is set, the next video or audio frame opens a file, and that frame's time becomes
 * the origin from which video positions and audio padding are measured. One lock covers the list,
 * the formats and the shared decode buffer, so the private write methods run with it held.
 */
#include "CLiveRecorder.h"

#include "SdkLog.h"
#include "SpsParser.h"
#include "halbrek/G711.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagVoice = 17;
// Compared with height / width: 704x576 gives 0.818 and counts as 25 fps, while 704x480 is not
// above the limit and 1280x720 gives 0.5625, so both take the slower-step branch's alternative of
// 33366 microseconds per frame.
constexpr double kShape25 = 0.6818181818181818; // 480 / 704

int32_t GetLe32s(const uint8_t* p) {
    return int32_t(halbrek::GetLe32(p));
}
uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
bool Fps25(const uint8_t video[40]) {
    // Magnitudes are used because a bitmap header may carry a negative height for top-down rows. A
    // zero width yields false before the division.
    const double w = std::abs(double(GetLe32s(video + 4)));
    const double h = std::abs(double(GetLe32s(video + 8)));
    return w > 0 && h / w > kShape25;
}
} // namespace

// The codec is borrowed and may be null, in which case audio that needs it is not written. The
// work buffer serves all recordings in turn.
CLiveRecorder::CLiveRecorder(CHisi_AudioCodec* codec) : m_codec(codec), m_work(kWorkBufferSize) {}

CLiveRecorder::~CLiveRecorder() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& r : m_recordings)
        r->writer.Close();
}

size_t CLiveRecorder::RecordingCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_recordings.size();
}

std::vector<std::string> CLiveRecorder::Files() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files;
}

// The decoded form is 16-bit mono at 8000 samples per second: 8000 x 2 = 16000 bytes per second.
// WriteAudio computes its timing from these numbers, so they must match what the decoders put out.
void CLiveRecorder::ToPcmFormat(uint8_t out[18]) {
    WaveFormat f;
    f.formatTag = kTagPcm;
    f.channels = 1;
    f.samplesPerSec = 8000;
    f.avgBytesPerSec = 16000;
    f.blockAlign = 2;
    f.bitsPerSample = 16;
    f.Encode(out);
}

int32_t CLiveRecorder::StartLiveRecord(int32_t deviceHandle, uint32_t channel, uint32_t startTime,
                                       uint32_t stopTime, uint32_t packSeconds,
                                       const char* directory, const char* prefix) {
    // Null texts count as empty. A text must be shorter than its field, so one of exactly the
    // field's length is refused too.
    const char* dir = directory ? directory : "";
    const char* pre = prefix ? prefix : "";
    // Texts that do not fit their fields are refused, never cut.
    if (strnlen(dir, kDirectoryField) >= kDirectoryField ||
        strnlen(pre, kPrefixField) >= kPrefixField)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& r : m_recordings)
        if (r->device == deviceHandle && r->channel == channel)
            return -1;
    auto r = std::make_shared<LiveRecording>();
    r->device = deviceHandle;
    r->channel = channel;
    // Only a starting value: OpenFile replaces it with the second of the frame that opens the
    // file.
    r->fileStart = startTime;
    r->stopTime = stopTime;
    r->packSeconds = packSeconds;
    r->directory = dir;
    r->prefix = pre;
    r->handle = m_handles.Add(r);
    if (r->handle <= 0)
        return -1;
    m_recordings.push_back(r);
    return r->handle;
}

// The recording is found by device and channel; the first argument is ignored. The result is 0
// when none matches.
int CLiveRecorder::StopLiveRecord(int32_t, uint32_t channel, int32_t deviceHandle) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_recordings.begin(); it != m_recordings.end(); ++it) {
        if ((*it)->device == deviceHandle && (*it)->channel == channel) {
            (*it)->writer.Close();
            m_handles.Remove((*it)->handle);
            m_recordings.erase(it);
            return 1;
        }
    }
    return 0;
}

void CLiveRecorder::OnLiveRecord(const _sorvane_frame_info& info, const uint8_t* data) {
    // Formats are stored even when the channel has no recording, since one started later needs the
    // format frames that passed before it.
    std::lock_guard<std::mutex> guard(m_lock);
    // The channel's latest formats, which a file takes when it opens.
    Formats& formats = m_formats[{info.deviceHandle, info.channel}];
    if (info.frameType == kFrameTypeVideoFormat && info.dataLength >= 40)
        std::memcpy(formats.video, data, 40);
    if (info.frameType == kFrameTypeAudioFormat && info.dataLength >= 18) {
        std::memcpy(formats.audio, data, 18);
        formats.audioSeen = true;
    }
    for (auto it = m_recordings.begin(); it != m_recordings.end(); ++it) {
        LiveRecording& r = **it;
        if (uint32_t(r.device) != info.deviceHandle || r.channel != info.channel)
            continue;
        r.lastFrame = info.timeUs;
        // Whole seconds are compared and 0 means no end. With a stop time of 1000, a frame at
        // 1000.9 s is still written and one at 1001.0 s ends the recording without being written.
        const bool pastStop = r.stopTime != 0 && info.timeUs / 1000000 > r.stopTime;
        if (info.frameType == kFrameTypeRecordEnd || pastStop) {
            r.writer.Close();
            // r refers to the entry that the erase below may free, so its handle is used first.
            m_handles.Remove(r.handle);
            m_recordings.erase(it);
            return; // at most one recording stops per frame
        }
        Write(r, info, data);
    }
}

// Directory and prefix are joined as they are, so the directory must bring its own trailing
// separator. Channels count from 1 in the name: channel 4 gives "_05_", followed by the local time
// from year to second.
std::string CLiveRecorder::FileName(const LiveRecording& r, uint64_t timeUs) {
    const time_t seconds = time_t(timeUs / 1000000);
    struct tm local {};
    localtime_r(&seconds, &local);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "_%02u_%04d%02d%02d%02d%02d%02d", r.channel + 1,
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    const std::string stem = r.directory + r.prefix + stamp;
    // Two files opened in the same second: the later ones get "_1", "_2", ...
    std::string name = stem + ".avi";
    // Names given out earlier are checked as well as the disk, so a name is not reused even after
    // its file was moved away.
    for (int n = 1; m_usedNames.count(name) || std::filesystem::exists(name); ++n)
        name = stem + "_" + std::to_string(n) + ".avi";
    return name;
}

bool CLiveRecorder::OpenFile(LiveRecording& r, uint64_t timeUs) {
    const Formats& formats = m_formats[{uint32_t(r.device), r.channel}];
    // The channel's format is taken only once. Later changes reach r.video through Write or
    // WriteVideo and must not be overwritten here.
    if (!r.formatKnown) {
        std::memcpy(r.video, formats.video, 40);
        r.formatKnown = true;
    }
    if (formats.audioSeen && !r.audioPresent) {
        // The device's own tag is kept apart, because r.audio is rewritten below to describe the
        // output while WriteAudio still chooses the decoder by the original tag.
        r.deviceTag = GetLe16(formats.audio);
        std::memcpy(r.audio, formats.audio, 18);
        // What is written is PCM: decoded formats become the decoder's output.
        if (r.deviceTag == kTagALaw || r.deviceTag == kTagVoice || r.deviceTag == 3)
            ToPcmFormat(r.audio);
        else
            PutLe16(r.audio, kTagPcm);
        r.audioPresent = true;
    }
    r.fps25 = Fps25(r.video);
    // Restarts the packing interval that WriteVideo measures.
    r.fileStart = uint32_t(timeUs / 1000000);
    const std::string name = FileName(r, timeUs);
    // On this failure, as on a failed open, newFile stays set and the next frame tries again.
    if (name.size() > kMaxPath)
        return false;
    const std::span<const uint8_t> audio =
        r.audioPresent ? std::span<const uint8_t>(r.audio, 18) : std::span<const uint8_t>();
    if (!r.writer.Open(name, std::span<const uint8_t>(r.video, 40), audio, r.fps25))
        return false;
    m_usedNames.insert(name);
    m_files.push_back(name);
    // The caller sets the real origin right after a successful open.
    r.origin = 0;
    return true;
}

int CLiveRecorder::Write(LiveRecording& r, const _sorvane_frame_info& info, const uint8_t* data) {
    switch (info.frameType) {
    case kFrameTypeVideo:
        return WriteVideo(r, info, data);
    case kFrameTypeAudio:
        return WriteAudio(r, info, data);
    case kFrameTypeVideoFormat:
        // A repeated, identical format leaves the file alone. A different one closes it, and the
        // next video or audio frame opens its successor with the new header.
        if (info.dataLength >= 40 && (!r.formatKnown || std::memcmp(r.video, data, 40) != 0)) {
            const bool open = r.writer.IsOpen();
            r.writer.Close();
            std::memcpy(r.video, data, 40);
            r.formatKnown = true;
            if (!r.newFile && open) {
                r.newFile = true;
                WriteSdkLog("format changed, closing the previous file\r\n");
            }
        }
        return 0;
    case kFrameTypeAudioFormat:
        if (info.dataLength >= 18) {
            std::memcpy(r.audio, data, 18);
            // Read from the frame, not from r.audio, which ToPcmFormat is about to overwrite.
            r.deviceTag = GetLe16(data);
            if (r.deviceTag == kTagALaw || r.deviceTag == kTagVoice || r.deviceTag == 3)
                ToPcmFormat(r.audio);
            r.audioPresent = true;
        }
        return 0;
    default:
        return 0;
    }
}

// The checks run in a fixed order: packing time, a pending new file, then a changed picture size.
// Each can lead to startFile, which writes the frame itself; otherwise the frame is added to the
// current file.
int CLiveRecorder::WriteVideo(LiveRecording& r, const _sorvane_frame_info& info,
                              const uint8_t* data) {
    const uint64_t t = info.timeUs;
    const uint64_t seconds = t / 1000000;
    // Requiring a later second keeps the unsigned subtraction from wrapping when frame times step
    // back. A file begun at 1000 with 300 packing seconds is closed by the first video frame at
    // 1300.
    if (r.writer.IsOpen() && r.fileStart != 0 && seconds > r.fileStart &&
        seconds - r.fileStart >= r.packSeconds) {
        WriteSdkLog("Beyond the packing time re packaged, time interval:%d\r\n",
                    int(seconds - r.fileStart));
        r.writer.Close();
        r.newFile = true;
    }
    auto startFile = [&]() {
        if (!OpenFile(r, t))
            return -1;
        r.newFile = false;
        // Origin and audio count restart together, so both tracks of the new file measure from
        // this frame, which takes position 0.
        r.origin = t;
        r.audioWritten = 0;
        r.prevVideo = t;
        return r.writer.WriteFrame(data, info.dataLength, 0, 1, info.keyFrame ? 1 : 0) ? -1 : 0;
    };
    if (r.newFile) {
        WriteSdkLog("Beyond the packing time re packaged:%d\r\n", int(seconds));
        return startFile();
    }
    if (info.keyFrame) {
        int width = 0, height = 0;
        // The length is capped so that it stays positive as an int. Both sizes remaining 0 means
        // that no picture size was found, and the header is then trusted.
        ParseSpsSize(data, int(std::min<uint32_t>(info.dataLength, INT32_MAX)), &width, &height);
        if ((width != 0 || height != 0) &&
            (int64_t(width) != GetLe32s(r.video + 4) ||
             int64_t(height) != std::llabs(int64_t(GetLe32s(r.video + 8))))) {
            // For example, a 704x576 header and a 1280x720 key frame start a new file. OpenFile
            // then derives the frame rate from the new size, here changing the step from 40000 to
            // 33366.
            r.writer.Close();
            r.newFile = true;
            // The new size goes into the header of the file it opens.
            halbrek::PutLe32(r.video + 4, uint32_t(width));
            halbrek::PutLe32(r.video + 8, uint32_t(height));
            WriteSdkLog("change video format recreate file\r\n");
            return startFile();
        }
    }
    // Microseconds per frame, for 25 and about 29.97 frames per second.
    const int64_t duration = r.fps25 ? 40000 : 33366;
    // The position comes from time, not from a frame count, so lost frames leave a gap. At 25 fps,
    // a frame 120000 microseconds after the origin gets position 3; the division drops any
    // remainder.
    const int64_t position = r.origin == 0 ? 0 : (int64_t(t) - int64_t(r.origin)) / duration;
    r.prevVideo = t;
    return r.writer.WriteFrame(data, info.dataLength, uint64_t(position), 1, info.keyFrame ? 1 : 0)
               ? -1
               : 0;
}

// Audio is placed by the amount already written: missing time is filled with silence first, then
// the frame is decoded if needed and appended.
int CLiveRecorder::WriteAudio(LiveRecording& r, const _sorvane_frame_info& info,
                              const uint8_t* data) {
    const uint64_t t = info.timeUs;
    if (r.newFile) {
        if (!OpenFile(r, t))
            return -1;
        WriteSdkLog("audio opened the file, time:%d\r\n", int(t / 1000000));
        r.origin = t;
        r.newFile = false;
        r.audioWritten = 0;
    }
    // r.audio describes the output, so the byte rate fits the decoded samples. A zero rate is
    // refused below because it is a divisor.
    const WaveFormat format = WaveFormat::Decode(r.audio);
    const uint64_t bps = format.avgBytesPerSec;
    if (!r.audioPresent || bps == 0)
        return 0;
    // Silence is cut down to whole sample blocks, since a partial one would shift every later
    // sample: with 2-byte blocks, 8001 bytes become 8000.
    const uint32_t align = format.blockAlign ? format.blockAlign : 1;
    // audioWritten is in microseconds, the gap in bytes. A frame 2 s after the origin with 1.5 s
    // written, at 16000 bytes per second, lacks 8000 bytes. A negative gap means the audio is
    // ahead, and nothing is filled.
    const int64_t gap =
        (int64_t(t) - int64_t(r.origin) - int64_t(r.audioWritten)) * int64_t(bps) / 1000000;
    if (gap > 0) {
        if (uint64_t(gap) <= bps * 3600) {
            // PCM silence for every tag (A-law is written decoded), so the
            // audio never runs ahead of the video.
            const uint64_t bytes = uint64_t(gap) / align * align;
            if (bytes && r.writer.WriteSilence(bytes))
                return -1;
            r.audioWritten += bytes * 1000000 / bps;
        } else {
            // A gap of more than an hour is counted as written without storing silence, so a jump
            // in the clock neither bloats the file nor returns with the next frame.
            r.audioWritten += uint64_t(gap) * 1000000 / bps;
        }
    }
    const uint8_t* out = data;
    uint32_t written = info.dataLength;
    if (r.deviceTag == kTagALaw) {
        // Each A-law byte becomes a 16-bit sample, so the input is limited to half the buffer.
        const uint32_t count = std::min<uint32_t>(info.dataLength, kWorkBufferSize / 2);
        written = G711::ALawDecode(reinterpret_cast<int16_t*>(m_work.data()), data, count);
        out = m_work.data();
    } else if (r.deviceTag == kTagVoice || r.deviceTag == 3) {
        if (!m_codec || !m_codec->Decode(data, info.dataLength, m_work.data(),
                                         uint32_t(m_work.size()), &written))
            return -1;
        out = m_work.data();
    } else if (r.deviceTag != kTagPcm && r.deviceTag != 0) {
        // Other formats are dropped only after the padding above, so silence stands in for their
        // sound.
        return 0;
    }
    if (written == 0)
        return 0;
    if (r.writer.WriteFrame(out, written, 0, 0, 0))
        return -1;
    // Converted back to time: 320 bytes at 16000 per second add 20000 microseconds.
    r.audioWritten += uint64_t(written) * 1000000 / bps;
    return 0;
}
