/*
 * Encodes record and log queries and file lists, and decodes the device's search and log replies
 * into the library's records. The repeated-item readers share ReadItems, which skips a prefix and
 * hands each fixed-size item to a small decoder. Times travel as 32-bit seconds and pass through
 * TimeToSeconds and SecondsToTime. File items are both read and written here, so the offsets in
 * BuildFileItems and ReadFileItems must stay in step.
 */
#include "DvrRecordItems.h"
#include "os/ByteIo.h"

#include "os/OsHelpers.h"

#include <cstring>

using halbrek::GetLe32;
using halbrek::PutLe32;

namespace dvr {

namespace {
uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The item count comes from the payload size alone, and a partial item at the end is dropped: 70
// bytes with a 16-byte prefix and 24-byte items give 2 items and leave 6 bytes unread. The prefix
// test must come first, since the unsigned subtraction would otherwise wrap to a huge count.
template <class Record, class Read>
std::vector<Record> ReadItems(const std::vector<uint8_t>& payload, size_t prefix, size_t itemSize,
                              Read read) {
    std::vector<Record> out;
    if (payload.size() < prefix)
        return out;
    const size_t count = (payload.size() - prefix) / itemSize;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.push_back(read(payload.data() + prefix + i * itemSize));
    return out;
}
} // namespace

uint32_t TimeToSeconds(const _zr_time_& t) {
    struct tm fields {};
    fields.tm_sec = t.second;
    fields.tm_min = t.minute;
    fields.tm_hour = t.hour;
    // Month and year are copied with no offset, so _zr_time_ counts them as struct tm does: months
    // from 0 and years from 1900.
    fields.tm_mday = t.day;
    fields.tm_mon = t.month;
    fields.tm_year = t.year;
    const int64_t seconds = CalendarToSeconds(fields);
    // A time before 1970 or beyond 32 bits becomes 0, which is also the value of the first second
    // of 1970.
    return seconds < 0 || seconds > int64_t(UINT32_MAX) ? 0 : uint32_t(seconds);
}

_zr_time_ SecondsToTime(uint32_t seconds) {
    struct tm fields {};
    SecondsToCalendar(seconds, &fields);
    _zr_time_ t{};
    t.second = uint8_t(fields.tm_sec);
    t.minute = uint8_t(fields.tm_min);
    t.hour = uint8_t(fields.tm_hour);
    t.day = uint8_t(fields.tm_mday);
    t.month = uint8_t(fields.tm_mon);
    t.year = uint16_t(fields.tm_year);
    return t;
}

std::vector<uint8_t> BuildSearchQuery(uint32_t kind, uint32_t channel, uint32_t type,
                                      uint32_t start, uint32_t end) {
    std::vector<uint8_t> q(kRecordQuerySize, 0);
    PutLe32(q.data(), kind);
    // Shifting a 64-bit value by 64 or more is undefined, so such a channel gives an empty mask.
    // Channel 5 gives 0x20.
    const uint64_t mask = channel < 64 ? 1ull << channel : 0;
    platform::os::PutU64(q.data() + 8, mask);
    platform::os::PutU64(q.data() + 16, mask);
    PutLe32(q.data() + 24, start);
    PutLe32(q.data() + 28, end);
    // The words at 4, 32 and 40 keep the 0 from the fill.
    PutLe32(q.data() + 36, type);
    return q;
}

// The three words lie back to back, with no channel mask as in the search query.
std::vector<uint8_t> BuildLogQuery(uint32_t kind, uint32_t start, uint32_t end) {
    std::vector<uint8_t> q(kLogQuerySize);
    PutLe32(q.data(), kind);
    PutLe32(q.data() + 4, start);
    PutLe32(q.data() + 8, end);
    return q;
}

std::vector<uint8_t> BuildFileItems(const _sorvane_rec_file* files, size_t count, bool unlocking) {
    std::vector<uint8_t> out(count * kFileItemSize, 0);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = out.data() + i * kFileItemSize;
        const _sorvane_rec_file& f = files[i];
        // The keys go out as 16 bits, the same width ReadFileItems takes them from, so keys from a
        // search come back unchanged.
        PutLe16(p + 4, uint16_t(f.fileKey1));
        PutLe16(p + 6, uint16_t(f.fileKey2));
        // The condition groups as (unlocking && f.locked). The file's other flag bits are not sent
        // back.
        PutLe32(p + 8, unlocking && f.locked ? kFileLockedBit : 0);
        PutLe32(p + 12, f.channel);
        // A start or end that cannot be converted goes out as 0.
        PutLe32(p + 16, TimeToSeconds(f.start));
        PutLe32(p + 20, TimeToSeconds(f.end));
    }
    return out;
}

// The size test runs before the first word is read. A nonzero word gives an empty list, just as a
// reply without dates does.
std::vector<_zr_date_> ReadDateItems(const std::vector<uint8_t>& payload) {
    // Dates count only when the prefix's first word is 0.
    if (payload.size() < kSearchPrefixSize || GetLe32(payload.data()) != 0)
        return {};
    return ReadItems<_zr_date_>(payload, kSearchPrefixSize, kDateItemSize, [](const uint8_t* p) {
        // Only the first four bytes of each 8-byte item are used.
        return _zr_date_{p[0], p[1], GetLe16(p + 2)};
    });
}

std::vector<_sorvane_rec_time> ReadSpanItems(const std::vector<uint8_t>& payload) {
    return ReadItems<_sorvane_rec_time>(payload, kSearchPrefixSize, kSpanItemSize,
                                        [](const uint8_t* p) {
                                            _sorvane_rec_time r{};
                                            r.channel = GetLe32(p);
                                            r.start = SecondsToTime(GetLe32(p + 4));
                                            r.end = SecondsToTime(GetLe32(p + 8));
                                            return r;
                                        });
}

std::vector<_sorvane_rec_event> ReadEventItems(const std::vector<uint8_t>& payload) {
    return ReadItems<_sorvane_rec_event>(payload, kSearchPrefixSize, kFileItemSize,
                                         [](const uint8_t* p) {
                                             _sorvane_rec_event r{};
                                             // Events share the 24-byte file item layout, with the
                                             // kind in the low four bits of the flags word:
                                             // 0x80000005 gives kind 5.
                                             r.kind = GetLe32(p + 8) & kEventKindBits;
                                             r.channel = GetLe32(p + 12);
                                             r.start = SecondsToTime(GetLe32(p + 16));
                                             r.end = SecondsToTime(GetLe32(p + 20));
                                             return r;
                                         });
}

std::vector<_sorvane_rec_file> ReadFileItems(const std::vector<uint8_t>& payload) {
    return ReadItems<_sorvane_rec_file>(payload, kSearchPrefixSize, kFileItemSize,
                                        [](const uint8_t* p) {
                                            _sorvane_rec_file r{};
                                            r.fileKey1 = GetLe16(p + 4);
                                            r.fileKey2 = GetLe16(p + 6);
                                            r.flags = GetLe32(p + 8);
                                            // flags keeps the whole word, lock bit included;
                                            // locked only repeats that bit as 0 or 1.
                                            r.locked = r.flags & kFileLockedBit ? 1 : 0;
                                            r.channel = GetLe32(p + 12);
                                            r.start = SecondsToTime(GetLe32(p + 16));
                                            r.end = SecondsToTime(GetLe32(p + 20));
                                            return r;
                                        });
}

std::vector<_sorvane_log> ReadLogItems(const std::vector<uint8_t>& payload) {
    return ReadItems<_sorvane_log>(payload, kLogPrefixSize, kLogItemSize, [](const uint8_t* p) {
        _sorvane_log r{};
        r.kind = GetLe16(p + 2);
        r.detail = GetLe32(p + 4);
        r.time = SecondsToTime(GetLe32(p + 8));
        // At most 35 characters and the NUL, whatever the device wrote.
        size_t n = 0;
        // n is tested before the byte is read, so the scan stays within bytes 12 to 46 of the
        // 48-byte entry even when the text has no NUL.
        while (n < kLogTextField - 1 && p[12 + n] != 0)
            ++n;
        std::memcpy(r.text, p + 12, n);
        r.text[n] = 0;
        return r;
    });
}

} // namespace dvr
