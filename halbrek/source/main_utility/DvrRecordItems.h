#pragma once
/**
 * The record vocabulary of the DVR protocol: the 44-byte record query block,
 * the 24-byte file item, and the readers of search and log replies. Pure
 * functions: bytes in, records out; every reader checks its lengths.
 */
#include "halbrek/HalbrekRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dvr {

constexpr size_t kRecordQuerySize = 44;
constexpr size_t kSearchPrefixSize = 16;
constexpr size_t kLogPrefixSize = 8;
constexpr size_t kDateItemSize = 8;
constexpr size_t kSpanItemSize = 12;
constexpr size_t kFileItemSize = 24;
constexpr size_t kLogItemSize = 48;
constexpr size_t kLogQuerySize = 12;
constexpr size_t kLogTextField = 36;
constexpr uint32_t kFileLockedBit = 0x80000000u;
constexpr uint32_t kEventKindBits = 0x1 | 0x2 | 0x4 | 0x8;

enum RecordCommand : uint32_t {
    kCmdRecordSearch = 0x1501,
    kCmdLockFiles = 0x1508,
    kCmdUnlockFiles = 0x1509,
    kCmdDeleteFiles = 0x150A,
    kCmdLogSearch = 0x1602,
};
enum RecordReply : uint32_t {
    kReplySearchResults = 0x50001,
    kReplySearchRefused = 0x50002,
    kReplyLogResults = 0x60002,
    kReplyLogRefused = 0x60009,
};
enum SearchKind : uint32_t {
    kSearchDates = 0,
    kSearchSpans = 1,
    kSearchEvents = 2,
    kSearchFiles = 3
};

/** Seconds since 1970 of a device time (its calendar read as UTC); 0 when invalid. */
uint32_t TimeToSeconds(const _zr_time_& time);
/** The device time of a seconds count (UTC calendar); the spare byte is 0. */
_zr_time_ SecondsToTime(uint32_t seconds);

/** Query block of a 0x1501 search: kind, the channel's bit twice, times, type word in word 36. */
std::vector<uint8_t> BuildSearchQuery(uint32_t kind, uint32_t channel, uint32_t type,
                                      uint32_t start, uint32_t end);
/** {log kind, start, end}. */
std::vector<uint8_t> BuildLogQuery(uint32_t kind, uint32_t start, uint32_t end);
/** count file items {0, key1, key2, flags, channel, start, end}; flags carry
 *  bit 31 only for unlocking a locked file. */
std::vector<uint8_t> BuildFileItems(const _sorvane_rec_file* files, size_t count, bool unlocking);

/** Readers of a 0x50001 payload (16-byte prefix, then items); a short payload gives nothing. */
std::vector<_zr_date_> ReadDateItems(const std::vector<uint8_t>& payload);
std::vector<_sorvane_rec_time> ReadSpanItems(const std::vector<uint8_t>& payload);
std::vector<_sorvane_rec_event> ReadEventItems(const std::vector<uint8_t>& payload);
std::vector<_sorvane_rec_file> ReadFileItems(const std::vector<uint8_t>& payload);
/** Reader of a 0x60002 payload (8-byte prefix, then 48-byte entries). */
std::vector<_sorvane_log> ReadLogItems(const std::vector<uint8_t>& payload);

} // namespace dvr
