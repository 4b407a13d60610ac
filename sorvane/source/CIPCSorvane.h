#pragma once
/**
 * The device object of an IP camera: drives Pemtrix and adapts its frames,
 * alarms, searches and parameters to the DVR-style records.
 *
 * Threads per object: the heartbeat thread (a cycle every 3 s on the
 * replaceable clock; relogin after more than three misses), the live pacing
 * thread, the playback pacing thread and the download thread. Pemtrix's
 * stream and playback threads only copy frames into the queues.
 *
 * Locks: m_sessionLock (recursive) is the one object lock around everything
 * that changes the session or the live and recording state: login, logout,
 * the heartbeat's relogin and stream reopen, live start and stop, recording,
 * talk and the alarm registration. The queues have their own locks; no lock is
 * held while the program's callbacks run, except that the message callback is
 * read under m_callbackLock.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CSorvaneObject.h"
#include "FrameConvert.h"
#include "pemtrix/Pemtrix.h"

/** Process-wide buffer time of camera live play, ms (SORVANE_SetIPCBufferTime). */
extern std::atomic<int32_t> g_sorvaneIpcBufferTime;

/** Entries of a camera search: as many 116-byte records as one answer can hold. */
constexpr int32_t kSorvaneMaxSearchEntries = (KV_MAX_PAYLOAD - 4) / 116;
/** A live queue deeper than this is dropped whole. */
constexpr size_t kSorvaneMaxLiveQueue = 300;
/** The playback status callback asks for more while the queue holds at most this. */
constexpr size_t kSorvanePlaybackQueueHigh = 70;

/** Offsets of the fields read from a 116-byte search record (six u32 each). */
constexpr size_t kEntryStartOffset = 16;
constexpr size_t kEntryEndOffset = 40;
constexpr size_t kEntryFlagOffset = 64;

class CIPCSorvane final : public CSorvaneObject {
public:
    CIPCSorvane();
    ~CIPCSorvane() override;

    int32_t Login(const char* address, uint16_t port, const char* user, const char* password,
                  _sorvane_deviceinfo* info) override;
    int32_t Logout() override;
    int32_t LivePlay(_sorvane_clientinfo* client, SORVANE_FrameCallback callback,
                     void* user) override;
    int32_t StopLivePlay(int32_t liveHandle) override;
    int32_t StartLiveRecord(int32_t loginId, int32_t channel, uint32_t a, uint32_t b,
                            uint32_t lengthSeconds, const char* folder,
                            const char* prefix) override;
    int32_t StopLiveRecord(int32_t x, int32_t y, int32_t z) override;
    int32_t EnterDVRConfig(int32_t) override { return 0; }
    int32_t GetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer, uint32_t size,
                         uint32_t* returned, int32_t factory) override;
    int32_t SetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                         uint32_t size) override;
    int32_t ExitDVRConfig(int32_t) override { return 1; }
    int32_t StartVoiceCom(int32_t loginId, int32_t unused, SORVANE_TalkCallback callback,
                          void* user) override;
    int32_t SetVoiceComClientVolume(int32_t, uint16_t) override { return 0; }
    int32_t StopVoiceCom(int32_t loginId) override;
    int32_t GetVideoEffect(int32_t loginId, int32_t channel, uint32_t* v1, uint32_t* v2,
                           uint32_t* v3, uint32_t* v4, uint32_t* v5) override;
    int32_t SetVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                           uint32_t v4, uint32_t v5) override;
    int32_t SaveVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                            uint32_t v4, uint32_t v5) override;
    int32_t GetDefaultVideoEffect(int32_t loginId, uint32_t* v1, uint32_t* v2, uint32_t* v3,
                                  uint32_t* v4, uint32_t* v5) override;
    int32_t ModifyPassword(int32_t, uint32_t, int32_t, void*, uint32_t) override { return 1; }
    int32_t PTZControl_Other(int32_t loginId, int32_t channel, uint32_t command,
                             uint32_t speed) override;
    int32_t PTZTrack_Other(int32_t loginId, int32_t channel, uint32_t command) override;
    int32_t PTZAutoScan_Other(int32_t loginId, int32_t channel, uint32_t command) override;
    void PTZAutoSpeed(int32_t speed) override { m_autoSpeed = speed; }
    int32_t PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                            uint32_t preset) override;
    int32_t PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                            uint8_t cruise) override;
    int32_t PTZSetCruise_Other(int32_t, int32_t, uint8_t, _zr_cruise_point_info*,
                               uint16_t) override {
        return 0;
    }
    int32_t GetDeviceStatus() override { return m_online.load(); }
    int32_t Get_Device_Type() override { return 1; }
    int32_t GetDeviceInfo(int32_t, _sorvane_deviceinfo*) override { return 0; }
    int32_t FindRecDate(int32_t) override { return 0; }
    int32_t FindNextRecDate(int32_t, _zr_date_*) override { return 0; }
    int32_t FindRecDateClose(int32_t) override { return 0; }
    int32_t FindFile(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) override;
    int32_t FindNextFile(int32_t search, _sorvane_rec_file* file) override;
    int32_t FindClose(int32_t search) override;
    int32_t FindEvent(int32_t loginId, int32_t channel, uint32_t eventType, _zr_time_* start,
                      _zr_time_* end) override;
    int32_t FindNextEvent(int32_t search, _sorvane_rec_event* event) override;
    int32_t FindEventClose(int32_t search) override { return FindClose(search); }
    int32_t FindTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) override;
    int32_t FindNextTime(int32_t search, _sorvane_rec_time* span) override;
    int32_t FindTimeClose(int32_t search) override { return FindClose(search); }
    int32_t LockFile(int32_t, _sorvane_rec_file*, int32_t) override { return 0; }
    int32_t UnlockFile(int32_t, _sorvane_rec_file*, int32_t) override { return 0; }
    int32_t DeleteRecFile(int32_t, _sorvane_rec_file*, int32_t) override { return 0; }
    int32_t PlayBackByTime(int32_t loginId, int32_t* channels, int32_t count, _zr_time_* start,
                           _zr_time_* end, void** windows) override;
    int32_t PlayBackControl(int32_t playback, uint32_t code, uint32_t value,
                            uint32_t* out) override;
    int32_t StopPlayBack(int32_t playback) override;
    int32_t SetPlayDataCallBack(int32_t playback, SORVANE_FrameCallback callback,
                                void* user) override;
    int32_t GetPlayBackOsdTime(int32_t playback, _zr_time_* time) override;
    int32_t GetFileByTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end,
                          const char* path) override;
    int32_t StopGetFile(int32_t download) override;
    int32_t GetDownloadPos(int32_t download) override;
    int32_t SetupAlarmChan(int32_t) override { return 1; }
    int32_t CloseAlarmChan(int32_t alarm) override;
    int32_t SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user) override;
    int32_t GetHardDiskInfo(int32_t loginId, char* buffer) override;
    int32_t HardDiskFormat(int32_t loginId, char* block) override;
    int32_t HardDiskFormatStatus(int32_t loginId, char* block) override;
    int32_t FindDVRLog(int32_t loginId, char* query, char* result) override;
    int32_t OpenSound(int32_t) override { return 1; }
    int32_t CloseSound(int32_t) override { return 0; }
    int32_t InitAudioDecoder(void*, int32_t) override { return 1; }
    int32_t DecodeAudioFrame(int32_t decoder, uint8_t* in, int32_t inLength, uint8_t* out,
                             int32_t* outLength) override;
    void ReleaseAudioDecoder(int32_t) override {}
    int32_t InitAudioEncoder(void*, int32_t) override { return 0; }
    int32_t EncodeAudioFrame(int32_t encoder, uint8_t* in, int32_t inLength, uint8_t* out,
                             int32_t* outLength) override;
    void ReleaseAudioEncoder(int32_t) override {}
    int32_t StartVoiceCom_MR(int32_t, SORVANE_TalkCallback, void*) override { return 0; }
    int32_t VoiceComSendData(int32_t talk, uint8_t* data, uint32_t length) override;
    int32_t GetDownLoadStatus() override { return m_downloadStatus.load(); }
    int32_t GetConfigFile(int32_t loginId, const char* path) override;
    int32_t SetConfigFile(int32_t loginId, const char* path) override;
    int32_t ChangTime(int32_t, uint64_t) override { return 0; }
    int32_t SyncTime(int32_t, void*, uint32_t) override { return 0; }
    int32_t RebootDVR(int32_t loginId) override { return kv_net_restartDevice(loginId); }
    int32_t ShutDownDVR(int32_t) override { return 0; }
    int32_t GetConnectCount(int32_t loginId) override {
        return kv_net_getServerConnectCount(loginId);
    }

    // ---- Observation for tests and benchmarks ----------------------------
    int32_t HeartbeatCycles() const { return m_cycles.load(); }
    int32_t HeartbeatMisses() const { return m_missCount.load(); }
    size_t LiveQueueDepth();
    size_t PlaybackQueueDepth();
    int32_t PlaybackState() const { return m_playState.load(); }
    int32_t SpeedInterval() const { return m_speedInterval.load(); }
    int32_t StreamNumber() const { return m_streamNumber.load(); }
    bool Recording() const { return m_recording.load(); }
    /** The playback status callback's answer now (1 send more, 0 hold). */
    int32_t PlaybackWantsMore();

    // Pemtrix callbacks (user = the object).
    static void OnLiveFrame(int32_t zero, int32_t channel, const uint8_t* frame, int32_t length,
                            void* user);
    static int32_t OnAlarmInfo(kv_alarm_info_t info, void* user);
    static void OnPlayBackFrame(const uint8_t* frame, int32_t length, void* user);
    static int32_t OnPlayBackStatus(void* user);
    static void OnTalkStream(int32_t zero, const uint8_t* audio, int32_t length, void* user);
    static int32_t OnDualTalkCapture(int32_t length, const uint8_t* data, void* user);

private:
    using Frame = std::vector<uint8_t>;
    enum class Direction { Live, Playback };

    void HeartbeatThread();
    void LivePacingThread();
    void PlaybackPacingThread();
    void DownloadThread(kv_file_time_info_t entry);
    void DeliverFrame(const uint8_t* frame, size_t length, Direction dir, uint32_t audioRate);
    void StopLivePacing();
    void StopPlaybackPacing();
    int32_t StartRecordLocked(int32_t loginId, int32_t channel, uint32_t length,
                              const std::string& folder, const std::string& prefix);
    int32_t Search(int32_t loginId, int32_t channel, uint32_t mask, const _zr_time_* start,
                   const _zr_time_* end);
    /** The first kept search entry starting at the time; -1 when none matches. */
    int32_t FindEntry(const _zr_time_* start, kv_file_time_info_t* entry);
    int32_t ReadVideoEffect(int32_t loginId, uint8_t block[8]);
    int32_t Ptz(int32_t loginId, int32_t operation, uint32_t w0, uint32_t w1);

    // Session (m_sessionLock).
    std::recursive_mutex m_sessionLock;
    std::atomic<int32_t> m_loggedIn{0};
    std::atomic<int32_t> m_online{0};
    std::atomic<int32_t> m_cycles{0};
    std::atomic<int32_t> m_missCount{0};

    std::mutex m_hbMutex;
    std::condition_variable m_hbCond;
    bool m_hbRunning = false; // m_hbMutex
    std::thread m_heartbeat;

    // Message callback (m_callbackLock).
    std::mutex m_callbackLock;
    SORVANE_MessageCallback m_msgCallback = nullptr;
    void* m_msgUser = nullptr;

    // Recording (m_sessionLock).
    std::atomic<bool> m_recording{false};
    uint32_t m_recordLength = 0;
    int64_t m_recordStartMs = 0;
    std::string m_recordFolder, m_recordPrefix;
    std::atomic<bool> m_formatChanged{false};

    // Live.
    std::mutex m_liveCbLock;
    SORVANE_FrameCallback m_liveCallback = nullptr;
    void* m_liveUser = nullptr;
    std::atomic<int32_t> m_live{0};
    std::atomic<int32_t> m_streamAlive{0};
    std::atomic<int32_t> m_streamNumber{0};
    std::atomic<int32_t> m_frameRate{0};
    std::atomic<bool> m_audioSeen{false};
    std::mutex m_liveQueueLock;
    std::deque<Frame> m_liveQueue;
    bool m_liveWaitKey = false; // m_liveQueueLock: after a drop, skip to a key frame
    std::atomic<bool> m_livePacingRunning{false};
    std::thread m_livePacing;
    sorvane::ConvertState m_liveConv; // live pacing thread

    // Playback.
    std::atomic<int32_t> m_playHandle{0};
    std::mutex m_playCbLock;
    SORVANE_FrameCallback m_playCallback = nullptr;
    void* m_playUser = nullptr;
    std::mutex m_playQueueLock;
    std::deque<Frame> m_playQueue;
    std::atomic<bool> m_playRunning{false};
    std::thread m_playPacing;
    std::atomic<int32_t> m_playState{1};
    std::atomic<int32_t> m_speedInterval{0};
    std::atomic<uint32_t> m_playStartTime{0};
    std::atomic<uint32_t> m_playbackTime{0};
    std::mutex m_playConvLock;
    sorvane::ConvertState m_playConv; // m_playConvLock
    std::atomic<bool> m_firstPlayFrame{true};

    // Searches (m_searchLock): the entries of the last search.
    std::mutex m_searchLock;
    std::vector<kv_file_time_info_t> m_results;

    // Download.
    std::thread m_download;
    kv_download_progress_t m_progress{};
    std::atomic<int32_t> m_downloadPos{0};
    std::atomic<int32_t> m_downloadStatus{1};
    std::string m_downloadPath;

    // Talk and PTZ.
    std::atomic<int32_t> m_player{0};
    std::atomic<int32_t> m_autoSpeed{0};
};
