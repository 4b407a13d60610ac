/*
 * Checks the remembered login from its bytes to the file on disk, then the mapping between
 * language ids, list indexes and locale names. The codec tests decode the shared case table,
 * encode what loaded and compare it with the writer's form, and the file tests do the same through
 * temporary folders. The locale test changes the name source and LC_ALL, both shared by the whole
 * process, and puts them back. The last test compares the seed files with the same table, so a
 * changed case needs its seed written again.
 */
#include "LoginInfoCases.h"
#include "orvo/devices/ByteArchive.h"
#include "orvo/devices/CLoginInfoObject.h"
#include "orvo/devices/LoginInfoFile.h"
#include "orvo/devices/LoginLanguages.h"

#include "TempDir.h"
#include "os/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using login_cases::Bytes;

namespace {

// Uses EXPECT because the ASSERT macros return void and cannot stand in a function that returns a
// value. After a failed read the caller's comparison still runs.
Bytes ReadBytes(const std::filesystem::path& path) {
    Bytes bytes;
    EXPECT_TRUE(platform::os::ReadWholeFile(path, &bytes));
    return bytes;
}

// Makes the parent folders first, so a test can write into a fresh directory. Opening the stream
// truncates the file, so a shorter record keeps no tail of a longer one.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The password is compared with an empty text and not with want, since loading must drop it
// whatever the record held.
void ExpectInfo(const LoginInfo& got, const LoginInfo& want) {
    EXPECT_EQ(got.rememberPassword, want.rememberPassword);
    EXPECT_EQ(got.userName, want.userName);
    EXPECT_EQ(got.languageIndex, want.languageIndex);
    EXPECT_EQ(got.savedPassword, "");
}

} // namespace

// Every case of the codec: what loads, and that a record that loads is
// written back in the writer's form with an empty password field.
TEST(LoginInfoCodec, Cases) {
    for (const login_cases::Case& c : login_cases::Cases()) {
        SCOPED_TRACE(c.name);
        LoginInfo info;
        // This marker shows that a failed decode leaves the caller's object alone.
        info.userName = "untouched";
        ASSERT_EQ(DecodeLoginInfo(c.bytes, &info), c.loads);
        if (!c.loads) {
            EXPECT_EQ(info.userName, "untouched");
            continue;
        }
        ExpectInfo(info, c.info);
        // The comparison is with a freshly built record, not with c.bytes, because the two may
        // differ: a wide name comes back as counted UTF-8, and an old clear password comes back as
        // a zero length.
        EXPECT_EQ(EncodeLoginInfo(info),
                  login_cases::Record(c.info.rememberPassword, c.info.userName, "",
                                      c.info.languageIndex));
    }
}

// The shortest length form at each boundary, byte for byte.
TEST(LoginInfoCodec, LengthForms) {
    struct Form {
        size_t length;
        Bytes prefix;
    };
    // A single byte serves up to 254, since 0xFF announces a longer form. The 16-bit form stops at
    // 0xFFFD because 0xFFFE marks wide text and 0xFFFF announces a 32-bit length. So 70000, which
    // is 0x11170, is written as FF, FF FF, then 70 11 01 00.
    const Form forms[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Form& f : forms) {
        orvo::devices::ByteArchive out;
        out.WriteText(std::string(f.length, 'x'));
        ASSERT_TRUE(out.ok());
        const Bytes& bytes = out.Bytes();
        // Must be an ASSERT: the slice taken next would run past the end of a shorter buffer.
        ASSERT_EQ(bytes.size(), f.prefix.size() + f.length) << f.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + f.prefix.size()), f.prefix) << f.length;
        orvo::devices::ByteArchive in(bytes);
        EXPECT_EQ(in.ReadText().size(), f.length);
        EXPECT_TRUE(in.ok());
        // The position at the end shows that the reader used the whole prefix and text, with
        // nothing left over.
        EXPECT_EQ(in.Position(), bytes.size());
    }
    // Three bytes are too few for a 32-bit value, so the read gives 0 and clears ok(). The failure
    // lasts: the text read after it is empty, though a count of 1 followed by a byte would be
    // readable from the start.
    orvo::devices::ByteArchive in(Bytes{1, 2, 3});
    EXPECT_EQ(in.ReadU32(), 0u);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.ReadText(), "");
}

// A record cut at any byte loads nothing.
TEST(LoginInfoCodec, EveryCutFails) {
    // The record has 4 + 3 + 300 + 1 + 2 + 4 = 314 bytes. The name of 300 needs the three-byte
    // length form, so the cuts also fall inside a length and not just inside texts and numbers.
    const Bytes whole = login_cases::Record(1, std::string(300, 'a'), "pw", 2);
    LoginInfo info;
    ASSERT_TRUE(DecodeLoginInfo(whole, &info));
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(DecodeLoginInfo(Bytes(whole.begin(), whole.begin() + n), &info)) << n;
}

TEST(LoginInfoFile, SaveAndLoad) {
    testing_support::TempDir dir;
    const auto path = LoginInfoPath(dir.path());
    EXPECT_EQ(path, dir.path() / "LogFile" / "Login.dat");
    // The folder is made here because saving does not create it, as the end of this test checks.
    std::filesystem::create_directories(path.parent_path());
    LoginInfo info;
    EXPECT_FALSE(LoadLoginInfo(path, &info)); // missing
    WriteBytes(path, {});
    EXPECT_FALSE(LoadLoginInfo(path, &info)); // empty: the dialog's EnsureFile made it

    // An older, longer record with a clear password: its tail must go.
    WriteBytes(path, login_cases::Record(1, std::string(200, 'o'), "907381", 5));
    ASSERT_TRUE(LoadLoginInfo(path, &info));
    EXPECT_EQ(info.savedPassword, ""); // read and dropped
    LoginInfo next;
    next.rememberPassword = 1;
    next.userName = "admin";
    next.savedPassword = "secret"; // never written
    next.languageIndex = 3;
    ASSERT_TRUE(SaveLoginInfo(path, next));
    // Remember flag, counted name, zero password length and language index make 15 bytes. The
    // record replaced had 216, so a leftover tail would show.
    const Bytes expected = {1, 0, 0, 0, 5, 'a', 'd', 'm', 'i', 'n', 0, 3, 0, 0, 0};
    EXPECT_EQ(ReadBytes(path), expected);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(LoadLoginInfo(path, &info));
    ExpectInfo(info, login_cases::Info(1, "admin", 3));
    // Only Login.dat is in the folder: no temporary file stays.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    // Saving where the folder is missing fails and creates nothing.
    EXPECT_FALSE(SaveLoginInfo(dir.path() / "none" / "Login.dat", next));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

TEST(LoginInfoFile, OversizedFileIsNotRead) {
    testing_support::TempDir dir;
    const auto path = LoginInfoPath(dir.path());
    Bytes big = login_cases::Record(0, "admin", "", 1);
    // The record at the front is complete, so only the size can cause the refusal. One byte less,
    // exactly the limit, loads.
    big.resize(kMaxLoginInfoFileSize + 1, 0);
    WriteBytes(path, big);
    LoginInfo info;
    EXPECT_FALSE(LoadLoginInfo(path, &info));
    big.resize(kMaxLoginInfoFileSize); // bytes after the record are not read
    WriteBytes(path, big);
    ASSERT_TRUE(LoadLoginInfo(path, &info));
    EXPECT_EQ(info.userName, "admin");
}

TEST(LoginLanguages, FindLanguageIndex) {
    // The first eight pairs cover each index once. The others fall back to 1, English; the last
    // has 2052 in its low 16 bits, which shows that the whole id is compared.
    const std::pair<uint32_t, int> cases[] = {{2052, 0}, {1033, 1}, {1028, 2}, {1049, 3},
                                              {1041, 4}, {1029, 5}, {1046, 6}, {1036, 7},
                                              {1034, 1}, {3084, 1}, {0, 1},    {0x10000 | 2052, 1}};
    for (const auto& [id, index] : cases)
        EXPECT_EQ(FindLanguageIndex(id), index) << id;
    for (int i = 0; i < kLoginLanguageCount; ++i)
        EXPECT_EQ(FindLanguageIndex(LanguageIdAt(i)), i);
    // The arguments are 64-bit so that 0xFFFFFFFF, a stored -1, stays a large positive number and
    // is tried apart from -1 itself.
    for (int64_t outside : {int64_t(-1), int64_t(8), int64_t(9), int64_t(0xFFFFFFFF)})
        EXPECT_EQ(LanguageIdAt(outside), 1033u) << outside;
}

TEST(LoginLanguages, SystemLocale) {
    // Encoding and modifier suffixes are ignored, but language and territory must both match:
    // fr_FR@euro is known, while fr_CA and a bare "ru" give 0.
    const std::pair<const char*, uint32_t> names[] = {{"zh_CN", 2052},
                                                      {"en_US.UTF-8", 1033},
                                                      {"zh_TW.UTF-8", 1028},
                                                      {"ru_RU.UTF-8", 1049},
                                                      {"ja_JP.eucJP", 1041},
                                                      {"cs_CZ", 1029},
                                                      {"pt_BR", 1046},
                                                      {"fr_FR@euro", 1036},
                                                      {"fr_CA.UTF-8", 0},
                                                      {"es_ES", 0},
                                                      {"C", 0},
                                                      {"", 0},
                                                      {"en_GB", 0},
                                                      {"ru", 0}};
    for (const auto& [name, id] : names)
        EXPECT_EQ(LangIdFromLocaleName(name), id) << name;
    SetLocaleNameSource([] { return std::string("ru_RU.UTF-8"); });
    EXPECT_EQ(FindLanguageIndex(SystemLocaleLangId()), 3);
    // A locale outside the table gives id 0, which then falls back to English at index 1.
    SetLocaleNameSource([] { return std::string("de_DE.UTF-8"); });
    EXPECT_EQ(FindLanguageIndex(SystemLocaleLangId()), 1);
    // An empty function brings back the default source, which the environment check below needs.
    SetLocaleNameSource({});
    // The default reads the environment: LC_ALL before LANG.
    const char* oldAll = std::getenv("LC_ALL");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = oldAll ? oldAll : "";
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemLocaleLangId(), 1041u);
    // A null pointer means the variable was not set, which differs from set but empty, so it is
    // removed again.
    if (oldAll)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// The fuzz target's seeds are the codec cases (remade with
// ORVO_WRITE_FUZZ_SEEDS=1).
TEST(LoginInfoCodec, FuzzSeedsAreTheCases) {
    const char* source = std::getenv("ORVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path corpus = std::filesystem::path(source) / "fuzz/corpus/login_info";
    // The variable's presence is what counts, so even an empty value or "0" rewrites the seeds.
    // The comparison then reads back what was just written.
    const bool write = std::getenv("ORVO_WRITE_FUZZ_SEEDS") != nullptr;
    for (const login_cases::Case& c : login_cases::Cases()) {
        if (write)
            WriteBytes(corpus / c.name, c.bytes);
        EXPECT_EQ(ReadBytes(corpus / c.name), c.bytes) << c.name;
    }
}
