/*
 * Builds the default contents of the configuration as runs of typed blocks held in memory. Each
 * builder takes its record counts from the device record or a fixed number, asks a local
 * BlockWriter for zeroed records, fills in the fields that differ from zero and ends with Finish.
 * A text that does not fit only marks the writer as failed, so the builder runs on and Finish
 * alone decides the result. Record pointers go stale at the next Block call, so a block has to be
 * filled before another is opened.
 */
#include "LocalConfigDefaults.h"

#include "config/ConfigBlockHeader.h"
#include "os/ByteIo.h"
#include "os/TextField.h"

#include <cstdio>
#include <cstring>

using platform::os::PutU16;
using platform::os::PutU32;

namespace {

// Comes to 1344 bytes for one record.
constexpr size_t kScheduleSize = 7 * 24 * 8; // 7 days x 24 entries x two u32 words

// Collects the blocks of one builder. Block() appends a header and zeroed
// records and returns the records, valid until the next Block() call.
class BlockWriter {
public:
    // The block starts at the current end of the buffer: with a 12-byte header, a first block of
    // one 468-byte record puts its records at offset 12 and leaves 480 bytes. A count of zero
    // still writes a header and counts as a block, but the returned pointer is then the end of the
    // buffer and must not be written through. The resize may move the buffer, which is why earlier
    // pointers die.
    uint8_t* Block(uint16_t type, uint32_t count, uint32_t recordSize) {
        ConfigBlockHeader h;
        h.id = type;
        h.recordCount = static_cast<uint16_t>(count);
        h.recordSize = static_cast<uint16_t>(recordSize);
        h.reserved = 0;
        h.dataLength = count * recordSize;
        const size_t at = m_bytes.size();
        m_bytes.resize(at + ConfigBlockHeader::kSize + h.dataLength, 0);
        h.Encode(m_bytes.data() + at);
        ++m_count;
        return m_bytes.data() + at + ConfigBlockHeader::kSize;
    }
    // A text and its terminator in a fixed field (the bytes after the
    // terminator are left as they are); an over-long text fails the builder.
    void Text(uint8_t* at, size_t fieldSize, const std::string& text) {
        // The terminator goes to at[text.size()], so a text must be at least one byte shorter than
        // its field.
        if (!platform::os::FitsField(text, fieldSize)) {
            m_ok = false;
            return;
        }
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = 0;
    }
    // The mark is never cleared: one failure anywhere makes the whole builder fail.
    void Fail() { m_ok = false; }
    // Ends the writer's use: the buffer is moved out, not copied. On failure none of the three
    // outputs is touched, and each of them may be null.
    bool Finish(std::vector<uint8_t>* out, uint32_t* size, uint16_t* count) {
        if (!m_ok)
            return false;
        // The size has to be read before the move below, which takes the bytes away.
        if (size)
            *size = static_cast<uint32_t>(m_bytes.size());
        if (count)
            *count = m_count;
        if (out)
            *out = std::move(m_bytes);
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint16_t m_count = 0;
    bool m_ok = true;
};

// Turns a zero-based index into a one-based label: "CAMERA %02u" with k = 0 gives "CAMERA 01",
// with k = 99 "CAMERA 100". The result is cut at 31 characters.
std::string Numbered(const char* format, uint32_t k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, k + 1);
    return buf;
}

// The block groups 0x09 and 0x0A share their records; 0x0A has no fifth block.
void MotionLikeBlocks(BlockWriter& w, uint16_t group, uint32_t v, bool withFifth) {
    // The group supplies the high byte and the block number the low one, so 0x0900 gives 0x0901
    // here. A group must therefore have a zero low byte.
    uint8_t* r = w.Block(group | 0x01, v, 2056);
    for (uint32_t k = 0; k < v; ++k, r += 2056) {
        PutU32(r, 2056);
        r[4] = 1;
        PutU16(r + 6, 10);
        PutU32(r + 8, 6);
        PutU16(r + 12, 44);
        PutU16(r + 14, 30);
        // Sets the 2040 bytes from offset 16 to the end of the record; the fields before it are
        // already filled.
        std::memset(r + 16, 0xFF, 2056 - 16);
    }
    // The schedules of all records lie side by side, so one fill covers them; with v = 0 its
    // length is zero.
    std::memset(w.Block(group | 0x02, v, kScheduleSize), 0xFF, v * kScheduleSize);
    r = w.Block(group | 0x03, v, 12);
    for (uint32_t k = 0; k < v; ++k, r += 12)
        r[0] = 1, r[1] = 0xFF;
    w.Block(group | 0x04, v, 32);
    // Both the number of records and their size follow v, so the block grows with its square: 16
    // inputs give 16 records of 64 bytes, 1024 in all.
    if (withFifth)
        w.Block(group | 0x05, v, v * 4);
}

} // namespace

bool BuildDefaultSystemBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                              uint32_t* size, uint16_t* count) {
    BlockWriter w;
    uint8_t* r = w.Block(0x0101, 1, 468);
    // The device record serves as the base of this block and must be copied first, because the
    // size word, the two zero words and the name are then written over parts of it.
    std::memcpy(r, c.device.bytes.data(), 468);
    PutU32(r, 468);
    PutU32(r + 4, 0);
    PutU32(r + 8, 0);
    // Replaces five bytes only; the rest of this 32-byte field still holds what the device record
    // had there, not zeros.
    w.Text(r + 72, 32, "TAVO");
    r = w.Block(0x0102, 1, 52);
    PutU32(r, 52);
    PutU32(r + 4, 1);
    PutU32(r + 36, 3);
    PutU32(r + 44, 89);
    r = w.Block(0x0103, 1, 272);
    PutU32(r, 272);
    r[4] = 3;
    r[5] = 12;
    r[6] = 14;
    r[7] = 0;
    PutU16(r + 8, 50);
    // The field runs from offset 12 to the end of the record, 260 bytes with the terminator.
    w.Text(r + 12, 272 - 12, c.settings.timeServer);
    r = w.Block(0x0104, 1, 28);
    // Sets eight separate bytes to 1, not two words.
    std::memset(r, 1, 8);
    PutU16(r + 8, 2008);
    PutU16(r + 10, 2008);
    PutU32(r + 24, 3600);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks02(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    const uint32_t n = c.device.AllVideoChannels();
    const uint32_t a = c.device.AudioChannels();
    const uint32_t i = c.device.AlarmInputs();
    const uint32_t o = c.device.AlarmOutputs();
    // The two tables filled from this in block 0x0204 have 128 places each, at 36 to 163 and 164
    // to 291. The channel count can be larger, and without the cap the second fill would run past
    // the 292-byte record.
    const uint32_t places = n < 128 ? n : 128;
    BlockWriter w;
    uint8_t* r = w.Block(0x0201, n, 136);
    // Only the first of the n records gets values, the others stay zero. Without channels there is
    // no record to write to, hence the test.
    if (n > 0) {
        PutU16(r, 55);
        PutU16(r + 2, static_cast<uint16_t>(n));
        PutU32(r + 4, 0x00800003);
        // Lists the channel numbers and pads with 0xFF: four channels give 0, 1, 2, 3 and then 124
        // bytes of 0xFF.
        for (uint32_t j = 0; j < 128; ++j)
            r[8 + j] = j < n ? static_cast<uint8_t>(j) : 0xFF;
    }
    r = w.Block(0x0202, n, 136);
    for (uint32_t k = 0; k < n; ++k, r += 136) {
        PutU16(r, 5);
        PutU16(r + 2, static_cast<uint16_t>(n));
        PutU32(r + 4, 0x10000);
        std::memset(r + 8, 0xFF, 128);
        // Each record marks its own place in its table: channel 2 gets a zero at offset 10 and
        // 0xFF elsewhere. From channel 128 on there is no such place, and the table stays all
        // 0xFF.
        if (k < 128)
            r[8 + k] = 0;
    }
    r = w.Block(0x0203, a, 4);
    for (uint32_t k = 0; k < a; ++k, r += 4) {
        PutU16(r, 5);
        r[2] = 60;
        // Numbers the records from 1, unlike the zero-based channel tables above.
        r[3] = static_cast<uint8_t>(k + 1);
    }
    r = w.Block(0x0204, 1, 292);
    PutU32(r, 292);
    PutU32(r + 4, 1);
    PutU32(r + 8, 1);
    PutU16(r + 20, static_cast<uint16_t>(i));
    PutU16(r + 22, static_cast<uint16_t>(o));
    PutU32(r + 32, n);
    std::memset(r + 36, 1, places);
    std::memset(r + 164, 1, places);
    return w.Finish(out, size, count);
}

bool BuildDefaultCameraBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                              uint32_t* size, uint16_t* count) {
    const uint32_t n = c.device.AllVideoChannels();
    BlockWriter w;
    uint8_t* r = w.Block(0x0301, n, 140);
    for (uint32_t k = 0; k < n; ++k, r += 140) {
        PutU32(r, 140);
        // The label field fills the record to its end, 8 + 132 = 140.
        w.Text(r + 8, 132, Numbered("CAMERA %02u", k));
    }
    r = w.Block(0x0302, n, 44);
    for (uint32_t k = 0; k < n; ++k, r += 44) {
        PutU32(r, 44);
        PutU32(r + 4, 1);
        // Four bytes of 128 each, not one word of that value.
        std::memset(r + 12, 128, 4);
    }
    r = w.Block(0x0303, n, 200);
    for (uint32_t k = 0; k < n; ++k, r += 200) {
        PutU32(r, 200);
        r[4] = r[5] = r[6] = 1;
    }
    r = w.Block(0x0304, n, 68);
    for (uint32_t k = 0; k < n; ++k, r += 68)
        PutU32(r, 68);
    return w.Finish(out, size, count);
}

namespace {
// Fills one whole 16-byte record: the size word and six 16-bit fields at offsets 4 to 14. The
// caller's order of arguments is the order in the record.
void EncodeRecord(uint8_t* r, uint16_t f4, uint16_t f6, uint16_t f8, uint16_t f10, uint16_t f12,
                  uint16_t f14) {
    PutU32(r, 16);
    PutU16(r + 4, f4);
    PutU16(r + 6, f6);
    PutU16(r + 8, f8);
    PutU16(r + 10, f10);
    PutU16(r + 12, f12);
    PutU16(r + 14, f14);
}
} // namespace

bool BuildDefaultEncodeBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                              uint32_t* size, uint16_t* count) {
    const uint32_t n = c.device.AllVideoChannels();
    BlockWriter w;
    // This block has one record whatever the channel count; the four after it have one per
    // channel.
    EncodeRecord(w.Block(0x0401, 1, 16), 14, 150, 3, 6, 128, 2048);
    uint8_t* r = w.Block(0x0402, n, 16);
    // Records after the first stay entirely zero, their size word included, whereas the three
    // blocks below fill every record.
    if (n > 0)
        EncodeRecord(r, 2, 150, 3, 2, 32, 1024);
    r = w.Block(0x0403, n, 16);
    for (uint32_t k = 0; k < n; ++k)
        EncodeRecord(r + 16 * k, 2, 50, 1, 4, 128, 2048);
    r = w.Block(0x0404, n, 16);
    for (uint32_t k = 0; k < n; ++k)
        EncodeRecord(r + 16 * k, 8, 100, 1, 6, 128, 2048);
    r = w.Block(0x0405, n, 16);
    for (uint32_t k = 0; k < n; ++k)
        EncodeRecord(r + 16 * k, 2, 150, 2, 4, 128, 1024);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks05(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    const uint32_t n = c.device.AllVideoChannels();
    BlockWriter w;
    uint8_t* r = w.Block(0x0501, 1, 20);
    PutU32(r, 20);
    PutU16(r + 8, 5);
    PutU16(r + 10, 30);
    PutU16(r + 12, 10);
    PutU16(r + 14, 300);
    PutU16(r + 16, 1);
    PutU16(r + 18, 60);
    r = w.Block(0x0502, n, 16);
    for (uint32_t k = 0; k < n; ++k, r += 16) {
        PutU32(r, 16);
        r[4] = 1;
        // The zero-based channel number; the record's position and this byte agree.
        r[6] = static_cast<uint8_t>(k);
        PutU16(r + 8, 5);
        PutU16(r + 10, 10);
    }
    // Of the three schedule blocks only this one is set to all ones; the next two keep the zeros
    // from Block.
    std::memset(w.Block(0x0503, n, kScheduleSize), 0xFF, n * kScheduleSize);
    w.Block(0x0504, n, kScheduleSize);
    w.Block(0x0505, n, kScheduleSize);
    return w.Finish(out, size, count);
}

bool BuildDefaultNetworkBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                               uint32_t* size, uint16_t* count) {
    const auto& s = c.settings;
    BlockWriter w;
    uint8_t* r = w.Block(0x0601, 1, 300);
    PutU32(r, 300);
    PutU32(r + 4, 1);
    PutU32(r + 8, 0xC0A80111);
    PutU32(r + 12, 0xFFFFFF00);
    PutU32(r + 16, 0xC0A80101);
    PutU32(r + 20, 0xC0A80101);
    PutU32(r + 24, 0x01010101);
    // The two text fields adjoin and end the record: 32 + 132 = 164 and 164 + 136 = 300. Changing
    // one length shifts or overruns what follows.
    w.Text(r + 32, 132, "username");
    w.Text(r + 164, 136, s.placeholderPassword);
    r = w.Block(0x0602, 1, 28);
    PutU32(r, 28);
    r[6] = 1;
    PutU16(r + 8, 80);
    PutU16(r + 10, 6036);
    PutU16(r + 12, 6037);
    PutU16(r + 14, 6038);
    PutU16(r + 16, 64);
    PutU16(r + 18, 64);
    PutU32(r + 20, 0x01010101);
    PutU32(r + 24, 1500);
    r = w.Block(0x0603, 1, 540);
    PutU32(r, 540);
    PutU16(r + 4, 1);
    // Three adjoining fields again, 16 to 147, 148 to 279 and 280 to 539, which is the end of the
    // record.
    w.Text(r + 16, 132, "username");
    w.Text(r + 148, 132, s.placeholderPassword);
    w.Text(r + 280, 260, s.placeholderHost);
    r = w.Block(0x0604, 1, 68);
    // This record carries no size word at its start; the first four bytes stay zero.
    w.Text(r + 4, 64, s.placeholderHost);
    r = w.Block(0x0605, 1, 1444);
    PutU32(r, 1444);
    PutU16(r + 4, 25);
    PutU16(r + 6, 1);
    // The texts follow one another without gaps up to offset 659, then a word at 660 and two more
    // texts up to 1183. The last 260 bytes of the record stay zero.
    w.Text(r + 8, 260, s.mailServer);
    w.Text(r + 268, 260, s.senderAddress);
    w.Text(r + 528, 132, s.placeholderPassword);
    PutU32(r + 660, 2);
    w.Text(r + 664, 260, s.receiverAddress1);
    w.Text(r + 924, 260, s.receiverAddress2);
    return w.Finish(out, size, count);
}

bool BuildDefaultUserBlock(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                           uint16_t* count) {
    BlockWriter w;
    // The table has 64 places regardless of the device, 30208 bytes of records.
    uint8_t* r = w.Block(0x0701, 64, 472);
    // Every place gets its size word, used or not. Indexing leaves r on the first record, which
    // the lines below then fill as the only account.
    for (uint32_t k = 0; k < 64; ++k)
        PutU32(r + 472 * k, 472);
    PutU32(r + 4, 1);
    PutU32(r + 12, 1);
    w.Text(r + 24, 132, "admin");
    w.Text(r + 156, 132, c.settings.adminPassword);
    std::memset(r + 288, 1, 12);
    // Covers 144 bytes, from 328 to the end of the record at 472; the bytes 300 to 327 before it
    // stay zero.
    std::memset(r + 328, 0xFF, 9 * 16);
    return w.Finish(out, size, count);
}

bool BuildDefaultSensorBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                              uint32_t* size, uint16_t* count) {
    const uint32_t i = c.device.AlarmInputs();
    const uint32_t n = c.device.AllVideoChannels();
    BlockWriter w;
    uint8_t* r = w.Block(0x0801, i, 140);
    for (uint32_t k = 0; k < i; ++k, r += 140) {
        PutU32(r, 140);
        r[4] = 1;
        r[5] = 1;
        PutU16(r + 6, 10);
        w.Text(r + 8, 132, Numbered("SENSOR %02u", k));
    }
    // Sensors start with all-ones schedules, unlike the alarm outputs in block 0x0C02, which start
    // with zeros.
    std::memset(w.Block(0x0802, i, kScheduleSize), 0xFF, i * kScheduleSize);
    r = w.Block(0x0803, i, 12);
    for (uint32_t k = 0; k < i; ++k, r += 12)
        r[0] = 1, r[1] = 0xFF;
    w.Block(0x0804, i, 32);
    // One record per alarm input, each four bytes for every video channel: 4 inputs and 16
    // channels give 4 records of 64 bytes. With no channels the record size is zero.
    w.Block(0x0805, i, n * 4);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks09(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    BlockWriter w;
    // Sized by the video inputs alone, not by the channel total that the camera and encoding
    // blocks use.
    MotionLikeBlocks(w, 0x0900, c.device.VideoInputs(), true);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks0A(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    BlockWriter w;
    MotionLikeBlocks(w, 0x0A00, c.device.VideoInputs(), false);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks0B(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    const uint32_t v = c.device.VideoInputs();
    BlockWriter w;
    // The four blocks here have the shapes of blocks two to five in MotionLikeBlocks, but are
    // numbered from 1 because the 2056-byte records have no counterpart.
    std::memset(w.Block(0x0B01, v, kScheduleSize), 0xFF, v * kScheduleSize);
    uint8_t* r = w.Block(0x0B02, v, 12);
    for (uint32_t k = 0; k < v; ++k, r += 12)
        r[0] = 1, r[1] = 0xFF;
    w.Block(0x0B03, v, 32);
    w.Block(0x0B04, v, v * 4);
    return w.Finish(out, size, count);
}

bool BuildDefaultAlarmOutBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out,
                                uint32_t* size, uint16_t* count) {
    const uint32_t o = c.device.AlarmOutputs();
    BlockWriter w;
    uint8_t* r = w.Block(0x0C01, o, 136);
    for (uint32_t k = 0; k < o; ++k, r += 136) {
        PutU16(r + 2, 10);
        w.Text(r + 4, 132, Numbered("ALARMOUT %02u", k));
    }
    w.Block(0x0C02, o, kScheduleSize);
    // This block and the next describe no particular output: they have one record each even when
    // the device has no alarm outputs.
    r = w.Block(0x0C03, 1, 4);
    r[0] = 1;
    PutU16(r + 2, 10);
    w.Block(0x0C04, 1, kScheduleSize);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks0D(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    const uint32_t v = c.device.VideoInputs();
    BlockWriter w;
    uint8_t* r = w.Block(0x0D01, v, 32);
    for (uint32_t k = 0; k < v; ++k, r += 32) {
        PutU32(r, 32);
        PutU32(r + 12, 9600);
    }
    // These records are large: 16 inputs take 164096 bytes here and 110848 in the next block.
    r = w.Block(0x0D02, v, 10256);
    for (uint32_t k = 0; k < v; ++k, r += 10256) {
        PutU32(r, 10256);
        PutU32(r + 8, k);
    }
    r = w.Block(0x0D03, v, 6928);
    for (uint32_t k = 0; k < v; ++k, r += 6928) {
        PutU32(r, 6928);
        PutU32(r + 8, k);
    }
    // Sixteen records on every device, and each begins with its own index where most other records
    // hold their size.
    r = w.Block(0x0D04, 16, 72);
    for (uint32_t k = 0; k < 16; ++k)
        PutU32(r + 72 * k, k);
    return w.Finish(out, size, count);
}

bool BuildDefaultBlocks0E(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                          uint16_t* count) {
    BlockWriter w;
    uint8_t* r = w.Block(0x0E01, 1, 276);
    PutU32(r, 276);
    PutU32(r + 68, 32);
    r = w.Block(0x0E02, 1, 36);
    PutU32(r + 4, 0xC0C00164);
    PutU32(r + 8, 0xFFFFFF00);
    PutU32(r + 12, 0xC0C00101);
    PutU16(r + 16, 80);
    // Exactly eight characters, no terminator: any other length is refused.
    if (c.settings.decoderPassword.size() != 8)
        w.Fail();
    else
        std::memcpy(r + 20, c.settings.decoderPassword.data(), 8);
    // Lies directly behind the eight password bytes at 20 to 27, so a terminator would fall into
    // this word.
    PutU32(r + 28, 0xC0C001FF);
    return w.Finish(out, size, count);
}

bool BuildDefaultPathBlocks(const DefaultBlockContext& c, std::vector<uint8_t>* out, uint32_t* size,
                            uint16_t* count) {
    BlockWriter w;
    LocalFoldersRecord folders;
    // Plain concatenation: the folder must already end in "/", so "/srv/orvo/" becomes
    // "/srv/orvo/Pic/".
    folders.snapshotFolder = c.programFolder + "Pic/";
    folders.snapshotReserved = 1;
    folders.backupFolder = c.programFolder + "Backup/";
    folders.backupReserved = 5;
    folders.recordFolder = c.programFolder + "Record/";
    folders.packMinutes = 15;
    // Encode refuses a folder too long for its field, which a deeply nested program folder can
    // cause; that fails the whole builder.
    if (!folders.Encode(
            w.Block(local_config::kLocalFoldersType, 1, local_config::kLocalFoldersSize)))
        w.Fail();
    LogKeepingRecord keeping;
    // Code 1 stands for 15 days in LogKeepingRecord::KeepDays.
    keeping.alarmLogCode = 1;
    keeping.operationLogCode = 1;
    keeping.Encode(w.Block(local_config::kLogKeepingType, 1, local_config::kLogKeepingSize));
    return w.Finish(out, size, count);
}

// The table is built once, on the first call, and the reference stays valid afterwards. Position
// matters: the entry at index k writes the types with high byte k + 1, so index 5 gives the 0x06xx
// blocks.
const std::vector<DefaultBlockBuilder>& DefaultBlockBuilders() {
    static const std::vector<DefaultBlockBuilder> builders = {
        BuildDefaultSystemBlocks, BuildDefaultBlocks02,     BuildDefaultCameraBlocks,
        BuildDefaultEncodeBlocks, BuildDefaultBlocks05,     BuildDefaultNetworkBlocks,
        BuildDefaultUserBlock,    BuildDefaultSensorBlocks, BuildDefaultBlocks09,
        BuildDefaultBlocks0A,     BuildDefaultBlocks0B,     BuildDefaultAlarmOutBlocks,
        BuildDefaultBlocks0D,     BuildDefaultBlocks0E,     BuildDefaultPathBlocks,
    };
    return builders;
}
