#pragma once
/**
 * Public DVR configuration blocks.
 *
 * A block read or written with SORVANE_GetDVRConfig / SORVANE_SetDVRConfig is
 * a 12-byte header (u16 id, u16 record count, u16 record size, u16 0, u32 data
 * length) followed by equal-sized records; a per-channel, per-input or
 * per-output id has one record per channel, input or output, record 0 first.
 * Records are byte layouts: little-endian, reserved bytes 0, texts
 * zero-terminated in fixed-size fields, IPv4 addresses in network byte order.
 *
 * Each record type below gives its size and field offsets as constants, and
 * a plain struct with Decode (from at least kSize bytes) and Encode (into at
 * least kSize bytes). Encode writes the named fields only and leaves every
 * other byte of the record as it was, so a caller that edits a record it read
 * keeps the bytes it does not know.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

/** The public configuration ids (one public block each). */
enum DvrConfigId : uint32_t {
    DVRCFG_SYSTEM_IDENTITY = 0x101,      ///< device number and name (DvrSystemIdentity)
    DVRCFG_SYSTEM_SETTINGS = 0x102,      ///< video standard, output, screen (DvrSystemSettings)
    DVRCFG_DATE_TIME = 0x103,            ///< date format, time zone, time server (DvrDateTime)
    DVRCFG_DAYLIGHT_SAVING = 0x104,      ///< daylight saving (DvrDstPeriod)
    DVRCFG_MAIN_OUTPUT = 0x201,          ///< main output pages (DvrDisplayAssignment per page)
    DVRCFG_SPOT_OUTPUT = 0x202,          ///< spot output pages (DvrDisplayAssignment per page)
    DVRCFG_LIVE_AUDIO = 0x203,           ///< live audio (DvrLiveAudio)
    DVRCFG_LIVE_DISPLAY = 0x204,         ///< local display flags (DvrLiveDisplay)
    DVRCFG_CHANNEL_NAMES = 0x301,        ///< per channel (DvrChannelName)
    DVRCFG_CHANNEL_EXTRA = 0x302,        ///< per channel, 44 bytes; not converted by DVRs
    DVRCFG_OSD_POSITIONS = 0x303,        ///< on-screen positions (DvrOsdPositions)
    DVRCFG_PRIVACY_MASKS = 0x304,        ///< per channel (DvrPrivacyMask)
    DVRCFG_MAIN_STREAM_CAPS = 0x401,     ///< read only (DvrStreamCaps)
    DVRCFG_SUB_STREAM_CAPS = 0x402,      ///< read only (DvrStreamCaps)
    DVRCFG_MAIN_STREAM = 0x403,          ///< per channel (DvrStreamSettings)
    DVRCFG_ALARM_STREAM = 0x404,         ///< read as 0x403; never written
    DVRCFG_SUB_STREAM = 0x405,           ///< per channel (DvrStreamSettings)
    DVRCFG_RECORD_CAPS = 0x501,          ///< read only (DvrRecordCaps)
    DVRCFG_RECORD_SETTINGS = 0x502,      ///< per channel (DvrRecordSettings)
    DVRCFG_SCHEDULE_RECORD_PLAN = 0x503, ///< per channel (DvrSchedule)
    DVRCFG_MOTION_RECORD_PLAN = 0x504,   ///< per channel (DvrSchedule)
    DVRCFG_SENSOR_RECORD_PLAN = 0x505,   ///< per channel (DvrSchedule)
    DVRCFG_NETWORK_ADDRESS = 0x601,
    DVRCFG_NETWORK_PORTS = 0x602,
    DVRCFG_DDNS = 0x603,
    DVRCFG_DDNS_PROVIDERS = 0x604,
    DVRCFG_EMAIL = 0x605,
    DVRCFG_USERS = 0x701,
    DVRCFG_ALARM_INPUT = 0x801,
    DVRCFG_ALARM_INPUT_SCHEDULE = 0x802, ///< one DvrSchedule
    DVRCFG_ALARM_INPUT_HANDLING = 0x803,
    DVRCFG_ALARM_INPUT_TRIGGERS = 0x804,
    DVRCFG_ALARM_INPUT_PTZ = 0x805,
    DVRCFG_MOTION = 0x901,
    DVRCFG_MOTION_SCHEDULE = 0x902, ///< one DvrSchedule
    DVRCFG_MOTION_HANDLING = 0x903,
    DVRCFG_MOTION_TRIGGERS = 0x904,
    DVRCFG_MOTION_PTZ = 0x905,
    DVRCFG_ALARM_A01 = 0xA01, ///< no device items: reading fails
    DVRCFG_ALARM_A02 = 0xA02, ///< no device items: reading fails
    DVRCFG_ALARM_A03 = 0xA03,
    DVRCFG_ALARM_A04 = 0xA04,
    DVRCFG_VIDEO_LOSS_SCHEDULE = 0xB01, ///< no device items: reading fails
    DVRCFG_VIDEO_LOSS_HANDLING = 0xB02,
    DVRCFG_VIDEO_LOSS_TRIGGERS = 0xB03,
    DVRCFG_VIDEO_LOSS_PTZ = 0xB04,
    DVRCFG_ALARM_OUTPUT = 0xC01,
    DVRCFG_ALARM_OUTPUT_C02 = 0xC02, ///< no device items: reading fails
    DVRCFG_ALARM_OUTPUT_SETTINGS = 0xC03,
    DVRCFG_ALARM_OUTPUT_C04 = 0xC04, ///< no device items: reading fails
    DVRCFG_PTZ_SERIAL = 0xD01,
    DVRCFG_PTZ_PRESETS = 0xD02,
    DVRCFG_PTZ_CRUISES = 0xD03,
    DVRCFG_PTZ_PROTOCOLS = 0xD04,
    DVRCFG_DECODER_SETTINGS = 0xE01, ///< network decoders only
    DVRCFG_DECODER_NETWORK = 0xE02,  ///< network decoders only
    DVRCFG_SNAPSHOT_CAPS = 0x1001,   ///< read only (DvrSnapshotCaps)
    DVRCFG_SNAPSHOT = 0x1002,        ///< per channel (DvrSnapshotSettings)
    DVRCFG_DISK_FULL_ALARM = 0x1100,
    DVRCFG_IP_CONFLICT_ALARM = 0x1101,
    DVRCFG_NETWORK_DOWN_ALARM = 0x1102,
};

/** Size of the public block header. */
constexpr uint32_t kDvrConfigHeaderSize = 12;

/**
 * Record size of an id's block in bytes; 0 for an unknown id and for the PTZ
 * linkage tables 0x805, 0x905 and 0xB04, whose records hold 4 bytes per
 * video channel.
 */
constexpr uint32_t DvrConfigRecordSize(uint32_t id) {
    switch (id) {
    case 0x101:
        return 468;
    case 0x102:
        return 52;
    case 0x103:
        return 272;
    case 0x104:
        return 28;
    case 0x201:
    case 0x202:
        return 136;
    case 0x203:
        return 4;
    case 0x204:
        return 292;
    case 0x301:
        return 140;
    case 0x302:
        return 44;
    case 0x303:
        return 200;
    case 0x304:
        return 68;
    case 0x401:
    case 0x402:
    case 0x403:
    case 0x404:
    case 0x405:
        return 16;
    case 0x501:
        return 20;
    case 0x502:
        return 16;
    case 0x503:
    case 0x504:
    case 0x505:
    case 0x802:
    case 0x902:
    case 0xA02:
    case 0xB01:
    case 0xC02:
    case 0xC04:
        return 1344;
    case 0x601:
        return 300;
    case 0x602:
        return 28;
    case 0x603:
        return 540;
    case 0x604:
        return 68;
    case 0x605:
        return 1444;
    case 0x701:
        return 472;
    case 0x801:
        return 140;
    case 0x803:
    case 0x903:
    case 0xA03:
    case 0xB02:
        return 12;
    case 0x804:
    case 0x904:
    case 0xA04:
    case 0xB03:
        return 32;
    case 0x901:
    case 0xA01:
        return 2056;
    case 0xC01:
        return 136;
    case 0xC03:
        return 4;
    case 0xD01:
        return 32;
    case 0xD02:
        return 10256;
    case 0xD03:
        return 6928;
    case 0xD04:
        return 72;
    case 0xE01:
        return 276;
    case 0xE02:
        return 36;
    case 0x1001:
        return 112;
    case 0x1002:
        return 16;
    case 0x1100:
    case 0x1101:
    case 0x1102:
        return 20;
    default:
        return 0;
    }
}

namespace dvr_config_detail {
inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) {
    return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
    Put32(p, static_cast<uint32_t>(v));
    Put32(p + 4, static_cast<uint32_t>(v >> 32));
}
/** Copies a text field; the copy is always terminated within n bytes. */
inline void GetText(char* out, const uint8_t* p, size_t n) {
    std::memcpy(out, p, n);
    out[n - 1] = 0;
}
/** Writes a text field: the text up to its terminator, at most n - 1 bytes, zero-filled. */
inline void PutText(uint8_t* p, const char* text, size_t n) {
    size_t len = 0;
    while (len < n - 1 && text[len] != 0)
        ++len;
    std::memset(p, 0, n);
    std::memcpy(p, text, len);
}
} // namespace dvr_config_detail

/** 0x101: device identity, 468 bytes; also the record at the head of the local
 *  configuration file. */
struct DvrSystemIdentity {
    static constexpr uint32_t kSize = 468;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kDeviceIdOffset = 4;    ///< u32, device item 0x102
    static constexpr uint32_t kWord8Offset = 8;       ///< u32
    static constexpr uint32_t kDeviceNameOffset = 72; ///< text, device item 0x103
    static constexpr uint32_t kDeviceNameSize = 36;
    static constexpr uint32_t kAudioChannelsOffset = 456; ///< u8, device item 0x106 (read only)
    static constexpr uint32_t kVideoInputsOffset = 457;   ///< u8
    static constexpr uint32_t kExtraVideoChannelsOffset = 458; ///< u8
    static constexpr uint32_t kAlarmInputsOffset = 459;        ///< u8
    static constexpr uint32_t kAlarmOutputsOffset = 460;       ///< u8
    static constexpr uint32_t kFlagsOffset = 463;              ///< 3 x u8
    static constexpr uint32_t kFlagsCount = 3;

    uint32_t recordSize = 0;
    uint32_t deviceId = 0;
    uint32_t word8 = 0;
    char deviceName[kDeviceNameSize] = {};
    uint8_t audioChannels = 0;
    uint8_t videoInputs = 0;
    uint8_t extraVideoChannels = 0;
    uint8_t alarmInputs = 0;
    uint8_t alarmOutputs = 0;
    uint8_t flags[kFlagsCount] = {};

    static DvrSystemIdentity Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrSystemIdentity r;
        r.recordSize = Get32(p + kRecordSizeOffset);
        r.deviceId = Get32(p + kDeviceIdOffset);
        r.word8 = Get32(p + kWord8Offset);
        GetText(r.deviceName, p + kDeviceNameOffset, kDeviceNameSize);
        r.audioChannels = p[kAudioChannelsOffset];
        r.videoInputs = p[kVideoInputsOffset];
        r.extraVideoChannels = p[kExtraVideoChannelsOffset];
        r.alarmInputs = p[kAlarmInputsOffset];
        r.alarmOutputs = p[kAlarmOutputsOffset];
        std::memcpy(r.flags, p + kFlagsOffset, kFlagsCount);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put32(p + kRecordSizeOffset, recordSize);
        Put32(p + kDeviceIdOffset, deviceId);
        Put32(p + kWord8Offset, word8);
        PutText(p + kDeviceNameOffset, deviceName, kDeviceNameSize);
        p[kAudioChannelsOffset] = audioChannels;
        p[kVideoInputsOffset] = videoInputs;
        p[kExtraVideoChannelsOffset] = extraVideoChannels;
        p[kAlarmInputsOffset] = alarmInputs;
        p[kAlarmOutputsOffset] = alarmOutputs;
        std::memcpy(p + kFlagsOffset, flags, kFlagsCount);
    }
};
static_assert(DvrSystemIdentity::kDeviceNameOffset + DvrSystemIdentity::kDeviceNameSize <=
              DvrSystemIdentity::kAudioChannelsOffset);
static_assert(DvrSystemIdentity::kFlagsOffset + DvrSystemIdentity::kFlagsCount <=
              DvrSystemIdentity::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_SYSTEM_IDENTITY) == DvrSystemIdentity::kSize);

/** 0x102: system settings, 52 bytes of thirteen u32. In a block sent to the
 *  device, each of the four writable fields (video standard, password check,
 *  screen saver, video output) that the caller changed is raised by
 *  kChangedFieldMark; fields below the mark are not sent. */
struct DvrSystemSettings {
    static constexpr uint32_t kSize = 52;
    static constexpr uint32_t kChangedFieldMark = 10000;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kVideoStandardOffset = 4;      ///< device item 0x104, writable
    static constexpr uint32_t kVideoOutputOffset = 12;       ///< device item 0x114, writable
    static constexpr uint32_t kItem115Offset = 16;           ///< device item 0x115
    static constexpr uint32_t kScreenSaverOffset = 20;       ///< device item 0x112, writable
    static constexpr uint32_t kLanguageMaskOffset = 24;      ///< device item 0x10C
    static constexpr uint32_t kPasswordCheckOffset = 28;     ///< device item 0x105, writable
    static constexpr uint32_t kItem113Offset = 32;           ///< device item 0x113
    static constexpr uint32_t kVideoStandardMaskOffset = 36; ///< device item 0xFC0F
    static constexpr uint32_t kVideoOutputMaskOffset = 44;   ///< device item 0xFC17
    static constexpr uint32_t kItemFC12Offset = 48;          ///< device item 0xFC12

    uint32_t recordSize = 0;
    uint32_t videoStandard = 0;
    uint32_t videoOutput = 0;
    uint32_t item115 = 0;
    uint32_t screenSaverSeconds = 0;
    uint32_t languageMask = 0;
    uint32_t passwordCheck = 0;
    uint32_t item113 = 0;
    uint32_t videoStandardMask = 0;
    uint32_t videoOutputMask = 0;
    uint32_t itemFC12 = 0;

    static DvrSystemSettings Decode(const uint8_t* p) {
        using dvr_config_detail::Get32;
        DvrSystemSettings r;
        r.recordSize = Get32(p + kRecordSizeOffset);
        r.videoStandard = Get32(p + kVideoStandardOffset);
        r.videoOutput = Get32(p + kVideoOutputOffset);
        r.item115 = Get32(p + kItem115Offset);
        r.screenSaverSeconds = Get32(p + kScreenSaverOffset);
        r.languageMask = Get32(p + kLanguageMaskOffset);
        r.passwordCheck = Get32(p + kPasswordCheckOffset);
        r.item113 = Get32(p + kItem113Offset);
        r.videoStandardMask = Get32(p + kVideoStandardMaskOffset);
        r.videoOutputMask = Get32(p + kVideoOutputMaskOffset);
        r.itemFC12 = Get32(p + kItemFC12Offset);
        return r;
    }
    void Encode(uint8_t* p) const {
        using dvr_config_detail::Put32;
        Put32(p + kRecordSizeOffset, recordSize);
        Put32(p + kVideoStandardOffset, videoStandard);
        Put32(p + kVideoOutputOffset, videoOutput);
        Put32(p + kItem115Offset, item115);
        Put32(p + kScreenSaverOffset, screenSaverSeconds);
        Put32(p + kLanguageMaskOffset, languageMask);
        Put32(p + kPasswordCheckOffset, passwordCheck);
        Put32(p + kItem113Offset, item113);
        Put32(p + kVideoStandardMaskOffset, videoStandardMask);
        Put32(p + kVideoOutputMaskOffset, videoOutputMask);
        Put32(p + kItemFC12Offset, itemFC12);
    }
};
static_assert(DvrSystemSettings::kItemFC12Offset + 4 == DvrSystemSettings::kSize);

/** 0x103: date, time zone and time server, 272 bytes. */
struct DvrDateTime {
    static constexpr uint32_t kSize = 272;
    static constexpr uint32_t kDateFormatOffset = 4; ///< u8: 1 Y-M-D, 2 M-D-Y, 3 D-M-Y (item 0x10A)
    static constexpr uint32_t kTimeFormatOffset = 5; ///< u8 (item 0x10B)
    static constexpr uint32_t kTimeZoneOffset = 6; ///< u8: 0..33, GMT-12:00..GMT+13:00 (item 0x10D)
    static constexpr uint32_t kNtpEnableOffset = 7;  ///< u8: 1 on, 0 off (item 0x10E)
    static constexpr uint32_t kItem11COffset = 8;    ///< u16 (item 0x11C)
    static constexpr uint32_t kNtpServerOffset = 12; ///< text (item 0x10F)
    static constexpr uint32_t kNtpServerSize = 132;

    uint8_t dateFormat = 0;
    uint8_t timeFormat = 0;
    uint8_t timeZone = 0;
    uint8_t ntpEnable = 0;
    uint16_t item11C = 0;
    char ntpServer[kNtpServerSize] = {};

    static DvrDateTime Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrDateTime r;
        r.dateFormat = p[kDateFormatOffset];
        r.timeFormat = p[kTimeFormatOffset];
        r.timeZone = p[kTimeZoneOffset];
        r.ntpEnable = p[kNtpEnableOffset];
        r.item11C = Get16(p + kItem11COffset);
        GetText(r.ntpServer, p + kNtpServerOffset, kNtpServerSize);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        p[kDateFormatOffset] = dateFormat;
        p[kTimeFormatOffset] = timeFormat;
        p[kTimeZoneOffset] = timeZone;
        p[kNtpEnableOffset] = ntpEnable;
        Put16(p + kItem11COffset, item11C);
        PutText(p + kNtpServerOffset, ntpServer, kNtpServerSize);
    }
};
static_assert(DvrDateTime::kNtpServerOffset + DvrDateTime::kNtpServerSize <= DvrDateTime::kSize);

/** 0x104: daylight saving, 28 bytes, the same bytes as device item 0x117. */
struct DvrDstPeriod {
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kStartYearOffset = 8;
    static constexpr uint32_t kEndYearOffset = 10;
    static constexpr uint32_t kDstEnableOffset = 12;
    static constexpr uint32_t kDstModeOffset = 14;
    static constexpr uint32_t kStartSecondsOffset = 16;
    static constexpr uint32_t kEndSecondsOffset = 20;
    static constexpr uint32_t kOffsetSecondsOffset = 24;

    uint8_t startMonth = 0;   ///< byte 0
    uint8_t startDay = 0;     ///< byte 1
    uint8_t endMonth = 0;     ///< byte 2
    uint8_t endDay = 0;       ///< byte 3
    uint8_t startWeek = 0;    ///< byte 4
    uint8_t startWeekday = 0; ///< byte 5
    uint8_t endWeek = 0;      ///< byte 6
    uint8_t endWeekday = 0;   ///< byte 7
    uint16_t startYear = 0;
    uint16_t endYear = 0;
    uint16_t dstEnable = 0;    ///< 0/1
    uint16_t dstMode = 0;      ///< 0 by week, 1 by date
    uint32_t startSeconds = 0; ///< time of day
    uint32_t endSeconds = 0;
    uint32_t offsetSeconds = 0; ///< 3600 or 7200

    static DvrDstPeriod Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrDstPeriod r;
        r.startMonth = p[0];
        r.startDay = p[1];
        r.endMonth = p[2];
        r.endDay = p[3];
        r.startWeek = p[4];
        r.startWeekday = p[5];
        r.endWeek = p[6];
        r.endWeekday = p[7];
        r.startYear = Get16(p + kStartYearOffset);
        r.endYear = Get16(p + kEndYearOffset);
        r.dstEnable = Get16(p + kDstEnableOffset);
        r.dstMode = Get16(p + kDstModeOffset);
        r.startSeconds = Get32(p + kStartSecondsOffset);
        r.endSeconds = Get32(p + kEndSecondsOffset);
        r.offsetSeconds = Get32(p + kOffsetSecondsOffset);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        p[0] = startMonth;
        p[1] = startDay;
        p[2] = endMonth;
        p[3] = endDay;
        p[4] = startWeek;
        p[5] = startWeekday;
        p[6] = endWeek;
        p[7] = endWeekday;
        Put16(p + kStartYearOffset, startYear);
        Put16(p + kEndYearOffset, endYear);
        Put16(p + kDstEnableOffset, dstEnable);
        Put16(p + kDstModeOffset, dstMode);
        Put32(p + kStartSecondsOffset, startSeconds);
        Put32(p + kEndSecondsOffset, endSeconds);
        Put32(p + kOffsetSecondsOffset, offsetSeconds);
    }
};
static_assert(DvrDstPeriod::kOffsetSecondsOffset + 4 == DvrDstPeriod::kSize);

/** Output split-mode codes (DvrDisplayAssignment::splitMode). */
enum DvrSplitMode : uint32_t {
    DVR_SPLIT_1 = 0x10000,
    DVR_SPLIT_4 = 0x20000,
    DVR_SPLIT_6 = 0x40001,
    DVR_SPLIT_6B = 0x80000,
    DVR_SPLIT_9 = 0x80001,
    DVR_SPLIT_8 = 0x100000,
    DVR_SPLIT_13 = 0x100001,
    DVR_SPLIT_16 = 0x100002,
    DVR_SPLIT_25 = 0x400004,
    DVR_SPLIT_36 = 0x800003,
    DVR_SPLIT_49 = 0x1000000,
    DVR_SPLIT_64 = 0x2000000,
};

/** 0x201 main output and 0x202 spot output: one 136-byte record per page. */
struct DvrDisplayAssignment {
    static constexpr uint32_t kSize = 136;
    static constexpr uint32_t kMaxChannels = 128;
    static constexpr uint8_t kNoWindow = 0xFF;
    static constexpr uint32_t kDwellOffset = 0;           ///< u16, read into record 0 only
    static constexpr uint32_t kChannelCountOffset = 2;    ///< u16
    static constexpr uint32_t kSplitModeOffset = 4;       ///< u32, the same in every record
    static constexpr uint32_t kWindowOfChannelOffset = 8; ///< 128 x u8

    uint16_t dwellSeconds = 0;
    uint16_t channelCount = 0;
    uint32_t splitMode = 0;
    uint8_t windowOfChannel[kMaxChannels] = {}; ///< window showing channel n, kNoWindow none

    static DvrDisplayAssignment Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrDisplayAssignment r;
        r.dwellSeconds = Get16(p + kDwellOffset);
        r.channelCount = Get16(p + kChannelCountOffset);
        r.splitMode = Get32(p + kSplitModeOffset);
        std::memcpy(r.windowOfChannel, p + kWindowOfChannelOffset, kMaxChannels);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put16(p + kDwellOffset, dwellSeconds);
        Put16(p + kChannelCountOffset, channelCount);
        Put32(p + kSplitModeOffset, splitMode);
        std::memcpy(p + kWindowOfChannelOffset, windowOfChannel, kMaxChannels);
    }
};
static_assert(DvrDisplayAssignment::kWindowOfChannelOffset + DvrDisplayAssignment::kMaxChannels ==
              DvrDisplayAssignment::kSize);

/** 0x203: live audio, one 4-byte record. */
struct DvrLiveAudio {
    static constexpr uint32_t kSize = 4;
    static constexpr uint32_t kWord0Offset = 0;        ///< u16, 1 once item 0x107 was read
    static constexpr uint32_t kVolumeOffset = 2;       ///< u8, device item 0x108
    static constexpr uint32_t kAudioChannelOffset = 3; ///< u8, device item 0x107

    uint16_t word0 = 0;
    uint8_t volume = 0;
    uint8_t audioChannel = 0;

    static DvrLiveAudio Decode(const uint8_t* p) {
        DvrLiveAudio r;
        r.word0 = dvr_config_detail::Get16(p + kWord0Offset);
        r.volume = p[kVolumeOffset];
        r.audioChannel = p[kAudioChannelOffset];
        return r;
    }
    void Encode(uint8_t* p) const {
        dvr_config_detail::Put16(p + kWord0Offset, word0);
        p[kVolumeOffset] = volume;
        p[kAudioChannelOffset] = audioChannel;
    }
};

/** 0x204: local display, one 292-byte record. */
struct DvrLiveDisplay {
    static constexpr uint32_t kSize = 292;
    static constexpr uint32_t kMaxChannels = 128;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kStatusMaskOffset = 4;           ///< u32, second word of item 0x110
    static constexpr uint32_t kWord8Offset = 8;                ///< u32
    static constexpr uint32_t kAlarmInputsOffset = 20;         ///< u16
    static constexpr uint32_t kAlarmOutputsOffset = 22;        ///< u16
    static constexpr uint32_t kDisplayChannelCountOffset = 32; ///< u32
    static constexpr uint32_t kShowChannelNameOffset = 36;     ///< 128 x u8 (item 0x202)
    static constexpr uint32_t kShowRecordStatusOffset = 164;   ///< 128 x u8 (item 0x11E)

    uint32_t recordSize = 0;
    uint32_t statusMask = 0;
    uint32_t word8 = 0;
    uint16_t alarmInputs = 0;
    uint16_t alarmOutputs = 0;
    uint32_t displayChannelCount = 0;
    uint8_t showChannelName[kMaxChannels] = {};
    uint8_t showRecordStatus[kMaxChannels] = {};

    static DvrLiveDisplay Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrLiveDisplay r;
        r.recordSize = Get32(p + kRecordSizeOffset);
        r.statusMask = Get32(p + kStatusMaskOffset);
        r.word8 = Get32(p + kWord8Offset);
        r.alarmInputs = Get16(p + kAlarmInputsOffset);
        r.alarmOutputs = Get16(p + kAlarmOutputsOffset);
        r.displayChannelCount = Get32(p + kDisplayChannelCountOffset);
        std::memcpy(r.showChannelName, p + kShowChannelNameOffset, kMaxChannels);
        std::memcpy(r.showRecordStatus, p + kShowRecordStatusOffset, kMaxChannels);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put32(p + kRecordSizeOffset, recordSize);
        Put32(p + kStatusMaskOffset, statusMask);
        Put32(p + kWord8Offset, word8);
        Put16(p + kAlarmInputsOffset, alarmInputs);
        Put16(p + kAlarmOutputsOffset, alarmOutputs);
        Put32(p + kDisplayChannelCountOffset, displayChannelCount);
        std::memcpy(p + kShowChannelNameOffset, showChannelName, kMaxChannels);
        std::memcpy(p + kShowRecordStatusOffset, showRecordStatus, kMaxChannels);
    }
};
static_assert(DvrLiveDisplay::kShowChannelNameOffset + DvrLiveDisplay::kMaxChannels ==
              DvrLiveDisplay::kShowRecordStatusOffset);
static_assert(DvrLiveDisplay::kShowRecordStatusOffset + DvrLiveDisplay::kMaxChannels ==
              DvrLiveDisplay::kSize);

/** 0x301: one 140-byte record per channel. */
struct DvrChannelName {
    static constexpr uint32_t kSize = 140;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kShowNameOffset = 4; ///< u32, device item 0x202
    static constexpr uint32_t kNameOffset = 8;     ///< text, device item 0x201
    static constexpr uint32_t kNameSize = 36;

    uint32_t recordSize = 0;
    uint32_t showName = 0;
    char name[kNameSize] = {};

    static DvrChannelName Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrChannelName r;
        r.recordSize = Get32(p + kRecordSizeOffset);
        r.showName = Get32(p + kShowNameOffset);
        GetText(r.name, p + kNameOffset, kNameSize);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put32(p + kRecordSizeOffset, recordSize);
        Put32(p + kShowNameOffset, showName);
        PutText(p + kNameOffset, name, kNameSize);
    }
};
static_assert(DvrChannelName::kNameOffset + DvrChannelName::kNameSize <= DvrChannelName::kSize);

/** 0x303: on-screen positions, one 200-byte record. Two positions, each a
 *  flag byte and two u16, from device items 0x212 (first) and 0x211 (second);
 *  their meaning is the device's and they pass through unchanged. */
struct DvrOsdPositions {
    static constexpr uint32_t kSize = 200;
    static constexpr uint32_t kFirstFlagOffset = 4;  ///< u8, byte 4 of item 0x212
    static constexpr uint32_t kSecondFlagOffset = 5; ///< u8, byte 4 of item 0x211
    static constexpr uint32_t kFirstXOffset = 8;     ///< u16 at 0 of item 0x212
    static constexpr uint32_t kFirstYOffset = 10;    ///< u16 at 2 of item 0x212
    static constexpr uint32_t kSecondXOffset = 12;   ///< u16 at 0 of item 0x211
    static constexpr uint32_t kSecondYOffset = 14;   ///< u16 at 2 of item 0x211

    struct Position {
        uint8_t flag = 0;
        uint16_t x = 0;
        uint16_t y = 0;
    };
    Position first;
    Position second;

    static DvrOsdPositions Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrOsdPositions r;
        r.first = {p[kFirstFlagOffset], Get16(p + kFirstXOffset), Get16(p + kFirstYOffset)};
        r.second = {p[kSecondFlagOffset], Get16(p + kSecondXOffset), Get16(p + kSecondYOffset)};
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        p[kFirstFlagOffset] = first.flag;
        p[kSecondFlagOffset] = second.flag;
        Put16(p + kFirstXOffset, first.x);
        Put16(p + kFirstYOffset, first.y);
        Put16(p + kSecondXOffset, second.x);
        Put16(p + kSecondYOffset, second.y);
    }
};

/** 0x304: privacy masks, one 68-byte record per channel: the record size and
 *  four 16-byte areas. */
struct DvrPrivacyMask {
    static constexpr uint32_t kSize = 68;
    static constexpr uint32_t kRecordSizeOffset = 0; ///< u32, 68 when read
    static constexpr uint32_t kAreasOffset = 4;
    static constexpr uint32_t kAreaCount = 4;
    static constexpr uint32_t kAreaSize = 16;

    struct Area {
        uint16_t left = 0; ///< hundredths of the picture width
        uint16_t top = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        uint32_t reserved = 0;
        uint32_t enabled = 0; ///< 1 = the area is in use
    };
    uint32_t recordSize = 0;
    Area areas[kAreaCount];

    static DvrPrivacyMask Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrPrivacyMask r;
        r.recordSize = Get32(p + kRecordSizeOffset);
        for (uint32_t i = 0; i < kAreaCount; ++i) {
            const uint8_t* a = p + kAreasOffset + i * kAreaSize;
            r.areas[i] = {Get16(a),     Get16(a + 2), Get16(a + 4),
                          Get16(a + 6), Get32(a + 8), Get32(a + 12)};
        }
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put32(p + kRecordSizeOffset, recordSize);
        for (uint32_t i = 0; i < kAreaCount; ++i) {
            uint8_t* a = p + kAreasOffset + i * kAreaSize;
            Put16(a, areas[i].left);
            Put16(a + 2, areas[i].top);
            Put16(a + 4, areas[i].width);
            Put16(a + 6, areas[i].height);
            Put32(a + 8, areas[i].reserved);
            Put32(a + 12, areas[i].enabled);
        }
    }
};
static_assert(DvrPrivacyMask::kAreasOffset +
                  DvrPrivacyMask::kAreaCount * DvrPrivacyMask::kAreaSize ==
              DvrPrivacyMask::kSize);

/** 0x401 main and 0x402 other stream capabilities, one 16-byte record; read only. */
struct DvrStreamCaps {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kResolutionMaskOffset = 4;    ///< u16, one bit per resolution
    static constexpr uint32_t kMaxFrameRate1Offset = 6;     ///< u8, under video standard 1
    static constexpr uint32_t kMaxFrameRateOtherOffset = 7; ///< u8, under the other standard
    static constexpr uint32_t kEncodeModeMaskOffset = 8;    ///< u16: bit 0 VBR, bit 1 CBR
    static constexpr uint32_t kCapsAOffset = 12;            ///< u16, fourth capability item at 0
    static constexpr uint32_t kCapsBOffset = 14;            ///< u16, fourth capability item at 4

    uint16_t resolutionMask = 0;
    uint8_t maxFrameRate1 = 0;
    uint8_t maxFrameRateOther = 0;
    uint16_t encodeModeMask = 0;
    uint16_t capsA = 0;
    uint16_t capsB = 0;

    static DvrStreamCaps Decode(const uint8_t* p) {
        using namespace dvr_config_detail;
        DvrStreamCaps r;
        r.resolutionMask = Get16(p + kResolutionMaskOffset);
        r.maxFrameRate1 = p[kMaxFrameRate1Offset];
        r.maxFrameRateOther = p[kMaxFrameRateOtherOffset];
        r.encodeModeMask = Get16(p + kEncodeModeMaskOffset);
        r.capsA = Get16(p + kCapsAOffset);
        r.capsB = Get16(p + kCapsBOffset);
        return r;
    }
    void Encode(uint8_t* p) const {
        using namespace dvr_config_detail;
        Put16(p + kResolutionMaskOffset, resolutionMask);
        p[kMaxFrameRate1Offset] = maxFrameRate1;
        p[kMaxFrameRateOtherOffset] = maxFrameRateOther;
        Put16(p + kEncodeModeMaskOffset, encodeModeMask);
        Put16(p + kCapsAOffset, capsA);
        Put16(p + kCapsBOffset, capsB);
    }
};
static_assert(DvrStreamCaps::kCapsBOffset + 2 == DvrStreamCaps::kSize);

/** 0x403, 0x404, 0x405: stream settings, one 16-byte record per channel. */
struct DvrStreamSettings {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kRecordSizeOffset = 0;  ///< u32; bytes 0-3 carried unchanged
    static constexpr uint32_t kResolutionOffset = 4;  ///< u16, one bit of the capability mask
    static constexpr uint32_t kFrameRateOffset = 6;   ///< u16, frames per second
    static constexpr uint32_t kEncodeModeOffset = 8;  ///< u16: 1 VBR, 2 CBR
    static constexpr uint32_t kQualityOffset = 10;    ///< u16: 1 lowest .. 6 highest
    static constexpr uint32_t kMinBitrateOffset = 12; ///< u16
    static constexpr uint32_t kMaxBitrateOffset = 14; ///< u16

    uint16_t resolution = 0;
    uint16_t frameRate = 0;
    uint16_t encodeMode = 0;
    uint16_t quality = 0;
    uint16_t minBitrate = 0;
    uint16_t maxBitrate = 0;

    static DvrStreamSettings Decode(const uint8_t* p) {
        using dvr_config_detail::Get16;
        DvrStreamSettings r;
        r.resolution = Get16(p + kResolutionOffset);
        r.frameRate = Get16(p + kFrameRateOffset);
        r.encodeMode = Get16(p + kEncodeModeOffset);
        r.quality = Get16(p + kQualityOffset);
        r.minBitrate = Get16(p + kMinBitrateOffset);
        r.maxBitrate = Get16(p + kMaxBitrateOffset);
        return r;
    }
    void Encode(uint8_t* p) const {
        using dvr_config_detail::Put16;
        Put16(p + kResolutionOffset, resolution);
        Put16(p + kFrameRateOffset, frameRate);
        Put16(p + kEncodeModeOffset, encodeMode);
        Put16(p + kQualityOffset, quality);
        Put16(p + kMinBitrateOffset, minBitrate);
        Put16(p + kMaxBitrateOffset, maxBitrate);
    }
};
static_assert(DvrStreamSettings::kMaxBitrateOffset + 2 == DvrStreamSettings::kSize);

/** 0x501: recording capabilities, one 20-byte record; read only. */
struct DvrRecordCaps {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kRecordSizeOffset = 0;   ///< u32
    static constexpr uint32_t kBytesOffset = 4;        ///< 4 x u8
    static constexpr uint32_t kWordsOffset = 8;        ///< six u16 at 8..18
    static constexpr uint32_t kMaxPreAlarmOffset = 10; ///< u16, device item 0xFC1A
    uint16_t maxPreAlarmSeconds = 0;

    static DvrRecordCaps Decode(const uint8_t* p) {
        DvrRecordCaps r;
        r.maxPreAlarmSeconds = dvr_config_detail::Get16(p + kMaxPreAlarmOffset);
        return r;
    }
    void Encode(uint8_t* p) const {
        dvr_config_detail::Put16(p + kMaxPreAlarmOffset, maxPreAlarmSeconds);
    }
};

/** 0x502: recording settings, one 16-byte record per channel. */
struct DvrRecordSettings {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kRecordVideoOffset = 4; ///< u8, device item 0x301
    static constexpr uint32_t kRecordAudioOffset = 5; ///< u8, device item 0x305 (audio channels)
    static constexpr uint32_t kItem306Offset = 7;     ///< u8, device item 0x306
    static constexpr uint32_t kPreAlarmOffset = 8;    ///< u16 seconds, device item 0x302
    static constexpr uint32_t kPostAlarmOffset = 10;  ///< u16 seconds, device item 0x303
    static constexpr uint32_t kExpireDaysOffset = 12; ///< u16 days, 0 none (device: seconds)

    uint8_t recordVideo = 0;
    uint8_t recordAudio = 0;
    uint8_t item306 = 0;
    uint16_t preAlarmSeconds = 0;
    uint16_t postAlarmSeconds = 0;
    uint16_t expireDays = 0;

    static DvrRecordSettings Decode(const uint8_t* p) {
        using dvr_config_detail::Get16;
        DvrRecordSettings r;
        r.recordVideo = p[kRecordVideoOffset];
        r.recordAudio = p[kRecordAudioOffset];
        r.item306 = p[kItem306Offset];
        r.preAlarmSeconds = Get16(p + kPreAlarmOffset);
        r.postAlarmSeconds = Get16(p + kPostAlarmOffset);
        r.expireDays = Get16(p + kExpireDaysOffset);
        return r;
    }
    void Encode(uint8_t* p) const {
        using dvr_config_detail::Put16;
        p[kRecordVideoOffset] = recordVideo;
        p[kRecordAudioOffset] = recordAudio;
        p[kItem306Offset] = item306;
        Put16(p + kPreAlarmOffset, preAlarmSeconds);
        Put16(p + kPostAlarmOffset, postAlarmSeconds);
        Put16(p + kExpireDaysOffset, expireDays);
    }
};
static_assert(DvrRecordSettings::kExpireDaysOffset + 2 <= DvrRecordSettings::kSize);

/** One day of a weekly schedule: 24 minute masks, hour 0 first; bit m of mask
 *  h set = minute h:m is scheduled. */
struct DvrDaySchedule {
    static constexpr uint32_t kSize = 192;
    static constexpr uint32_t kHours = 24;
    uint64_t hours[kHours] = {};
};
static_assert(DvrDaySchedule::kHours * 8 == DvrDaySchedule::kSize);

/** Weekly schedule record, 1344 bytes: seven days in the device's order
 *  (Sunday first). Used by 0x503-0x505 (per channel), 0x802 and 0x902. */
struct DvrSchedule {
    static constexpr uint32_t kSize = 1344;
    static constexpr uint32_t kDays = 7;
    DvrDaySchedule days[kDays];

    static DvrSchedule Decode(const uint8_t* p) {
        DvrSchedule r;
        for (uint32_t d = 0; d < kDays; ++d)
            for (uint32_t h = 0; h < DvrDaySchedule::kHours; ++h)
                r.days[d].hours[h] =
                    dvr_config_detail::Get64(p + d * DvrDaySchedule::kSize + h * 8);
        return r;
    }
    void Encode(uint8_t* p) const {
        for (uint32_t d = 0; d < kDays; ++d)
            for (uint32_t h = 0; h < DvrDaySchedule::kHours; ++h)
                dvr_config_detail::Put64(p + d * DvrDaySchedule::kSize + h * 8, days[d].hours[h]);
    }
};
static_assert(DvrSchedule::kDays * DvrDaySchedule::kSize == DvrSchedule::kSize);

/** 0x1001: snapshot capabilities, 112 bytes: four lists (resolutions,
 *  qualities, intervals, picture counts), each a u32 count and up to six u32
 *  values; read only. */
struct DvrSnapshotCaps {
    static constexpr uint32_t kSize = 112;
    static constexpr uint32_t kLists = 4;
    static constexpr uint32_t kListSize = 28;
    static constexpr uint32_t kMaxValues = 6;

    struct List {
        uint32_t count = 0;
        uint32_t values[kMaxValues] = {};
    };
    List lists[kLists];

    static DvrSnapshotCaps Decode(const uint8_t* p) {
        using dvr_config_detail::Get32;
        DvrSnapshotCaps r;
        for (uint32_t l = 0; l < kLists; ++l) {
            const uint8_t* q = p + l * kListSize;
            r.lists[l].count = Get32(q);
            for (uint32_t i = 0; i < kMaxValues; ++i)
                r.lists[l].values[i] = Get32(q + 4 + 4 * i);
        }
        return r;
    }
    void Encode(uint8_t* p) const {
        using dvr_config_detail::Put32;
        for (uint32_t l = 0; l < kLists; ++l) {
            uint8_t* q = p + l * kListSize;
            Put32(q, lists[l].count);
            for (uint32_t i = 0; i < kMaxValues; ++i)
                Put32(q + 4 + 4 * i, lists[l].values[i]);
        }
    }
};
static_assert(DvrSnapshotCaps::kLists * DvrSnapshotCaps::kListSize == DvrSnapshotCaps::kSize);
static_assert(4 + 4 * DvrSnapshotCaps::kMaxValues == DvrSnapshotCaps::kListSize);

/** 0x1002: snapshot settings, one 16-byte record per channel. */
struct DvrSnapshotSettings {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kResolutionOffset = 0; ///< u32, device item 0x406
    static constexpr uint32_t kQualityOffset = 4;    ///< u32, device item 0x407
    static constexpr uint32_t kIntervalOffset = 8;   ///< u32 seconds, device item 0x408
    static constexpr uint32_t kCountOffset = 12;     ///< u32 pictures, device item 0x405

    uint32_t resolution = 0;
    uint32_t quality = 0;
    uint32_t intervalSeconds = 0;
    uint32_t count = 0;

    static DvrSnapshotSettings Decode(const uint8_t* p) {
        using dvr_config_detail::Get32;
        return {Get32(p + kResolutionOffset), Get32(p + kQualityOffset), Get32(p + kIntervalOffset),
                Get32(p + kCountOffset)};
    }
    void Encode(uint8_t* p) const {
        using dvr_config_detail::Put32;
        Put32(p + kResolutionOffset, resolution);
        Put32(p + kQualityOffset, quality);
        Put32(p + kIntervalOffset, intervalSeconds);
        Put32(p + kCountOffset, count);
    }
};
static_assert(DvrSnapshotSettings::kCountOffset + 4 == DvrSnapshotSettings::kSize);

static_assert(DvrConfigRecordSize(DVRCFG_SYSTEM_SETTINGS) == DvrSystemSettings::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DATE_TIME) == DvrDateTime::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DAYLIGHT_SAVING) == DvrDstPeriod::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_MAIN_OUTPUT) == DvrDisplayAssignment::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_LIVE_AUDIO) == DvrLiveAudio::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_LIVE_DISPLAY) == DvrLiveDisplay::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_CHANNEL_NAMES) == DvrChannelName::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_OSD_POSITIONS) == DvrOsdPositions::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_PRIVACY_MASKS) == DvrPrivacyMask::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_MAIN_STREAM_CAPS) == DvrStreamCaps::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_MAIN_STREAM) == DvrStreamSettings::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_RECORD_CAPS) == DvrRecordCaps::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_RECORD_SETTINGS) == DvrRecordSettings::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_SCHEDULE_RECORD_PLAN) == DvrSchedule::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_SNAPSHOT_CAPS) == DvrSnapshotCaps::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_SNAPSHOT) == DvrSnapshotSettings::kSize);

// ---- Layouts of the other public records -------------------------------------
// Offsets of the fields that callers and the local defaults rely on; the
// conversions of these ids define the rest.

/** 0x302, 44 bytes per channel. */
struct DvrChannelExtra {
    static constexpr uint32_t kSize = 44;
    static constexpr uint32_t kRecordSizeOffset = 0; ///< u32
    static constexpr uint32_t kWord4Offset = 4;      ///< u32
    static constexpr uint32_t kBytesOffset = 12;     ///< 4 x u8 at 12..15
};

/** 0x601 network address, 300 bytes. Addresses in network byte order. */
struct DvrNetworkAddress {
    static constexpr uint32_t kSize = 300;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kDhcpOffset = 4;            ///< u32 0/1
    static constexpr uint32_t kAddressOffset = 8;         ///< u32
    static constexpr uint32_t kMaskOffset = 12;           ///< u32
    static constexpr uint32_t kGatewayOffset = 16;        ///< u32
    static constexpr uint32_t kDns1Offset = 20;           ///< u32
    static constexpr uint32_t kDns2Offset = 24;           ///< u32
    static constexpr uint32_t kPppoeOffset = 28;          ///< u32 0/1
    static constexpr uint32_t kPppoeUserOffset = 32;      ///< text
    static constexpr uint32_t kPppoePasswordOffset = 164; ///< text
    static constexpr uint32_t kTextSize = 132;
    static constexpr uint32_t kHttpPortOffset = 296;   ///< u16
    static constexpr uint32_t kServerPortOffset = 298; ///< u16
};
static_assert(DvrNetworkAddress::kPppoePasswordOffset + DvrNetworkAddress::kTextSize ==
              DvrNetworkAddress::kHttpPortOffset);

/** 0x602 network ports in use, 28 bytes. */
struct DvrNetworkPorts {
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kBytesOffset = 4;       ///< 4 x u8
    static constexpr uint32_t kHttpPortOffset = 8;    ///< u16
    static constexpr uint32_t kServerPortOffset = 10; ///< u16, the data port
    static constexpr uint32_t kPort12Offset = 12;     ///< u16, command port: the data port again
    static constexpr uint32_t kPort14Offset = 14;     ///< u16, alarm port: the data port again
    static constexpr uint32_t kWord16Offset = 16;  ///< u16, most online users allowed (read only)
    static constexpr uint32_t kWord18Offset = 18;  ///< u16, online users allowed
    static constexpr uint32_t kAddressOffset = 20; ///< u32, multicast address (read only)
    static constexpr uint32_t kMtuOffset = 24;     ///< u32, not converted
};

/** 0x603 DDNS settings, 540 bytes. */
struct DvrDdns {
    static constexpr uint32_t kSize = 540;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kEnableOffset = 4;          ///< u16 0/1
    static constexpr uint32_t kPeriodOffset = 6;          ///< u16 minutes
    static constexpr uint32_t kProviderOffset = 8;        ///< u32, a 0x604 provider id
    static constexpr uint32_t kHostDomainFlagOffset = 12; ///< u32
    static constexpr uint32_t kUserOffset = 16;           ///< text, 132 bytes
    static constexpr uint32_t kPasswordOffset = 148;      ///< text, 132 bytes
    static constexpr uint32_t kTextSize = 132;
    static constexpr uint32_t kHostOffset = 280; ///< text, 260 bytes
    static constexpr uint32_t kHostSize = 260;
    /** The device keeps 131 bytes of each text (132-byte fields). */
    static constexpr uint32_t kDeviceTextSize = 132;
};
static_assert(DvrDdns::kHostOffset + DvrDdns::kHostSize == DvrDdns::kSize);

/** 0x604 DDNS provider, 68 bytes per provider; read only. */
struct DvrDdnsProvider {
    static constexpr uint32_t kSize = 68;
    static constexpr uint32_t kIdOffset = 0;   ///< u8
    static constexpr uint32_t kHostOffset = 4; ///< text, 64 bytes
    static constexpr uint32_t kHostSize = 64;
    /** Bytes taken from each 68-byte device row; the rest of the record is 0. */
    static constexpr uint32_t kDeviceBytes = 28;
};

/** 0x605 e-mail settings, 1444 bytes. */
struct DvrEmail {
    static constexpr uint32_t kSize = 1444;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kPortOffset = 4;     ///< u16
    static constexpr uint32_t kSslOffset = 6;      ///< u16 0/1
    static constexpr uint32_t kServerOffset = 8;   ///< text, 260 bytes
    static constexpr uint32_t kSenderOffset = 268; ///< text, 260 bytes
    static constexpr uint32_t kAddressSize = 260;
    static constexpr uint32_t kPasswordOffset = 528; ///< text, 132 bytes
    static constexpr uint32_t kPasswordSize = 132;
    static constexpr uint32_t kReceiverCountOffset = 660; ///< u32
    static constexpr uint32_t kReceiversOffset = 664;     ///< 3 texts of 260 bytes
    static constexpr uint32_t kReceivers = 3;
};
static_assert(DvrEmail::kReceiversOffset + DvrEmail::kReceivers * DvrEmail::kAddressSize ==
              DvrEmail::kSize);

/** 0x701 device users: 64 records of 472 bytes. */
struct DvrUserRecord {
    static constexpr uint32_t kSize = 472;
    static constexpr uint32_t kUsers = 64;
    static constexpr uint32_t kRecordSizeOffset = 0; ///< u32
    static constexpr uint32_t kEnabledOffset = 4;    ///< u32 0/1
    static constexpr uint32_t kBindMacOffset = 8;    ///< u32 0/1
    static constexpr uint32_t kLevelOffset = 12;     ///< u32: 1, 2 or 4
    static constexpr uint32_t kMacOffset = 16;       ///< 6 bytes
    static constexpr uint32_t kNameOffset = 24;      ///< text, 132 bytes
    static constexpr uint32_t kPasswordOffset = 156; ///< text, 132 bytes
    static constexpr uint32_t kTextSize = 132;
    static constexpr uint32_t kRightsOffset = 288; ///< 11 x u8 (0/1), 288..298
    static constexpr uint32_t kRights = 11;
    static constexpr uint32_t kChannelRightsOffset = 300; ///< 6 x u8 (0/1), 300..305
    static constexpr uint32_t kChannelRights = 6;
    static constexpr uint32_t kChannelMasksOffset = 312; ///< 10 masks of 16 bytes
    static constexpr uint32_t kChannelMasks = 10;
    static constexpr uint32_t kChannelMaskSize = 16;
    /** The device keeps the first 8 bytes (channels 0..63) of the first six masks. */
    static constexpr uint32_t kDeviceChannelMasks = 6;
    static constexpr uint32_t kDeviceChannelMaskSize = 8;
    /** u32 at 8 travels as the first u32 of the device's user entry. */
    static constexpr uint32_t kUserNumberOffset = kBindMacOffset;
    /** The device keeps 35 bytes of name and password (36-byte fields). */
    static constexpr uint32_t kDeviceTextSize = 36;
    /** Level (group) 1 is the administrator: sent with every right. */
    static constexpr uint32_t kAdministratorLevel = 1;
};
static_assert(DvrUserRecord::kPasswordOffset + DvrUserRecord::kTextSize ==
              DvrUserRecord::kRightsOffset);
static_assert(DvrUserRecord::kChannelMasksOffset +
                  DvrUserRecord::kChannelMasks * DvrUserRecord::kChannelMaskSize ==
              DvrUserRecord::kSize);

/** Password-change record sent with SORVANE_ModifyPassword: 72 bytes. */
struct DvrPasswordChange {
    static constexpr uint32_t kSize = 72;
    static constexpr uint32_t kOldPasswordOffset = 0;  ///< text, 36 bytes
    static constexpr uint32_t kNewPasswordOffset = 36; ///< text, 36 bytes
    static constexpr uint32_t kPasswordSize = 36;
};

/** 0x801 alarm input, 140 bytes per input. */
struct DvrAlarmInput {
    static constexpr uint32_t kSize = 140;
    static constexpr uint32_t kRecordSizeOffset = 0; ///< u32 (140)
    static constexpr uint32_t kEnableOffset = 4;     ///< u8 0/1
    static constexpr uint32_t kTypeOffset = 5;       ///< u8: 0 normally open, 1 closed
    static constexpr uint32_t kDelayOffset = 6;      ///< u16 seconds
    static constexpr uint32_t kNameOffset = 8;       ///< text, 36 bytes
    static constexpr uint32_t kNameSize = 36;
};

/** 0x803, 0x903, 0xA03, 0xB02: alarm handling (linkage) record, 12 bytes. */
struct DvrAlarmHandling {
    static constexpr uint32_t kSize = 12;
    static constexpr uint32_t kBuzzerOffset = 0;     ///< u8 0/1
    static constexpr uint32_t kFullScreenOffset = 1; ///< u8 channel, 255 none
    static constexpr uint32_t kMailOffset = 2;       ///< u8 0/1
    static constexpr uint32_t kUploadOffset = 3;     ///< u8 0/1
    static constexpr uint32_t kOutputMaskOffset = 4; ///< u64, bit k = alarm output k + 1
};

/** 0x804, 0x904, 0xA04, 0xB03: snapshot and record channel masks, 32 bytes. */
struct DvrAlarmTriggers {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kSnapMaskOffset =
        0; ///< 16 bytes, channel c = bit c % 8 of byte c / 8
    static constexpr uint32_t kRecordMaskOffset = 16; ///< 16 bytes
    static constexpr uint32_t kMaskSize = 16;
};

/** 0x805, 0x905, 0xB04: PTZ linkage, one 4-byte entry per video channel per source;
 *  a record (one source) holds channels x 4 bytes. */
struct DvrPtzLinkageEntry {
    static constexpr uint32_t kSize = 4;
    static constexpr uint32_t kTypeOffset = 0;   ///< u8: 0 none, 1 preset, 2 patrol, 3 pattern
    static constexpr uint32_t kNumberOffset = 1; ///< u8
    static constexpr uint32_t kSecondNumberOffset = 2; ///< u8, presets only
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kPreset = 1;
    static constexpr uint8_t kPatrol = 2;
    static constexpr uint8_t kPattern = 3;
};

/** 0x901 and 0xA01 motion detection, 2056 bytes per video input. */
struct DvrMotion {
    static constexpr uint32_t kSize = 2056;
    static constexpr uint32_t kRecordSizeOffset = 0;  ///< u32 (2056)
    static constexpr uint32_t kEnableOffset = 4;      ///< u8 0/1
    static constexpr uint32_t kByte5Offset = 5;       ///< u8
    static constexpr uint32_t kDelayOffset = 6;       ///< u16 seconds
    static constexpr uint32_t kSensitivityOffset = 8; ///< u32 0..7
    static constexpr uint32_t kColumnsOffset = 12;    ///< u16 (22)
    static constexpr uint32_t kRowsOffset = 14;       ///< u16 (15)
    static constexpr uint32_t kAreaOffset = 16;       ///< 2040 bytes of area cells
    static constexpr uint32_t kAreaSize = 2040;
};
static_assert(DvrMotion::kAreaOffset + DvrMotion::kAreaSize == DvrMotion::kSize);

/** 0xC01 alarm output, 136 bytes per output. */
struct DvrAlarmOutput {
    static constexpr uint32_t kSize = 136;
    static constexpr uint32_t kByte0Offset = 0; ///< u8
    static constexpr uint32_t kByte1Offset = 1; ///< u8
    static constexpr uint32_t kWord2Offset = 2; ///< u16, device item 0x704
    static constexpr uint32_t kNameOffset = 4;  ///< text, 36 bytes
    static constexpr uint32_t kNameSize = 36;
};

/** 0xC03 alarm output settings, 4 bytes. */
struct DvrAlarmOutputSettings {
    static constexpr uint32_t kSize = 4;
    static constexpr uint32_t kByte0Offset = 0; ///< u8, device item 0x701
    static constexpr uint32_t kWord2Offset = 2; ///< u16, device item 0x702
};

/** 0xD01 PTZ serial settings, 32 bytes per video input. */
struct DvrPtzSerial {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kEnableOffset = 4;    ///< u8 0/1
    static constexpr uint32_t kAddressOffset = 5;   ///< u8 bus address
    static constexpr uint32_t kProtocolOffset = 8;  ///< u32, a 0xD04 protocol id
    static constexpr uint32_t kBaudRateOffset = 12; ///< u32 baud-rate index
};

/** 0xD02 presets (10256 bytes) and 0xD03 cruises (6928 bytes) of one channel.
 *  Reading gives one record per channel; a write names its channel at 8. */
struct DvrPtzPresets {
    static constexpr uint32_t kSize = 10256;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kChannelOffset = 8; ///< u32 channel index (0 when read)
    static constexpr uint32_t kCountOffset = 12;  ///< u32 presets the device listed
    static constexpr uint32_t kSlotsOffset = 16;  ///< slot n for preset number n
    static constexpr uint32_t kSlots = 256;
    static constexpr uint32_t kSlotSize = 40;
    // A slot: u16 preset number, u16 in use (0/1), 36-byte name.
    static constexpr uint32_t kSlotNumberOffset = 0;
    static constexpr uint32_t kSlotInUseOffset = 2;
    static constexpr uint32_t kSlotNameOffset = 4;
    static constexpr uint32_t kNameSize = 36;
};
static_assert(DvrPtzPresets::kSlotsOffset + DvrPtzPresets::kSlots * DvrPtzPresets::kSlotSize ==
              DvrPtzPresets::kSize);
struct DvrPtzCruises {
    static constexpr uint32_t kSize = 6928;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kChannelOffset = 8; ///< u32 channel index (0 when read)
    static constexpr uint32_t kCountOffset = 12;  ///< u32 cruises to write at most
    static constexpr uint32_t kSlotsOffset = 16;  ///< slot n for cruise number n
    static constexpr uint32_t kSlots = 16;
    static constexpr uint32_t kSlotSize = 432;
    // A slot: u32 in use (1), u32 cruise number, u32 point count, 36-byte name, points.
    static constexpr uint32_t kSlotInUseOffset = 0;
    static constexpr uint32_t kSlotNumberOffset = 4;
    static constexpr uint32_t kSlotPointCountOffset = 8;
    static constexpr uint32_t kSlotNameOffset = 12;
    static constexpr uint32_t kNameSize = 36;
    static constexpr uint32_t kSlotPointsOffset = 48;
    static constexpr uint32_t kMaxPoints = 32;
    /** A point: three u32 values (the device keeps u8, u8, u16 of them). */
    static constexpr uint32_t kPointSize = 12;
};
static_assert(DvrPtzCruises::kSlotPointsOffset +
                  DvrPtzCruises::kMaxPoints * DvrPtzCruises::kPointSize ==
              DvrPtzCruises::kSlotSize);
static_assert(DvrPtzCruises::kSlotsOffset + DvrPtzCruises::kSlots * DvrPtzCruises::kSlotSize ==
              DvrPtzCruises::kSize);

/** 0xD04 PTZ protocol, 72 bytes per protocol; read only. */
struct DvrPtzProtocol {
    static constexpr uint32_t kSize = 72;
    static constexpr uint32_t kIdOffset = 0;   ///< u32
    static constexpr uint32_t kNameOffset = 8; ///< text, 64 bytes
    static constexpr uint32_t kNameSize = 64;
};

/** 0xE01 decoder settings, 276 bytes. */
struct DvrDecoderSettings {
    static constexpr uint32_t kSize = 276;
    static constexpr uint32_t kRecordSizeOffset = 0;
    static constexpr uint32_t kNameOffset = 4;      ///< text, 64 bytes (item 2; written in 36)
    static constexpr uint32_t kWord68Offset = 68;   ///< u32 (item 4)
    static constexpr uint32_t kWord72Offset = 72;   ///< u32 (item 5)
    static constexpr uint32_t kWord76Offset = 76;   ///< u32 (item 6)
    static constexpr uint32_t kWord80Offset = 80;   ///< u32 (item 3), read only
    static constexpr uint32_t kText84Offset = 84;   ///< text, 64 bytes (item 8), read only
    static constexpr uint32_t kText148Offset = 148; ///< text, 64 bytes (item 9), read only
    static constexpr uint32_t kText212Offset = 212; ///< text, 64 bytes (item 7), read only
    static constexpr uint32_t kTextSize = 64;
    static constexpr uint32_t kDeviceNameSize = 36;
};
static_assert(DvrDecoderSettings::kText212Offset + DvrDecoderSettings::kTextSize ==
              DvrDecoderSettings::kSize);

/** 0xE02 decoder network settings, 36 bytes. */
struct DvrDecoderNetwork {
    static constexpr uint32_t kSize = 36;
    static constexpr uint32_t kWord0Offset = 0;     ///< u32
    static constexpr uint32_t kAddressOffset = 4;   ///< u32
    static constexpr uint32_t kMaskOffset = 8;      ///< u32
    static constexpr uint32_t kGatewayOffset = 12;  ///< u32
    static constexpr uint32_t kPortOffset = 16;     ///< u16
    static constexpr uint32_t kWord18Offset = 18;   ///< u16
    static constexpr uint32_t kPasswordOffset = 20; ///< text, 8 bytes
    static constexpr uint32_t kPasswordSize = 8;
    static constexpr uint32_t kAddress28Offset = 28; ///< u32
    static constexpr uint32_t kWord32Offset = 32;    ///< u32
};
static_assert(DvrDecoderNetwork::kWord32Offset + 4 == DvrDecoderNetwork::kSize);

/** 0x1100, 0x1101, 0x1102 exception alarms, 20 bytes each. */
struct DvrExceptionAlarm {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kDiskSizeOffset = 0;   ///< s32 MB, -1 none
    static constexpr uint32_t kVoiceOffset = 4;      ///< u32 0/1
    static constexpr uint32_t kOutputMaskOffset = 8; ///< u64
    static constexpr uint32_t kMailOffset = 16;      ///< u32 0/1
};
static_assert(DvrExceptionAlarm::kMailOffset + 4 == DvrExceptionAlarm::kSize);

static_assert(DvrConfigRecordSize(DVRCFG_CHANNEL_EXTRA) == DvrChannelExtra::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_NETWORK_ADDRESS) == DvrNetworkAddress::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_NETWORK_PORTS) == DvrNetworkPorts::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DDNS) == DvrDdns::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DDNS_PROVIDERS) == DvrDdnsProvider::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_EMAIL) == DvrEmail::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_USERS) == DvrUserRecord::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_ALARM_INPUT) == DvrAlarmInput::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_ALARM_INPUT_HANDLING) == DvrAlarmHandling::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_ALARM_INPUT_TRIGGERS) == DvrAlarmTriggers::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_MOTION) == DvrMotion::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_ALARM_OUTPUT) == DvrAlarmOutput::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_ALARM_OUTPUT_SETTINGS) == DvrAlarmOutputSettings::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_PTZ_SERIAL) == DvrPtzSerial::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_PTZ_PRESETS) == DvrPtzPresets::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_PTZ_CRUISES) == DvrPtzCruises::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_PTZ_PROTOCOLS) == DvrPtzProtocol::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DECODER_SETTINGS) == DvrDecoderSettings::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DECODER_NETWORK) == DvrDecoderNetwork::kSize);
static_assert(DvrConfigRecordSize(DVRCFG_DISK_FULL_ALARM) == DvrExceptionAlarm::kSize);
