#pragma once
/**
 * An IP camera on loopback, speaking the camera's control protocol byte for
 * byte: 16-byte headers (u16 command, u16 sub-code, u32 payload length, u8
 * status, 7 zero bytes), the login answer (0xA001, rights at payload byte
 * 52, device type at 56), the session id (0xA009), a parameter store behind
 * 0xA401/0xA402, list answers (u32 count + records) and the device commands.
 *
 * Tests shape its behaviour: login answers with any family or none, refusal
 * statuses, held (late) and duplicated replies, silence, oversize payloads,
 * unsolicited alarm and transparent messages. Canned records carry a serial
 * number in their first four bytes (one count per command), so a test sees
 * which reply a request received.
 *
 * Media part: data connections that present the session id (0xA009) and
 * then ask for a live stream (0xD000), a download (0xD001), a playback
 * (0xD002, one batch of packs per 8-zero-byte data request), an upgrade
 * (0xD004, then 0xD005 progress), a snapshot (0xD008) or the 3G information
 * (0xD011); a talk connection (0xD0EF) that echoes the client's audio as
 * packs; live streams over TCP packs, UDP datagrams of at most 1424 bytes
 * (requested by a 44-byte datagram on the UDP port of the same number) and
 * multicast (group by the camera's formula). Frames are the 32-byte frame
 * header + data, made from SetFrames (for example H.264 access units read by
 * LoadH264) and cut into packs of at most 1400 data bytes.
 *
 * One accept thread, one UDP thread, one thread per connection and one
 * sender thread per started stream; every public member is thread-safe.
 * Stop() shuts every socket down and joins every thread.
 */
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ipcsim {

struct Request {
    uint16_t command = 0;
    uint16_t subCode = 0;
    std::vector<uint8_t> payload;
};

struct Reply {
    uint16_t command = 0;
    uint16_t subCode = 0;
    uint8_t status = 0;
    std::vector<uint8_t> payload;
};

/** The 16 header bytes of a message. */
std::vector<uint8_t> EncodeMessage(const Reply& message);

/** One camera frame: its type (1 key, 2 video, 3 audio), data (without
 *  header) and the resolution code its header carries (byte 12). */
struct SimFrame {
    uint8_t type = 2;
    std::vector<uint8_t> data;
    uint8_t resolution = 1;
};

/** The camera's resolution code of a picture size (0 176x144, 1 352x288,
 *  2 720x288, 3 720x576, 5 320x240, 6 640x480, 7 1280x720, 8 1280x960, 14
 *  1920x1080); kNoResolutionCode for any other size. */
constexpr uint8_t kNoResolutionCode = 0xFF;
uint8_t ResolutionCode(uint32_t width, uint32_t height);

/** The 32-byte frame header (data length, type, rate 25, time stamp) followed by data. */
std::vector<uint8_t> BuildFrame(const SimFrame& frame, uint32_t timeStamp);
/** A 24-byte pack header + data. */
std::vector<uint8_t> BuildPack(uint32_t frameId, uint32_t frameSize, const uint8_t* data,
                               size_t size, bool whole);
/** Cuts a frame (header + data) into packs of at most packData data bytes. */
std::vector<std::vector<uint8_t>> CutFrame(uint32_t frameId, const std::vector<uint8_t>& frame,
                                           size_t packData);
/** The access units of an Annex-B H.264 file as frames (IDR: type 1, else 2); empty when
 *  the file cannot be read. */
std::vector<SimFrame> LoadH264(const std::string& path);

class CIpcSimulator {
public:
    static constexpr uint32_t kDefaultDeviceType = 0x564B0001; // family KV, model 1

    CIpcSimulator();
    ~CIpcSimulator();
    CIpcSimulator(const CIpcSimulator&) = delete;
    CIpcSimulator& operator=(const CIpcSimulator&) = delete;

    /** Listens on 127.0.0.1:port (0: any free port). */
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    // ---- Login -----------------------------------------------------------
    /** Whether 0xA001 is answered, and with which status (0 accepted). */
    void SetLoginReply(bool send, uint8_t status = 0);
    void SetDeviceType(uint32_t word);
    void SetUserRights(uint32_t rights);
    /** Whether 0xA009 is sent after the login, its status and id. */
    void SetSessionReply(bool send, uint8_t status = 0, uint32_t id = 0x1234);
    /** Accounts other than this one are refused with status 1 (empty user: any account). */
    void SetAccount(const std::string& user, const std::string& password);

    // ---- Replies ---------------------------------------------------------
    /** The status of every reply to command (default 0). */
    void SetStatus(uint16_t command, uint8_t status);
    /** No reply at all while muted (a silent camera). */
    void SetMute(bool mute);
    /** Replies to command are kept back until ReleaseHeld(). */
    void SetHold(uint16_t command, bool hold);
    /** Sends every held reply now, in order (first waits until the requests
     *  already received have had their replies kept back). */
    void ReleaseHeld();
    /** Each reply to command goes out 1 + extra times. */
    void SetDuplicates(uint16_t command, int extra);
    /** A copy of each reply to command goes out later: just before the next
     *  reply of that connection, whatever its command. */
    void SetDuplicateLater(uint16_t command, bool on);
    /** The payload of every reply to command (replaces the canned record). */
    void SetReplyPayload(uint16_t command, std::vector<uint8_t> payload);
    /** A list answer (0xA801, 0xA807, 0xA80E, 0xA815): announces count, holds
     *  `holds` records of recordSize bytes (record i filled with byte i + 1). */
    void SetList(uint16_t command, uint32_t count, size_t recordSize, size_t holds);
    void SetConnectCount(uint32_t count);
    /** Recordings that 0xA801 lists instead of SetList's records: the entries
     *  of the query's channel, type mask and days, 116 bytes each (start
     *  fields year, month, day, hour, minute, second at 16, end fields at 40,
     *  the record type at 64; times are the camera's calendar, from seconds
     *  with the UTC calendar). A camera keeps no date list. */
    struct Recording {
        uint32_t channel = 0;
        uint32_t start = 0; // seconds since 1970
        uint32_t end = 0;
        uint32_t type = 1; // 1 normal, 2 alarm, 4 motion ... as the query's mask bits
    };
    void SetRecordings(std::vector<Recording> recordings);

    // ---- Parameter store (by sub-code) ------------------------------------
    void SetParam(uint16_t subCode, std::vector<uint8_t> block);
    bool Param(uint16_t subCode, std::vector<uint8_t>* block) const;
    /** The status of the get (0xA402) and set (0xA401) answers of one
     *  parameter (0: served); a refused set stores nothing. */
    void SetParamStatus(uint16_t subCode, uint8_t status);
    /** Parameter writes received (0xA401), in order, refused ones included. */
    std::vector<Request> ParamWrites() const;
    /** The model code: the u32 at offset 4 of the capability block 0xB090. */
    void SetModelCode(uint32_t model);
    /** The camera clock (0xA803 answers it, 0xA802 sets it): six u32 year,
     *  month, day, hour, minute, second. */
    void SetClock(const std::vector<uint32_t>& fields);
    std::vector<uint32_t> Clock() const;
    /** The user records (56 bytes each) that 0xA80E lists and 0xA80F, 0xA810,
     *  0xA811 change. */
    void SetUsers(std::vector<std::vector<uint8_t>> records);
    std::vector<std::vector<uint8_t>> Users() const;

    /** The configuration blob behind export 0xA856 and import 0xA855. */
    void SetConfig(std::vector<uint8_t> blob);
    std::vector<uint8_t> Config() const;

    // ---- Unsolicited messages -------------------------------------------
    /** Sends a message on every control connection. */
    void Inject(const Reply& message);
    /** Sends raw bytes on every control connection. */
    void InjectRaw(const std::vector<uint8_t>& bytes);
    /** An alarm report 0xA809 (116-byte record): channel counting from 1 at
     *  32, type at 36, the text at 56 ("stop" in it ends an alarm). */
    static Reply AlarmReport(uint32_t channel, uint32_t type, const std::string& text);

    // ---- Media -------------------------------------------------------------
    /** The frames of live streams, downloads and playbacks. */
    void SetFrames(std::vector<SimFrame> frames);
    /** The frames of one live stream kind (0 main, 1 sub), as the stream
     *  request names it; a kind without its own frames sends SetFrames'. */
    void SetStreamFrames(int stream, std::vector<SimFrame> frames);
    /** Live packs sent as they are (TCP writes or datagrams) instead of the frames. */
    void SetLivePacks(std::vector<std::vector<uint8_t>> packs);
    /** Live pacing in bits per second (0: as fast as the socket takes them). */
    void SetLiveRate(uint64_t bitsPerSecond);
    /** Live streams repeat their frames until stopped. */
    void SetLiveLoop(bool loop);
    /** Live pacing in frames per second, as a camera sends (0: none). */
    void SetLiveFrameRate(int framesPerSecond);
    /** TCP live frames go as whole-frame packs (byte 20 = 1). */
    void SetTcpWholeFrames(bool whole);
    /** Sends bytes as a datagram from 127.0.0.2 to every UDP and multicast stream. */
    void SendSpoofedDatagram(const std::vector<uint8_t>& bytes);
    /** Live packs and datagrams sent so far. */
    uint64_t LivePacksSent() const;
    /** Live sender threads that have run to their end (all packs sent). */
    int LiveSendersDone() const;

    /** The snapshot picture; announced is the size in the answer (default: its length). */
    void SetSnapshot(std::vector<uint8_t> picture, int64_t announced = -1);
    /** Downloads stop sending (and stay silent) after this many bytes (-1: never). */
    void SetDownloadCut(int64_t bytes);
    /** Frames per playback data request (default 4). */
    void SetPlaybackBatch(int frames);
    /** The value in front of the first frame of downloads and playbacks by time. */
    void SetTimeValue(uint32_t value);
    /** Playback data requests (0xD002 with 8 zero bytes) received. */
    uint64_t PlaybackDataRequests() const;
    /** Playback connections served so far, and those still open (a playback
     *  ends when the client closes it or its recording has been sent). */
    int PlaybacksStarted() const { return m_playbacksStarted.load(); }
    int PlaybacksOpen() const { return m_playbacksOpen.load(); }
    /** The talk answer's status (0 accepted, 1 busy). */
    void SetTalkStatus(uint8_t status);
    /** After this many echoed packs the camera ends the talk: with a pack of size 0, or by
     *  closing the connection (-1: never). */
    void SetTalkEnd(int afterPacks, bool closeInstead);
    /** Percent steps reported after an upgrade (default 30, 60, 100). */
    void SetUpgradeSteps(std::vector<uint32_t> steps);
    /** The firmware bytes received by the last upgrade. */
    std::vector<uint8_t> Firmware() const;
    /** The 3G information payload. */
    void Set3GInfo(std::vector<uint8_t> info);

    // ---- Observation ------------------------------------------------------
    std::vector<Request> Requests() const;
    /** The requests of one command, in order (e.g. 0xA007: the PTZ
     *  operations as sub-codes, 0xC001 up, 0xC002 stop up ...). */
    std::vector<Request> RequestsOf(uint16_t command) const;
    size_t CountOf(uint16_t command) const;
    /** Waits (real time, at most timeoutMs) until command was received count times. */
    bool WaitForCount(uint16_t command, size_t count, int timeoutMs) const;
    /** Control connections open now. */
    int Connections() const;
    void ClearRequests();

private:
    struct Conn;
    struct LiveTarget;

    bool HandleMedia(Conn& conn, const Request& request);
    void HandleDownload(Conn& conn, const Request& request);
    void HandlePlayback(Conn& conn, const Request& request);
    void HandleUpgrade(Conn& conn, const Request& request);
    void HandleTalk(Conn& conn);
    void OnStreamControl(const Request& request);
    void UdpLoop();
    void SendLive(std::shared_ptr<LiveTarget> target);
    std::vector<std::vector<uint8_t>> LivePacks(bool whole, int stream) const;
    std::vector<std::vector<uint8_t>> RecordingPacks(bool byTime) const;
    std::string MulticastGroup(int channel, int stream) const;

    void AcceptLoop();
    void ConnLoop(std::shared_ptr<Conn> conn);
    void Handle(Conn& conn, const Request& request);
    void Answer(Conn& conn, Reply reply);
    void StoreParam(const Request& request); // m_mutex held
    bool SendTo(Conn& conn, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> CannedRecord(uint16_t command, size_t size);
    std::vector<uint8_t> ListAnswer(const Request& request);
    std::vector<uint8_t> RecordingList(const std::vector<uint8_t>& query) const;

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_accept;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<std::shared_ptr<Conn>> m_conns;
    std::vector<std::thread> m_threads;
    std::vector<Request> m_requests;

    // Behaviour (m_mutex).
    bool m_loginReply = true;
    uint8_t m_loginStatus = 0;
    uint32_t m_deviceType = kDefaultDeviceType;
    uint32_t m_rights = 0xFFFF;
    bool m_sessionReply = true;
    uint8_t m_sessionStatus = 0;
    uint32_t m_sessionId = 0x1234;
    std::string m_user, m_password;
    std::map<uint16_t, uint8_t> m_status;
    bool m_mute = false;
    std::map<uint16_t, bool> m_hold;
    size_t m_heldInHandling = 0; // requests of held commands not yet kept back
    std::vector<std::pair<std::weak_ptr<Conn>, Reply>> m_held;
    std::map<uint16_t, int> m_duplicates;
    std::map<uint16_t, bool> m_duplicateLater;
    std::vector<std::pair<std::weak_ptr<Conn>, Reply>> m_laterCopies;
    std::map<uint16_t, std::vector<uint8_t>> m_payload;
    struct ListSpec {
        uint32_t count;
        size_t recordSize;
        size_t holds;
    };
    std::map<uint16_t, ListSpec> m_lists;
    std::vector<Recording> m_recordings;
    std::map<uint16_t, uint32_t> m_serial;
    uint32_t m_connectCount = 1;
    std::map<uint16_t, std::vector<uint8_t>> m_params;
    std::map<uint16_t, uint8_t> m_paramStatus;
    std::vector<Request> m_paramWrites;
    std::vector<uint8_t> m_config;
    std::vector<std::vector<uint8_t>> m_users;
    std::vector<uint8_t> m_time;

    // Media (m_mutex).
    int m_udp = -1;
    std::thread m_udpThread;
    std::vector<SimFrame> m_frames;
    std::map<int, std::vector<SimFrame>> m_streamFrames;
    std::vector<std::vector<uint8_t>> m_livePacks;
    uint64_t m_liveRate = 0;
    bool m_liveLoop = false;
    int m_liveFps = 0;
    bool m_tcpWhole = false;
    std::vector<std::shared_ptr<LiveTarget>> m_targets;
    std::vector<std::thread> m_senders;
    std::atomic<uint64_t> m_livePacksSent{0};
    std::atomic<int> m_sendersDone{0};
    std::vector<uint8_t> m_snapshot;
    int64_t m_snapshotAnnounced = -1;
    int64_t m_downloadCut = -1;
    int m_playbackBatch = 4;
    uint32_t m_timeValue = 8000;
    std::atomic<uint64_t> m_playbackRequests{0};
    std::atomic<int> m_playbacksStarted{0}, m_playbacksOpen{0};
    uint8_t m_talkStatus = 0;
    int m_talkEndAfter = -1;
    bool m_talkClose = false;
    std::vector<uint32_t> m_upgradeSteps{30, 60, 100};
    std::vector<uint8_t> m_firmware;
    std::vector<uint8_t> m_3g;
};

} // namespace ipcsim
