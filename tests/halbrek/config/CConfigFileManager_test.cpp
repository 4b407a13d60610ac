// Configuration file export and import against the simulated DVR (product
// "SIM-DVR-4", version text "3.0 simulator"), and the checker's verdicts.
#include <filesystem>
#include <fstream>
#include <string>

#include "CConfigFileManager.h"
#include "ConfigSessionFixture.h"
#include "TempDir.h"
#include "os/ByteIo.h"

using dvrsim::Bytes;
using platform::os::PutU32;

namespace {

/** A configuration image of n bytes (a multiple of 4) with a good header. */
Bytes Image(size_t n, uint32_t major = 3, uint32_t minor = 0, const char* product = "SIM-DVR-4",
            uint32_t type = 2) {
    // The fields written below end at byte 216 (212 plus a 4-byte sum), so n must be at least
    // that. Bytes not set as fields keep the i * 13 + 5 pattern, which makes a lost or shifted
    // byte show up when images are compared.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 13 + 5);
    PutU32(&b[0], major);
    PutU32(&b[4], minor);
    // Clears the whole 36-byte product field first; otherwise pattern bytes would follow the name,
    // which is copied without its terminator.
    std::memset(&b[8], 0, 36);
    std::memcpy(&b[8], product, std::strlen(product));
    PutU32(&b[192], type);
    PutU32(&b[204], static_cast<uint32_t>(n));
    // The sum goes in last so that it covers the final values of the other fields. A test that
    // changes a field afterwards has to put the sum again, or the image counts as damaged.
    PutU32(&b[212], CConfigFileChecker::CheckSum(b));
    return b;
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Replaces what the file held before; the stream closes on return, so the file is complete when
// the caller passes its path on.
void WriteFile(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Gives each test a logged-in session, a folder of its own and a file manager working through the
// fixture's m_access.
class ConfigFileTest : public ConfigSessionFixture {
protected:
    void SetUp() override {
        ConfigSessionFixture::SetUp();
        m_handle = Login();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // handle above 0.
        ASSERT_GT(m_handle, 0);
    }
    // Returns the string by value: a c_str() taken straight from the call lasts only to the end of
    // that full expression.
    std::string PathOf(const char* name) { return (m_dir.path() / name).string(); }

    testing_support::TempDir m_dir;
    CConfigFileManager m_files{m_access};
    int32_t m_handle = 0;
};

} // namespace

TEST_F(ConfigFileTest, ExportThenImportOfTheSameFile) {
    const Bytes image = Image(4096);
    m_store.SetImage(image);
    const std::string path = PathOf("dvr.cfg");
    ASSERT_EQ(m_files.GetConfigFile(m_handle, path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), image);
    // The image holds the device's accounts: the file is the owner's alone.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Empties the store, so that the comparison after the import can hold only if the import
    // itself put the image back.
    m_store.SetImage({});
    ConfigFileResult verdict{};
    ASSERT_EQ(m_files.SetConfigFile(m_handle, path.c_str(), &verdict), 1);
    EXPECT_EQ(verdict, CONFIG_FILE_ACCEPTED);
    EXPECT_EQ(m_store.Image(), image);

    // The device refusing the image fails the import.
    m_store.Refuse(0x1409);
    // The verdict speaks of the file alone, the return value of the whole import. A good file that
    // the device turns down gives 0 together with CONFIG_FILE_ACCEPTED, so callers need to look at
    // both.
    EXPECT_EQ(m_files.SetConfigFile(m_handle, path.c_str(), &verdict), 0);
    EXPECT_EQ(verdict, CONFIG_FILE_ACCEPTED);
}

TEST_F(ConfigFileTest, RefusedExportLeavesAnEarlierFileUntouched) {
    const std::string path = PathOf("backup.cfg");
    const Bytes earlier = {1, 2, 3, 4, 5};
    WriteFile(path, earlier);
    m_store.Refuse(0x140A);
    EXPECT_EQ(m_files.GetConfigFile(m_handle, path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), earlier);
    // Nothing else is left in the folder either.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    // The earlier backup is the one file expected; a temporary file left by the failed export
    // would make it two.
    EXPECT_EQ(files, 1u);

    // Lifts the refusal, so that the next failure can only come from the empty image.
    m_store.Refuse(0x140A, false);
    m_store.SetImage({});
    EXPECT_EQ(m_files.GetConfigFile(m_handle, path.c_str()), 0); // an empty image is no backup
    EXPECT_EQ(ReadFile(path), earlier);
    // One above the login's handle belongs to no session here; the export fails and leaves error
    // 20.
    EXPECT_EQ(m_files.GetConfigFile(m_handle + 1, path.c_str()), 0);
    EXPECT_EQ(LastError(), 20);
}

TEST_F(ConfigFileTest, BadFilesAreRefusedBeforeSending) {
    Bytes longer = Image(1024);
    longer.resize(1028, 0); // 4 bytes more than its header says
    Bytes badSum = Image(1024);
    // Byte 600 lies beyond the header fields, so only the sum can give this change away.
    badSum[600] ^= 1;
    Bytes oddLength = Image(1024);
    PutU32(&oddLength[204], 1022);
    // Summed again after the length was changed, so that the length 1022 is at fault and not the
    // sum.
    PutU32(&oddLength[212], CConfigFileChecker::CheckSum(oddLength));
    // The size cases sit right at the limits: 215 is one byte under the 216 that the header needs,
    // and 524292 is the first multiple of 4 above 512 KiB. The product prefix case shows that the
    // whole name has to match, not just its start.
    const struct {
        const char* name;
        Bytes file;
        ConfigFileResult verdict;
    } cases[] = {
        {"other product", Image(1024, 3, 0, "SIM-DVR-8"), CONFIG_FILE_PRODUCT_DIFFERS},
        {"product prefix", Image(1024, 3, 0, "SIM-DVR"), CONFIG_FILE_PRODUCT_DIFFERS},
        {"other version", Image(1024, 3, 1), CONFIG_FILE_VERSION_DIFFERS},
        {"not a configuration file", Image(1024, 3, 0, "SIM-DVR-4", 1), CONFIG_FILE_NOT_CONFIG},
        {"short", Bytes(100, 0), CONFIG_FILE_BAD},
        {"one byte under the header", Bytes(215, 0), CONFIG_FILE_BAD},
        {"empty", Bytes{}, CONFIG_FILE_BAD},
        {"bad sum", badSum, CONFIG_FILE_BAD},
        {"longer than its header", longer, CONFIG_FILE_BAD},
        {"length not a multiple of 4", oddLength, CONFIG_FILE_BAD},
        {"over 512 KiB", Image(524288 + 4), CONFIG_FILE_BAD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("import.cfg");
        WriteFile(path, c.file);
        // Set afresh for each case, so a verdict from the case before cannot pass for this one.
        ConfigFileResult verdict{};
        EXPECT_EQ(m_files.SetConfigFile(m_handle, path.c_str(), &verdict), 0);
        EXPECT_EQ(verdict, c.verdict);
    }
    // Counted after all the cases: not one of the bad files led to an import request.
    EXPECT_EQ(m_device.CountRequests(0x1409), 0u);
    EXPECT_EQ(m_files.SetConfigFile(m_handle, PathOf("missing.cfg").c_str()), 0);
    EXPECT_EQ(m_files.SetConfigFile(m_handle, m_dir.path().c_str()), 0);
}

TEST(CConfigFileChecker, VersionsCompareAsNumbers) {
    const auto& checker = GetConfigFileChecker();
    char product[36] = "P";
    // As decimals 2.3 and 2.30 would be equal; as numbers the minors are 3 and 30, so they differ.
    EXPECT_EQ(checker.Check(Image(512, 2, 3, "P"), "2.30", product), CONFIG_FILE_VERSION_DIFFERS);
    EXPECT_EQ(checker.Check(Image(512, 2, 30, "P"), "2.30", product), CONFIG_FILE_ACCEPTED);
    // Text after the second number is ignored. A device text that does not start with a number, or
    // lacks the second one, gives CONFIG_FILE_BAD and not a version difference.
    EXPECT_EQ(checker.Check(Image(512, 2, 3, "P"), "2.3.7 beta", product), CONFIG_FILE_ACCEPTED);
    EXPECT_EQ(checker.Check(Image(512, 2, 3, "P"), "v2.3", product), CONFIG_FILE_BAD);
    EXPECT_EQ(checker.Check(Image(512, 2, 3, "P"), "2", product), CONFIG_FILE_BAD);
    EXPECT_EQ(checker.Check({}, "2.3", product), CONFIG_FILE_BAD);

    // Texts are read within their 36-byte fields: an unterminated version
    // field, or a product field full to the end, is not read past.
    char version[36];
    // The field becomes "1." followed by 34 ones with no terminator. The minor number is far too
    // large for 32 bits and is held at INT32_MAX rather than wrapping.
    std::memset(version, '1', sizeof version);
    version[1] = '.';
    CConfigFileChecker::Header h;
    ASSERT_TRUE(CConfigFileChecker::MakeHeader(version, product, h));
    EXPECT_EQ(h.major, 1);
    EXPECT_EQ(h.minor, INT32_MAX);
    char full[36];
    std::memset(full, 'Q', sizeof full);
    Bytes image = Image(512, 2, 3, "");
    // All 36 bytes are used, leaving no room for a terminator, so the comparison has to stop at
    // the field's end on both sides.
    std::memset(&image[8], 'Q', 36);
    PutU32(&image[212], CConfigFileChecker::CheckSum(image));
    EXPECT_EQ(checker.Check(image, "2.3", full), CONFIG_FILE_ACCEPTED);
}
