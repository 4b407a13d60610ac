#pragma once
/**
 * The session of one DVR: writes requests, matches replies by code, keeps the
 * state the device announces (alarm, record and disk states), reassembles
 * media frames from stream pieces, rebases live frame times onto the local
 * clock and writes every frame into the stream buffers.
 *
 * Threads: OnReceive on the transport's select thread; everything else on
 * callers' threads. Commands are serialised per session (one request waits
 * at a time), so concurrent callers never discard each other's replies.
 * Reply waits use the replaceable monotonic clock and end early when the
 * link is lost or Shutdown is called.
 */
#include "CNetDevice.h"
#include "CStreamBufferManager.h"
#include "DvrProtocol.h"

#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <vector>

class CDVRNetDevice_V3 : public CNetDevice {
public:
    static constexpr int64_t kReplyWaitMs = 60000;
    static constexpr int64_t kLoginRoundMs = 5000;
    static constexpr int64_t kClockRoundMs = 10000;
    static constexpr int64_t kReplyStepMs = 50;
    /** Largest reassembled frame accepted (the live ring is 4 MiB). */
    static constexpr uint32_t kMaxFrameSize = 4u << 20;
    /** Replies kept for a waiting request; beyond it the oldest is dropped, so
     *  a device that sends replies nobody asked for cannot grow memory. */
    static constexpr size_t kMaxQueuedReplies = 64;
    /** The live and talk stream id (every live channel and the talk audio). */
    static constexpr uint32_t kLiveStream = 0;
    /** The stream id of a file download. */
    static constexpr uint32_t kDownloadStream = 100;

    explicit CDVRNetDevice_V3(CStreamBufferManager& streams = CStreamBufferManager::Instance());
    ~CDVRNetDevice_V3() override;

    /** Ends every wait at once (link flag 1); the session can be destroyed
     *  once the transport no longer delivers to it. */
    void Shutdown() override;

    int Login(const char* user, const char* password, _sorvane_deviceinfo* info) override;
    int Logout() override;
    int StartStream(uint32_t channel, int mainStream) override;
    int StopStream(uint32_t channel, int mainStream) override;
    int MakeKeyFrame(uint32_t channel, int mainStream) override;
    int GetVideoEffect(uint32_t channel, uint8_t* v1, uint8_t* v2, uint8_t* v3,
                       uint8_t* v4) override;
    int SetVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) override;
    int SaveVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) override;
    int GetDefaultVideoEffect(uint8_t* v1, uint8_t* v2, uint8_t* v3, uint8_t* v4) override;
    int PTZControl(uint32_t channel, uint32_t command, uint32_t number, uint32_t speed) override;
    int EnterConfig() override;
    int GetConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                       int32_t* outLength) override;
    int GetDefaultConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                              int32_t* outLength) override;
    int SetConfigItems(const uint8_t* block, int32_t length) override;
    int ExitConfig() override;
    int ChangTime(uint32_t low, uint32_t high) override;
    int SyncTime(const uint8_t* block, int32_t length) override;
    int RebootDVR() override;
    int SendPowerCommand() override;
    int BeginStreamTransfer() override;
    int AckStreamFrames(uint32_t frameNumber, uint32_t streamId) override;
    int StopPlayBack(uint32_t streamId) override;
    int PlayBackControl(uint32_t streamId, int action, int speed) override;
    int StopGetFile(uint32_t streamId) override;
    int PlayBackByTime(const uint32_t* channels, int32_t count, const _zr_time_& start,
                       const _zr_time_& end, uint32_t streamId) override;
    int RestartPlayBack(const uint32_t* channels, int32_t count, const _zr_time_& start,
                        const _zr_time_& end, uint32_t streamId) override;
    int GetFileByTime(uint32_t channel, const _zr_time_& start, const _zr_time_& end) override;
    int PTZSetCruise(uint32_t channel, uint8_t cruise, const _zr_cruise_point_info* points,
                     uint16_t count) override;
    int GetDiskInfo(uint8_t* out, int32_t* length) override;
    int FormatDisk(const uint8_t* disks, int32_t count) override;
    int GetFormatProgress(int32_t* percent, int32_t* state) override;
    int SendDiskCommand() override;
    int StartVoiceCom() override;
    int StopVoiceCom() override;
    int VoiceComSendData(const uint8_t* audio840, int32_t length) override;
    int StartUpgrade() override;
    int SendUpgradeData(const uint8_t* chunk, int32_t length) override;
    int CloseUpgrade() override;
    int EndUpgradeData() override;
    int ModifyPassword(const uint8_t* block, int32_t length) override;
    int SetConfigFile(const uint8_t* data, int32_t length) override;
    int GetConfigFile(uint8_t* out, int32_t* length) override;
    int FindRecDate(std::vector<_zr_date_>& out) override;
    int FindTime(uint32_t channel, uint32_t type, const _zr_time_& start, const _zr_time_& end,
                 std::vector<_sorvane_rec_time>& out) override;
    int FindFile(uint32_t channel, uint32_t type, const _zr_time_& start, const _zr_time_& end,
                 std::vector<_sorvane_rec_file>& out) override;
    int FindEvent(uint32_t channel, uint32_t type, const _zr_time_& start, const _zr_time_& end,
                  std::vector<_sorvane_rec_event>& out) override;
    int FindDVRLog(uint32_t kind, const _zr_time_& start, const _zr_time_& end,
                   std::vector<_sorvane_log>& out) override;
    int DeleteRecFile(const _sorvane_rec_file* files, int32_t count) override;
    int LockFile(const _sorvane_rec_file* files, int32_t count) override;
    int UnlockFile(const _sorvane_rec_file* files, int32_t count) override;
    int OnReceive(const uint8_t* message, int32_t length) override;
    uint32_t GetDeviceStatus() override { return m_link.load(); }
    int GetDeviceInfo(_sorvane_deviceinfo* info) override;
    int GetAlarmStates(uint8_t* entries16, int32_t capacity) override;
    int GetRecordStates(uint8_t* pairs8, int32_t capacity) override;
    int GetDiskStateChange(uint32_t* kind, uint32_t* value) override;

    /** Frames dropped by reassembly or by their length (diagnostics). */
    uint64_t DroppedFrames() const { return m_droppedFrames.load(); }
    /** First pieces dropped because the session has no such stream open. */
    uint64_t UnaskedFrames() const { return m_unaskedFrames.load(); }
    /** Bytes the reassembly buffers hold (diagnostics). */
    size_t ReassemblyBytes() const { return m_reassemblyBytes.load(); }
    /** Replies received and not yet taken by a request (diagnostics). */
    size_t QueuedReplies() {
        std::lock_guard<std::mutex> guard(m_replyLock);
        return m_replies.size();
    }

    struct ReplyEntry {
        uint32_t code = 0;
        std::vector<uint8_t> payload;
    };

private:
    /** One frame being rebuilt from its pieces: one per open stream at most.
     *  The buffer grows with the pieces that arrive (it is never sized to the
     *  total the device announces) and is kept for the stream's next frame. */
    struct Reassembly {
        bool inUse = false;
        uint32_t frameId = 0;
        uint32_t pieceCount = 0;
        uint32_t totalSize = 0;
        uint32_t streamId = 0;
        std::vector<uint8_t> buffer; // the pieces so far (size: bytes filled)
    };

    /** Sends header + payload (link flag checked); errors 9, 10. */
    bool SendRequest(uint32_t code, const void* payload, uint32_t length, bool checkLink = true);
    /** Waits until deadlineMs (replaceable clock) for the first reply whose
     *  code is expected, discarding older others; errors 9, 12. */
    bool WaitReply(std::initializer_list<uint32_t> expected, int64_t deadlineMs, ReplyEntry* reply);
    /** Serialised request and wait. */
    bool Transact(uint32_t code, const void* payload, uint32_t length,
                  std::initializer_list<uint32_t> expected, ReplyEntry* reply);
    /** Copies a reply payload to out when it fits *length (capacity in, size out). */
    static bool CopyOut(const ReplyEntry& reply, uint8_t* out, int32_t* length);
    int OpenRecording(const uint32_t* channels, int32_t count, const _zr_time_& start,
                      const _zr_time_& end, uint32_t streamId, uint32_t download);
    /** One 0x1501 search; the results payload, or false (last error set). */
    bool RecordSearch(uint32_t kind, uint32_t channel, uint32_t type, const _zr_time_& start,
                      const _zr_time_& end, std::vector<uint8_t>* payload);
    int FileCommand(uint32_t code, const _sorvane_rec_file* files, int32_t count, bool unlocking);
    int ReadItems(uint32_t code, const uint8_t* request, int32_t length, uint8_t* out,
                  int32_t* outLength);
    void OnLinkDead();
    void OnPiece(const uint8_t* piece, size_t length);
    void OnFirstPiece(const dvr::PieceHeader& ph, const uint8_t* data, size_t length);
    /** True when the session asked for frames of the stream (live, talk,
     *  playback or download); the stream-mask lock is taken. */
    bool StreamOpen(uint32_t streamId);
    void OpenRecordingStream(uint32_t streamId, bool open);
    void SetTalkOpen(bool open);
    size_t OpenStreamCount();
    /** Frees every reassembly (select thread). */
    void ClearReassembly();
    /** Appends piece data to an entry's buffer, growing it at most to the
     *  frame's total; false when the session would hold more than its bound. */
    bool Append(Reassembly& entry, const uint8_t* data, size_t length);
    void CompleteFrame(Reassembly& entry);
    /** Frees every reassembly and has the transport end the link. */
    void BreakLink();
    /** Forgets every stream the session asked for (link loss, logout). */
    void CloseStreams();
    void DeliverFrame(const uint8_t* frame, size_t length);
    int ChangeStream(uint32_t channel, bool main, bool start);

    CStreamBufferManager& m_streams;
    std::mutex m_commandLock; // one request at a time per device
    std::mutex m_replyLock;
    std::condition_variable m_replyCond;
    std::deque<ReplyEntry> m_replies;
    std::atomic<bool> m_shutdown{false};

    std::mutex m_infoLock;
    _sorvane_deviceinfo m_info{};

    std::vector<Reassembly> m_reassembly; // select thread only
    int64_t m_localBaseUs = 0;            // select thread only
    uint64_t m_deviceBaseUs = 0;
    std::atomic<bool> m_resetTimeBase{false};

    std::mutex m_streamLock;
    uint64_t m_mainMask = 0;
    uint64_t m_subMask = 0;
    bool m_talkOpen = false;
    std::vector<uint32_t> m_recordingStreams;   // playback and download stream ids
    std::atomic<bool> m_clearReassembly{false}; // set on link loss and logout

    std::atomic<uint64_t> m_motion{0}, m_sensor{0}, m_videoLoss{0};
    std::atomic<uint64_t> m_recordMasks[4] = {0, 0, 0, 0};
    std::atomic<uint32_t> m_diskReported{0}, m_diskCurrent{0};
    std::atomic<uint64_t> m_droppedFrames{0};
    std::atomic<uint64_t> m_unaskedFrames{0};
    std::atomic<size_t> m_reassemblyBytes{0};
};
