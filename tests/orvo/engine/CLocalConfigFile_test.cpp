/*
 * Checks the local configuration file against an image built here from field tables. ExpectedImage
 * lays out the header and 58 blocks, and serves both as the reference for a newly created file and
 * as the good copy that the damage cases spoil. The other tests open the singleton in a temporary
 * program folder, read or write sets of blocks through it, and look at the bytes on disk. A set is
 * a 12-byte header, then the 12-byte headers of its blocks, then their data in the same order. The
 * singleton outlives each test, so the fixture closes it every time.
 */
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/LocalConfigDefaults.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low width bytes of v, lowest first. Nothing checks the range, so the buffer must
// already reach at + width.
void Put(Bytes& b, size_t at, uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t U32(const Bytes& b, size_t at) {
    // The top byte is cast before the shift because it would otherwise be a signed int, and a
    // value of 0x80 or more would be shifted into the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Copies the terminator too, so the text needs size + 1 bytes in its field. The bytes after it
// keep their old content.
void Text(Bytes& b, size_t at, const std::string& s) {
    std::memcpy(&b[at], s.c_str(), s.size() + 1);
}

// One field of a default record: offset, width (1, 2, 4; 0 = text), value or
// text, possibly depending on the record index k.
struct Field {
    size_t offset;
    int width;
    std::function<uint64_t(uint32_t)> value;
    // When this is set it takes priority and the width is ignored. The default lets F, K and Fill
    // leave it out.
    std::function<std::string(uint32_t)> text = nullptr;
};
Field F(size_t off, int width, uint64_t v) {
    return {off, width, [v](uint32_t) { return v; }};
}
// Besides plain widths this carries two special ones, -2 and -3, which ExpectedImage handles for
// the channel tables of blocks 0x0201 and 0x0202.
Field K(size_t off, int width, std::function<uint64_t(uint32_t)> v) {
    return {off, width, v};
}
Field T(size_t off, std::string s) {
    return {off, 0, nullptr, [s](uint32_t) { return s; }};
}
// Numbers records from 1: "CAMERA %02u" gives "CAMERA 01" for k = 0. Only the pointer is captured,
// so fmt has to outlive the field, as a string literal does.
Field TK(size_t off, const char* fmt) {
    return {off, 0, nullptr, [fmt](uint32_t k) {
                char buf[32];
                std::snprintf(buf, sizeof buf, fmt, k + 1);
                return std::string(buf);
            }};
}
// Packs both arguments into one number, the end above the low eight bits. Fill(8, 136, 0xFF)
// yields 136 * 256 + 255 = 35071, and apply takes it apart again. Both bounds count from the start
// of the record.
Field Fill(size_t from, size_t to, uint8_t v) { // bytes from..to-1 set to v (width -1)
    return {from, -1, [to, v](uint32_t) { return (uint64_t(to) << 8) | v; }};
}

struct BlockSpec {
    uint16_t type;
    uint32_t count;
    uint32_t size;
    std::vector<Field> fields;         // applied to every record
    std::vector<Field> firstOnly = {}; // applied to record 0 only
};

// The expected image, written from the default tables with the standard
// device record (a 8, v 16, n 32, i 20, o 4).
Bytes ExpectedImage(const std::string& folder) {
    // These must agree with bytes 456 to 460 of the device record in block 0x0101: 8, 16, 16, 20
    // and 4. The 32 channels are the sum of bytes 457 and 458.
    const uint32_t a = 8, v = 16, n = 32, i = 20, o = 4;
    const size_t sched = 1344;
    const Field allOn = Fill(0, sched, 0xFF);
    // The blocks stand in file order, and whatever no field sets is expected to be zero. A block
    // with only a firstOnly list, such as 0x0402, has values in record 0 and zeros in the other
    // 31.
    std::vector<BlockSpec> blocks = {
        {0x0101,
         1,
         468,
         {F(0, 4, 468), F(456, 1, 8), F(457, 1, 16), F(458, 1, 16), F(459, 1, 20), F(460, 1, 4),
          F(463, 1, 1), F(464, 1, 1), F(465, 1, 1), T(72, "TAVO")}},
        {0x0102, 1, 52, {F(0, 4, 52), F(4, 4, 1), F(36, 4, 3), F(44, 4, 89)}},
        {0x0103,
         1,
         272,
         {F(0, 4, 272), F(4, 1, 3), F(5, 1, 12), F(6, 1, 14), F(8, 2, 50), T(12, "pool.ntp.org")}},
        {0x0104, 1, 28, {Fill(0, 8, 1), F(8, 2, 2008), F(10, 2, 2008), F(24, 4, 3600)}},
        {0x0201,
         n,
         136,
         {},
         {F(0, 2, 55), F(2, 2, n), F(4, 4, 0x00800003), K(8, -2, [](uint32_t) { return 0; })}},
        {0x0202,
         n,
         136,
         {F(0, 2, 5), F(2, 2, n), F(4, 4, 0x10000), Fill(8, 136, 0xFF),
          K(0, -3, [](uint32_t k) { return 8 + k; })}},
        {0x0203, a, 4, {F(0, 2, 5), F(2, 1, 60), K(3, 1, [](uint32_t k) { return k + 1; })}},
        {0x0204,
         1,
         292,
         {F(0, 4, 292), F(4, 4, 1), F(8, 4, 1), F(20, 2, i), F(22, 2, o), F(32, 4, n),
          Fill(36, 36 + n, 1), Fill(164, 164 + n, 1)}},
        {0x0301, n, 140, {F(0, 4, 140), TK(8, "CAMERA %02u")}},
        {0x0302, n, 44, {F(0, 4, 44), F(4, 4, 1), Fill(12, 16, 128)}},
        {0x0303, n, 200, {F(0, 4, 200), F(4, 1, 1), F(5, 1, 1), F(6, 1, 1)}},
        {0x0304, n, 68, {F(0, 4, 68)}},
        {0x0401,
         1,
         16,
         {F(0, 4, 16), F(4, 2, 14), F(6, 2, 150), F(8, 2, 3), F(10, 2, 6), F(12, 2, 128),
          F(14, 2, 2048)}},
        {0x0402,
         n,
         16,
         {},
         {F(0, 4, 16), F(4, 2, 2), F(6, 2, 150), F(8, 2, 3), F(10, 2, 2), F(12, 2, 32),
          F(14, 2, 1024)}},
        {0x0403,
         n,
         16,
         {F(0, 4, 16), F(4, 2, 2), F(6, 2, 50), F(8, 2, 1), F(10, 2, 4), F(12, 2, 128),
          F(14, 2, 2048)}},
        {0x0404,
         n,
         16,
         {F(0, 4, 16), F(4, 2, 8), F(6, 2, 100), F(8, 2, 1), F(10, 2, 6), F(12, 2, 128),
          F(14, 2, 2048)}},
        {0x0405,
         n,
         16,
         {F(0, 4, 16), F(4, 2, 2), F(6, 2, 150), F(8, 2, 2), F(10, 2, 4), F(12, 2, 128),
          F(14, 2, 1024)}},
        {0x0501,
         1,
         20,
         {F(0, 4, 20), F(8, 2, 5), F(10, 2, 30), F(12, 2, 10), F(14, 2, 300), F(16, 2, 1),
          F(18, 2, 60)}},
        {0x0502,
         n,
         16,
         {F(0, 4, 16), F(4, 1, 1), K(6, 1, [](uint32_t k) { return k; }), F(8, 2, 5),
          F(10, 2, 10)}},
        {0x0503, n, 1344, {allOn}},
        {0x0504, n, 1344, {}},
        {0x0505, n, 1344, {}},
        {0x0601,
         1,
         300,
         {F(0, 4, 300), F(4, 4, 1), F(8, 4, 0xC0A80111), F(12, 4, 0xFFFFFF00), F(16, 4, 0xC0A80101),
          F(20, 4, 0xC0A80101), F(24, 4, 0x01010101), T(32, "username"), T(164, "Kq4vTz9m")}},
        {0x0602,
         1,
         28,
         {F(0, 4, 28), F(6, 1, 1), F(8, 2, 80), F(10, 2, 6036), F(12, 2, 6037), F(14, 2, 6038),
          F(16, 2, 64), F(18, 2, 64), F(20, 4, 0x01010101), F(24, 4, 1500)}},
        {0x0603,
         1,
         540,
         {F(0, 4, 540), F(4, 2, 1), T(16, "username"), T(148, "Kq4vTz9m"),
          T(280, "host.example.com")}},
        {0x0604, 1, 68, {T(4, "host.example.com")}},
        {0x0605,
         1,
         1444,
         {F(0, 4, 1444), F(4, 2, 25), F(6, 2, 1), T(8, "smtp.example.com"),
          T(268, "sender@example.com"), T(528, "Kq4vTz9m"), F(660, 4, 2),
          T(664, "receiver1@example.com"), T(924, "receiver2@example.com")}},
        {0x0701,
         64,
         472,
         {F(0, 4, 472)},
         {F(4, 4, 1), F(12, 4, 1), T(24, "admin"), T(156, "907381"), Fill(288, 300, 1),
          Fill(328, 472, 0xFF)}},
        {0x0801, i, 140, {F(0, 4, 140), F(4, 1, 1), F(5, 1, 1), F(6, 2, 10), TK(8, "SENSOR %02u")}},
        {0x0802, i, 1344, {allOn}},
        {0x0803, i, 12, {F(0, 1, 1), F(1, 1, 0xFF)}},
        {0x0804, i, 32, {}},
        {0x0805, i, n * 4, {}},
    };
    // Both groups share their first four blocks, and the low byte of g is free for the block
    // number: 0x0900 | 1 is 0x0901. Only the first group has a fifth block.
    for (uint16_t g : {0x0900, 0x0A00}) {
        blocks.push_back({uint16_t(g | 1),
                          v,
                          2056,
                          {F(0, 4, 2056), F(4, 1, 1), F(6, 2, 10), F(8, 4, 6), F(12, 2, 44),
                           F(14, 2, 30), Fill(16, 2056, 0xFF)}});
        blocks.push_back({uint16_t(g | 2), v, 1344, {allOn}});
        blocks.push_back({uint16_t(g | 3), v, 12, {F(0, 1, 1), F(1, 1, 0xFF)}});
        blocks.push_back({uint16_t(g | 4), v, 32, {}});
        if (g == 0x0900)
            blocks.push_back({0x0905, v, v * 4, {}});
    }
    // Kept apart from the first list so that these blocks follow the two groups added by the loop,
    // which keeps the types ascending.
    std::vector<BlockSpec> rest = {
        {0x0B01, v, 1344, {allOn}},
        {0x0B02, v, 12, {F(0, 1, 1), F(1, 1, 0xFF)}},
        {0x0B03, v, 32, {}},
        {0x0B04, v, v * 4, {}},
        {0x0C01, o, 136, {F(2, 2, 10), TK(4, "ALARMOUT %02u")}},
        {0x0C02, o, 1344, {}},
        {0x0C03, 1, 4, {F(0, 1, 1), F(2, 2, 10)}},
        {0x0C04, 1, 1344, {}},
        {0x0D01, v, 32, {F(0, 4, 32), F(12, 4, 9600)}},
        {0x0D02, v, 10256, {F(0, 4, 10256), K(8, 4, [](uint32_t k) { return k; })}},
        {0x0D03, v, 6928, {F(0, 4, 6928), K(8, 4, [](uint32_t k) { return k; })}},
        {0x0D04, 16, 72, {K(0, 4, [](uint32_t k) { return k; })}},
        {0x0E01, 1, 276, {F(0, 4, 276), F(68, 4, 32)}},
        {0x0E02,
         1,
         36,
         {F(4, 4, 0xC0C00164), F(8, 4, 0xFFFFFF00), F(12, 4, 0xC0C00101), F(16, 2, 80),
          F(28, 4, 0xC0C001FF)}},
        {0x0F01,
         1,
         412,
         {F(0, 4, 412), T(4, folder + "Pic/"), F(136, 4, 1), T(140, folder + "Backup/"),
          F(272, 4, 5), T(276, folder + "Record/"), F(408, 4, 15)}},
        {0x0F02, 1, 12, {F(0, 4, 12), F(4, 4, 1), F(8, 4, 1)}},
    };
    blocks.insert(blocks.end(), rest.begin(), rest.end());

    // The 520 bytes in front of the first block are 20 bytes of header words, the 468-byte device
    // record and 32 bytes that stay zero.
    Bytes img(520, 0);
    for (const BlockSpec& b : blocks) {
        const size_t at = img.size();
        // A block is a 12-byte header followed by count records. The start is kept as an offset
        // because growing the vector can move its storage.
        img.resize(at + 12 + size_t(b.count) * b.size, 0);
        Put(img, at, b.type, 2);
        Put(img, at + 2, b.count, 2);
        Put(img, at + 4, b.size, 2);
        // The data length must equal count times size. For block 0x0805 that is 20 * 128 = 2560.
        // Bytes 6 and 7 of the block header stay zero.
        Put(img, at + 8, uint64_t(b.count) * b.size, 4);
        for (uint32_t k = 0; k < b.count; ++k) {
            const size_t r = at + 12 + size_t(k) * b.size;
            // Text is tested first because text fields have width 0. Negative widths then select a
            // special fill, and the remaining fields are plain numbers.
            auto apply = [&](const Field& f) {
                if (f.text)
                    Text(img, r + f.offset, f.text(k));
                else if (f.width == -1) {
                    const uint64_t x = f.value(k);
                    // The low byte of x is the fill value and the rest is the end offset, so the
                    // length is the end less the start: 136 - 8 = 128 bytes.
                    std::memset(&img[r + f.offset], uint8_t(x), (x >> 8) - f.offset);
                } else if (f.width == -2) { // 0x0201 channel order
                    // The table has 128 entries. The first 32 hold their own index, and 0xFF marks
                    // the unused ones.
                    for (uint32_t j = 0; j < 128; ++j)
                        img[r + 8 + j] = j < n ? uint8_t(j) : 0xFF;
                } else if (f.width == -3) { // 0x0202: own channel 0
                    // Here the value is a position in the record, not something to store: record 3
                    // gets its zero at offset 8 + 3 = 11.
                    img[r + f.value(k)] = 0;
                } else
                    Put(img, r + f.offset, f.value(k), f.width);
            };
            // Later fields overwrite earlier ones. In block 0x0202 the fill with 0xFF has to come
            // before the entry that clears one byte inside the same range.
            for (const Field& f : b.fields)
                apply(f);
            if (k == 0)
                for (const Field& f : b.firstOnly)
                    apply(f);
        }
    }
    // 0x0E02's password: eight characters without a terminator.
    // Found by walking to the block (it is the 56th).
    size_t pos = 520;
    // Each step adds the 12-byte header and the data length stored at offset 8. If a block is
    // added or removed before 0x0E02, the 55 must change with it; the check after the loop notices
    // this.
    for (int idx = 0; idx < 55; ++idx)
        pos += 12 + U32(img, pos + 8);
    EXPECT_EQ(U16(&img[pos]), 0x0E02);
    // The text takes bytes 20 to 27 of the record. A ninth byte would overwrite the 0xFF at offset
    // 28, the start of the next field.
    std::memcpy(&img[pos + 12 + 20], "58206917", 8);
    // Header.
    Put(img, 0, 488, 4);
    Put(img, 4, 20101123, 4);
    // Total length and block count can only be filled in now that all blocks have been appended.
    Put(img, 8, img.size(), 4);
    Put(img, 12, blocks.size(), 4);
    const LocalDeviceRecord dev = LocalDeviceRecord::Standard();
    // Fills bytes 20 to 487 from the engine's own standard record, whereas block 0x0101 above
    // spells the same kind of record out field by field.
    std::memcpy(&img[20], dev.bytes.data(), 468);
    return img;
}

// A file that cannot be opened gives an empty result, not a failure, so callers compare the size
// or the content.
Bytes ReadConfigBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteConfigBytes(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// Gives each test a temporary program folder and the shared file object. The folder is a member,
// so it exists before SetUp and is removed only after TearDown has closed the file.
class LocalConfigTest : public ::testing::Test {
protected:
    void SetUp() override { file = CLocalConfigFile::Instance(); }
    void TearDown() override { file->Close(); }
    std::filesystem::path Path() const { return home.path() / "config" / "config.dat"; }
    // The trailing slash matters: the default folders are formed by plain appending, as in
    // Folder() + "Pic/".
    std::string Folder() const { return home.path().string() + "/"; }

    testing_support::ProgramFolderScope home;
    CLocalConfigFile* file = nullptr;
};

// A failed read is recorded but does not stop the test, so callers that index into the result rely
// on the read having worked.
Bytes Read(CLocalConfigFile* f, std::vector<uint16_t> types) {
    Bytes out;
    EXPECT_TRUE(f->ReadBlocks(types, &out));
    return out;
}

} // namespace

TEST_F(LocalConfigTest, CreatesTheDefaultFileByteForByte) {
    ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
    const Bytes actual = ReadConfigBytes(Path());
    const Bytes expected = ExpectedImage(Folder());
    // This is the 520 bytes before the first block plus the 641412 bytes that the builders report
    // in the next test.
    ASSERT_EQ(expected.size(), 641932u);
    ASSERT_EQ(actual.size(), expected.size());
    // The sizes are already known to be equal, so the index stays in range. Stopping at the first
    // difference avoids a failure for every shifted byte.
    for (size_t k = 0; k < actual.size(); ++k)
        ASSERT_EQ(actual[k], expected[k]) << "first difference at offset " << k;
    EXPECT_EQ(file->Header().blockCount, 58u);
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    // Only the owner may read and write the file, which contains passwords.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LocalConfigTest, BuildersReportSizesAndCounts) {
    DefaultBlockContext c;
    c.device = LocalDeviceRecord::Standard();
    c.settings = orvo::engine::LoadLocalDefaultSettings();
    c.programFolder = Folder();
    // Blocks per group, from 0x01 to 0x0F. They add up to the 58 blocks of the file.
    const uint16_t counts[15] = {4, 4, 4, 5, 5, 5, 1, 5, 5, 4, 4, 4, 4, 2, 2};
    uint64_t total = 0;
    for (size_t g = 0; g < 15; ++g) {
        uint32_t size = 0;
        uint16_t count = 0;
        // With a null output the builder only reports its size and block count.
        ASSERT_TRUE(DefaultBlockBuilders()[g](c, nullptr, &size, &count));
        EXPECT_EQ(count, counts[g]) << g;
        total += size;
    }
    EXPECT_EQ(total, 641412u);
    // With no video inputs the per-input groups still write their headers.
    c.device.bytes[457] = 0;
    std::vector<uint8_t> out;
    uint32_t size = 0;
    uint16_t count = 0;
    ASSERT_TRUE(BuildDefaultBlocks0B(c, &out, &size, &count));
    EXPECT_EQ(count, 4);
    // Four headers of 12 bytes and no records. The fourth header starts at 36, and its record size
    // at offset 4 is 0 because it is four bytes per video input.
    EXPECT_EQ(size, 48u);
    EXPECT_EQ(U16(&out[36 + 4]), 0); // 0x0B04 record size 0
    // Bytes 457 and 458 of 200 each give 144 channels (8-bit sum).
    c.device.bytes[457] = 200;
    c.device.bytes[458] = 200;
    ASSERT_TRUE(BuildDefaultCameraBlocks(c, &out, &size, &count));
    // 200 + 200 = 400, which leaves 400 - 256 = 144 in eight bits. Offset 2 is the record count in
    // the first block's header.
    EXPECT_EQ(U16(&out[2]), 144);
}

TEST_F(LocalConfigTest, OverlongSettingIsRefusedNotCut) {
    // Nine characters for a field of eight bytes. The refusal must also leave no file behind, or
    // the next open would find one.
    std::ofstream(home.path() / "Config.ini") << "[DEFAULTS]\nDecoderPassword=123456789\n";
    EXPECT_FALSE(file->Open(LocalDeviceRecord::Standard()));
    EXPECT_EQ(file->LastResult(), LocalConfigResult::BadValue);
    EXPECT_FALSE(std::filesystem::exists(Path()));
    std::ofstream(home.path() / "Config.ini")
        << "[DEFAULTS]\nAdminPassword=" << std::string(200, '1') << "\n";
    EXPECT_FALSE(file->Open(LocalDeviceRecord::Standard()));
    std::ofstream(home.path() / "Config.ini") << "[DEFAULTS]\nAdminPassword=246810\n";
    // The same object has to work again after two refused opens, once the setting fits.
    ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
    const Bytes users = Read(file, {0x0701});
    // The data of a single-block set begins at 24, after the set header and one block header. The
    // text lies at 156 in the first user record.
    EXPECT_STREQ(reinterpret_cast<const char*>(&users[24 + 156]), "246810");
}

TEST_F(LocalConfigTest, ReadBlocks) {
    ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
    EXPECT_TRUE(file->Open(LocalDeviceRecord::Standard())); // already open
    Bytes set = Read(file, {0x0F01});
    // 12 bytes of set header, 12 of block header and 412 of data.
    ASSERT_EQ(set.size(), 436u);
    EXPECT_EQ(U32(set, 0), 12u);
    EXPECT_EQ(U32(set, 4), 1u);
    EXPECT_EQ(U32(set, 8), 20101123u);
    EXPECT_EQ(U16(&set[12]), 0x0F01);
    EXPECT_EQ(U16(&set[14]), 1);
    EXPECT_EQ(U16(&set[16]), 412);
    EXPECT_EQ(U32(set, 20), 412u);
    LocalFoldersRecord folders;
    ASSERT_TRUE(LocalFoldersRecord::Decode(&set[24], &folders));
    EXPECT_EQ(folders.snapshotFolder, Folder() + "Pic/");
    EXPECT_EQ(folders.packMinutes, 15u);

    Bytes out;
    EXPECT_FALSE(file->ReadBlocks(std::vector<uint16_t>{0x7777}, &out));
    EXPECT_EQ(file->LastResult(), LocalConfigResult::NoBlocks);
    // An unknown type is left out when another one is found, and the set's count covers only the
    // block returned. Asked for alone, it made the read fail.
    set = Read(file, {0x0F02, 0x7777});
    ASSERT_EQ(set.size(), 12u + 12 + 12);
    EXPECT_EQ(U32(set, 4), 1u);
    EXPECT_EQ(U16(&set[12]), 0x0F02);
    // Frame rates: stored 50 reads as (50 + 3) / 6 = 8.
    set = Read(file, {0x0403});
    // Byte 24 is the start of record 0, and its rate is the two-byte field at offset 6.
    EXPECT_EQ(U16(&set[24 + 6]), 8);
}

TEST_F(LocalConfigTest, WriteBlocksChangesOnlyTheirData) {
    ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
    const Bytes before = ReadConfigBytes(Path());
    // The settings dialog's 460-byte set.
    Bytes set(460, 0);
    // The set needs 12 + 2 * 12 = 36 bytes of headers, then 412 and 12 bytes of data, 460 in all.
    // The second block's data therefore starts at 36 + 412.
    Put(set, 0, 12, 4);
    Put(set, 4, 2, 4);
    Put(set, 8, 20101123, 4);
    Put(set, 12, 0x0F01, 2), Put(set, 14, 1, 2), Put(set, 16, 412, 2), Put(set, 20, 412, 4);
    Put(set, 24, 0x0F02, 2), Put(set, 26, 1, 2), Put(set, 28, 12, 2), Put(set, 32, 12, 4);
    LocalFoldersRecord folders{"/snap/", 0, "/backup/", 0, "/rec/", 30};
    ASSERT_TRUE(folders.Encode(&set[36]));
    LogKeepingRecord keep{2, 0};
    keep.Encode(&set[36 + 412]);
    ASSERT_TRUE(file->WriteBlocks(set.data(), set.size()));
    const Bytes after = ReadConfigBytes(Path());
    ASSERT_EQ(after.size(), before.size());
    // The file ends with the 0x0F01 data, the 12-byte header of 0x0F02 and its 12 bytes of data,
    // so the folder data starts 436 bytes before the end.
    const size_t folderData = after.size() - 12 - 12 - 412; // 0x0F01 data, then 0x0F02
    for (size_t k = 0; k < after.size(); ++k) {
        const bool inData = (k >= folderData && k < folderData + 412) || (k >= after.size() - 12);
        if (!inData) {
            ASSERT_EQ(after[k], before[k]) << k;
        }
    }
    EXPECT_EQ(0, std::memcmp(&after[folderData], &set[36], 412));
    EXPECT_EQ(0, std::memcmp(&after[after.size() - 12], &set[36 + 412], 12));
    EXPECT_EQ(Read(file, {0x0F02})[24 + 4], 2);

    // A block of another length: refused, nothing written.
    Bytes bad = set;
    // The total passed on is shortened by the same 12 bytes, so the set agrees with itself: 36 +
    // 400 + 12 = 448. Only the comparison with the block in the file can refuse it.
    Put(bad, 20, 400, 4);
    EXPECT_FALSE(file->WriteBlocks(bad.data(), bad.size() - 12));
    EXPECT_EQ(file->LastResult(), LocalConfigResult::LengthMismatch);
    // A set cut short: refused.
    EXPECT_FALSE(file->WriteBlocks(set.data(), 100));
    EXPECT_EQ(file->LastResult(), LocalConfigResult::BadSet);
    // A folder text filling its whole field: refused, not cut.
    bad = set;
    std::memset(&bad[36 + 4], 'x', 132);
    // The second block is valid and differs from the file. The comparison below thus also shows
    // that a bad first block keeps the good one from being written.
    keep = {0, 0};
    keep.Encode(&bad[36 + 412]);
    EXPECT_FALSE(file->WriteBlocks(bad.data(), bad.size()));
    EXPECT_EQ(file->LastResult(), LocalConfigResult::BadValue);
    EXPECT_EQ(ReadConfigBytes(Path()), after);
    // The dialog's encoder refuses an over-long folder too.
    folders.backupFolder = std::string(132, 'b');
    // The field has 132 bytes including the terminator, so 131 characters are the most that fit.
    EXPECT_FALSE(folders.Encode(&set[36]));
}

TEST_F(LocalConfigTest, FrameRatesAreScaled) {
    // With a second argument of 0 the factor is 6, with 1 it is 5. Reading rounds to the nearest
    // rate, (150 + 3) / 6 = 25, and gives at least 1: a stored 1 yields 4 / 6 = 0, which becomes
    // 1.
    EXPECT_EQ(FrameRateFromStored(150, 0), 25);
    EXPECT_EQ(FrameRateToStored(25, 0), 150);
    EXPECT_EQ(FrameRateFromStored(0, 0), 1);
    EXPECT_EQ(FrameRateFromStored(1, 0), 1);
    EXPECT_EQ(FrameRateFromStored(125, 1), 25);
    EXPECT_EQ(FrameRateToStored(25, 1), 125);
    // 20000 * 6 = 120000 does not fit 16 bits; the low bits, 54464, are what is kept.
    EXPECT_EQ(FrameRateToStored(20000, 0), static_cast<uint16_t>(120000));

    ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
    Bytes set = Read(file, {0x0403});
    for (uint32_t k = 0; k < 32; ++k)
        Put(set, 24 + 16 * k + 6, k == 1 ? 0 : 25, 2);
    ASSERT_TRUE(file->WriteBlocks(set.data(), set.size()));
    const Bytes image = ReadConfigBytes(Path());
    // Find 0x0403 in the file and look at the stored fields.
    size_t pos = 520;
    // The walk has no end check and relies on the block being present, which holds for a file just
    // created from the defaults.
    while (U16(&image[pos]) != 0x0403)
        pos += 12 + U32(image, pos + 8);
    EXPECT_EQ(U16(&image[pos + 12 + 6]), 150);
    // Record 1 was written with rate 0, and 0 * 6 is stored as 0. The minimum of 1 is applied when
    // reading, not when writing.
    EXPECT_EQ(U16(&image[pos + 12 + 16 + 6]), 0);
    set = Read(file, {0x0403});
    EXPECT_EQ(U16(&set[24 + 6]), 25);
    EXPECT_EQ(U16(&set[24 + 16 + 6]), 1); // a stored 0 reads as 1
}

TEST_F(LocalConfigTest, DamagedFilesAreRefusedAndKept) {
    const Bytes good = ExpectedImage(Folder());
    struct Case {
        const char* name;
        // Each change spoils one thing and leaves the rest of the image as it was. The first block
        // header lies at 520, so a count of 2 there claims 2 * 468 = 936 bytes against a stored
        // length of 468. Cutting five bytes off the end makes the length in the file header wrong.
        std::function<void(Bytes&)> damage;
        LocalConfigResult result;
    } cases[] = {
        {"short", [](Bytes& b) { b.resize(300); }, LocalConfigResult::TooShort},
        {"version", [](Bytes& b) { Put(b, 4, 20101124, 4); }, LocalConfigResult::BadVersion},
        {"header size", [](Bytes& b) { Put(b, 0, 400, 4); }, LocalConfigResult::BadVersion},
        {"check word", [](Bytes& b) { Put(b, 16, 1, 4); }, LocalConfigResult::BadCheckWord},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 5); }, LocalConfigResult::BadLength},
        {"cut in a header",
         [](Bytes& b) {
             b.resize(520 + 12 + 468 + 6);
             // Without the corrected total the length check would refuse the file first, and the
             // cut six bytes into the second block header would not be reached.
             Put(b, 8, b.size(), 4);
         },
         LocalConfigResult::BadBlock},
        {"block past the end", [](Bytes& b) { Put(b, 520 + 8, 0x7FFFFFFF, 4); },
         LocalConfigResult::BadBlock},
        {"length not count x size", [](Bytes& b) { Put(b, 520 + 2, 2, 2); },
         LocalConfigResult::BadBlock},
        {"count too large", [](Bytes& b) { Put(b, 12, 59, 4); }, LocalConfigResult::BadBlockCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = good;
        c.damage(damaged);
        WriteConfigBytes(Path(), damaged);
        EXPECT_FALSE(file->Open(LocalDeviceRecord::Standard()));
        EXPECT_EQ(file->LastResult(), c.result);
        EXPECT_FALSE(file->IsOpen());
        Bytes out;
        // After a refused open, reading and writing must fail as well, so the damaged file cannot
        // be changed through this object.
        EXPECT_FALSE(file->ReadBlocks(std::vector<uint16_t>{0x0F01}, &out));
        Bytes set(12 + 12 + 12, 0);
        EXPECT_FALSE(file->WriteBlocks(set.data(), set.size()));
        // A second open does not recreate it either.
        EXPECT_FALSE(file->Open(LocalDeviceRecord::Standard()));
        EXPECT_EQ(ReadConfigBytes(Path()), damaged);
    }
    // The undamaged image opens in the same place, which shows that the refusals came from the
    // damage and that the object still works after them.
    WriteConfigBytes(Path(), good);
    EXPECT_TRUE(file->Open(LocalDeviceRecord::Standard()));
}
