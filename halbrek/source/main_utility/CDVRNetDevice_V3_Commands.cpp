// The DVR session's playback, disk, talk, upgrade, file and cruise commands.
#include "CDVRNetDevice_V3.h"
#include "os/ByteIo.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"
#include "os/OsHelpers.h"

#include <cstdio>
#include <cstring>

using halbrek::GetLe32;
using halbrek::PutLe32;

namespace {

/** Seconds since 1970 of a device time (its calendar read as UTC). */
uint32_t ZrTimeToSeconds(const _zr_time_& t) {
    // Month and year are copied unchanged, so a device time counts them as struct tm does: month 0
    // is January and year 124 is 2024. Midnight on day 1 of that month gives 1704067200.
    struct tm fields {};
    fields.tm_sec = t.second;
    fields.tm_min = t.minute;
    fields.tm_hour = t.hour;
    fields.tm_mday = t.day;
    fields.tm_mon = t.month;
    fields.tm_year = t.year;
    const int64_t seconds = CalendarToSeconds(fields);
    return seconds < 0 ? 0 : uint32_t(seconds);
}

/** The 44-byte record query block. */
struct Query {
    // Starts as zeros, so a field that a command leaves out goes out as 0. Kind sits at 0, the
    // stream id at 4, the channel mask at 8 and again at 16, and command words follow from 24.
    uint8_t bytes[dvr::kSearchQuerySize] = {};
    Query(uint32_t kind, uint32_t streamId) {
        PutLe32(bytes, kind);
        PutLe32(bytes + 4, streamId);
    }
    void Channels(uint64_t mask) {
        platform::os::PutU64(bytes + 8, mask);
        platform::os::PutU64(bytes + 16, mask);
    }
    void Word(size_t at, uint32_t v) { PutLe32(bytes + at, v); }
};

} // namespace

bool CDVRNetDevice_V3::CopyOut(const ReplyEntry& reply, uint8_t* out, int32_t* length) {
    // A payload larger than the buffer is refused whole, never cut, and *length then keeps the
    // capacity. No error code is set here.
    if (!out || !length || *length < 0 || reply.payload.size() > size_t(*length))
        return false;
    if (!reply.payload.empty())
        std::memcpy(out, reply.payload.data(), reply.payload.size());
    *length = int32_t(reply.payload.size());
    return true;
}

int CDVRNetDevice_V3::BeginStreamTransfer() {
    ReplyEntry reply;
    if (!Transact(0x150C, nullptr, 0, {0x50003}, &reply))
        return 0;
    // One reply code carries both answers, so the payload decides: a first word of 1002 is a
    // refusal, while another word, or a payload under 4 bytes, counts as accepted.
    if (reply.payload.size() >= 4 && GetLe32(reply.payload.data()) == 1002) {
        SetSdkError(SORVANE_ERR_RECORD_REFUSED);
        return 0;
    }
    return 1;
}

int CDVRNetDevice_V3::AckStreamFrames(uint32_t frameNumber, uint32_t streamId) {
    Query q(0, streamId);
    q.Word(32, frameNumber);
    return SendRequest(0x150B, q.bytes, sizeof q.bytes) ? 1 : 0;
}

int CDVRNetDevice_V3::StopPlayBack(uint32_t streamId) {
    // The stream is closed on this side first, so frames still on their way are no longer asked
    // for, and it stays closed even when the send fails.
    OpenRecordingStream(streamId, false);
    Query q(0, streamId);
    return SendRequest(0x1507, q.bytes, sizeof q.bytes) ? 1 : 0;
}

int CDVRNetDevice_V3::StopGetFile(uint32_t streamId) {
    return StopPlayBack(streamId);
}

int CDVRNetDevice_V3::PlayBackControl(uint32_t streamId, int action, int speed) {
    uint32_t code;
    switch (action) {
    case 3:
        code = 0x1504;
        break;
    case 1:
        code = 0x1505;
        break;
    case 2:
        code = 0x1506;
        break;
    default:
        return 1; // nothing to send
    }
    // Speeds 1 to 5 and 7 to 11 pass unchanged and everything else becomes 6: 3 stays 3, while 0,
    // 6 and 12 all go out as 6.
    const bool known = (speed >= 1 && speed <= 5) || (speed >= 7 && speed <= 11);
    Query q(0, streamId);
    q.Word(32, known ? uint32_t(speed) : 6);
    return SendRequest(code, q.bytes, sizeof q.bytes) ? 1 : 0;
}

int CDVRNetDevice_V3::OpenRecording(const uint32_t* channels, int32_t count, const _zr_time_& start,
                                    const _zr_time_& end, uint32_t streamId, uint32_t download) {
    if (!channels || count <= 0)
        return 0;
    uint64_t mask = 0;
    // Channel n sets bit n, so channels 0 and 3 give mask 9 and a repeated channel changes
    // nothing. Numbers from 64 up are skipped, because shifting a 64-bit value that far is
    // undefined.
    for (int32_t i = 0; i < count; ++i)
        if (channels[i] < 64)
            mask |= 1ull << channels[i];
    Query q(0xFFFFFFFF, streamId);
    q.Channels(mask);
    q.Word(24, ZrTimeToSeconds(start));
    q.Word(28, ZrTimeToSeconds(end));
    q.Word(32, download);
    q.Word(36, 15);
    // Open before the request goes out: the first pieces may come at once.
    OpenRecordingStream(streamId, true);
    if (SendRequest(0x1502, q.bytes, sizeof q.bytes))
        return 1;
    OpenRecordingStream(streamId, false);
    return 0;
}

int CDVRNetDevice_V3::PlayBackByTime(const uint32_t* channels, int32_t count,
                                     const _zr_time_& start, const _zr_time_& end,
                                     uint32_t streamId) {
    if (!OpenRecording(channels, count, start, end, streamId, 0))
        return 0;
    return BeginStreamTransfer();
}

int CDVRNetDevice_V3::RestartPlayBack(const uint32_t* channels, int32_t count,
                                      const _zr_time_& start, const _zr_time_& end,
                                      uint32_t streamId) {
    // The old request is stopped before the new one reuses its stream id. Unlike PlayBackByTime,
    // this ends after the open request and sends no transfer command.
    if (!StopPlayBack(streamId))
        return 0;
    return OpenRecording(channels, count, start, end, streamId, 0);
}

int CDVRNetDevice_V3::GetFileByTime(uint32_t channel, const _zr_time_& start,
                                    const _zr_time_& end) {
    if (!OpenRecording(&channel, 1, start, end, kDownloadStream, 1))
        return 0;
    return BeginStreamTransfer();
}

int CDVRNetDevice_V3::GetDiskInfo(uint8_t* out, int32_t* length) {
    ReplyEntry reply;
    // Both reply codes are listed so that either answer ends the wait at once instead of running
    // into the time-out; data is taken from 0x80001 only.
    if (!Transact(0x1801, nullptr, 0, {0x80001, 0x80002}, &reply) || reply.code != 0x80001)
        return 0;
    return CopyOut(reply, out, length) ? 1 : 0;
}

int CDVRNetDevice_V3::FormatDisk(const uint8_t* disks, int32_t count) {
    // Each disk entry is 100 bytes, so disks must point to count * 100 readable bytes, 6400 for
    // the limit of 64.
    if (!disks || count <= 0 || count > 64)
        return -1;
    ReplyEntry reply;
    if (!Transact(0x1807, disks, uint32_t(count) * 100, {0x80007, 0x80005}, &reply))
        return -1;
    if (reply.code == 0x80007)
        return 0;
    const uint8_t first = reply.payload.empty() ? 0 : reply.payload[0];
    // The first payload byte gives the reason: 16 becomes -2, 17 becomes -3, and anything else or
    // an empty payload -4. The value -1 is left for bad arguments and a missing reply.
    return first == 16 ? -2 : first == 17 ? -3 : -4;
}

int CDVRNetDevice_V3::GetFormatProgress(int32_t* percent, int32_t* state) {
    ReplyEntry reply;
    if (!Transact(0x180D, nullptr, 0, {0x80006}, &reply) || reply.payload.empty())
        return 0;
    const uint8_t b = reply.payload[0];
    // 101 sets state to 2, leaves percent untouched and returns 0. A missing reply also returns 0
    // but leaves state alone, so a caller that presets state can tell them apart.
    if (b == 0x65) {
        if (state)
            *state = 2;
        return 0;
    }
    if (percent)
        *percent = b == 0x64 ? 100 : b;
    if (state)
        *state = b == 0x64 ? 1 : 0;
    return 1;
}

int CDVRNetDevice_V3::SendDiskCommand() {
    return SendRequest(0x1808, nullptr, 0) ? 1 : 0;
}

int CDVRNetDevice_V3::StartVoiceCom() {
    SetTalkOpen(true); // the device's audio may come before its reply
    ReplyEntry reply;
    if (Transact(0x1B01, nullptr, 0, {0xB0001, 0xB0002}, &reply) && reply.code == 0xB0001)
        return 1;
    SetTalkOpen(false);
    return 0;
}

int CDVRNetDevice_V3::StopVoiceCom() {
    SetTalkOpen(false);
    return SendRequest(0x1B03, nullptr, 0) ? 1 : 0;
}

int CDVRNetDevice_V3::VoiceComSendData(const uint8_t* audio840, int32_t) {
    if (!audio840)
        return 0;
    // The packet is 60 bytes of header and 840 of audio. The length argument is ignored, so
    // audio840 must always hold 840 bytes.
    uint8_t payload[900] = {};
    PutLe32(payload + 4, 7);
    PutLe32(payload + 8, 840);
    std::memcpy(payload + 60, audio840, 840);
    return SendRequest(0x1B02, payload, sizeof payload) ? 1 : 0;
}

int CDVRNetDevice_V3::StartUpgrade() {
    ReplyEntry reply;
    if (!Transact(0x1A01, nullptr, 0, {0xA0001, 0xA0002}, &reply))
        return 0;
    return reply.code == 0xA0001 ? 1 : 0;
}

int CDVRNetDevice_V3::SendUpgradeData(const uint8_t* chunk, int32_t length) {
    if (!chunk || length <= 0)
        return -1;
    ReplyEntry reply;
    if (!Transact(0x1A02, chunk, uint32_t(length), {0xA0004, 0xA0003}, &reply))
        return -1;
    const uint8_t first = reply.payload.empty() ? 0 : reply.payload[0];
    // 0xA0004 hands back its first byte as the result, or 0 when empty; 0xA0003 gives 102 when
    // that byte is 21 and 0 otherwise. Bad arguments and a missing reply give -1.
    if (reply.code == 0xA0004)
        return first;
    return first == 21 ? 102 : 0;
}

int CDVRNetDevice_V3::CloseUpgrade() {
    return SendRequest(0x1A03, nullptr, 0) ? 1 : 0;
}

int CDVRNetDevice_V3::EndUpgradeData() {
    return SendRequest(0x1A05, nullptr, 0) ? 1 : 0;
}

int CDVRNetDevice_V3::ModifyPassword(const uint8_t* block, int32_t length) {
    if (!block || length <= 0)
        return -1;
    ReplyEntry reply;
    if (!Transact(0x1407, block, uint32_t(length), {0x40005, 0x40006}, &reply))
        return -1;
    if (reply.code == 0x40005)
        return 0;
    // The other reply carries a little-endian code in its first four bytes, passed on as the
    // result; a shorter payload falls back to -1.
    return reply.payload.size() >= 4 ? int(GetLe32(reply.payload.data())) : -1;
}

int CDVRNetDevice_V3::SetConfigFile(const uint8_t* data, int32_t length) {
    if (!data || length <= 0)
        return 0;
    ReplyEntry reply;
    if (!Transact(0x1409, data, uint32_t(length), {0x40007, 0x40008}, &reply))
        return 0;
    return reply.code == 0x40007 ? 1 : 0;
}

int CDVRNetDevice_V3::GetConfigFile(uint8_t* out, int32_t* length) {
    ReplyEntry reply;
    if (!Transact(0x140A, nullptr, 0, {0x40009, 0x4000A}, &reply) || reply.code != 0x40009)
        return 0;
    return CopyOut(reply, out, length) ? 1 : 0;
}

int CDVRNetDevice_V3::PTZSetCruise(uint32_t channel, uint8_t cruise,
                                   const _zr_cruise_point_info* points, uint16_t count) {
    // Changes one cruise by reading the channel's whole cruise table, replacing or adding that
    // record and writing the table back. A count of 0 is valid, needs no points and leaves the
    // cruise with none.
    if (count > 0 && !points)
        return 0;
    constexpr int32_t kBlockCapacity = 256 * 1024;
    constexpr size_t kTable = 20;  // the table starts 20 bytes into the block
    constexpr size_t kRecord = 48; // {number, point count, name[36], points offset}
    uint8_t request[8] = {};
    // The item number is 0xF840 plus the channel, low byte first: channel 2 gives 0xF842, sent as
    // 42 F8.
    request[0] = uint8_t((0xF840 + channel) & 0xFF);
    request[1] = uint8_t(((0xF840 + channel) >> 8) & 0xFF);
    std::vector<uint8_t> block(kBlockCapacity);
    int32_t blockLength = kBlockCapacity;
    if (!GetConfigItems(request, sizeof request, block.data(), &blockLength))
        return 0;
    if (size_t(blockLength) < kTable)
        return 0;
    const uint16_t cruiseCount = uint16_t(block[14] | block[15] << 8);
    const uint16_t tableLength = uint16_t(block[16] | block[17] << 8);
    // The table comes from the device: check every count and offset against
    // the block before anything is moved.
    if (kTable + tableLength > size_t(blockLength) || size_t(cruiseCount) * kRecord > tableLength)
        return 0;
    struct Entry {
        uint32_t number, pointCount, offset;
        char name[36];
    };
    std::vector<Entry> records(cruiseCount);
    std::vector<std::vector<uint8_t>> recordPoints(cruiseCount);
    const uint8_t* table = block.data() + kTable;
    for (size_t i = 0; i < cruiseCount; ++i) {
        const uint8_t* r = table + i * kRecord;
        Entry& e = records[i];
        e.number = GetLe32(r);
        e.pointCount = GetLe32(r + 4);
        std::memcpy(e.name, r + 8, 36);
        e.offset = GetLe32(r + 44);
        // The offset is tested before it is subtracted, so the difference cannot wrap. In a
        // 100-byte table, offset 96 leaves room for one 4-byte point; a count of 2 is refused.
        if (e.pointCount > 0xFFFF || e.offset > tableLength ||
            size_t(e.pointCount) * 4 > size_t(tableLength) - e.offset)
            return 0;
        // The points are copied out because the new table is written over the same buffer, where a
        // longer or shorter cruise shifts the points of others.
        recordPoints[i].assign(table + e.offset, table + e.offset + size_t(e.pointCount) * 4);
    }
    std::vector<uint8_t> newPoints(size_t(count) * 4);
    for (size_t i = 0; i < count; ++i) {
        newPoints[4 * i] = uint8_t(points[i].preset);
        newPoints[4 * i + 1] = uint8_t(points[i].speed);
        newPoints[4 * i + 2] = uint8_t(points[i].dwell);
        newPoints[4 * i + 3] = uint8_t(points[i].dwell >> 8);
    }
    size_t found = records.size();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].number == cruise) {
            found = i;
            break;
        }
    if (found == records.size()) {
        Entry e{};
        e.number = cruise;
        // Names count from 1, so cruise 0 becomes cruise01; the zeroed entry fills the rest of the
        // 36 bytes.
        std::snprintf(e.name, sizeof e.name, "cruise%02d", cruise + 1);
        records.push_back(e);
        recordPoints.emplace_back();
        found = records.size() - 1;
    }
    records[found].pointCount = count;
    recordPoints[found] = newPoints;
    // Lay the table out again: records, then each record's points in order.
    size_t totalPoints = 0;
    for (const Entry& e : records)
        totalPoints += e.pointCount;
    const size_t newTableLength = records.size() * kRecord + totalPoints * 4;
    if (newTableLength > 0xFFFF || kTable + newTableLength > block.size())
        return 0;
    uint8_t* out = block.data() + kTable;
    // Offsets count from the table start and the points follow the last record: two records with 3
    // and 5 points get offsets 96 and 108 in a table of 128 bytes.
    size_t offset = records.size() * kRecord;
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* r = out + i * kRecord;
        PutLe32(r, records[i].number);
        PutLe32(r + 4, records[i].pointCount);
        std::memcpy(r + 8, records[i].name, 36);
        PutLe32(r + 44, uint32_t(offset));
        if (!recordPoints[i].empty())
            std::memcpy(out + offset, recordPoints[i].data(), recordPoints[i].size());
        offset += recordPoints[i].size();
    }
    block[14] = uint8_t(records.size());
    block[15] = uint8_t(records.size() >> 8);
    block[16] = uint8_t(newTableLength);
    block[17] = uint8_t(newTableLength >> 8);
    return SetConfigItems(block.data(), int32_t(kTable + newTableLength));
}
