#pragma once
/**
 * The messages of the engine's message bus: mailbox numbers, message ids, the
 * 12-byte message header and every payload, each with its byte layout.
 *
 * A message buffer is the header {u32 id, u32 payload length, u32 0x40001}
 * followed by the payload. Each payload lists its fields once, in order with
 * their widths (Fields, see os/RecordFields.h); that one list encodes and
 * decodes it, little-endian, so nothing depends on the layout of these C++
 * structures.
 *
 * Encode appends the payload to *out and returns false (out unchanged) only
 * when a field cannot be represented (a text longer than its field, more list
 * entries than a u32 counts). Decode reads a payload that came through the
 * bus; it returns false when the payload is shorter than the fields it must
 * read or when a count names more entries than the payload holds.
 * All functions are pure and may be called from any thread.
 */
#include "os/RecordFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/** Mailbox numbers. All answers go to the sender's mailbox, 0 for the GUI side;
 *  mailboxes 1 and 5 have no reader. */
enum BusMailboxId : uint32_t {
    BUS_BOX_GUI = 0,
    BUS_BOX_SEARCH = 2,
    BUS_BOX_PLAYBACK = 3,
    BUS_BOX_DOWNLOAD = 4,
    BUS_BOX_PTZ = 6,
    BUS_BOX_LIVE = 7,
};
constexpr uint32_t kBusMailboxCount = 8;

/** Message ids; an answer carries the id of its request. */
enum BusMsgId : uint32_t {
    BUS_MSG_LIVE_OPEN = 2,
    BUS_MSG_LIVE_CLOSE = 3,
    BUS_MSG_LIVE_QUERY = 4,
    BUS_MSG_LIVE_AUDIO = 5,
    BUS_MSG_FIND_REC_DATE = 6,
    BUS_MSG_FIND_FILE = 7,
    BUS_MSG_FIND_EVENT = 8,
    BUS_MSG_FIND_TIME = 9,
    BUS_MSG_LOCK_FILE = 10,
    BUS_MSG_UNLOCK_FILE = 11,
    BUS_MSG_DELETE_FILE = 12,
    BUS_MSG_PLAYBACK_START = 13,
    BUS_MSG_PLAYBACK_STOP = 14,
    BUS_MSG_PLAYBACK_CONTROL = 15,
    BUS_MSG_PLAYBACK_OSD_TIME = 16,
    BUS_MSG_PLAYBACK_AUDIO = 17,
    BUS_MSG_DOWNLOAD_START = 18,
    BUS_MSG_DOWNLOAD_STOP = 19,
    BUS_MSG_DOWNLOAD_PROGRESS = 20,
    BUS_MSG_PTZ_CONTROL = 21,
    BUS_MSG_PTZ_SET_CRUISE = 22,
    BUS_MSG_GET_VIDEO_EFFECT = 23,
    BUS_MSG_SET_VIDEO_EFFECT = 24,
    BUS_MSG_SAVE_VIDEO_EFFECT = 25,
    BUS_MSG_DEFAULT_VIDEO_EFFECT = 26,
    BUS_MSG_SPLIT_MODE = 27,
    BUS_MSG_QUERY_AUDIO = 28,
    BUS_MSG_START_RECORD = 29,
    BUS_MSG_STOP_RECORD = 30,
    BUS_MSG_START_TALK = 31,
    BUS_MSG_STOP_TALK = 32,
    BUS_MSG_TALK_AUDIO = 33,
};
constexpr uint32_t kBusMsgIdFirst = 2;
constexpr uint32_t kBusMsgIdLast = 33;

/** The header at the start of every message buffer. */
struct BusMsgHeader {
    static constexpr size_t kSize = 12;
    static constexpr uint32_t kConstant = 0x40001;

    uint32_t id = 0;
    uint32_t payloadLength = 0;
    uint32_t constant = kConstant; ///< written by every sender, checked by nobody

    void EncodeTo(uint8_t* out) const;
    /** False when fewer than 12 bytes are given. */
    static bool Decode(std::span<const uint8_t> in, BusMsgHeader* out);
    bool operator==(const BusMsgHeader&) const = default;
};
static_assert(BusMsgHeader::kSize == 3 * 4);

/** A payload of one u32 (status words, masks, positions, node ids). */
struct BusWord {
    static constexpr size_t kSize = 4;
    uint32_t value = 0;
    template <class IO> void Fields(IO& io) { io.u32(value); }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, BusWord* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const BusWord&) const = default;
};

/** Request of BUS_MSG_LIVE_OPEN; BUS_MSG_LIVE_CLOSE uses channelId only (the
 *  other two words are sent and not read). */
struct LiveOpenRequest {
    static constexpr size_t kSize = 12;
    uint32_t channelId = 0;
    uint32_t streamType = 0;  ///< 0 main, 1 sub
    uint32_t windowIndex = 0; ///< low 16 bits used
    template <class IO> void Fields(IO& io) {
        io.u32(channelId);
        io.u32(streamType);
        io.u32(windowIndex);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, LiveOpenRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const LiveOpenRequest&) const = default;
};
static_assert(LiveOpenRequest::kSize == 3 * 4);

/** Live-open answer statuses. */
enum LiveOpenStatus : uint32_t {
    LIVE_OPEN_OK = 0,
    LIVE_OPEN_DEVICE_FAILED = 1,
    LIVE_OPEN_UNKNOWN_CHANNEL = 2,
    LIVE_OPEN_ALREADY_LIVE = 4,
};

/** Request of BUS_MSG_LIVE_QUERY (second word not read) and its answer
 *  {channel id, stream type}; {255, 0} for an unknown or closed channel. */
struct LiveQuery {
    static constexpr size_t kSize = 8;
    static constexpr uint32_t kNotOpen = 255;
    uint32_t channelId = 0;
    uint32_t streamType = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(channelId);
        io.u32(streamType);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, LiveQuery* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const LiveQuery&) const = default;
};
static_assert(LiveQuery::kSize == 2 * 4);

/** BUS_MSG_LIVE_AUDIO, BUS_MSG_PLAYBACK_AUDIO and BUS_MSG_TALK_AUDIO. */
struct AudioControl {
    static constexpr size_t kSize = 20;
    static constexpr uint32_t kSelect = 1; ///< select the stream whose audio is heard
    static constexpr uint32_t kVolume = 2; ///< set the volume
    static constexpr uint32_t kMute = 4;   ///< set the mute state
    uint32_t flags = 0;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t volume = 0; ///< percent 0-100
    uint32_t mute = 0;   ///< non-zero mutes
    template <class IO> void Fields(IO& io) {
        io.u32(flags);
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(volume);
        io.u32(mute);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, AudioControl* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const AudioControl&) const = default;
};
static_assert(AudioControl::kSize == 5 * 4);

/** Request of BUS_MSG_FIND_FILE, BUS_MSG_FIND_EVENT and BUS_MSG_FIND_TIME:
 *  {start, end, event type mask, count n, n pairs {device node id, channel}}. */
struct RecordSearchRequest {
    static constexpr size_t kFixedSize = 16;
    static constexpr size_t kPairSize = 8;
    struct Pair {
        uint32_t deviceNodeId = 0;
        uint32_t channelNumber = 0;
        template <class IO> void Fields(IO& io) {
            io.u32(deviceNodeId);
            io.u32(channelNumber);
        }
        bool operator==(const Pair&) const = default;
    };
    uint32_t start = 0; ///< engine seconds
    uint32_t end = 0;
    uint32_t eventType = 0; ///< read by BUS_MSG_FIND_EVENT only
    std::vector<Pair> channels;
    template <class IO> void Fields(IO& io) {
        io.u32(start);
        io.u32(end);
        io.u32(eventType);
        io.count(channels);
        io.entries(channels);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, RecordSearchRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const RecordSearchRequest&) const = default;
};
static_assert(RecordSearchRequest::kFixedSize == 4 * 4 && RecordSearchRequest::kPairSize == 2 * 4);

/** A recorded file found on a device; also the request entries of lock,
 *  unlock and delete. */
struct RecFileEntry {
    static constexpr size_t kSize = 28;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t fileWord1 = 0; ///< the file record's second 32-bit word
    uint32_t start = 0;     ///< engine seconds
    uint32_t end = 0;
    uint32_t fileWord7 = 0; ///< the file record's eighth 32-bit word
    uint32_t fileWord8 = 0; ///< the file record's ninth 32-bit word
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(fileWord1);
        io.u32(start);
        io.u32(end);
        io.u32(fileWord7);
        io.u32(fileWord8);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, RecFileEntry* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const RecFileEntry&) const = default;
};
static_assert(RecFileEntry::kSize == 7 * 4);

/** An event found on a device. */
struct RecEventEntry {
    static constexpr size_t kSize = 20;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t eventWord = 0; ///< the event record's last 32-bit word
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(start);
        io.u32(end);
        io.u32(eventWord);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, RecEventEntry* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const RecEventEntry&) const = default;
};
static_assert(RecEventEntry::kSize == 5 * 4);

/** A recorded span found on a device. */
struct RecTimeEntry {
    static constexpr size_t kSize = 16;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(start);
        io.u32(end);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, RecTimeEntry* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const RecTimeEntry&) const = default;
};
static_assert(RecTimeEntry::kSize == 4 * 4);

/** Request of BUS_MSG_PLAYBACK_START: {first window, start, end, not read,
 *  count n, device node id, n channel entries 8 bytes apart}. The last entry
 *  may end after its first word. */
struct PlaybackStartRequest {
    static constexpr size_t kFixedSize = 24;
    static constexpr size_t kEntrySize = 8;
    uint32_t firstWindow = 0;
    uint32_t start = 0; ///< engine seconds
    uint32_t end = 0;
    uint32_t deviceNodeId = 0;
    std::vector<uint32_t> channels;
    template <class IO> void Fields(IO& io) {
        io.u32(firstWindow);
        io.u32(start);
        io.u32(end);
        io.zeros(4);
        io.count(channels);
        io.u32(deviceNodeId);
        // Each entry is {channel, 0}; only the channel word is read.
        io.entries(channels, [](auto& entry, uint32_t& channel) {
            entry.u32(channel);
            entry.unread(4);
        });
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, PlaybackStartRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const PlaybackStartRequest&) const = default;
};
static_assert(PlaybackStartRequest::kFixedSize == 6 * 4);

/** Request of BUS_MSG_PLAYBACK_STOP: 28 bytes laid out as the first seven
 *  words of a start request; only the device node id (word 5) is read. */
struct PlaybackStopRequest {
    static constexpr size_t kSize = 28;
    static constexpr size_t kReadSize = 24; ///< bytes up to the end of word 5
    uint32_t deviceNodeId = 0;
    template <class IO> void Fields(IO& io) {
        io.zeros(20);
        io.u32(deviceNodeId);
        io.unread(4);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, PlaybackStopRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const PlaybackStopRequest&) const = default;
};
static_assert(PlaybackStopRequest::kSize == 7 * 4);

/** Request of BUS_MSG_PLAYBACK_CONTROL. Answer: BusWord 1 accepted, 0 not. */
struct PlaybackControlRequest {
    static constexpr size_t kSize = 12;
    uint32_t deviceNodeId = 0;
    uint32_t controlCode = 0;
    uint32_t value = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(controlCode);
        io.u32(value);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, PlaybackControlRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const PlaybackControlRequest&) const = default;
};
static_assert(PlaybackControlRequest::kSize == 3 * 4);

/** One item of BUS_MSG_DOWNLOAD_START. */
struct DownloadRequest {
    static constexpr size_t kSize = 276;
    static constexpr size_t kFolderSize = 256;
    std::string folder; ///< the file name is appended to it directly
    uint32_t itemNumber = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    /** False when the folder does not fit its 256-byte field. */
    template <class IO> void Fields(IO& io) {
        io.text(folder, kFolderSize, platform::os::TextFit::Exact);
        io.u32(itemNumber);
        io.u32(start);
        io.u32(end);
        io.u32(deviceNodeId);
        io.u32(channelNumber);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, DownloadRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const DownloadRequest&) const = default;
};
static_assert(DownloadRequest::kSize == DownloadRequest::kFolderSize + 5 * 4);

/** Answer of BUS_MSG_DOWNLOAD_PROGRESS. */
struct DownloadProgress {
    static constexpr size_t kSize = 12;
    uint32_t itemNumber = 0;
    int32_t percent = 0; ///< 0-100, -1 failed
    uint32_t overallPercent = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(itemNumber);
        io.i32(percent);
        io.u32(overallPercent);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, DownloadProgress* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const DownloadProgress&) const = default;
};
static_assert(DownloadProgress::kSize == 3 * 4);

/** Request of BUS_MSG_PTZ_CONTROL. */
struct PtzCommand {
    static constexpr size_t kSize = 20;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t commandCode = 0;
    uint32_t value = 0;
    uint32_t speed = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(commandCode);
        io.u32(value);
        io.u32(speed);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, PtzCommand* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const PtzCommand&) const = default;
};
static_assert(PtzCommand::kSize == 5 * 4);

/** PTZ answer statuses; other values are the SDK's own. */
enum PtzStatus : uint32_t {
    PTZ_STATUS_DONE = 0,
    PTZ_STATUS_FAILED = 1,
    PTZ_STATUS_INVALID_PARAMETER = 2,
    PTZ_STATUS_REFUSED = 3,
};

/** One cruise point, three u32 words (`_zr_cruise_point_info`). */
struct CruisePoint {
    static constexpr size_t kSize = 12;
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(word0);
        io.u32(word1);
        io.u32(word2);
    }
    bool operator==(const CruisePoint&) const = default;
};
static_assert(CruisePoint::kSize == 3 * 4);

/** Request of BUS_MSG_PTZ_SET_CRUISE: {node id, channel, u8 cruise + 3 unused
 *  bytes, point count, points from offset 16}. */
struct CruiseRequest {
    static constexpr size_t kFixedSize = 16;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint8_t cruiseNumber = 0;
    std::vector<CruisePoint> points;
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u8(cruiseNumber);
        io.zeros(3);
        io.count(points);
        io.entries(points);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, CruiseRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const CruiseRequest&) const = default;
};
static_assert(CruiseRequest::kFixedSize == 4 * 4);

/** The picture values of BUS_MSG_GET/SET/SAVE/DEFAULT_VIDEO_EFFECT; the device
 *  node id travels in the envelope's spare word. */
struct VideoEffectValues {
    static constexpr size_t kSize = 16;
    uint32_t channelNumber = 0;
    uint8_t brightness = 0; ///< byte 8
    uint8_t hue = 0;        ///< byte 9
    uint8_t saturation = 0; ///< byte 10
    uint8_t contrast = 0;   ///< byte 11
    uint8_t fifthValue = 0; ///< byte 12, used by IP cameras only
    template <class IO> void Fields(IO& io) {
        io.u32(channelNumber);
        io.zeros(4);
        io.u8(brightness);
        io.u8(hue);
        io.u8(saturation);
        io.u8(contrast);
        io.u8(fifthValue);
        io.zeros(3);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, VideoEffectValues* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const VideoEffectValues&) const = default;
};
static_assert(VideoEffectValues::kSize == 4 + 4 + 5 + 3);

/** Request of BUS_MSG_SPLIT_MODE. */
struct SplitModeRequest {
    static constexpr size_t kSize = 12;
    static constexpr uint32_t kLastWindow = 132; ///< a first window above counts as 0
    uint32_t splitMode = 0;
    uint32_t pageFlag = 0; ///< non-zero: step pages
    uint32_t firstWindow = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(splitMode);
        io.u32(pageFlag);
        io.u32(firstWindow);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, SplitModeRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const SplitModeRequest&) const = default;
};
static_assert(SplitModeRequest::kSize == 3 * 4);

/** One item of BUS_MSG_START_RECORD and BUS_MSG_STOP_RECORD. */
struct LiveRecordRequest {
    static constexpr size_t kSize = 348;
    static constexpr size_t kFolderSize = 256;
    static constexpr size_t kNameSize = 64;
    /** The statuses that follow the answer word, one per request in order. */
    static constexpr uint32_t kDone = 0, kRefused = 1;
    std::string folder;
    uint32_t packingTime = 0; ///< seconds per file
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t deviceNodeId = 0;
    uint32_t channelNumber = 0;
    uint32_t channelId = 0; ///< not read by the worker
    std::string name;       ///< file name prefix: the device's name
    /** False when the folder does not fit its field; a long name is cut at a
     *  character boundary (it is only a file name prefix). */
    template <class IO> void Fields(IO& io) {
        io.text(folder, kFolderSize, platform::os::TextFit::Exact);
        io.u32(packingTime);
        io.u32(value2);
        io.u32(value3);
        io.u32(deviceNodeId);
        io.u32(channelNumber);
        io.u32(channelId);
        io.zeros(4);
        io.text(name, kNameSize, platform::os::TextFit::Cut);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, LiveRecordRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const LiveRecordRequest&) const = default;
};
static_assert(LiveRecordRequest::kSize ==
              LiveRecordRequest::kFolderSize + 7 * 4 + LiveRecordRequest::kNameSize);

/** Request of BUS_MSG_START_TALK and BUS_MSG_STOP_TALK: a 348-byte block whose
 *  first word is the device node id; nothing else is read. */
struct TalkRequest {
    static constexpr size_t kSize = 348;
    static constexpr size_t kReadSize = 4;
    uint32_t deviceNodeId = 0;
    template <class IO> void Fields(IO& io) {
        io.u32(deviceNodeId);
        io.unread(kSize - kReadSize);
    }
    bool Encode(std::vector<uint8_t>* out) const { return platform::os::EncodeFields(*this, out); }
    static bool Decode(std::span<const uint8_t> in, TalkRequest* out) {
        return platform::os::DecodeFields(in, out);
    }
    bool operator==(const TalkRequest&) const = default;
};

/** Talk answer statuses. */
enum TalkStatus : uint32_t { TALK_STATUS_OK = 0, TALK_STATUS_FAILED = 3 };

/** Lists of fixed-size entries (search results, lock/unlock/delete entries,
 *  download and record items, recording days as BusWord). Decode takes the
 *  whole entries only; a shorter tail is ignored. */
template <class T> bool EncodeBusList(std::span<const T> items, std::vector<uint8_t>* out) {
    std::vector<uint8_t> bytes;
    bytes.reserve(items.size() * T::kSize);
    for (const T& item : items) {
        if (!item.Encode(&bytes))
            return false;
    }
    out->insert(out->end(), bytes.begin(), bytes.end());
    return true;
}

template <class T> std::vector<T> DecodeBusList(std::span<const uint8_t> in) {
    std::vector<T> items(in.size() / T::kSize);
    for (size_t i = 0; i < items.size(); ++i)
        T::Decode(in.subspan(i * T::kSize, T::kSize), &items[i]);
    return items;
}
