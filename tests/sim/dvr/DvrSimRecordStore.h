#pragma once
/**
 * The recordings of the simulated DVR: a time-indexed store of recordings
 * per channel and a device log. It answers the record searches (0x1501:
 * dates, spans, events, files), the log search (0x1602), locking, unlocking
 * and deleting of files (0x1508-0x150A), and serves record-data streams
 * (0x1502 open, 0x150C begin, 0x150B acknowledge, 0x1504-0x1506 control,
 * 0x1507 close) as stream pieces: for every recording in the span a video
 * format frame when the picture size changes, an audio format frame, then
 * video frames at 25 frames per second with audio between them, and an end
 * frame. A stream runs at most `window` positions ahead of the last
 * acknowledged one, as fast as the socket takes it.
 *
 * As the device does, an opened stream sends nothing until the connection
 * has begun the transfer (0x150C); from then on the connection's streams,
 * also those it opens later (a jump reopens without a new begin), send at
 * once. A stream stays open after its end frame until it is closed (0x1507),
 * reopened under the same id (0x1502) or its connection goes, so a begin
 * that follows a short recording still finds it.
 *
 * Install it on a device (it takes the device's request hook). Every
 * member is thread-safe.
 */
#include "DvrSimDevice.h"
#include "H264Frames.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace dvrsim {

struct SimRecording {
    uint32_t channel = 0;
    uint32_t start = 0; // seconds since 1970
    uint32_t end = 0;
    uint32_t flags = 0; // event kind bits 1, 2, 4, 8; bit 31 locked
    uint16_t key1 = 0;  // file keys; 0: given by the store
    uint16_t key2 = 0;
    uint32_t width = 704;
    uint32_t height = 576;
    std::vector<H264Frame> frames; // looped at 25 frames per second
    uint32_t audioTag = 0;         // 0 none, 1 PCM (16 bits), 6 A-law; 8000 Hz mono
    Bytes audioFrame;              // data of every audio frame; empty: a 40 ms tone of the tag
};

struct SimLogEntry {
    uint16_t kind = 0;
    uint32_t detail = 0;
    uint32_t time = 0;
    std::string text;
};

/** One control request the store received for a stream. */
struct SimStreamControl {
    uint32_t code;
    uint32_t streamId;
    uint32_t value;
};

class DvrSimRecordStore {
public:
    static constexpr uint32_t kFramePeriodUs = 40000;

    DvrSimRecordStore(DvrSimServer& server, DvrSimDevice& device);
    ~DvrSimRecordStore();
    DvrSimRecordStore(const DvrSimRecordStore&) = delete;
    DvrSimRecordStore& operator=(const DvrSimRecordStore&) = delete;

    /** Adds a recording; returns its keys (key1, key2). */
    std::pair<uint16_t, uint16_t> Add(SimRecording recording);
    void AddLog(SimLogEntry entry);
    /** The date items of the date search, as the device lists them. */
    void SetDates(std::vector<Bytes> items8);
    /** One 8-byte date item: day, month 1 to 12, u16 year, four zero bytes. */
    static Bytes DateItem(uint8_t day, uint8_t month, uint16_t year);
    /** Refuse (true) every request with this code with its refusal reply. */
    void Refuse(uint32_t code, bool refuse = true);
    /** Answer nothing to requests with this code. */
    void Silence(uint32_t code, bool silent = true);
    /** Positions a stream may run ahead of the last acknowledgement. */
    void SetWindow(uint32_t positions);

    std::vector<SimRecording> Recordings() const;
    std::vector<SimStreamControl> Controls() const;
    /** Frames sent on record-data streams so far, and their data bytes. */
    uint64_t FramesSent() const { return m_framesSent.load(); }
    uint64_t BytesSent() const { return m_bytesSent.load(); }
    size_t OpenStreams() const;

private:
    struct Planned {
        uint32_t deviceType;
        uint32_t key;
        uint32_t channel;
        uint32_t width, height;
        uint64_t timeUs;
        std::shared_ptr<const Bytes> data;
    };
    struct Stream {
        int peer = 0;
        uint32_t streamId = 0;
        std::vector<Planned> plan;
        size_t next = 0;
        uint32_t lastAck = 0;
        uint32_t frameId = 1;
    };
    bool TransferBegun(int peer) const;

    bool OnRequest(DvrSimServer& server, int peer, const SimRequest& request);
    void Reply(int peer, uint32_t code, const Bytes& payload);
    Bytes Search(uint32_t kind, uint64_t mask, uint32_t start, uint32_t end, uint32_t type) const;
    Bytes LogSearch(uint32_t kind, uint32_t start, uint32_t end) const;
    void FileCommand(uint32_t code, const Bytes& items);
    std::vector<Planned> Plan(uint64_t mask, uint32_t start, uint32_t end) const;
    void Run();

    DvrSimServer& m_server;
    DvrSimDevice& m_device;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<SimRecording> m_recordings;
    std::vector<SimLogEntry> m_logs;
    std::vector<Bytes> m_dates;
    std::set<uint32_t> m_refused, m_silent;
    uint32_t m_window = 128;
    uint16_t m_nextKey = 1;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::set<int> m_begunPeers; // connections that have begun the transfer
    std::vector<SimStreamControl> m_controls;
    std::atomic<uint64_t> m_framesSent{0}, m_bytesSent{0};
    bool m_running = true;
    std::thread m_thread;
};

/** The 40-byte bitmap information header of an H.264 stream of this size. */
Bytes SimVideoFormat(uint32_t width, uint32_t height);
/** The 18-byte wave format block of 8000 Hz mono audio with this tag (1 PCM, 6 A-law). */
Bytes SimAudioFormat(uint32_t tag);

} // namespace dvrsim
