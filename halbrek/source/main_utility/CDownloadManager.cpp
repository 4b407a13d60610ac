/*
 * Downloads one channel's recording for a time range into one or more numbered files, a single
 * download at a time. GetFileByTime sets up the download stream, the worker thread and the record,
 * then asks the device's session to send. The worker pops chunks from the stream and passes each
 * record to Take, which filters, acknowledges and hands over to Write; Write opens files on demand
 * and places video and audio on a common time line. m_lock guards the record and the file state,
 * m_threadLock the thread, and m_ready holds the worker back while a start or teardown is under
 * way.
 */
#include "CDownloadManager.h"

#include "DvrRecordItems.h"
#include "halbrek/G711.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {
constexpr uint32_t kStream = kStreamDownload;
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagVoice = 17;

int32_t GetLe32s(const uint8_t* p) {
    return int32_t(halbrek::GetLe32(p));
}
uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void SleepRealMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/** The PCM format the decoders put out: 8000 Hz, mono, 16 bits. */
void PcmFormat(uint8_t out[18]) {
    WaveFormat f;
    f.formatTag = kTagPcm;
    f.channels = 1;
    f.samplesPerSec = 8000;
    f.avgBytesPerSec = 16000;
    f.blockAlign = 2;
    f.bitsPerSample = 16;
    f.cbSize = 0;
    f.Encode(out);
}
} // namespace

CDownloadManager::CDownloadManager(SessionLookup lookup, CStreamBufferManager& streams)
    : m_lookup(std::move(lookup)), m_streams(streams) {}

// Unlike StopGetFile, this sends no stop to the device. The record is dropped in its own scope
// because TearDown takes m_lock itself.
CDownloadManager::~CDownloadManager() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_record) {
            m_record->writer.Close();
            m_handles.Remove(m_record->handle);
            m_record.reset();
        }
    }
    TearDown();
}

std::vector<std::string> CDownloadManager::Files() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files;
}

std::string CDownloadManager::PartPath(const DownloadRecord& r) const {
    if (r.part == 0)
        return r.path;
    std::string suffix = "_";
    suffix += std::to_string(r.part);
    const size_t n = r.path.size();
    // Part 2 of "a.avi" becomes "a_2.avi"; a name with another ending, even ".Avi", gets the
    // suffix at its very end. The length test keeps n - 4 from wrapping on short names.
    if (n >= 4 && (r.path.compare(n - 4, 4, ".avi") == 0 || r.path.compare(n - 4, 4, ".AVI") == 0))
        return r.path.substr(0, n - 4) + suffix + r.path.substr(n - 4);
    return r.path + suffix;
}

// Gives a positive handle, 0 when local set-up fails (decoder, stream or thread), or -1 for bad
// arguments, a download already held, or a request that could not be made or registered.
int32_t CDownloadManager::GetFileByTime(int32_t loginHandle, int32_t channel,
                                        const _zr_time_* start, const _zr_time_* end,
                                        const char* fileName) {
    if (!start || !end || !fileName || !*fileName || channel < 0 || channel >= 64)
        return -1;
    {
        // One download at a time: a start while one runs would leave its file unfinished.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_record)
            return -1;
        m_needOpen = false;
        m_done = false;
        m_lastAck = 0;
        m_files.clear();
        m_work.assign(kWorkBufferSize, 0);
        if (!m_decoder.Init(3))
            return 0;
    }
    // Keeps the worker from popping while the stream is being set up; it turns true again once the
    // outcome of the request is known.
    m_ready = false;
    if (!m_streams.AddStream(kStream, kRingSize, false))
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        // A worker left running by a start the device refused is used again.
        if (!m_thread) {
            m_thread = StartThread(&CDownloadManager::ThreadEntry, this, &m_running);
            if (!m_thread) {
                SetSdkError(SORVANE_ERR_NO_RESOURCES);
                return 0;
            }
        }
    }
    auto record = std::make_shared<DownloadRecord>();
    record->login = loginHandle;
    record->channel = uint32_t(channel);
    record->start = *start;
    record->end = *end;
    record->path.assign(fileName, strnlen(fileName, kMaxPath));
    record->lastFrameTime = uint64_t(dvr::TimeToSeconds(*start)) * 1000000;
    // Held across the request, so a worker already past its m_ready test waits in Take until the
    // record is in place instead of dropping the first frames.
    std::lock_guard<std::mutex> guard(m_lock);
    auto session = FindRecordSession(m_lookup, loginHandle);
    if (!session || !session->GetFileByTime(record->channel, *start, *end)) {
        if (session)
            session->StopGetFile(kStream);
        // The worker may run without a record: Take discards what it is given until one is set.
        m_ready = true;
        return -1;
    }
    record->handle = m_handles.Add(record);
    if (record->handle <= 0) {
        session->StopGetFile(kStream);
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        m_ready = true;
        return -1;
    }
    m_record = record;
    m_ready = true;
    return record->handle;
}

int CDownloadManager::GetDownloadPos(int32_t downloadHandle) {
    if (downloadHandle < 0)
        return 101;
    if (!m_ready) {
        // A start in progress answers 0; with nothing set up no download runs.
        std::lock_guard<std::mutex> thread(m_threadLock);
        if (!m_thread)
            SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_record || m_record->handle != downloadHandle) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    // Only the end record sets m_done, so 100 means the stream was received to its end.
    if (m_done)
        return 100;
    const DownloadRecord& r = *m_record;
    if (r.baseTime == 0)
        return 0; // nothing written yet: nothing to measure from
    const int64_t base = int64_t(r.baseTime / 1000000);
    const int64_t span = int64_t(dvr::TimeToSeconds(r.end)) - base;
    if (span <= 0)
        return 0;
    // With base 1000 s, end 1600 s and the last frame at 1150 s this is 150 * 100 / 600 = 25. The
    // clamp keeps 100 for the end record.
    const int64_t p = (int64_t(r.lastFrameTime / 1000000) - base) * 100 / span;
    return int(std::clamp<int64_t>(p, 0, 99));
}

// The result is 1 in every case; a wrong handle given while a download runs leaves that download
// alone and shows only in the last error.
int CDownloadManager::StopGetFile(int32_t downloadHandle) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_record && m_record->handle == downloadHandle) {
            if (auto session = FindRecordSession(m_lookup, m_record->login))
                session->StopGetFile(kStream);
            m_record->writer.Close();
            m_handles.Remove(m_record->handle);
            m_record.reset();
        } else if (m_record && downloadHandle >= 0) {
            SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
            return 1;
        }
    }
    TearDown();
    return 1;
}

// Call without m_lock held: it is taken here, and the worker needs it in Take to finish its chunk.
// The thread is stopped first because it uses the stream's chunks and m_work, which are released
// afterwards.
void CDownloadManager::TearDown() {
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        StopThread(&m_thread, &m_running);
    }
    m_ready = false;
    m_streams.RemoveStream(kStream);
    std::lock_guard<std::mutex> guard(m_lock);
    m_work.clear();
    m_work.shrink_to_fit();
}

void CDownloadManager::ThreadEntry(void* self) {
    static_cast<CDownloadManager*>(self)->Thread();
}

void CDownloadManager::Thread() {
    while (m_running.load()) {
        if (!m_ready.load()) {
            SleepRealMs(10);
            continue;
        }
        uint8_t* chunk = nullptr;
        int32_t length = 0;
        if (!m_streams.PopChunk(kStream, &chunk, &length)) {
            SleepRealMs(kIdlePollMs); // nothing pending: do not spin
            continue;
        }
        ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* data) {
            Take(info, data);
        });
        // Given back only after the records have been handled, since Take works on the data during
        // the call and keeps no pointer to it.
        m_streams.ReleaseChunk(kStream, chunk, length);
    }
}

void CDownloadManager::Take(const _sorvane_frame_info& info, const uint8_t* data) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (info.frameNumber == 0) {
        m_needOpen = true;
        m_done = false;
    }
    if (!m_record || info.deviceHandle != uint32_t(m_record->login) ||
        info.channel != m_record->channel)
        return;
    DownloadRecord& r = *m_record;
    r.lastFrameTime = info.timeUs;
    // Acknowledges at every seventh frame number: after 0 comes 7, then 14. The difference is
    // unsigned, so a number below the last one acknowledged gives a huge value and is acknowledged
    // at once.
    if (uint32_t(info.frameNumber - m_lastAck) > 6) {
        if (auto session = m_lookup ? m_lookup(r.login) : nullptr)
            session->AckStreamFrames(info.frameNumber, kStream);
        m_lastAck = info.frameNumber;
    }
    // The file is completed but the record stays, so GetDownloadPos can answer 100; a new start is
    // refused until StopGetFile removes it.
    if (info.frameType == kFrameTypeStreamEnd) {
        m_done = true;
        r.writer.Close();
        return;
    }
    Write(r, info, data);
}

bool CDownloadManager::OpenFile(DownloadRecord& r, uint64_t time) {
    const int32_t width = GetLe32s(r.videoFormat + 4), height = GetLe32s(r.videoFormat + 8);
    const double w = width < 0 ? -double(width) : double(width);
    const double h = height < 0 ? -double(height) : double(height);
    // Picks the frame rate from the picture's shape: 704x576 gives 0.818 and 25 frames a second,
    // 704x480 gives 0.6818, which is not above the limit. The sign of either dimension is ignored.
    const bool fps25 = w > 0 && h / w > 0.6818181818181818;
    // A continuation file keeps the audio of the download.
    const std::span<const uint8_t> audio =
        r.audioSeen ? std::span<const uint8_t>(r.audioFormat, 18) : std::span<const uint8_t>();
    const std::string path = PartPath(r);
    if (!r.writer.Open(path, std::span<const uint8_t>(r.videoFormat, 40), audio, fps25))
        return false;
    // State changes only after a successful open, so a failure leaves m_needOpen set. The time
    // base and audio count start afresh for each part.
    m_files.push_back(path);
    r.partOpened = true;
    r.fps25 = fps25;
    r.baseTime = time;
    r.prevVideoTime = 0;
    r.audioWritten = 0;
    m_needOpen = false;
    return true;
}

void CDownloadManager::Write(DownloadRecord& r, const _sorvane_frame_info& info,
                             const uint8_t* data) {
    switch (info.frameType) {
    case kFrameTypeVideoFormat: {
        if (info.dataLength < 40 || std::memcmp(r.videoFormat, data, 40) == 0)
            return;
        // Zero width and height count as no format yet, so the first format never starts a new
        // part.
        const bool known = GetLe32s(r.videoFormat + 4) != 0 || GetLe32s(r.videoFormat + 8) != 0;
        const bool resized = known && (std::memcmp(r.videoFormat + 4, data + 4, 8) != 0);
        std::memcpy(r.videoFormat, data, 40);
        if (resized && r.partOpened) {
            // Another picture size: the part written so far is completed and
            // the download goes on in the next numbered file.
            r.writer.Close();
            ++r.part;
            r.partOpened = false;
            m_needOpen = true;
        } else if (!r.writer.IsOpen()) {
            m_needOpen = true;
        }
        return;
    }
    case kFrameTypeAudioFormat: {
        if (info.dataLength < 18)
            return;
        // Keeps the tag as received, because WriteAudio chooses the decoder by it while
        // audioFormat may describe the decoded PCM.
        r.audioTag = GetLe16(data);
        if (r.audioTag == kTagVoice || r.audioTag == 3 || r.audioTag == kTagALaw)
            PcmFormat(r.audioFormat); // written as decoded PCM
        else
            std::memcpy(r.audioFormat, data, 18);
        r.audioSeen = true;
        return;
    }
    case kFrameTypeVideo:
    case kFrameTypeAudio:
        break;
    default:
        return;
    }
    bool opened = false;
    if (m_needOpen) {
        if (!OpenFile(r, info.timeUs))
            return; // dropped; the next frame tries again
        opened = true;
    }
    if (info.frameType == kFrameTypeAudio) {
        WriteAudio(r, info, data);
        return;
    }
    int64_t position = 0;
    if (!opened) {
        // Moving the base forward shortens the hole for audio too. With base 90 s, previous frame
        // 100 s and this one 160 s, the base becomes 140 s and the frame lands at 20 s, 10 s after
        // the previous one.
        if (r.prevVideoTime != 0 && info.timeUs > r.prevVideoTime + kMaxHoleUs)
            r.baseTime += info.timeUs - r.prevVideoTime - kMaxHoleUs; // a hole is at most 10 s
        const int64_t period = r.fps25 ? 40000 : 33366;
        // A frame 200000 us after the base gets position 5 at 40000 us a frame. The frame that
        // opened the file takes position 0.
        position = r.baseTime == 0 ? 0 : (int64_t(info.timeUs) - int64_t(r.baseTime)) / period;
    }
    r.prevVideoTime = info.timeUs;
    r.writer.WriteFrame(data, info.dataLength, uint64_t(position), 1, info.keyFrame ? 1 : 0);
}

void CDownloadManager::WriteAudio(DownloadRecord& r, const _sorvane_frame_info& info,
                                  const uint8_t* data) {
    const WaveFormat format = WaveFormat::Decode(r.audioFormat);
    const uint64_t bps = format.avgBytesPerSec;
    if (!r.audioSeen || bps == 0)
        return;
    const uint32_t align = format.blockAlign ? format.blockAlign : 1;
    // Bytes by which the audio written lags behind this frame's time; audioWritten is in
    // microseconds. At 16000 bytes a second, a frame at 2.0 s with 1.5 s written lacks 8000 bytes.
    // Zero or less means no silence is needed.
    const int64_t missing = (int64_t(info.timeUs) - int64_t(r.baseTime) - int64_t(r.audioWritten)) *
                            int64_t(bps) / 1000000;
    if (missing > 0) {
        const uint64_t bytes = uint64_t(missing) / align * align;
        if (uint64_t(missing) <= bps * 3600 && bytes > 0)
            r.writer.WriteSilence(
                bytes); // PCM silence for the hole, so audio keeps pace with video
        // A gap over an hour gets no silence but is still counted as written, otherwise every
        // later frame would find the same gap again.
        r.audioWritten +=
            (uint64_t(missing) <= bps * 3600 ? bytes : uint64_t(missing)) * 1000000 / bps;
    }
    const uint8_t* out = data;
    uint32_t written = info.dataLength;
    if (r.audioTag == kTagALaw) {
        // Each A-law byte becomes a 16-bit sample, so the input is limited to half the work
        // buffer.
        const uint32_t count = std::min<uint32_t>(info.dataLength, kWorkBufferSize / 2);
        written = G711::ALawDecode(reinterpret_cast<int16_t*>(m_work.data()), data, count);
        out = m_work.data();
    } else if (r.audioTag == kTagVoice || r.audioTag == 3) {
        // A frame that fails to decode adds nothing to audioWritten, so the next good frame fills
        // its time with silence.
        if (!m_decoder.Decode(data, info.dataLength, m_work.data(), uint32_t(m_work.size()),
                              &written))
            return;
        out = m_work.data();
    } else if (r.audioTag != kTagPcm) {
        return;
    }
    if (written == 0)
        return;
    r.writer.WriteFrame(out, written, 0, 0, 0);
    r.audioWritten += uint64_t(written) * 1000000 / bps;
}
