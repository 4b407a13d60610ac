#pragma once
/**
 * Downloads the recordings of one DVR channel between two times into local
 * AVI files. The device sends the recorded frames into stream buffer 100;
 * the download thread takes them, acknowledges the device's positions,
 * turns time stamps into frame positions (25 or 30000/1001 frames per
 * second by the picture's shape; a hole in the recording is at most 10 s
 * long in the file), fills audio gaps with PCM silence, decodes A-law and
 * the device's voice frames to PCM, and writes through CAVIWriter.
 *
 * A change of picture size during a download continues in "<name>_1.avi",
 * "<name>_2.avi", ..., so nothing already written is lost. One download
 * runs at a time: a second start is refused with -1. Download handles come
 * from a handle table. Every member is thread-safe; progress and stop wait
 * for the frame being written.
 */
#include "CHisi_AudioCodec.h"
#include "CStreamBufferManager.h"
#include "RecordSessionLookup.h"
#include "media/avi/CAVIWriter.h"
#include "os/HandleTable.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDownloadManager {
public:
    static constexpr int32_t kRingSize = 4194304;
    static constexpr uint32_t kWorkBufferSize = 16000;
    static constexpr size_t kMaxPath = 255;
    static constexpr uint64_t kMaxHoleUs = 10000000;
    static constexpr int kIdlePollMs = 2;

    CDownloadManager(SessionLookup lookup, CStreamBufferManager& streams);
    ~CDownloadManager();
    CDownloadManager(const CDownloadManager&) = delete;
    CDownloadManager& operator=(const CDownloadManager&) = delete;

    /** The download handle; -1 when the device refuses (31 for status 1002),
     *  the login has no session (20) or a download runs already; 0 when the
     *  decoder or the thread cannot be set up (thread: 78). */
    int32_t GetFileByTime(int32_t loginHandle, int32_t channel, const _zr_time_* start,
                          const _zr_time_* end, const char* fileName);
    /** 0..100; 0 before a start completed; 101 for a negative handle; 0 with
     *  error 20 for another handle or when no download runs. */
    int GetDownloadPos(int32_t downloadHandle);
    /** 1. Completes the own download's file and takes the machinery down. */
    int StopGetFile(int32_t downloadHandle);

    /** Paths of the files opened by the running or last download, in order. */
    std::vector<std::string> Files() const;

private:
    struct DownloadRecord {
        int32_t handle = 0;
        int32_t login = 0;
        uint32_t channel = 0;
        _zr_time_ start{}, end{};
        CAVIWriter writer;
        std::string path;
        uint32_t part = 0; // 0: the path itself, n: "<name>_n.avi"
        bool partOpened = false;
        uint8_t videoFormat[40] = {};
        uint8_t audioFormat[18] = {};
        uint16_t audioTag = 0; // the device's tag
        bool audioSeen = false;
        bool fps25 = true; // of the open file
        uint64_t baseTime = 0;
        uint64_t prevVideoTime = 0;
        uint64_t audioWritten = 0;
        uint64_t lastFrameTime = 0;
    };

    static void ThreadEntry(void* self);
    void Thread();
    void Take(const _sorvane_frame_info& info, const uint8_t* data);
    void Write(DownloadRecord& r, const _sorvane_frame_info& info, const uint8_t* data);
    bool OpenFile(DownloadRecord& r, uint64_t time);
    void WriteAudio(DownloadRecord& r, const _sorvane_frame_info& info, const uint8_t* data);
    std::string PartPath(const DownloadRecord& r) const;
    void TearDown();

    SessionLookup m_lookup;
    CStreamBufferManager& m_streams;
    platform::os::HandleTable<DownloadRecord> m_handles;

    mutable std::mutex m_lock; // the record and the flags below
    std::shared_ptr<DownloadRecord> m_record;
    bool m_needOpen = false;
    bool m_done = false;
    std::vector<std::string> m_files;
    std::vector<uint8_t> m_work;
    CHisi_AudioCodec m_decoder;
    uint32_t m_lastAck = 0;

    std::mutex m_threadLock;
    ThreadHandle* m_thread = nullptr;
    RunningFlag m_running{0};
    std::atomic<bool> m_ready{false};
};
