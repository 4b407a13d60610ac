#pragma once
/**
 * Local recording of live DVR channels into AVI files. The live delivery
 * thread offers every live record (OnLiveRecord, with the live manager's
 * recording lock held); each recording takes the frames of its device and
 * channel and writes them through its own CAVIWriter. A new file starts
 * when the packing time has passed (at a video frame) or the picture size
 * changes (a key frame's sequence parameters, or a video format frame).
 *
 * Files are named "<dir><prefix>_<channel+1>_<YYYYMMDDhhmmss>.avi" after the
 * local time of the frame that opened them; a name already used gets
 * "_1", "_2", ... before ".avi", so no recording overwrites another.
 * A-law and the device's voice frames are written as 16-bit PCM; audio gaps
 * up to an hour are filled with PCM silence.
 *
 * Record handles come from a handle table. Every member is thread-safe;
 * start and stop wait while a frame is being written.
 */
#include "CHisi_AudioCodec.h"
#include "CLiveManager.h"
#include "media/avi/CAVIWriter.h"
#include "os/HandleTable.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CLiveRecorder : public ILiveRecordSink {
public:
    static constexpr size_t kDirectoryField = 256;
    static constexpr size_t kPrefixField = 64;
    static constexpr size_t kMaxPath = 255;
    static constexpr uint32_t kWorkBufferSize = 16000;

    /** codec: the decoder for the device's voice frames (tag 17), set up
     *  with mode 3 (the live manager's RecordAudioCodec); may be null. */
    explicit CLiveRecorder(CHisi_AudioCodec* codec = nullptr);
    ~CLiveRecorder() override;

    /** The record handle; -1 when the device and channel record already, or
     *  the directory (255 bytes) or prefix (63 bytes) does not fit. No file
     *  is opened until the first frame. Times in seconds since 1970; stop 0:
     *  none; directory ends with a path separator. */
    int32_t StartLiveRecord(int32_t deviceHandle, uint32_t channel, uint32_t startTime,
                            uint32_t stopTime, uint32_t packSeconds, const char* directory,
                            const char* prefix);
    /** 1 when the device and channel recorded (its file is completed), else 0.
     *  The record handle is not used to find it. */
    int StopLiveRecord(int32_t recordHandle, uint32_t channel, int32_t deviceHandle);

    void OnLiveRecord(const _sorvane_frame_info& info, const uint8_t* data) override;

    size_t RecordingCount() const;
    /** Every file opened so far, in order. */
    std::vector<std::string> Files() const;

private:
    struct Formats {
        uint8_t video[40] = {};
        uint8_t audio[18] = {};
        bool audioSeen = false;
    };
    struct LiveRecording {
        int32_t handle = 0;
        int32_t device = 0;
        uint32_t channel = 0;
        uint32_t fileStart = 0;
        uint32_t stopTime = 0;
        CAVIWriter writer;
        std::string directory;
        std::string prefix;
        uint8_t video[40] = {};
        uint8_t audio[18] = {};
        uint16_t deviceTag = 0;
        uint64_t origin = 0;
        uint64_t prevVideo = 0;
        uint64_t audioWritten = 0;
        bool audioPresent = false;
        bool newFile = true;
        bool formatKnown = false;
        uint32_t packSeconds = 0;
        uint64_t lastFrame = 0;
        bool fps25 = true;
    };

    /** Returns -1 on a failed open or write, 0 otherwise. */
    int Write(LiveRecording& r, const _sorvane_frame_info& info, const uint8_t* data);
    int WriteVideo(LiveRecording& r, const _sorvane_frame_info& info, const uint8_t* data);
    int WriteAudio(LiveRecording& r, const _sorvane_frame_info& info, const uint8_t* data);
    bool OpenFile(LiveRecording& r, uint64_t timeUs);
    std::string FileName(const LiveRecording& r, uint64_t timeUs);
    static void ToPcmFormat(uint8_t out[18]);

    CHisi_AudioCodec* m_codec;
    mutable std::mutex m_lock;
    platform::os::HandleTable<LiveRecording> m_handles;
    std::vector<std::shared_ptr<LiveRecording>> m_recordings;
    std::map<std::pair<uint32_t, uint32_t>, Formats> m_formats; // per device and channel
    std::set<std::string> m_usedNames;
    std::vector<std::string> m_files;
    std::vector<uint8_t> m_work;
};
